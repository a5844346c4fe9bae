#pragma once

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"

namespace comparison {

// A table's cell as the exports hold it: NA (no value), a number, or a name.
using TableCell = std::variant<std::monostate, double, std::string>;
struct CellTable {
  std::vector<std::string> columns;
  std::vector<std::vector<TableCell>> rows;
};

// The cells of the CSV table and of the fit's, below: the same columns and values, numbers as
// numbers, for a workbook.
CellTable CsvTableCells(const ComparisonResult& result);
CellTable FitCsvCells(const Fit& fit);

// The table as CSV: G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value, one row per
// TableRows row; numbers in shortest round-trip text with a decimal point, NA where a value is
// undefined.
void WriteCsvTable(const ComparisonResult& result, std::ostream& out);

// The fit of G as CSV, one row per G: G,p_value,contrast,unplaced_share,accepted,simulations and
// each test's p-value as p_NAME (FitTestCsvName); TRUE, FALSE and NA as R writes them.
void WriteFitCsvTable(const Fit& fit, std::ostream& out);

// The curves as CSV: G,function,r,observed,mean,lo,hi,global_lo,global_hi,erl_lo,erl_hi, one row
// per grid distance of G(r) and then of L(r) for each G that was tested; erl_lo and erl_hi are the
// envelope of the global extreme rank length test that opens each G.
void WriteCurvesTable(const ComparisonResult& report, std::ostream& out);

// The shortest round-trip text of a double, or NA when it is not finite.
std::string CsvNumber(double value);

// A fit test's name in the fit's CSV columns: erl, G_erl, L_erl, L_dclf, ... mean_nn.
std::string FitTestCsvName(FitTest test);

// CSV as a Russian spreadsheet opens it: semicolons between fields, decimal commas. The tables'
// CSV holds numbers, NA and plain names, so every point is a decimal point.
std::string SpreadsheetCsv(std::string csv);

// A value of G as the table names it: its shortest round-trip text as a double.
std::string GText(long double g);

}  // namespace comparison
