#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comparison/result.h"

namespace comparison {

// The statistics of a comparison's table, in the table's order.
enum class Statistic {
  MeanNN,      // mean nearest-neighbour distance (m)
  ClarkEvans,  // Clark-Evans index
  MeanNNGap,   // mean nearest-neighbour gap between nest edges (m); only with radii
  // The headline functions (TableRow::functions) joined into one curve, in the global deviation
  // and extreme rank tests.
  Joined,
  Function,       // one summary function (TableRow::functions holds it)
  UnplacedNests,  // nests a simulation put at the centre for want of a free place
  Simulations,    // the simulations the G's p-values rest on, as its "observed"
};

// The test of a row: a one-sided Monte Carlo test of a scalar, a global test of a function (the
// deviation test, the extreme rank length envelope test, MAD, DCLF), or for the unplaced nests
// only their count.
enum class Test { Less, Greater, Deviation, DeviationSequential, Erl, Mad, Dclf, Count };

// One row of the table. Every value is the double the batch tool's CSV report writes, nullopt
// where it writes NA (undefined, or no simulation to tell).
struct TableRow {
  long double G = 0;
  Statistic statistic = Statistic::MeanNN;
  // The functions of a Joined or Function row; empty for the others.
  analysis::FunctionSet functions;
  Test test = Test::Less;
  std::optional<double> observed;
  std::optional<double> simMean;
  std::optional<double> simLo;  // the simulations' quantile (1 - level) / 2
  std::optional<double> simHi;  // and (1 + level) / 2
  std::optional<double> pValue;
  // The p-value's Monte Carlo 95 % interval, where the test gives one (the deviation test).
  std::optional<double> pLo;
  std::optional<double> pHi;
  // A value is absent because it passed the range of a double (an infinity), not for want of
  // simulations: a DCLF statistic, rmax times a mean squared departure, with a huge rmax.
  bool beyondDouble = false;
};

// The rows of every value of G whose comparison was completed, in the order of the CSV report:
// per G, the deviation test of the joined functions, G_and_L (with its p-value's interval), the
// extreme rank tests of G_and_L and of each compared function (observed: the colony's measure;
// p-value), then mean_nn, clark_evans, mean_nn_gap (with radii) (less/greater), each compared
// function (mad/dclf), the unplaced nests' count, and the number of simulations (fewer where a
// scan decided early).
std::vector<TableRow> TableRows(const ComparisonResult& result);
// The rows of one of `result`'s values of G; none when its comparison was not completed.
std::vector<TableRow> TableRowsOf(const ComparisonResult& result, const GResult& g);

// The names the CSV report gives: mean_nn, clark_evans, G_and_L, G, L, ...; less, greater, erl,
// mad, dclf, count.
std::string StatisticCsvName(const TableRow& row);
const char* CsvName(Test test);

// What a row's p-value says at the level: too few simulations to tell, or whether it is at most
// 1 - level.
enum class Verdict { NotComputable, NotSignificant, Significant };
std::optional<Verdict> VerdictOf(const TableRow& row, double level);  // nullopt: no p-value

}  // namespace comparison
