#include "comparison/csv_table.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "comparison/global_test.h"
#include "comparison/result_table.h"
#include "sampling/number_text.h"

namespace comparison {

std::string GText(long double g) {
  return sampling::Shortest(static_cast<double>(g));
}

namespace {

TableCell Number(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? TableCell(*value) : TableCell();
}

TableCell Number(double value) {
  return std::isfinite(value) ? TableCell(value) : TableCell();
}

// Numbers in shortest round-trip text with a decimal point, NA where there is none.
void WriteCsv(const CellTable& table, std::ostream& out) {
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    out << (c == 0 ? "" : ",") << table.columns[c];
  }
  out << '\n';
  for (const std::vector<TableCell>& row : table.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out << (c == 0 ? "" : ",");
      if (const auto* number = std::get_if<double>(&row[c])) {
        out << sampling::Shortest(*number);
      } else if (const auto* name = std::get_if<std::string>(&row[c])) {
        out << *name;
      } else {
        out << "NA";
      }
    }
    out << '\n';
  }
}

// `erlLo` and `erlHi` the global envelope's part of this function; empty when there is none.
void CurveRows(const std::string& g, std::string_view name, const analysis::DistanceGrid& grid,
               const std::optional<std::vector<double>>& observed,
               const std::optional<analysis::FunctionTest>& t, std::span<const double> erlLo,
               std::span<const double> erlHi, std::ostream& out) {
  const auto at = [](const std::vector<double>& values, std::size_t i) {
    return i < values.size() ? CsvNumber(values[i]) : std::string("NA");
  };
  for (std::size_t i = 0; i < grid.r.size(); ++i) {
    out << g << ',' << name << ',' << CsvNumber(grid.r[i]) << ','
        << (observed ? at(*observed, i) : "NA");
    if (t) {
      out << ',' << at(t->mean, i) << ',' << at(t->lo, i) << ',' << at(t->hi, i) << ','
          << at(t->globalLo, i) << ',' << at(t->globalHi, i);
    } else {
      out << ",NA,NA,NA,NA,NA";
    }
    const bool erl = erlLo.size() == grid.r.size() && erlHi.size() == grid.r.size();
    out << ',' << (erl ? CsvNumber(erlLo[i]) : "NA") << ',' << (erl ? CsvNumber(erlHi[i]) : "NA")
        << '\n';
  }
}

}  // namespace

CellTable CsvTableCells(const ComparisonResult& result) {
  CellTable table;
  table.columns = {"G",      "statistic", "test",    "observed", "sim_mean",
                   "sim_lo", "sim_hi",    "p_value", "p_lo",     "p_hi"};
  for (const TableRow& row : TableRows(result)) {
    table.rows.push_back({static_cast<double>(row.G), StatisticCsvName(row),
                          std::string(CsvName(row.test)), Number(row.observed), Number(row.simMean),
                          Number(row.simLo), Number(row.simHi), Number(row.pValue), Number(row.pLo),
                          Number(row.pHi)});
  }
  return table;
}

void WriteCsvTable(const ComparisonResult& result, std::ostream& out) {
  WriteCsv(CsvTableCells(result), out);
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

CellTable FitCsvCells(const Fit& fit) {
  CellTable table;
  table.columns = {"G",        "p_value",     "contrast", "unplaced_share",
                   "accepted", "simulations", "p_lo",     "p_hi"};
  // The tests of the functions compared.
  for (const FitTest test : kFitTests) {
    if (HasFitTest(fit.functions, test)) {
      table.columns.push_back("p_" + FitTestCsvName(test));
    }
  }
  for (const FitRow& row : fit.rows) {
    std::vector<TableCell> cells = {
        static_cast<double>(row.G), Number(row.p), Number(row.contrast),
        row.unplacedShare ? Number(*row.unplacedShare) : TableCell(),
        // TRUE, FALSE and NA as R writes them.
        row.undecided          ? TableCell(std::string("UNDECIDED"))
        : std::isfinite(row.p) ? TableCell(std::string(row.accepted ? "TRUE" : "FALSE"))
                               : TableCell(),
        static_cast<double>(row.runs), row.pInterval ? Number(row.pInterval->lo) : TableCell(),
        row.pInterval ? Number(row.pInterval->hi) : TableCell()};
    for (std::size_t t = 0; t < kFitTests.size(); ++t) {
      if (HasFitTest(fit.functions, kFitTests[t])) {
        cells.push_back(Number(row.pOf[t]));
      }
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

void WriteFitCsvTable(const Fit& fit, std::ostream& out) {
  WriteCsv(FitCsvCells(fit), out);
}

std::string CsvNumber(double value) {
  return std::isfinite(value) ? sampling::Shortest(value) : "NA";
}

void WriteCurvesTable(const ComparisonResult& report, std::ostream& out) {
  out << "G,function,r,observed,mean,lo,hi,global_lo,global_hi,erl_lo,erl_hi\n";
  for (const GResult& result : report.results) {
    if (!result.tests) {
      continue;
    }
    const std::string g = GText(result.G);
    // The envelope of the test that opens the report, over each function's distances.
    const std::optional<GlobalTest> global = GlobalTestOf(report, result);
    for (const analysis::SummaryFunction function : report.Functions().List()) {
      const EnvelopePart part = global ? EnvelopeOver(report, *global, function) : EnvelopePart{};
      CurveRows(g, analysis::InfoOf(function).name, report.GridOf(function),
                report.colonyMeasures.curves[function], result.tests->function[function], part.lo,
                part.hi, out);
    }
  }
}

}  // namespace comparison
