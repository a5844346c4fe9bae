#include "comparison/result_table.h"

#include <cmath>

namespace comparison {
namespace {

std::optional<double> Value(double value) {
  return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// A row's value, and whether it left the row for passing a double's range.
std::optional<double> Value(double value, TableRow& row) {
  row.beyondDouble = row.beyondDouble || std::isinf(value);
  return Value(value);
}

void AddScalar(long double g, Statistic statistic, const std::optional<analysis::ScalarTest>& t,
               std::vector<TableRow>& rows) {
  for (const Test test : {Test::Less, Test::Greater}) {
    TableRow row;
    row.G = g;
    row.statistic = statistic;
    row.test = test;
    if (t) {
      row.observed = Value(t->observed, row);
      row.simMean = Value(t->simMean, row);
      row.simLo = Value(t->simLo, row);
      row.simHi = Value(t->simHi, row);
      row.pValue = Value(test == Test::Less ? t->pLess : t->pGreater, row);
    }
    rows.push_back(row);
  }
}

void AddFunction(long double g, analysis::SummaryFunction function,
                 const std::optional<analysis::FunctionTest>& t, std::vector<TableRow>& rows) {
  TableRow mad;
  mad.G = g;
  mad.statistic = Statistic::Function;
  mad.functions = {function};
  mad.test = Test::Mad;
  TableRow dclf = mad;
  dclf.test = Test::Dclf;
  if (t) {
    mad.observed = Value(t->madObserved, mad);
    mad.simMean = Value(t->madSimMean, mad);
    mad.simLo = Value(t->madSimLo, mad);
    mad.simHi = Value(t->madSimHi, mad);
    mad.pValue = Value(t->madP, mad);
    dclf.observed = Value(t->dclfObserved, dclf);
    dclf.simMean = Value(t->dclfSimMean, dclf);
    dclf.simLo = Value(t->dclfSimLo, dclf);
    dclf.simHi = Value(t->dclfSimHi, dclf);
    dclf.pValue = Value(t->dclfP, dclf);
  }
  rows.push_back(mad);
  rows.push_back(dclf);
}

void AddErl(long double g, Statistic statistic, analysis::FunctionSet functions,
            const std::optional<analysis::ErlTest>& t, std::vector<TableRow>& rows) {
  TableRow row;
  row.G = g;
  row.statistic = statistic;
  row.functions = functions;
  row.test = Test::Erl;
  if (t) {
    row.observed = Value(t->measure);
    row.pValue = Value(t->p);
  }
  rows.push_back(row);
}

void AddDeviation(long double g, analysis::FunctionSet functions,
                  const std::optional<analysis::DeviationTest>& t, std::vector<TableRow>& rows) {
  TableRow row;
  row.G = g;
  row.statistic = Statistic::Joined;
  row.functions = functions;
  row.test = t && t->sequential ? Test::DeviationSequential : Test::Deviation;
  if (t) {
    row.observed = Value(t->measure);
    row.pValue = Value(t->p);
    row.pLo = Value(t->pLo);
    row.pHi = Value(t->pHi);
  }
  rows.push_back(row);
}

}  // namespace

std::vector<TableRow> TableRowsOf(const ComparisonResult& result, const GResult& g) {
  std::vector<TableRow> rows;
  if (!g.tests) {
    return rows;
  }
  const analysis::Comparison& t = *g.tests;
  const std::vector<analysis::SummaryFunction> functions = result.Functions().List();
  AddDeviation(g.G, result.joined, t.deviationJoined, rows);
  AddErl(g.G, Statistic::Joined, result.joined, t.erlJoined, rows);
  for (const analysis::SummaryFunction function : functions) {
    AddErl(g.G, Statistic::Function, {function}, t.erl[function], rows);
  }
  AddScalar(g.G, Statistic::MeanNN, t.meanNN, rows);
  AddScalar(g.G, Statistic::ClarkEvans, t.clarkEvans, rows);
  if (result.colony.hasRadii) {
    AddScalar(g.G, Statistic::MeanNNGap, t.meanNNGap, rows);
  }
  for (const analysis::SummaryFunction function : functions) {
    AddFunction(g.G, function, t.function[function], rows);
  }
  // The share of simulations with nests put at the centre is the "observed" of no colony, so
  // the row gives their mean and quantiles only.
  if (const auto unplaced = SummariseUnplaced(g.simulations.unplacedNests, result.level)) {
    TableRow row;
    row.G = g.G;
    row.statistic = Statistic::UnplacedNests;
    row.test = Test::Count;
    row.simMean = Value(unplaced->mean);
    row.simLo = Value(unplaced->lo);
    row.simHi = Value(unplaced->hi);
    rows.push_back(row);
  }
  TableRow simulations;
  simulations.G = g.G;
  simulations.statistic = Statistic::Simulations;
  simulations.test = Test::Count;
  simulations.observed = static_cast<double>(g.simulations.runs);
  rows.push_back(simulations);
  return rows;
}

std::vector<TableRow> TableRows(const ComparisonResult& result) {
  std::vector<TableRow> rows;
  for (const GResult& g : result.results) {
    const std::vector<TableRow> own = TableRowsOf(result, g);
    rows.insert(rows.end(), own.begin(), own.end());
  }
  return rows;
}

namespace {

// The functions' names joined: "G_and_L".
std::string FunctionsCsvName(analysis::FunctionSet functions) {
  std::string name;
  for (const analysis::SummaryFunction function : functions.List()) {
    name += (name.empty() ? "" : "_and_") + std::string(analysis::InfoOf(function).name);
  }
  return name;
}

}  // namespace

std::string StatisticCsvName(const TableRow& row) {
  switch (row.statistic) {
    case Statistic::MeanNN:
      return "mean_nn";
    case Statistic::ClarkEvans:
      return "clark_evans";
    case Statistic::MeanNNGap:
      return "mean_nn_gap";
    case Statistic::Joined:
    case Statistic::Function:
      return FunctionsCsvName(row.functions);
    case Statistic::UnplacedNests:
      return "unplaced_nests";
    case Statistic::Simulations:
      return "simulations";
  }
  return "";
}

const char* CsvName(Test test) {
  switch (test) {
    case Test::Less:
      return "less";
    case Test::Greater:
      return "greater";
    case Test::Deviation:
      return "deviation";
    case Test::DeviationSequential:
      return "deviation_sequential";
    case Test::Erl:
      return "erl";
    case Test::Mad:
      return "mad";
    case Test::Dclf:
      return "dclf";
    case Test::Count:
      return "count";
  }
  return "";
}

std::optional<Verdict> VerdictOf(const TableRow& row, double level) {
  if (row.test == Test::Count) {
    return std::nullopt;
  }
  if (!row.pValue) {
    return Verdict::NotComputable;
  }
  return *row.pValue <= 1 - level ? Verdict::Significant : Verdict::NotSignificant;
}

}  // namespace comparison
