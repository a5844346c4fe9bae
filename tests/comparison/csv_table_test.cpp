// Every column of every row kind of the comparison's CSV against the result field it comes from.
// The CSV, the window's table and its copy all come from the same rows, so comparing them with
// each other cannot see a field in the wrong column: this test names each field itself.
#include "comparison/csv_table.h"

#include <gtest/gtest.h>

#include <limits>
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

// The values of one function's curves at two distances, each field's own.
analysis::FunctionTest Curves(std::vector<double> mean, std::vector<double> lo,
                              std::vector<double> hi, std::vector<double> globalLo,
                              std::vector<double> globalHi) {
  analysis::FunctionTest test{};
  test.mean = std::move(mean);
  test.lo = std::move(lo);
  test.hi = std::move(hi);
  test.globalLo = std::move(globalLo);
  test.globalHi = std::move(globalHi);
  return test;
}

// G(r)'s distances, then L(r)'s, for each G that was tested; the joined global envelope is split
// between the two functions at G's last distance, and a value missing or not finite is NA.
TEST(CurvesTable, EachColumnHoldsItsCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ComparisonResult result;
  result.level = 0.95;
  result.grids[analysis::SummaryFunction::G] = analysis::DistanceGrid{0.5, {0, 0.5}};
  result.grids[analysis::SummaryFunction::L] = analysis::DistanceGrid{2, {0, 2}};
  result.colonyMeasures.curves[analysis::SummaryFunction::G] = std::vector<double>{0.1, 0.2};
  result.colonyMeasures.curves[analysis::SummaryFunction::L] = std::vector<double>{0.3, nan};

  GResult untested;
  untested.G = 0.125L;
  result.results.push_back(untested);

  GResult joined;
  joined.G = 0.25L;
  analysis::Comparison tests{};
  tests.function[analysis::SummaryFunction::G] =
      Curves({1.1, 1.2}, {1.3, 1.4}, {1.5, 1.6}, {1.7, 1.8}, {1.9, 2.0});
  // One value short of the grid.
  tests.function[analysis::SummaryFunction::L] =
      Curves({3.1}, {3.3, 3.4}, {3.5, 3.6}, {3.7, 3.8}, {3.9, 4.0});
  analysis::ErlTest erl;
  erl.lo = {5.1, 5.2, 5.3, 5.4};
  erl.hi = {6.1, 6.2, 6.3, 6.4};
  tests.erlJoined = erl;
  joined.tests = tests;
  result.results.push_back(joined);

  // Without L's tests and without the global test.
  GResult alone;
  alone.G = 0.5L;
  analysis::Comparison gOnly{};
  gOnly.function[analysis::SummaryFunction::G] =
      Curves({7.1, 7.2}, {7.3, 7.4}, {7.5, 7.6}, {7.7, 7.8}, {7.9, 8.0});
  alone.tests = gOnly;
  result.results.push_back(alone);

  std::ostringstream out;
  WriteCurvesTable(result, out);
  EXPECT_EQ(out.str(),
            "G,function,r,observed,mean,lo,hi,global_lo,global_hi,erl_lo,erl_hi\n"
            "0.25,G,0,0.1,1.1,1.3,1.5,1.7,1.9,5.1,6.1\n"
            "0.25,G,0.5,0.2,1.2,1.4,1.6,1.8,2,5.2,6.2\n"
            "0.25,L,0,0.3,3.1,3.3,3.5,3.7,3.9,5.3,6.3\n"
            "0.25,L,2,NA,NA,3.4,3.6,3.8,4,5.4,6.4\n"
            "0.5,G,0,0.1,7.1,7.3,7.5,7.7,7.9,NA,NA\n"
            "0.5,G,0.5,0.2,7.2,7.4,7.6,7.8,8,NA,NA\n"
            "0.5,L,0,0.3,NA,NA,NA,NA,NA,NA,NA\n"
            "0.5,L,2,NA,NA,NA,NA,NA,NA,NA,NA\n");
}

}  // namespace
}  // namespace comparison
