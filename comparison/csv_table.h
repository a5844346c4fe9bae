#pragma once

#include <ostream>
#include <string>

#include "comparison/result.h"

namespace comparison {

// The table as CSV: G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value, one row per
// TableRows row; numbers in shortest round-trip text with a decimal point, NA where a value is
// undefined.
void WriteCsvTable(const ComparisonResult& result, std::ostream& out);

// A value of G as the table names it: its shortest round-trip text as a double.
std::string GText(long double g);

}  // namespace comparison
