#pragma once

#include <QString>
#include <vector>

#include "comparison/fit.h"

namespace app {

// The fit of G in the window's words, in Russian and the user's locale; no widget needed.

// "глобальный ранговый тест G(r) и L(r) вместе (ERL)", "L(r) DCLF", ...
QString FitTestName(comparison::FitTest test);

// The accepted set as intervals ("от 0,03 до 0,07 (5 значений); 0,1"), or that there is none.
QString AcceptedText(const comparison::AcceptedSet& set);

// The fit in a few paragraphs (rich text): which test at which level, the passes that ran (none
// for values the user gave), the accepted set with its gaps, the best G (the largest p), and the
// accepted set of every test.
QString FitSummary(const comparison::Fit& fit, const std::vector<comparison::GPass>& passes);

}  // namespace app
