#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "comparison/global_test.h"
#include "comparison/result.h"

namespace cli {

// Where the colony leaves the global envelope, and what that says, in one sentence: "L(r) below
// the envelope at r 2.1-4.3 m: fewer neighbours within r than in the model, more regular there".
// Empty when the colony stays within it.
std::string ExitsSentence(const std::vector<comparison::EnvelopeExit>& exits);

// The test that opens a G's comparison: the global extreme rank length test with its verdict at
// the level, where the colony leaves the envelope, and the p-values of G(r) and L(r) alone.
void WriteGlobalTest(const comparison::ComparisonResult& report, const comparison::GResult& result,
                     std::ostream& out);

}  // namespace cli
