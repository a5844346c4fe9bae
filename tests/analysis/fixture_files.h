#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/pattern.h"

namespace analysis_test {

// Reads the committed fixture files in tests/analysis/fixtures/ (plain CSV with a header row,
// numbers as R printed them). A missing or malformed file fails the calling test.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name);
double Number(const std::string& text);

// colony20.csv: x, y, r per nest.
analysis::Pattern ReadColony(const std::string& name);
// simulations39.csv: sim, x, y per nest; the patterns in order of `sim`.
std::vector<analysis::Pattern> ReadSimulations(const std::string& name);
// spatstat_reference.csv: quantity, index, value.
std::map<std::pair<std::string, int>, double> ReadReference(const std::string& name);

}  // namespace analysis_test
