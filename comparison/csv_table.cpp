#include "comparison/csv_table.h"

#include <cmath>

#include "comparison/result_table.h"
#include "sampling/number_text.h"

namespace comparison {

std::string GText(long double g) {
  return sampling::Shortest(static_cast<double>(g));
}

void WriteCsvTable(const ComparisonResult& result, std::ostream& out) {
  out << "G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value,p_lo,p_hi\n";
  const auto number = [](const std::optional<double>& value) {
    return value ? sampling::Shortest(*value) : std::string("NA");
  };
  for (const TableRow& row : TableRows(result)) {
    out << GText(row.G) << ',' << CsvName(row.statistic) << ',' << CsvName(row.test) << ','
        << number(row.observed) << ',' << number(row.simMean) << ',' << number(row.simLo) << ','
        << number(row.simHi) << ',' << number(row.pValue) << ',' << number(row.pLo) << ','
        << number(row.pHi) << '\n';
  }
}

std::string SpreadsheetCsv(std::string csv) {
  for (char& c : csv) {
    c = c == ',' ? ';' : c == '.' ? ',' : c;
  }
  return csv;
}

std::string FitTestCsvName(FitTest test) {
  return NamesOf(test).csv;
}

void WriteFitCsvTable(const Fit& fit, std::ostream& out) {
  const auto number = [](double value) {
    return std::isfinite(value) ? sampling::Shortest(value) : std::string("NA");
  };
  out << "G,p_value,contrast,unplaced_share,accepted,simulations,p_lo,p_hi";
  for (const FitTest test : kFitTests) {
    out << ",p_" << FitTestCsvName(test);
  }
  out << '\n';
  for (const FitRow& row : fit.rows) {
    out << GText(row.G) << ',' << number(row.p) << ',' << number(row.contrast) << ','
        << (row.unplacedShare ? number(*row.unplacedShare) : "NA") << ','
        << (row.undecided          ? "UNDECIDED"
            : std::isfinite(row.p) ? (row.accepted ? "TRUE" : "FALSE")
                                   : "NA")
        << ',' << row.runs << ',' << (row.pInterval ? number(row.pInterval->lo) : "NA") << ','
        << (row.pInterval ? number(row.pInterval->hi) : "NA");
    for (const double p : row.pOf) {
      out << ',' << number(p);
    }
    out << '\n';
  }
}

}  // namespace comparison
