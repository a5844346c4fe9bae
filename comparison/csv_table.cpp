#include "comparison/csv_table.h"

#include "comparison/result_table.h"
#include "sampling/number_text.h"

namespace comparison {

std::string GText(long double g) {
  return sampling::Shortest(static_cast<double>(g));
}

void WriteCsvTable(const ComparisonResult& result, std::ostream& out) {
  out << "G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value\n";
  const auto number = [](const std::optional<double>& value) {
    return value ? sampling::Shortest(*value) : std::string("NA");
  };
  for (const TableRow& row : TableRows(result)) {
    out << GText(row.G) << ',' << CsvName(row.statistic) << ',' << CsvName(row.test) << ','
        << number(row.observed) << ',' << number(row.simMean) << ',' << number(row.simLo) << ','
        << number(row.simHi) << ',' << number(row.pValue) << '\n';
  }
}

}  // namespace comparison
