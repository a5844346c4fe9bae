#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "analysis/pattern.h"
#include "cli/colony_model.h"
#include "cli/compare_simulation.h"
#include "cli/report_sentences.h"
#include "comparison/colony_reader.h"
#include "comparison/csv_table.h"
#include "comparison/fit.h"
#include "comparison/result.h"

namespace cli {

// The comparison's result, as the batch tool's report calls it.
using ComparisonReport = comparison::ComparisonResult;
using GComparison = comparison::GResult;

// How the values of G of a scan came about, and the test their fit follows.
struct FitSettings {
  comparison::FitTest test = comparison::kHeadlineTest;
  std::vector<comparison::GPass> passes;  // empty: the values given
  bool autoG = false;                     // --G auto: a fine pass that did not run is said so
  bool methods = false;                   // --methods: the report ends with a methods paragraph
};

// The readable report: the colony, the model, a table of every test for each G with a reading of
// each p-value at the level, and with several values of G a summary across them and the fit.
void WriteTextReport(const ComparisonReport& report, std::ostream& out,
                     const FitSettings& fit = {});

// G,p_value,contrast,unplaced_share,accepted,simulations and every test's p-value (p_erl ...
// p_mean_nn), one row per G in order of G; numbers in shortest round-trip text, NA where
// undefined.
void WriteFitCsv(const comparison::Fit& fit, std::ostream& out);

// G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value; numbers in shortest round-trip text,
// NA where a value is undefined.
void WriteCsvReport(const ComparisonReport& report, std::ostream& out);

// G,function,r,observed,mean,lo,hi,global_lo,global_hi,erl_lo,erl_hi: one row per grid distance;
// erl_lo and erl_hi are the envelope of the global extreme rank length test that opens each G
// (comparison::WriteCurvesTable).
void WriteCurves(const ComparisonReport& report, std::ostream& out);

// The chosen test's accepted set, or "no G fits" with where the colony came nearest, or that no G
// is settled: the report's fit and the methods paragraph say it alike.
std::string AcceptedText(const comparison::Fit& fit);
// "3 values of G undecided (their p-values' Monte Carlo intervals reach across 0.05)".
std::string UndecidedText(const comparison::Fit& fit);

// The test's name as the report gives it: "G(r) and L(r) ERL", ..., "mean NN distance, two-sided".
std::string FitTestName(comparison::FitTest test);

// The shortest round-trip text of a double, or NA when it is not finite.
using comparison::CsvNumber;

}  // namespace cli
