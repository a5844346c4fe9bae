// A comparison of the functions asked for: a function beside the headline's has its own curve,
// tests and rows, and leaves the headline's numbers as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/pair_correlation.h"
#include "comparison/csv_table.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/global_test.h"
#include "comparison/pattern_of.h"
#include "comparison/result_table.h"
#include "tests/comparison/field_colony.h"

namespace comparison {
namespace {

using analysis::SummaryFunction;

ComparisonResult Compared(analysis::FunctionSet functions,
                          analysis::FunctionSet joined = analysis::kHeadlineFunctions) {
  ComparisonRequest request;
  request.colony = FieldColony();
  request.colonyName = "field";
  request.G = {3.0L};
  request.runs = 39;
  request.functions = functions;
  request.joined = joined;
  auto prepared = PrepareComparison(request);
  EXPECT_TRUE(std::holds_alternative<ComparisonResult>(prepared));
  ComparisonResult result = std::get<ComparisonResult>(std::move(prepared));
  CompareAtG(result, 3.0L, 11u, 2, {});
  return result;
}

TEST(SummaryFunctions, APairCorrelationBesideGAndL) {
  const analysis::FunctionSet all = {SummaryFunction::G, SummaryFunction::L, SummaryFunction::Pcf};
  const ComparisonResult both = Compared(analysis::kDefaultFunctions);
  const ComparisonResult three = Compared(all);
  ASSERT_TRUE(three.results.front().tests && both.results.front().tests);
  const analysis::Comparison& tests = *three.results.front().tests;

  // Its grid by the rule for functions of pairs, L's; the colony's curve the estimator's.
  EXPECT_TRUE(three.Functions() == all);
  EXPECT_EQ(three.GridOf(SummaryFunction::Pcf).r, three.GridOf(SummaryFunction::L).r);
  const analysis::Pattern colony = PatternOf(three.colony.nests, true);
  EXPECT_EQ(three.colonyMeasures.curves[SummaryFunction::Pcf],
            analysis::PairCorrelation(colony, three.colonyMeasures.hullArea,
                                      three.GridOf(SummaryFunction::Pcf)));

  // Its own tests, outside the joined ones.
  EXPECT_TRUE(tests.functions == all);
  EXPECT_TRUE(tests.joined == analysis::kHeadlineFunctions);
  ASSERT_TRUE(tests.function[SummaryFunction::Pcf] && tests.erl[SummaryFunction::Pcf]);
  EXPECT_EQ(tests.function[SummaryFunction::Pcf]->used, 39u);
  for (const FitTest test : {FitTest::PcfErl, FitTest::PcfDclf, FitTest::PcfMad}) {
    EXPECT_TRUE(std::isfinite(FitP(tests, test))) << NamesOf(test).csv;
  }

  // The headline and G's and L's tests are those of the comparison without it, bit for bit.
  const analysis::Comparison& alone = *both.results.front().tests;
  ASSERT_TRUE(tests.deviationJoined && alone.deviationJoined);
  EXPECT_EQ(tests.deviationJoined->measure, alone.deviationJoined->measure);
  EXPECT_EQ(tests.deviationJoined->p, alone.deviationJoined->p);
  EXPECT_EQ(tests.erlJoined->p, alone.erlJoined->p);
  EXPECT_EQ(tests.erlJoined->lo, alone.erlJoined->lo);
  for (const SummaryFunction function : {SummaryFunction::G, SummaryFunction::L}) {
    EXPECT_EQ(tests.function[function]->dclfObserved, alone.function[function]->dclfObserved);
    EXPECT_EQ(tests.erl[function]->p, alone.erl[function]->p);
  }

  // Its rows in the table, named as --functions names it; none without it.
  const auto rowsOf = [](const ComparisonResult& result) {
    std::vector<std::string> rows;
    for (const TableRow& row : TableRows(result)) {
      if (StatisticCsvName(row) == "pcf") {
        rows.emplace_back(CsvName(row.test));
      }
    }
    return rows;
  };
  EXPECT_EQ(rowsOf(three), (std::vector<std::string>{"erl", "mad", "dclf"}));
  EXPECT_TRUE(rowsOf(both).empty());
}

// The joined tests over three functions, as a study of another headline asks for them: their
// curves joined in the functions' order, the rows named after all three.
TEST(SummaryFunctions, JoinedTestsOverThreeFunctions) {
  const analysis::FunctionSet all = {SummaryFunction::G, SummaryFunction::L, SummaryFunction::Pcf};
  const ComparisonResult three = Compared(all, all);
  const GResult& g = three.results.front();
  ASSERT_TRUE(g.tests && g.tests->erlJoined && g.tests->deviationJoined);
  EXPECT_TRUE(g.tests->joined == all);
  const std::size_t points = analysis::DistanceGrid::kGridSize;
  EXPECT_EQ(g.tests->erlJoined->lo.size(), 3 * points);
  const std::optional<GlobalTest> global = GlobalTestOf(three, g);
  ASSERT_TRUE(global);
  EXPECT_TRUE(global->functions == all);
  EXPECT_EQ(EnvelopeOver(three, *global, SummaryFunction::Pcf).lo,
            std::vector<double>(g.tests->erlJoined->lo.begin() + 2 * points,
                                g.tests->erlJoined->lo.end()));
  std::vector<std::string> joinedRows;
  for (const TableRow& row : TableRows(three)) {
    if (row.statistic == Statistic::Joined) {
      joinedRows.push_back(StatisticCsvName(row) + "," + CsvName(row.test));
    }
  }
  EXPECT_EQ(joinedRows,
            (std::vector<std::string>{"G_and_L_and_pcf,deviation", "G_and_L_and_pcf,erl"}));
}

}  // namespace
}  // namespace comparison
