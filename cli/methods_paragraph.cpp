/*
 * Composes a methods paragraph ready for a publication: the colony and null model, how radii were
 * simulated, the test and its settings, and last the result. MethodsParagraph gets the facts from
 * comparison::MethodsFactsOf for the chosen fit test and appends the clauses in reading order.
 * ResultSentence turns the outcome in those facts into words, for one G or for a scan. Clauses
 * carry their own spaces and punctuation, so leaving an optional one out keeps the sentence whole.
 */
#include "cli/methods_paragraph.h"

#include <algorithm>
#include <cstddef>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "cli/function_words.h"
#include "cli/report_sentences.h"
#include "cli/report_text.h"
#include "cli/run_record.h"
#include "comparison/csv_table.h"
#include "comparison/global_test.h"
#include "comparison/methods_facts.h"
#include "version/version.h"

namespace cli {
namespace {

using comparison::GText;

// " (Monte Carlo 95 % interval 0.0023-0.0167)" after the headline's p-value, where it has one.
std::string MonteCarloInterval(const comparison::MethodsFacts& facts) {
  // Returning an empty string lets the caller join this in without asking whether there is an
  // interval.
  if (!facts.interval) {
    return "";
  }
  return " (Monte Carlo 95 % interval " + Readable(facts.interval->first, 3) + "-" +
         Readable(facts.interval->second, 3) + ")";
}

// What the model was at one G.
const char* VerdictWords(comparison::MethodsFacts::Verdict verdict) {
  switch (verdict) {
    case comparison::MethodsFacts::Verdict::Open:
      return "neither rejected nor accepted (undecided)";
    case comparison::MethodsFacts::Verdict::Rejected:
      return "rejected";
    // Leaves the switch for the shared return below, which also gives the function a result for a
    // value outside the enumerators.
    case comparison::MethodsFacts::Verdict::NotRejected:
      break;
  }
  return "not rejected";
}

// The result's sentence, with several values of G the fit's.
std::string ResultSentence(const ComparisonReport& report, const FitSettings& fit,
                           const comparison::MethodsFacts& facts) {
  using Outcome = comparison::MethodsFacts::Outcome;
  const comparison::Fit& fitted = facts.fit;
  std::string text;
  // These two outcomes concern a single G and return here; everything below speaks of a range of
  // values.
  if (facts.outcome == Outcome::Verdict || facts.outcome == Outcome::NotCompleted) {
    if (facts.outcome == Outcome::NotCompleted) {
      return "At G = " + GText(facts.G) + " the comparison was not completed.";
    }
    const char* verdict = VerdictWords(facts.verdict);
    return "At G = " + GText(facts.G) + " the test gave p = " + Readable(facts.p, 4) +
           MonteCarloInterval(facts) + ": the model was " + verdict + " at level " +
           Shortest(report.level) + ".";
  }
  // The optional clauses sit before the closing comma, so the opening reads "Over 12 values of G
  // from 0.1 to 0.5, " with or without them.
  text += "Over " + std::to_string(facts.values) + " values of G from " + GText(facts.fromG) +
          " to " + GText(facts.toG) +
          (fit.autoG ? ", chosen in two passes by nestsampler's automatic fit" : "") +
          (facts.fewestRuns ? " (values far from the level decided with their first " +
                                  std::to_string(*facts.fewestRuns) + " or more simulations)"
                            : "") +
          ", ";
  // The test is named only when it is not the headline one, which the paragraph has described by
  // then.
  if (fit.test != comparison::kHeadlineTest) {
    text += "by " + FitTestName(fit.test) + ", ";
  }
  switch (facts.outcome) {
    case Outcome::Consistent:
      text += "the colony was consistent with G " + AcceptedText(fitted);
      // best is an index into fitted.rows and may be unset; the sentence then ends after the
      // accepted set.
      if (fitted.best) {
        text += "; the largest p-value, " + Readable(fitted.rows[*fitted.best].p, 4) +
                ", was at G = " + GText(fitted.rows[*fitted.best].G);
      }
      break;
    case Outcome::Undecided:
      text +=
          "no value of G was settled as consistent with the colony, and " + UndecidedText(fitted);
      break;
    case Outcome::NoneConsistent:
      // largestP is used without a check, so this outcome requires it to be set. When all p-values
      // are equal no single G can be named, and EveryPTies words that case.
      text += "no value of G was consistent with the colony (the largest p-value, " +
              Readable(fitted.rows[*fitted.largestP].p, 4) +
              ", at G = " + GText(fitted.rows[*fitted.largestP].G) + ")";
      break;
    case Outcome::EveryPTies:
      text += "no value of G was consistent with the colony (every G had the same p-value)";
      break;
    // Only Undefined can arrive here, as the other two returned at the top; their labels keep the
    // switch complete.
    case Outcome::Undefined:
    case Outcome::Verdict:
    case Outcome::NotCompleted:
      text += "the test was undefined at every G";
      break;
  }
  return text + ".";
}

}  // namespace

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string MethodsParagraph(const ComparisonReport& report, const FitSettings& fit) {
  using comparison::ParameterSource;
  const comparison::ColonyModel& model = report.model;
  // Uses the same fit test that ResultSentence names, so that the outcome and the test named with
  // it belong together.
  const comparison::MethodsFacts facts = comparison::MethodsFactsOf(report, fit.test);
  const std::size_t n = report.colony.nests.size();
  // The sources of M and sigma2 are stated separately, because one may be given while the other is
  // estimated from the colony's radii.
  std::string text =
      "The mapped colony (" + std::to_string(n) + " nests" +
      (report.colony.hasRadii ? ", with their radii" : "") +
      ") was compared with the null model of nestsampler " + version::kNumber +
      ": a square plot of side 3 M sqrt(N) centred on the first nest, a Poisson "
      "number of suitable places of density G per square metre, and N nests placed "
      "one at a time at the free place nearest the centre, each keeping free a "
      "circle of its radius. M = " +
      Readable(static_cast<double>(model.M.value)) + " m (" +
      (model.M.source == ParameterSource::Given ? "given" : "the mean of the colony's radii") +
      ") and sigma2 = " + Readable(static_cast<double>(model.sigma2.value)) + " m^2 (" +
      (model.sigma2.source == ParameterSource::Given
           ? "given"
           : "the unbiased variance of the colony's radii") +
      "). ";
  // The two wordings are different null models: shuffling keeps the colony's set of radii in every
  // simulation, while normal draws let the radii themselves vary.
  text += model.radii == comparison::RadiiSource::Colony
              ? "Each simulated colony took the colony's own radii in a random order, so that "
                "the test is conditioned on them. "
              : "The simulated radii were drawn from a normal distribution with mean M and "
                "variance sigma2. ";
  std::string rmax;
  if (facts.commonRmax) {
    rmax = "rmax " + Readable(*facts.commonRmax) + " m";
  }
  // Only the first entry brings the word "rmax". Without a common value, 10 m for G and 5 m for L
  // give "rmax 10 m for G(r) and 5 m for L(r)"; after a common value each entry is joined with "
  // and ".
  for (const auto& [function, most] : facts.rmaxes) {
    rmax += std::string(rmax.empty() ? "rmax " : " and ") + Readable(most) + " m for " +
            FunctionName(function);
  }
  // A runsMax of 0 means a fixed number of simulations. With 499 runs and seed 7 the bracket is
  // "(seed 7)"; with runsMax 9999 it is "(and more, up to 9999, until the test's sequential
  // decision; seed 7)".
  text += "For each value of G, " + std::to_string(report.runs) + " simulations (" +
          (report.runsMax > 0 ? "and more, up to " + std::to_string(report.runsMax) +
                                    ", until the test's sequential decision; "
                              : std::string()) +
          "seed " + std::to_string(report.seed) +
          ") were compared with the colony by the global deviation test of the "
          "nearest-neighbour function G(r) and the L-function L(r) together, each curve's "
          "squared departure from the mean of all curves scaled by their 2.5 % and 97.5 % "
          "pointwise quantiles and averaged over the distances (Myllymaki et al. 2015, Spatial "
          "Statistics 11; Myllymaki et al. 2017, J. R. Stat. Soc. B 79), with the global envelope "
          "by extreme rank length (Mrkvicka et al. 2017), at level " +
          Shortest(report.level) + ", the functions without edge correction on " +
          std::to_string(analysis::DistanceGrid::kGridSize) + " distances up to " + rmax +
          (report.rmaxRules ? " by spatstat's rules" : "") +
          " (Baddeley et al. 2015), among the model's colonies that " + LikeTheColony(report) +
          " (runs that did not were set aside). ";
  // Hangs on the same condition as the clause in the bracket above, so the sequential rule is
  // explained exactly when it was announced. The pilot simulations fix the scale, and the count of
  // extreme curves starts after them.
  if (report.runsMax > 0) {
    text += "The test was decided sequentially with resampling risk at most " +
            Readable(analysis::kSequentialRisk) +
            " (Gandy 2009, J. Am. Stat. Assoc. 104): the "
            "first " +
            std::to_string(analysis::kDeviationPilot) +
            " simulations fixed the mean and quantiles that scale the curves, and each later "
            "simulation was at least as extreme as the colony or not, until their count crossed "
            "one of the boundaries; a value of G whose count crossed neither by " +
            std::to_string(report.runsMax) + " simulations was left undecided. ";
  }
  // Without any result there is no outcome to word, and the paragraph ends with the methods.
  if (!report.results.empty()) {
    text += ResultSentence(report, fit, facts);
  }
  return text;
}

}  // namespace cli
