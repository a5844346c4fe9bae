/*
 * Puts the findings of a comparison into English for the report and the diagnostics. The functions
 * work only on the result passed in and keep no state. Most ask one of the comparison checks, or
 * read a simulation set's counters, and return an empty string when there is nothing to say, so a
 * caller tests for that before printing. ColonyWarningSentences gathers the warnings about the
 * colony as a whole in this way. LikeTheColony supplies a shared verb phrase that fits after
 * "colonies", so that the sentences on one value of G describe its simulations in the same words.
 */
#include "cli/report_sentences.h"

#include <optional>
#include <utility>

#include "cli/compare_simulation.h"
#include "cli/report_text.h"
#include "comparison/colony_extent.h"
#include "comparison/csv_table.h"
#include "comparison/estimated_side.h"
#include "comparison/radii_plausibility.h"
#include "sampling/number_text.h"
#include "sampling/refusal_reason.h"

namespace cli {

using comparison::GText;

// The cases are tried from the most general to the most specific. A stop on request is settled
// before the run number is read, and whatever is neither a mismatch nor a refusal is told as a
// failure.
std::string StopSentence(const comparison::SimulationSet& simulations) {
  if (!simulations.runStop) {
    return "stopped";
  }
  const comparison::RunStop& stop = *simulations.runStop;
  if (stop.requested) {
    return "stopped on request";
  }
  const std::string run = "run " + std::to_string(stop.run);
  // A run number of zero or less means that no single run can be named, so the sentence then
  // speaks of the runs together.
  if (stop.cameOutDifferently) {
    return (stop.run > 0 ? run + " came out" : std::string("the runs came out")) +
           " differently when made again for the tests";
  }
  const std::string again = stop.madeAgain ? " when made again" : "";
  // A refusal without a stored reason is explained by its lambda instead, so the colon is still
  // followed by a cause.
  if (stop.kind == sampling::RunKind::Refused) {
    return run + " refused: " +
           (stop.refusal ? sampling::RefusalText(*stop.refusal)
                         : "lambda = " + sampling::ExtendedText(stop.lambda)) +
           again;
  }
  return run + " failed: " + stop.failure + again;
}

std::string LikeTheColony(const comparison::ComparisonResult& report) {
  const int k = report.colonyUnplaced;
  return k == 0 ? "placed every nest"
                : "left " + std::to_string(k) + " nests without a place, as the colony";
}

std::string UnreachedSentence(const comparison::ComparisonResult& report,
                              const comparison::GResult& result) {
  const comparison::SimulationSet& set = result.simulations;
  // Asked before Short, so a set for which both hold is reported as not reaching the colony, with
  // no mention of tests that rank it.
  if (set.Unreached()) {
    // With 3 runs kept of 2000 drawn this reads "only 3 of the 2000 model colonies made at this G
    // placed every nest"; with none kept it starts with "none".
    const std::string some =
        (set.runs == 0 ? std::string("none") : "only " + std::to_string(set.runs)) + " of the " +
        std::to_string(set.drawn) + " model colonies made at this G " + LikeTheColony(report);
    const std::string unreached =
        "the model does not reach the colony at this G, which is "
        "neither accepted nor rejected.";
    const std::string needs = std::to_string(set.leastRuns) + " simulations a test at level " +
                              Readable(report.level) + " needs";
    // Here the drawing ended before the limit of kDrawsPerRun per simulation, so the sentence
    // gives the bound on the share of fitting runs and how sure it is. The inverse turns a risk
    // into odds: 0.001 would be told as once in 1000.
    if (set.UnreachedEarly()) {
      return some + ": so fewer than 1 in " + std::to_string(comparison::kDrawsPerRun) +
             " of its runs here do (a call wrong at most once in " +
             Readable(static_cast<double>(1 / comparison::kReachRisk)) + "), too few to give the " +
             needs + " within the " + std::to_string(comparison::kDrawsPerRun) +
             " runs made per simulation asked for; " + unreached;
    }
    return some + " (at most " + std::to_string(comparison::kDrawsPerRun) +
           " are made per simulation asked for), fewer than the " + needs + ": " + unreached;
  }
  // Enough simulations for the tests but fewer than asked for, so the sentence says how many the
  // colony is ranked among.
  if (set.Short()) {
    return "only " + std::to_string(set.runs) + " of the " + std::to_string(set.asked) +
           " simulations asked for: of the " + std::to_string(set.drawn) +
           " model colonies made at this G, the most for " + std::to_string(set.asked) +
           ", only they " + LikeTheColony(report) + "; the tests rank the colony among them.";
  }
  return "";
}

std::string UnplacedSentence(const comparison::ComparisonResult& report,
                             const comparison::GResult& result) {
  const comparison::SimulationSet& set = result.simulations;
  const std::optional<UnplacedSummary> unplaced =
      SummariseUnplaced(set.unplacedNests, report.level);
  // Both conditions matter: the summary is dereferenced below, and with no run set aside the
  // simulations are simply all those drawn, which needs no explaining.
  if (!unplaced || set.SetAside() == 0) {
    return "";
  }
  // May be empty when no compared G qualifies; the advice to raise G then stands without an
  // example.
  const std::optional<long double> roomy = comparison::NearestGWithRoom(report, result);
  return "in " + Readable(unplaced->share * 100, 3) +
         "% of the model colonies made at this G some nests found no free place and were put at "
         "the centre (" +
         Readable(unplaced->mean, 3) + " per colony on average, " + Readable(unplaced->lo) +
         " to " + Readable(unplaced->hi) + " in the middle " + Percent(report.level) + "); " +
         std::to_string(set.SetAside()) + " of the " + std::to_string(set.drawn) +
         " made were set aside, and the simulations are those that " + LikeTheColony(report) +
         "; a higher G gives them room" +
         (roomy ? " (at G = " + GText(*roomy) + " every nest found a place)" : "") + ".";
}

namespace {

// Every measure but the hull area is treated as a length in metres. A new measure needs its own
// case here and in ExtentName.
std::string ExtentText(comparison::ExtentMeasure measure, double value) {
  return measure == comparison::ExtentMeasure::HullArea ? Readable(value) + " m^2"
                                                        : Readable(value) + " m";
}

std::string ExtentName(comparison::ExtentMeasure measure) {
  return measure == comparison::ExtentMeasure::HullArea ? "convex hull area" : "mean NN distance";
}

}  // namespace

std::string ScaleSentence(const comparison::ComparisonResult& report) {
  const std::optional<comparison::ScaleMismatch> mismatch = comparison::CheckScale(report);
  if (!mismatch) {
    return "";
  }
  std::string text;
  for (const comparison::MeasureOutside& outside : mismatch->outside) {
    // The whole right-hand side is built before it is appended, so both tests of text.empty() see
    // the same state. The first measure gets the full wording, a later one the short form: ", and
    // so does its mean NN distance, 0.5 m (1 to 2 m)".
    text += (text.empty() ? "the colony's " : ", and so does its ") + ExtentName(outside.measure) +
            ", " + ExtentText(outside.measure, outside.colony) +
            (text.empty() ? ", lies outside what the model makes at every G compared (" : " (") +
            Readable(outside.modelLow) + " to " + ExtentText(outside.measure, outside.modelHigh) +
            ")";
  }
  // The ratio of lengths, colony to model, hence its square where G is concerned.
  const double s = mismatch->scale;
  const double m = static_cast<double>(report.model.M.value);
  // A ratio of 2 reads "2 times as large as", one of 0.25 reads "1/4 the size of".
  const std::string larger =
      s > 1 ? Readable(s, 3) + " times as large as" : "1/" + Readable(1 / s, 3) + " the size of";
  // Both texts end with a space because the advice is joined straight on.
  const std::string cause =
      mismatch->size == comparison::ScaleSize::OtherModel
          ? ": the colony and the model differ in scale, the colony " + larger +
                " the model's colonies: a difference of model (another M, sigma2 or G), not of "
                "units, and it alone makes the tests reject the model. "
          : ": the colony and the model differ in scale, the colony " + larger +
                " the model's colonies, and that alone makes the tests reject the model. Likely "
                "causes: radii in other units than the coordinates, diameters read as radii, or "
                "M taken as a nest's own size, while in the model it is the radius a nest keeps "
                "free of others. ";
  // The suggested values come ready from CheckScale, and the brackets only tell how they arise, so
  // the two must agree. With s = 2, M = 0.5 and a reference G of 8 the brackets say 2 times 0.5
  // and 8 divided by 4, which go with M = 1 and G = 2.
  return text + cause + "Every length of the model scales with M: with M = " +
         Readable(static_cast<double>(mismatch->suggestedM)) + " (" + Readable(s, 3) + " times " +
         Readable(m) + "), sigma2 = " + Readable(static_cast<double>(mismatch->suggestedSigma2)) +
         " and G = " + Readable(static_cast<double>(mismatch->suggestedG)) + " (" +
         GText(mismatch->referenceG) + " divided by " + Readable(s * s, 3) +
         ") the simulations' median " + ExtentName(mismatch->scaledBy) + " would be the colony's.";
}

std::string EstimatedSideSentence(const comparison::ComparisonResult& report) {
  const std::optional<comparison::EstimatedSide> side = comparison::CheckEstimatedSide(report);
  if (!side) {
    return "";
  }
  std::string values;
  // At most six values are listed to keep the sentence readable; nine values give six and "and 3
  // more".
  for (std::size_t i = 0; i < side->G.size() && i < 6; ++i) {
    values += (i == 0 ? "" : ", ") + GText(side->G[i]);
  }
  // The test also keeps the unsigned subtraction from wrapping round.
  if (side->G.size() > 6) {
    values += " and " + std::to_string(side->G.size() - 6) + " more";
  }
  // The plot's side, the half and the levels 0.05 and 0.95 are fixed text, while the study's
  // figures come from constants. A change to the former in the model or the check must be repeated
  // here by hand.
  return "M is the mean of the colony's radii, and M sets the model's plot (side 3 M sqrt(N)), so "
         "the simulations' plot is the colony's estimate of it; where half the model's runs or "
         "more leave nests without a place (at G = " +
         values + ", up to " + Readable(side->mostSetAside * 100, 3) +
         "% of them), that makes the tests reject a true model more often than the level says (" +
         Readable(comparison::kEstimatedSideStudySize) + " instead of 0.05 at level 0.95 with " +
         Percent(comparison::kEstimatedSideStudySetAside) +
         " of runs set aside, in the studies of docs/method.md). Give M with --M where it is "
         "known.";
}

std::string OverlappingRadiiSentence(const comparison::ComparisonResult& report) {
  const std::optional<comparison::OverlappingRadii> radii = comparison::CheckRadii(report);
  if (!radii) {
    return "";
  }
  // A mean radius of 6 m with a mean NN distance of 2 m is told as 3 times. Two nests of equal
  // radius kept two radii apart would give at most one half.
  return "the colony's mean radius, " + Readable(radii->meanRadius) + " m, is " +
         Readable(radii->ratio, 3) + " times its mean NN distance, " + Readable(radii->meanNN) +
         " m: in the model a nest keeps a circle of its radius free of others, so its neighbours "
         "lie at least the two radii apart, and no colony the model makes has radii so large. "
         "The radii are most likely in other units than the coordinates, or diameters read as "
         "radii: name the column's unit and kind in its header (\"r, cm\", \"diameter, cm\").";
}

std::vector<std::string> ColonyWarningSentences(const comparison::ComparisonResult& report) {
  std::vector<std::string> warnings;
  // The order of this list is the order of the warnings in the report. The loop variable is a copy
  // because the elements of an initializer list are const; the copy can then be moved into the
  // result.
  for (std::string warning : {OverlappingRadiiSentence(report), ScaleSentence(report),
                              CutPlotSentence(report), EstimatedSideSentence(report)}) {
    if (!warning.empty()) {
      warnings.push_back(std::move(warning));
    }
  }
  return warnings;
}

std::string CutPlotSentence(const comparison::ComparisonResult& report) {
  const std::optional<comparison::CutSigns> signs = comparison::CheckCutPlot(report);
  if (!signs) {
    return "";
  }
  // The four counts are printed as left, right, bottom and top, so the sentence depends on that
  // order in the array.
  const auto& near = signs->nearSide;
  // Both fills are fractions of the bounding box, so 0.93 is shown as 93%. The "three quarters" is
  // fixed text and does not follow the simulations.
  return "the colony looks cut by the straight edges of a plot: its convex hull fills " +
         Readable(signs->hullFill * 100, 3) +
         "% of its bounding box, more than the model's whole colonies of as many nests do at "
         "every G compared (at most " +
         Readable(signs->modelFillHigh * 100, 3) + "%; about three quarters in the middle), and " +
         std::to_string(near[0]) + ", " + std::to_string(near[1]) + ", " + std::to_string(near[2]) +
         " and " + std::to_string(near[3]) + " nests lie within one mean NN distance (" +
         Readable(report.colonyMeasures.meanNN) +
         " m) of its left, right, bottom and top sides. The model describes a whole colony grown "
         "from its centre; a colony mapped inside a plot is compared with whole model colonies and "
         "may be rejected for that reason alone.";
}

}  // namespace cli
