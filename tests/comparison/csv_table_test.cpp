// Every column of every row kind of the comparison's CSV against the result field it comes from.
// The CSV, the window's table and its copy all come from the same rows, so comparing them with
// each other cannot see a field in the wrong column: this test names each field itself.
#include "comparison/csv_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/comparison.h"
#include "comparison/result.h"

namespace comparison {
namespace {

constexpr analysis::SummaryFunction kG = analysis::SummaryFunction::G;
constexpr analysis::SummaryFunction kL = analysis::SummaryFunction::L;

analysis::ScalarTest Scalar(double base) {
  analysis::ScalarTest test{};
  test.observed = base + 0.1;
  test.simMean = base + 0.2;
  test.simLo = base + 0.3;
  test.simHi = base + 0.4;
  test.pLess = base / 100 + 0.001;
  test.pGreater = base / 100 + 0.002;
  return test;
}

analysis::FunctionTest Function(double base) {
  analysis::FunctionTest test{};
  test.madObserved = base + 0.1;
  test.madSimMean = base + 0.2;
  test.madSimLo = base + 0.3;
  test.madSimHi = base + 0.4;
  test.madP = base / 100 + 0.001;
  test.dclfObserved = base + 0.5;
  test.dclfSimMean = base + 0.6;
  test.dclfSimLo = base + 0.7;
  test.dclfSimHi = base + 0.8;
  test.dclfP = base / 100 + 0.002;
  return test;
}

analysis::ErlTest Erl(double measure, double p) {
  analysis::ErlTest test;
  test.measure = measure;
  test.p = p;
  return test;
}

using Row = std::vector<std::string>;  // observed, sim_mean, sim_lo, sim_hi, p_value

TEST(CsvTable, EveryColumnHoldsItsField) {
  ComparisonResult result;
  result.colony.hasRadii = true;
  result.level = 0.95;
  result.grids = analysis::SameGrid(analysis::MakeGrid(1));
  GResult g;
  g.G = 0.25L;
  g.simulations.complete = true;
  g.simulations.runs = 4;
  g.simulations.drawn = 6;
  // Per run made: the unplaced nests of the 2 set aside and the 4 used.
  g.simulations.unplacedNests = {0, 2, 0, 0, 4, 0};
  analysis::Comparison tests{};
  tests.meanNN = Scalar(1);
  tests.clarkEvans = Scalar(2);
  tests.meanNNGap = Scalar(3);
  tests.functions = {kG, kL};
  tests.function[kG] = Function(4);
  tests.function[kL] = Function(6);
  analysis::DeviationTest deviation;
  deviation.used = 4;
  deviation.measure = 7.1;
  deviation.p = 0.071;
  deviation.pLo = 0.0711;
  deviation.pHi = 0.0712;
  tests.joined = analysis::kHeadlineFunctions;
  tests.deviationJoined = deviation;
  tests.erlJoined = Erl(8.1, 0.083);
  tests.erl[kG] = Erl(9.1, 0.093);
  tests.erl[kL] = Erl(10.1, 0.103);
  g.tests = tests;
  result.results.push_back(g);

  std::ostringstream out;
  WriteCsvTable(result, out);
  std::istringstream in(out.str());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value,p_lo,p_hi");
  std::map<std::pair<std::string, std::string>, Row> rows;
  std::vector<std::pair<std::string, std::string>> order;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) {
      cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 10u) << line;
    EXPECT_EQ(cells[0], "0.25") << line;
    order.emplace_back(cells[1], cells[2]);
    rows[{cells[1], cells[2]}] = Row(cells.begin() + 3, cells.end());
  }
  const std::map<std::pair<std::string, std::string>, Row> expected = {
      {{"G_and_L", "deviation"}, {"7.1", "NA", "NA", "NA", "0.071", "0.0711", "0.0712"}},
      {{"G_and_L", "erl"}, {"8.1", "NA", "NA", "NA", "0.083", "NA", "NA"}},
      {{"G", "erl"}, {"9.1", "NA", "NA", "NA", "0.093", "NA", "NA"}},
      {{"L", "erl"}, {"10.1", "NA", "NA", "NA", "0.103", "NA", "NA"}},
      {{"mean_nn", "less"}, {"1.1", "1.2", "1.3", "1.4", "0.011", "NA", "NA"}},
      {{"mean_nn", "greater"}, {"1.1", "1.2", "1.3", "1.4", "0.012", "NA", "NA"}},
      {{"clark_evans", "less"}, {"2.1", "2.2", "2.3", "2.4", "0.021", "NA", "NA"}},
      {{"clark_evans", "greater"}, {"2.1", "2.2", "2.3", "2.4", "0.022", "NA", "NA"}},
      {{"mean_nn_gap", "less"}, {"3.1", "3.2", "3.3", "3.4", "0.031", "NA", "NA"}},
      {{"mean_nn_gap", "greater"}, {"3.1", "3.2", "3.3", "3.4", "0.032", "NA", "NA"}},
      {{"G", "mad"}, {"4.1", "4.2", "4.3", "4.4", "0.041", "NA", "NA"}},
      {{"G", "dclf"}, {"4.5", "4.6", "4.7", "4.8", "0.042", "NA", "NA"}},
      {{"L", "mad"}, {"6.1", "6.2", "6.3", "6.4", "0.061", "NA", "NA"}},
      {{"L", "dclf"}, {"6.5", "6.6", "6.7", "6.8", "0.062", "NA", "NA"}},
      // The unplaced nests of every run made: mean 1, quantiles 0.025 and 0.975 (R type 7).
      {{"unplaced_nests", "count"}, {"NA", "1", "0", "3.75", "NA", "NA", "NA"}},
      {{"simulations", "count"}, {"4", "NA", "NA", "NA", "NA", "NA", "NA"}},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(order.front(), (std::pair<std::string, std::string>{"G_and_L", "deviation"}));
  EXPECT_EQ(order.back(), (std::pair<std::string, std::string>{"simulations", "count"}));
}

}  // namespace
}  // namespace comparison
