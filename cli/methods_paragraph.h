#pragma once

#include <string>

#include "cli/compare_report.h"

namespace cli {

// A paragraph for a paper's methods: the colony, the null model and its parameters, the radii,
// the simulations, the seed, the level, rmax, the test with its references, the result (the
// verdict at one G, or the accepted values of a scan and its best G, or that no G fits), and the
// program's name and version.
std::string MethodsParagraph(const ComparisonReport& report, const FitSettings& fit);

}  // namespace cli
