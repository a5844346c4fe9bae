/*
 * Words the comparison plot in English: its title, warnings, fit panels, row headings, verdict,
 * and the titles and axes of the envelopes and histograms. Each method builds its text from its
 * arguments alone and reads no member, so the calls may come in any order. The tests are not run
 * again here: p-values, rejections and accepted sets arrive decided in the results, and only their
 * wording is chosen. The helpers at the top keep names and number formats alike between the
 * methods.
 */
#include "cli/plot_wording.h"

#include <cmath>

#include "cli/compare_report.h"
#include "presentation/plot_input.h"
#include "sampling/number_text.h"

namespace cli {
namespace {

using sampling::Readable;

// The short form for panel titles, which hold up to three p-values; the verdict line passes 4
// instead of 3 for its p.
std::string P(double p) {
  return Readable(p, 3);
}

// The plot's warnings are sentences of their own.
std::string Capitalised(std::string sentence) {
  // The emptiness test guards the read of the first character and lets an empty sentence through
  // as it is. Only a plain a to z is raised, so a sentence opening with a digit or a symbol stays
  // unchanged.
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  }
  return sentence;
}

// Not a word: a function's symbol is the same in every language.
std::string FunctionName(analysis::SummaryFunction function) {
  return std::string(analysis::InfoOf(function).symbol);
}

// The statistic's name in its panel's title.
std::string StatisticName(presentation::PlotStatistic statistic) {
  switch (statistic) {
    case presentation::PlotStatistic::MeanNN:
      return "Mean NN distance";
    case presentation::PlotStatistic::ClarkEvans:
      return "Clark-Evans index";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point here when a statistic is added.
  return {};
}

std::string TestName(comparison::FitTest test) {
  return comparison::NamesOf(test).english;
}

// "the best G; the accepted set's largest G"
std::string Roles(const presentation::ShownRow& row) {
  // The flags do not exclude one another, so a row may collect several roles, in the fixed order
  // of the tests below.
  std::vector<std::string> roles;
  if (row.best) {
    roles.push_back("the best G");
  }
  // One row that is both ends of the accepted set means the set has a single value, so one phrase
  // replaces two. This has to be tested before either end alone.
  if (row.lowestAccepted && row.highestAccepted) {
    roles.push_back("the only accepted G");
  } else if (row.lowestAccepted) {
    roles.push_back("the accepted set's smallest G");
  } else if (row.highestAccepted) {
    roles.push_back("the accepted set's largest G");
  }
  if (row.lowestCompared) {
    roles.push_back("the smallest G compared");
  }
  if (row.highestCompared) {
    roles.push_back("the largest G compared");
  }
  std::string text;
  // The separator goes before each role but the first. A row without a role gives an empty text,
  // which RowHeading takes as the sign to leave out the brackets.
  for (const std::string& role : roles) {
    text += (text.empty() ? "" : "; ") + role;
  }
  return text;
}

}  // namespace

std::string EnglishPlotWording::Title(const comparison::ComparisonResult& report) const {
  // Only the part after the last slash is shown: data/north.csv becomes north.csv, and a name
  // without a slash is kept whole.
  const std::size_t slash = report.colonyName.find_last_of('/');
  const std::string file =
      slash == std::string::npos ? report.colonyName : report.colonyName.substr(slash + 1);
  return "Colony " + file + " (" + std::to_string(report.colony.nests.size()) +
         " nests) against the model: M = " + Readable(static_cast<double>(report.model.M.value)) +
         " m, sigma2 = " + Readable(static_cast<double>(report.model.sigma2.value)) +
         " m^2, seed " + std::to_string(report.seed);
}

// The level comes as a fraction, so 0.95 is shown as 95%.
std::string EnglishPlotWording::LevelText(double level) const {
  return Readable(level * 100, 4) + "%";
}

std::vector<std::string> EnglishPlotWording::ColonyWarnings(
    const comparison::ComparisonResult& report) const {
  std::vector<std::string> warnings;
  for (const std::string& warning : ColonyWarningSentences(report)) {
    warnings.push_back(Capitalised(warning));
  }
  return warnings;
}

std::string EnglishPlotWording::RowsNote(std::size_t rows, std::size_t values) const {
  return "Envelopes and histograms below for " + std::to_string(rows) + " of the " +
         std::to_string(values) +
         " values of G, named in their headings; the report has every value.";
}

// The level is a confidence level, and the threshold for p is what it leaves over: at 0.95, G is
// accepted where p > 0.05. Equality is not acceptance, which agrees with the "<=" that Verdict
// writes for a rejection.
std::string EnglishPlotWording::FitHeading(const comparison::Fit& fit) const {
  return "Fit of G: " + TestName(fit.test) + " at level " + Readable(fit.level) +
         " (G is accepted where p > " + Readable(1 - fit.level, 4) +
         "; the best G has the largest p)";
}

std::string EnglishPlotWording::FitPTitle(comparison::FitTest test) const {
  return "p-value: " + TestName(test);
}

std::string EnglishPlotWording::FitContrastTitle() const {
  return "Contrast D: the simulations' distance from the colony";
}

std::string EnglishPlotWording::FitGAxis() const {
  return "G (places per m^2)";
}

std::string EnglishPlotWording::FitPAxis() const {
  return "p-value";
}

std::string EnglishPlotWording::FitContrastAxis() const {
  return "D";
}

// The legend's names are short: the legend shares the panel's width with three more, and the
// heading says the rest.
std::string EnglishPlotWording::FitPName() const {
  return "p-value";
}

std::string EnglishPlotWording::FitContrastName() const {
  return "D";
}

// Takes the threshold itself, not the level: the caller passes 0.05 where FitHeading would derive
// it from 0.95.
std::string EnglishPlotWording::FitAlphaName(double alpha) const {
  return "p = " + Readable(alpha, 4);
}

std::string EnglishPlotWording::FitAcceptedName() const {
  return "accepted";
}

std::string EnglishPlotWording::FitUndecidedName() const {
  return "undecided";
}

// Shortest formats G here and in RowHeading, so the same double reads the same in the legend and
// in the heading.
std::string EnglishPlotWording::FitBestName(double bestG) const {
  return "best G = " + sampling::Shortest(bestG);
}

std::string EnglishPlotWording::RowHeading(const comparison::GResult& result,
                                           const presentation::ShownRow& row) const {
  std::string heading = "G = " + sampling::Shortest(static_cast<double>(result.G)) + ": " +
                        std::to_string(result.simulations.runs) + " simulations";
  // With 999 runs out of 1005 drawn and 6 set aside, the heading reads "999 simulations of 1005
  // model colonies, 6 set aside"; with none set aside it stops at "999 simulations".
  if (const long long aside = result.simulations.SetAside(); aside > 0) {
    heading += " of " + std::to_string(result.simulations.drawn) + " model colonies, " +
               std::to_string(aside) + " set aside";
  }
  if (const std::string roles = Roles(row); !roles.empty()) {
    heading += " (" + roles + ")";
  }
  return heading;
}

std::string EnglishPlotWording::RowNote(const comparison::ComparisonResult& report,
                                        const comparison::GResult& result) const {
  // An empty sentence stays empty through Capitalised, so the note is then empty too.
  return Capitalised(UnplacedSentence(report, result));
}

// The headline test's verdict in a line: "Global deviation test of G(r) and L(r) together: p =
// 0.012 (Monte Carlo 95 % interval 0.006-0.019) <= 0.05, the model is rejected; their envelope
// (ERL): p = 0.043", or the extreme rank length test's alone where it is the headline.
std::string EnglishPlotWording::Verdict(const comparison::ComparisonResult& report,
                                        const comparison::GlobalTest& global) const {
  // Opens only the two forms without a deviation test's p: the uncomputed one and the last return.
  // The deviation forms have openings of their own.
  const std::string what =
      std::string("Global test of ") +
      (global.joined ? "G(r) and L(r) together" : "G(r) alone (the colony has no L(r))") +
      " (ERL): ";
  // Comes before the rejection flag is read, since without a finite envelope p there is no verdict
  // to word, whatever else the result holds.
  if (!std::isfinite(global.test.p)) {
    return what + "not computed (no simulation to rank the colony among)";
  }
  // The sign follows the stored decision instead of comparing the printed p again, so rounding in
  // the text cannot contradict it. At level 0.95 a rejection reads "<= 0.05, the model is
  // rejected".
  const bool rejected = global.rejected;
  const std::string verdict =
      std::string(rejected ? " <= " : " > ") + Readable(1 - report.level, 4) +
      (rejected ? ", the model is rejected" : ", the model is not rejected");
  // A sequential result also has its deviation set, so this branch must precede the plain one,
  // which would drop the resampling risk. Here an unsettled result replaces the verdict, because
  // the test stopped undecided; in the plain form below the verdict stays and a remark is added to
  // it.
  if (global.deviation && global.deviation->sequential) {
    const analysis::DeviationTest& deviation = *global.deviation;
    return "Global deviation test of G(r) and L(r) together, tested sequentially (resampling risk "
           "at most " +
           Readable(deviation.sequential->risk) + "): p = " + Readable(deviation.p, 4) +
           " (Monte Carlo 95 % interval " + Readable(deviation.pLo, 3) + "-" +
           Readable(deviation.pHi, 3) + ")" +
           (global.unsettled ? ", undecided at the cap: neither rejected nor accepted" : verdict) +
           "; their envelope (ERL): p = " + Readable(global.test.p, 4);
  }
  if (global.deviation) {
    const analysis::DeviationTest& deviation = *global.deviation;
    return "Global deviation test of G(r) and L(r) together: p = " + Readable(deviation.p, 4) +
           " (Monte Carlo 95 % interval " + Readable(deviation.pLo, 3) + "-" +
           Readable(deviation.pHi, 3) + ")" + verdict +
           (global.unsettled ? " (not settled: the interval reaches across the level)" : "") +
           "; their envelope (ERL): p = " + Readable(global.test.p, 4);
  }
  return what + "p = " + Readable(global.test.p, 4) + verdict;
}

std::string EnglishPlotWording::UncomputedVerdict() const {
  return "Global test (ERL): not computed";
}

// "L(r): ERL p = 0.3 (joined: 0.01), DCLF p = 0.01"
std::string EnglishPlotWording::EnvelopeTitle(
    analysis::SummaryFunction function, const analysis::FunctionTest& test,
    const std::optional<analysis::ErlTest>& erl,
    const std::optional<comparison::GlobalTest>& global) const {
  std::string title = FunctionName(function) + "(r): ";
  if (erl) {
    title += "ERL p = " + P(erl->p);
    // The joined p appears only beside a function that took part in the joined test. It sits
    // inside the test for the function's own ERL result, so without one the title goes straight to
    // the DCLF p, as in "L(r): DCLF p = 0.01".
    if (global && global->joined && global->functions.Has(function)) {
      title += " (joined: " + P(global->test.p) + ")";
    }
    title += ", ";
  }
  return title + "DCLF p = " + P(test.dclfP);
}

std::string EnglishPlotWording::UndefinedEnvelopeTitle(analysis::SummaryFunction function) const {
  return FunctionName(function) + "(r): undefined for the colony";
}

// The parameter has no name because the note is the same for every function.
std::string EnglishPlotWording::UndefinedEnvelopeNote(analysis::SummaryFunction) const {
  return "hull area 0";
}

std::string EnglishPlotWording::EnvelopeAxis(analysis::SummaryFunction function) const {
  std::string name = FunctionName(function) + "(r)";
  // Only a distance has a unit to show; shares and ratios are pure numbers and leave the switch
  // with the bare name.
  switch (analysis::InfoOf(function).values) {
    case analysis::ValueKind::Distance:
      return name + " (m)";
    case analysis::ValueKind::Share:
    case analysis::ValueKind::Ratio:
      break;
  }
  return name;
}

// Both one-sided p-values are given, so the reader sees the direction of a departure: a small "p
// less" speaks for a colony value low among the simulated ones.
std::string EnglishPlotWording::HistogramTitle(presentation::PlotStatistic statistic,
                                               const analysis::ScalarTest& test) const {
  return StatisticName(statistic) + ":  p less = " + P(test.pLess) +
         ",  p greater = " + P(test.pGreater);
}

std::string EnglishPlotWording::UndefinedHistogramTitle(
    presentation::PlotStatistic statistic) const {
  return StatisticName(statistic) + ": undefined for the colony";
}

// The mean distance is in metres, while the Clark-Evans index is a ratio of two distances and has
// no unit.
std::string EnglishPlotWording::HistogramAxis(presentation::PlotStatistic statistic) const {
  switch (statistic) {
    case presentation::PlotStatistic::MeanNN:
      return "mean nearest-neighbour distance (m)";
    case presentation::PlotStatistic::ClarkEvans:
      return "Clark-Evans index";
  }
  return {};
}

}  // namespace cli
