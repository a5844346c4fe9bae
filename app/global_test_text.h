#pragma once

#include <QString>
#include <vector>

#include "comparison/global_test.h"
#include "comparison/result.h"

namespace app {

// The global test that opens each G's comparison, in Russian with the locale's numbers; no widget
// needed.

// The test and its verdict at the level: «Глобальный тест G(r) и L(r) вместе (ERL, 999
// моделирований): p = 0,043 ≤ 0,05 — модель отвергается». Without `runs` the count of
// simulations is left out, where a heading says it already.
QString GlobalTestLine(const comparison::ComparisonResult& report,
                       const comparison::GlobalTest& global, bool runs = true);

// Where the colony's curves leave the global envelope and what that says of the colony, a
// sentence for each function and side: «L(r) ниже огибающей при r 4,85–4,88 м: соседей в пределах
// r меньше, чем в модели, — там колония регулярнее.» Empty when they stay within it.
QString ExitsSentence(const std::vector<comparison::EnvelopeExit>& exits);

// The line, then on a line of its own where the colony leaves the envelope, or that it stays
// within it (and, when the model is rejected all the same, that the simulations with nests put at
// the centre reject it); that the test was not computed when no simulation ranks the colony.
// Empty when `result`'s comparison was not completed.
QString GlobalTestText(const comparison::ComparisonResult& report,
                       const comparison::GResult& result);

}  // namespace app
