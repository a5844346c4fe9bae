/*
 * Turns a finished ComparisonReport into the readable report and hands the CSV outputs on to the
 * table writers in comparison. WriteTextReport fixes the order of the sections: the colony, the
 * model, warnings, one block per value of G, then a summary and the fit when there are several
 * values, and last the notes on the tests. Sections collect rows of strings and print them through
 * WriteAligned, with sentences going through WriteWrapped. A p-value that does not exist travels
 * as a number that is not finite and becomes n/a where it is printed. No simulation is run here;
 * the fit is derived from the report by FitG.
 */
#include "cli/compare_report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "cli/compare_options.h"
#include "cli/function_words.h"
#include "cli/global_test_text.h"
#include "cli/methods_paragraph.h"
#include "cli/report_text.h"
#include "cli/run_record.h"
#include "comparison/csv_table.h"
#include "sampling/number_text.h"

namespace cli {
namespace {

using comparison::GText;

// Stands for the p-value of a test that was not made, so that SummaryP can take missing and
// present values alike and print n/a for the former.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kWidth = 100;  // of the report's paragraphs

// Describes how the input was read, for the report's first line. The switch has no default branch,
// which lets a compiler warn when a form is added and not handled; the empty string after it only
// covers values outside the enumeration. The other switches over enumerations here are built in
// the same way.
std::string FormName(const comparison::Colony& colony) {
  switch (colony.form) {
    case comparison::ColonyForm::CoordinateCopy:
      return "coordinate copy";
    case comparison::ColonyForm::Table:
      if (colony.modelOutput) {
        // Its radii are read as the model drew them, negative ones included.
        return "the batch tool's samples, run " + std::to_string(colony.run.value_or(1));
      }
      // A run number is shown only when the colony has one, so a plain table is not said to come
      // from a run.
      return colony.run ? "table, run " + std::to_string(*colony.run) : "table";
    case comparison::ColonyForm::BareRows:
      return "rows of numbers";
  }
  return "";
}

// How a scalar statistic is read: what a small p-value of each side says about the colony.
struct ScalarReading {
  // Heads the rows in the table of figures and opens the notes, with the unit where the statistic
  // has one.
  const char* name;
  // Used in the reading, whose lines show p-values and no measured value, so the unit is left out.
  const char* shortName;
  const char* csvName;
  // Printed after "significant: " when the p-value of the side "less" is at most alpha;
  // greaterMeans does the same for the other side.
  const char* lessMeans;
  const char* greaterMeans;
};

// The two explanations are opposite on purpose: the same statistic is tested once on each side,
// and each side needs its own wording.
constexpr ScalarReading kMeanNN{"mean NN distance (m)", "mean NN distance", "mean_nn",
                                "nests closer to their nearest neighbours than in the model",
                                "nests farther from their nearest neighbours than in the model"};
// The index is judged against the model's simulations, so its explanations speak of the model and
// not of randomness or the value 1.
constexpr ScalarReading kClarkEvans{"Clark-Evans index", "Clark-Evans index", "clark_evans",
                                    "more clustered than the model (index below it)",
                                    "more regular than the model (index above it)"};
// Depends on radii. For a colony without them the statistic is passed over in the block of each G
// and its columns are missing from the summary.
constexpr ScalarReading kMeanNNGap{"mean NN gap (m)", "mean NN gap", "mean_nn_gap",
                                   "nest edges closer together than in the model",
                                   "more room between nest edges than in the model"};

// One line of the reading: the statistic, the test, the p-value against alpha and what it says.
std::vector<std::string> Reading(const std::string& name, const std::string& test, double p,
                                 double alpha, const std::string& ifSmall) {
  // Has to come first: comparisons with NaN are false, so a missing p-value would otherwise fall
  // through to "not significant". The empty fourth cell keeps the five columns in step with the
  // other two results.
  if (!std::isfinite(p)) {
    return {name, test, "p n/a", "", "not computable: too few simulations"};
  }
  // Equality counts as significant, in line with the fit, which accepts a G only where p is
  // greater than alpha. At level 0.95 alpha is 0.050000000000000044 as a double, so a p-value of
  // exactly 0.05 is significant.
  if (p <= alpha) {
    return {name, test, "p = " + Readable(p, 4), "<= " + Readable(alpha, 4),
            "significant: " + ifSmall};
  }
  return {name, test, "p = " + Readable(p, 4), "> " + Readable(alpha, 4), "not significant"};
}

// An empty result means that there is nothing to tell, and callers add no note for it. With 999
// simulations of which 9 lack the statistic, the text says 990 used and 9 left out.
std::string UsedNote(const std::string& name, std::size_t used, std::size_t undefined) {
  if (undefined == 0) {
    return "";
  }
  return name + ": " + std::to_string(used) + " simulations used, " + std::to_string(undefined) +
         " left out (undefined for them)";
}

// Two nests at one place are most often a row entered twice; the comparison runs on as the file
// says, but the user should know. The first few groups are named by a few of their lines, so
// that the warning stays a few lines long whatever the colony.
std::string DuplicatesSentence(const comparison::Colony& colony) {
  // An empty optional means that no two nests share a place; the caller then prints no warning.
  const std::optional<comparison::NamedDuplicates> duplicates = comparison::NameDuplicates(colony);
  if (!duplicates) {
    return "";
  }
  std::string named;
  for (const comparison::NamedDuplicates::Group& group : duplicates->named) {
    std::string lines;
    for (const std::size_t line : group.lines) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    }
    if (group.moreLines > 0) {
      lines += " and " + std::to_string(group.moreLines) + " more";
    }
    named += (named.empty() ? "" : "; ") + std::string("lines ") + lines + " at (" +
             Shortest(group.x) + ", " + Shortest(group.y) + ")";
  }
  // Counts places that are not named at all, unlike moreLines, which counts lines within a named
  // place.
  if (duplicates->moreGroups > 0) {
    named += "; and " + std::to_string(duplicates->moreGroups) + " more";
  }
  // The numbers of nests and places cover the whole colony, the groups left unnamed included. The
  // remark on the centre is added only for samples of the batch tool with duplicates there; in a
  // mapped colony a shared place at the centre has no such explanation.
  return std::to_string(duplicates->nests) + " nests share " + std::to_string(duplicates->places) +
         (duplicates->places == 1 ? " place" : " places") + " exactly (" + named +
         "); they are compared as they stand, at distance 0 from each other" +
         (colony.modelOutput && duplicates->atCentre
              ? " (the model puts nests that found no free place at the centre)."
              : ".");
}

std::string UnitName(comparison::LengthUnit unit) {
  switch (unit) {
    case comparison::LengthUnit::Metre:
      return "m";
    case comparison::LengthUnit::Centimetre:
      return "cm";
    case comparison::LengthUnit::Millimetre:
      return "mm";
    case comparison::LengthUnit::Kilometre:
      return "km";
  }
  return "";
}

// What the reader converted to metres, as "x, y mm -> m; radius from diameter, cm -> m"; empty
// when the values were read as they stand.
std::string UnitsText(const comparison::ColonyUnits& units) {
  using comparison::LengthUnit;
  // Holds up to two parts, the coordinates and the radius, which are joined by a semicolon at the
  // end.
  std::vector<std::string> parts;
  // Both axes in the same unit are told once, as "x, y mm -> m". Otherwise the axes are taken one
  // by one and one in metres is passed over: x in cm with y in m gives "x cm -> m". With both in
  // metres the loop adds nothing and the part is left out.
  if (units.x != LengthUnit::Metre && units.x == units.y) {
    parts.push_back("x, y " + UnitName(units.x) + " -> m");
  } else {
    std::string coordinates;
    for (const auto& [name, unit] : {std::pair{"x", units.x}, std::pair{"y", units.y}}) {
      if (unit != LengthUnit::Metre) {
        coordinates +=
            (coordinates.empty() ? "" : ", ") + std::string(name) + " " + UnitName(unit) + " -> m";
      }
    }
    if (!coordinates.empty()) {
      parts.push_back(coordinates);
    }
  }
  const std::string radiusUnit = units.r == LengthUnit::Metre ? "" : UnitName(units.r) + " -> m";
  // Radii halved from diameters are mentioned even when they were in metres, because the values
  // were still changed. Radii given as such appear only when their unit was converted.
  if (units.radiiFromDiameters) {
    parts.push_back("radius from diameter" + (radiusUnit.empty() ? "" : ", " + radiusUnit));
  } else if (!radiusUnit.empty()) {
    parts.push_back("radius " + radiusUnit);
  }
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : "; ") + part;
  }
  return text;
}

// The index is read against 1, which random points in their own hull do not score.
std::string ClarkEvansNote() {
  // Lists the table as "index for points", each index rounded to four digits, so the figures in
  // the note follow the constants of the analysis.
  std::string figures;
  const auto& table = analysis::kRandomClarkEvansInHull;
  for (std::size_t i = 0; i < std::size(table); ++i) {
    // The first entry is tested for before the last, so a table with a single entry would get no
    // "and". Three entries read as a, b and c.
    figures += std::string(i == 0                      ? ""
                           : i + 1 == std::size(table) ? " and "
                                                       : ", ") +
               Readable(table[i].index, 4) + " for " + std::to_string(table[i].points);
  }
  return "the Clark-Evans index takes the colony's convex hull as its window, without edge "
         "correction, so random points score above 1 in it (about " +
         figures + " points); compare it with the model's simulations, not with 1.";
}

// Writes what was read before anything is said about the model, so a wrong unit, column or row
// filter can be noticed at the top of the report.
void WriteColony(const ComparisonReport& report, std::ostream& out) {
  const comparison::Colony& colony = report.colony;
  out << "Colony: " << report.colonyName << " (" << FormName(colony) << ")\n";
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"nests", std::to_string(colony.nests.size())});
  rows.push_back({"bounding box",
                  "x " + Readable(report.box.xmin) + " to " + Readable(report.box.xmax) + " m, y " +
                      Readable(report.box.ymin) + " to " + Readable(report.box.ymax) + " m"});
  // The area the measures took, so that the line agrees with the Clark-Evans index and L: an area
  // below the doubles' range is written from its extended value.
  const long double area = report.colonyMeasures.hullArea;
  // An area of 0 is a valid result for nests on one line, not a failure: the row then names the
  // measures that need an area, and the note on the Clark-Evans index further down is left out.
  rows.push_back({"convex hull area",
                  area > 0 ? ReadableExtended(area) + " m^2"
                           : "0 m^2 (the nests lie on a line): Clark-Evans and L are undefined"});
  if (colony.hasRadii) {
    // The extremes start from the first nest, so a colony marked as having radii must hold at
    // least one nest. Starting from 0 would give a wrong smallest radius.
    double lo = colony.nests.front().r;
    double hi = lo;
    for (const comparison::ColonyNest& nest : colony.nests) {
      lo = std::min(lo, nest.r);
      hi = std::max(hi, nest.r);
    }
    rows.push_back({"radii", "mean " + Readable(RadiiMean(colony.nests)) + " m, variance " +
                                 Readable(RadiiVariance(colony.nests)) + " m^2, from " +
                                 Readable(lo) + " to " + Readable(hi) + " m"});
  } else {
    rows.push_back({"radii", "not given"});
  }
  if (colony.units.Converted()) {
    rows.push_back({"units", UnitsText(colony.units)});
  }
  // The nests are what the filter left, tableRows is what the table held: a filter that keeps 40
  // rows of 120 reads "40 of 120", which shows at once when a species name matched too little.
  if (colony.where) {
    rows.push_back({"rows", "those with '" + colony.where->value + "' in column '" +
                                colony.where->column + "': " + std::to_string(colony.nests.size()) +
                                " of " + std::to_string(colony.tableRows)});
  }
  // Columns that were not used are named so that a misspelt header, say one meant for the radius,
  // does not go unnoticed.
  if (!colony.unusedColumns.empty()) {
    std::string names;
    for (const std::string& name : colony.unusedColumns) {
      // The opening quote is added together with the separator and the closing one after the name,
      // which gives 'a', 'b'.
      names += (names.empty() ? "'" : ", '") + name + "'";
    }
    rows.push_back({"not read", names});
  }
  rows.push_back({"mean NN distance", Readable(report.colonyMeasures.meanNN) + " m"});
  WriteAligned(rows, 2, "  ", out);
  // Without an area there is no index to explain.
  if (report.colonyMeasures.hullArea > 0) {
    WriteWrapped("note: " + ClarkEvansNote(), "  ", "    ", kWidth, out);
  }
  if (const std::string duplicates = DuplicatesSentence(report.colony); !duplicates.empty()) {
    WriteWrapped("warning: " + duplicates, "  ", "    ", kWidth, out);
  }
}

// Gives the reason behind a default rmax. It is asked for only when the distance came from a rule;
// one set by the user is marked as --rmax instead.
std::string RuleText(analysis::RmaxRule rule) {
  switch (rule) {
    case analysis::RmaxRule::PoissonG:
      return "G of a Poisson pattern of this density reaches 0.99999";
    case analysis::RmaxRule::HalfDiagonal:
      return "half the bounding box's diagonal";
    case analysis::RmaxRule::ThousandNeighbours:
      return "1000 neighbours per nest in a Poisson pattern of this density";
    case analysis::RmaxRule::QuarterShorterSide:
      return "a quarter of the bounding box's shorter side";
    case analysis::RmaxRule::QuarterLongerSide:
      return "a quarter of the bounding box's longer side (its shorter side is 0)";
  }
  return "";
}

// Lists what is needed to repeat the comparison: the parameters with the place each came from, the
// values of G, the number of simulations, the seed and the distances.
void WriteModel(const ComparisonReport& report, std::ostream& out) {
  out << "\nModel\n";
  std::vector<std::vector<std::string>> rows;
  // The parameters are kept in extended precision and shown as doubles, in the shortest text that
  // reads back as that double; digits beyond a double's precision do not appear.
  const double m = static_cast<double>(report.model.M.value);
  const double s2 = static_cast<double>(report.model.sigma2.value);
  rows.push_back({"M", Shortest(m), SourceText(report.model.M.source, "--M", report.colony)});
  rows.push_back(
      {"sigma2", Shortest(s2), SourceText(report.model.sigma2.source, "--sigma2", report.colony)});
  rows.push_back({"N", std::to_string(report.colony.nests.size()), "the colony's nests"});
  rows.push_back({"radii",
                  report.model.radii == comparison::RadiiSource::Colony ? "colony" : "model",
                  report.model.radii == comparison::RadiiSource::Colony
                      ? "the colony's own, in a random order per simulation"
                      : "drawn from N(M, sigma2) per simulation"});
  std::string gs;
  // A long scan is listed in the fit's table instead.
  constexpr std::size_t kListed = 12;
  // A scan of 12 values is still written out, one of 13 becomes "13 values from" the smallest "to"
  // the largest. More than 12 results are certain here, so both iterators can be dereferenced.
  if (report.results.size() > kListed) {
    // The results need not be in ascending order, since a list given by hand keeps its order; the
    // ends are therefore searched for and not taken from the first and last result.
    const auto [lo, hi] =
        std::minmax_element(report.results.begin(), report.results.end(),
                            [](const GComparison& a, const GComparison& b) { return a.G < b.G; });
    gs = std::to_string(report.results.size()) + " values from " + GText(lo->G) + " to " +
         GText(hi->G);
  } else {
    for (const GComparison& result : report.results) {
      gs += (gs.empty() ? "" : ", ") + GText(result.G);
    }
  }
  rows.push_back({"G", gs, report.results.size() > 1 ? "a scan, each from the same seed" : ""});
  // A runsMax of 0 means that the number of simulations is fixed. Otherwise runs is only the
  // number each G starts with, and the remark says how far it may grow.
  rows.push_back({"simulations", std::to_string(report.runs),
                  report.runsMax > 0 ? "per G, and more, up to " + std::to_string(report.runsMax) +
                                           ", until the sequential deviation test decides "
                                           "(--runs-max)"
                                     : std::string("per G")});
  rows.push_back({"seed", std::to_string(report.seed), ""});
  // One row for each function, as each may have a grid of its own. An empty rule means that the
  // distance was given on the command line.
  const auto rmaxRow = [&](const std::string& name, const analysis::DistanceGrid& grid,
                           std::optional<analysis::RmaxRule> rule) {
    rows.push_back({name, Readable(grid.rmax) + " m",
                    (rule ? RuleText(*rule) : std::string("--rmax")) + "; " +
                        std::to_string(grid.r.size()) + " distances from 0"});
  };
  // Goes through the functions in the order of Functions().List(), as the tables and the summary
  // do, so the reader meets them in the same order everywhere.
  for (const analysis::SummaryFunction function : report.Functions().List()) {
    // rmaxRules is absent as a whole when --rmax was given, so the rule is looked up only after
    // that has been checked.
    rmaxRow("rmax of " + std::string(analysis::InfoOf(function).symbol), report.GridOf(function),
            report.rmaxRules ? std::optional((*report.rmaxRules)[function].rule) : std::nullopt);
  }
  rows.push_back({"level", Readable(report.level), ""});
  WriteAligned(rows, 3, "  ", out);
}

// What the model makes of the colony's size and outline, after the model that makes it.
void WriteColonyWarnings(const ComparisonReport& report, std::ostream& out) {
  for (const std::string& warning : ColonyWarningSentences(report)) {
    WriteWrapped("warning: " + warning, "  ", "    ", kWidth, out);
  }
}

// Adds one statistic to three lists at once: two rows of figures, two lines of reading and perhaps
// a note. The caller prints them after all statistics have been added, which keeps each table
// aligned as a whole.
void AddScalarRows(const ScalarReading& reading, const std::optional<analysis::ScalarTest>& test,
                   bool colonyHasIt, const std::string& whyNot,
                   std::vector<std::vector<std::string>>& rows,
                   std::vector<std::vector<std::string>>& readings, std::vector<std::string>& notes,
                   double alpha) {
  // Two kinds of absence are told apart by whyNot. With a reason, the statistic gets a row marked
  // undefined and a note; with an empty one it is passed over silently, as happens for the gap
  // between nest edges when the colony has no radii.
  if (!colonyHasIt || !test) {
    if (!whyNot.empty()) {
      rows.push_back({reading.name, "", "undefined"});
      notes.push_back(std::string(reading.name) + ": undefined for the colony (" + whyNot +
                      "), not tested");
    }
    return;
  }
  // Both sides are judged on the same observed value and simulations, so the figures stand in the
  // first row only and the second carries just its side and p-value. The blank cells keep the
  // p-value in the seventh column.
  rows.push_back({reading.name, "less", Readable(test->observed), Readable(test->simMean),
                  Readable(test->simLo), Readable(test->simHi), Readable(test->pLess, 4)});
  rows.push_back({"", "greater", "", "", "", "", Readable(test->pGreater, 4)});
  readings.push_back(Reading(reading.shortName, "less", test->pLess, alpha, reading.lessMeans));
  readings.push_back(
      Reading(reading.shortName, "greater", test->pGreater, alpha, reading.greaterMeans));
  // Simulations for which the statistic is undefined take no part in its test, so the number used
  // can be smaller than the number run.
  const std::string note = UsedNote(reading.name, test->used, test->undefined);
  if (!note.empty()) {
    notes.push_back(note);
  }
}

// Why a function's statistic is n/a where it passed a double's range: DCLF multiplies by rmax.
std::string BeyondDoubleNote(const std::string& name, const analysis::FunctionTest& test,
                             double rmax) {
  // Looks for infinities and not for NaN: the note is about values too large for a double, not
  // about figures that could not be computed at all.
  const auto beyond = [](std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isinf(v); });
  };
  std::vector<std::string> tests;
  // The mean or a bound over the simulations can pass the range while the colony's own value is
  // finite, so all four figures are looked at.
  if (beyond({test.madObserved, test.madSimMean, test.madSimLo, test.madSimHi})) {
    tests.push_back("MAD");
  }
  // DCLF passes the range sooner because it squares: a departure of 1e160 fits a double, its
  // square of 1e320 does not. MAD is then still a number while DCLF is not.
  if (beyond({test.dclfObserved, test.dclfSimMean, test.dclfSimLo, test.dclfSimHi})) {
    tests.push_back("DCLF");
  }
  if (tests.empty()) {
    return "";
  }
  const std::string which = tests.size() == 2 ? "MAD and DCLF" : tests.front();
  return name + " " + which + ": n/a where a value passes the range of a double (about " +
         "1.8e308); DCLF is rmax x the mean squared departure, with rmax " + Readable(rmax) +
         " m here: a smaller --rmax keeps it in range. The p-values rank the values as they are.";
}

// The counterpart of AddScalarRows for a function of distance: MAD and DCLF take the place of the
// two sides, and a missing test is reported every time, as the function was asked for in the
// options.
void AddFunctionRows(const std::string& name, const std::optional<analysis::FunctionTest>& test,
                     double rmax, std::vector<std::vector<std::string>>& rows,
                     std::vector<std::vector<std::string>>& readings,
                     std::vector<std::string>& notes, double alpha) {
  if (!test) {
    rows.push_back({name, "", "undefined"});
    notes.push_back(name + ": undefined for the colony (convex hull area 0), not tested");
    return;
  }
  rows.push_back({name, "MAD", Readable(test->madObserved), Readable(test->madSimMean),
                  Readable(test->madSimLo), Readable(test->madSimHi), Readable(test->madP, 4)});
  rows.push_back({"", "DCLF", Readable(test->dclfObserved), Readable(test->dclfSimMean),
                  Readable(test->dclfSimLo), Readable(test->dclfSimHi), Readable(test->dclfP, 4)});
  // Both tests measure the size of a departure and not its direction, so they share one wording.
  // Whether the curve lies above or below the model's cannot be told from them.
  const std::string differs = "the colony's " + name + " differs from the model's";
  readings.push_back(Reading(name, "MAD", test->madP, alpha, differs));
  readings.push_back(Reading(name, "DCLF", test->dclfP, alpha, differs));
  const std::string note = UsedNote(name, test->used, test->undefined);
  if (!note.empty()) {
    notes.push_back(note);
  }
  if (const std::string beyond = BeyondDoubleNote(name, *test, rmax); !beyond.empty()) {
    notes.push_back(beyond);
  }
}

// Writes the block of a single G. The joined test comes first and the single tests follow as
// detail; a G without tests ends early, after the reason has been given.
void WriteComparison(const ComparisonReport& report, const GComparison& result, std::ostream& out) {
  out << "\nG = " << GText(result.G) << "\n";
  if (const std::string unreached = UnreachedSentence(report, result); !unreached.empty()) {
    WriteWrapped("note: " + unreached, "  ", "    ", kWidth, out);
  }
  // Two reasons lead here. A G out of the model's reach has been explained by the note above, so
  // only a run that stopped for another cause gets a sentence. The return matters: the code below
  // dereferences the tests.
  if (!result.tests) {
    if (!result.simulations.Unreached()) {
      out << "  comparison stopped: " << StopSentence(result.simulations) << "\n";
    }
    return;
  }
  WriteGlobalTest(report, result, out);
  out << "\n  Further detail, test by test:\n";
  const analysis::Comparison& tests = *result.tests;
  const double alpha = 1 - report.level;
  std::vector<std::vector<std::string>> rows;
  // The two quantile columns leave equal tails outside the level: at 0.95 they are the 2.5 % and
  // 97.5 % quantiles of the simulations.
  rows.push_back({"statistic", "test", "observed", "sim mean",
                  "sim " + Percent((1 - report.level) / 2),
                  "sim " + Percent((1 + report.level) / 2), "p-value"});
  std::vector<std::vector<std::string>> readings;
  std::vector<std::string> notes;
  const std::string flat = "convex hull area 0";
  // The mean distance is passed as present without a check, so no reason for its absence is
  // needed.
  AddScalarRows(kMeanNN, tests.meanNN, true, "", rows, readings, notes, alpha);
  // The index needs the area of the convex hull, so nests on a line lead to a row marked undefined
  // with this reason.
  AddScalarRows(kClarkEvans, tests.clarkEvans, report.colonyMeasures.clarkEvans.has_value(), flat,
                rows, readings, notes, alpha);
  // The reason is left empty because the section on the colony already says that radii were not
  // given; repeating it for each G would add nothing.
  AddScalarRows(kMeanNNGap, tests.meanNNGap, report.colony.hasRadii, "", rows, readings, notes,
                alpha);
  for (const analysis::SummaryFunction function : report.Functions().List()) {
    AddFunctionRows(FunctionName(function), tests.function[function], report.GridOf(function).rmax,
                    rows, readings, notes, alpha);
  }
  WriteAligned(rows, 2, "  ", out);
  // Notes are gathered while the rows are built and printed only now, so that no sentence
  // interrupts the table.
  for (const std::string& note : notes) {
    WriteWrapped("note: " + note, "  ", "    ", kWidth, out);
  }
  if (const std::string unplaced = UnplacedSentence(report, result); !unplaced.empty()) {
    WriteWrapped("note: " + unplaced, "  ", "    ", kWidth, out);
  }
  out << "\n  Reading at level " << Readable(report.level) << " (each p-value against "
      << Readable(alpha, 4) << "):\n";
  WriteAligned(readings, 5, "    ", out);
}

// One p-value in the summary, starred when significant.
std::string SummaryP(double p, double alpha) {
  // NaN is caught before the comparison with alpha, which it would fail, leaving a bare "nan"
  // without a star in the table.
  if (!std::isfinite(p)) {
    return "n/a";
  }
  // The blank in place of the star has its width, so starred and plain numbers keep their digits
  // under each other.
  return Readable(p, 3) + (p <= alpha ? "*" : " ");
}

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void WriteSummary(const ComparisonReport& report, std::ostream& out) {
  const double alpha = 1 - report.level;
  out << "\nSummary across G (p-values, * at most " << Readable(alpha, 4)
      << "; global: the deviation test of G(r) and L(r) together; unplaced: model "
         "colonies made with nests put at the centre for want of room, set aside)\n";
  std::vector<std::vector<std::string>> rows;
  // The header and the rows below are built by separate code that must add the same columns in the
  // same order: both ask hasRadii for the gap and then go through Functions().List(). A column
  // added to one has to be added to the other.
  std::vector<std::string> header = {"G",          "global",  "NN less",
                                     "NN greater", "CE less", "CE greater"};
  if (report.colony.hasRadii) {
    header.insert(header.end(), {"gap less", "gap greater"});
  }
  for (const analysis::SummaryFunction function : report.Functions().List()) {
    const std::string symbol(analysis::InfoOf(function).symbol);
    header.insert(header.end(), {symbol + " MAD", symbol + " DCLF"});
  }
  header.emplace_back("unplaced");
  rows.push_back(header);
  for (const GComparison& result : report.results) {
    std::vector<std::string> row = {GText(result.G)};
    // A G without tests gets a single cell with the reason in place of its p-values and skips the
    // rest, as there are no tests to read. It stays in the table so that each value compared has
    // its row.
    if (!result.tests) {
      row.push_back(result.simulations.Unreached()
                        ? "out of the model's reach: " + std::to_string(result.simulations.runs) +
                              " of " + std::to_string(result.simulations.drawn) +
                              " model colonies like the colony"
                        : "stopped: " + StopSentence(result.simulations));
      rows.push_back(row);
      continue;
    }
    const analysis::Comparison& t = *result.tests;
    const std::optional<comparison::GlobalTest> global = comparison::GlobalTestOf(report, result);
    // The joined test can be missing even where other tests exist; it then shows as n/a, like the
    // other gaps in the row.
    row.push_back(SummaryP(global ? global->HeadlineP() : kNaN, alpha));
    row.push_back(SummaryP(t.meanNN.pLess, alpha));
    row.push_back(SummaryP(t.meanNN.pGreater, alpha));
    // Undefined when the colony's convex hull has no area. The columns are kept with n/a, since
    // the header names the index in any case.
    row.push_back(SummaryP(t.clarkEvans ? t.clarkEvans->pLess : kNaN, alpha));
    row.push_back(SummaryP(t.clarkEvans ? t.clarkEvans->pGreater : kNaN, alpha));
    if (report.colony.hasRadii) {
      row.push_back(SummaryP(t.meanNNGap ? t.meanNNGap->pLess : kNaN, alpha));
      row.push_back(SummaryP(t.meanNNGap ? t.meanNNGap->pGreater : kNaN, alpha));
    }
    for (const analysis::SummaryFunction function : report.Functions().List()) {
      const std::optional<analysis::FunctionTest>& test = t.function[function];
      row.push_back(SummaryP(test ? test->madP : kNaN, alpha));
      row.push_back(SummaryP(test ? test->dclfP : kNaN, alpha));
    }
    // The share of simulations with nests put at the centre for want of a free place.
    const auto unplaced = SummariseUnplaced(result.simulations.unplacedNests, report.level);
    // This is a share of model colonies and not a p-value, so it is never starred; n/a means that
    // there was nothing to take a share of.
    row.push_back(unplaced ? Percent(unplaced->share) : "n/a");
    rows.push_back(row);
  }
  WriteAligned(rows, 1, "  ", out);
}

// Once per report: how many tests each G runs and which of them speak for the whole pattern.
void WriteAboutTests(const ComparisonReport& report, std::ostream& out) {
  // Statistics undefined for the colony (no hull area, no radii) are not tested.
  const int scalar =
      2 * (1 + (report.colonyMeasures.clarkEvans ? 1 : 0) + (report.colony.hasRadii ? 1 : 0));
  // Functions that were asked for and have a curve for the colony. Those without a curve are not
  // tested, so they must not be counted in the text below.
  analysis::FunctionSet measured;
  for (const analysis::SummaryFunction function : report.Functions().List()) {
    if (report.colonyMeasures.curves[function]) {
      measured.Add(function);
    }
  }
  // Two tests for each function, MAD and DCLF. With radii, a hull that has an area and the
  // functions G and L, this is 4; the single statistics add 2 x 3 = 6, and the text speaks of 10
  // more tests.
  const int detail = 2 * static_cast<int>(measured.Count());
  // Starts as the full set of the joined test and loses each function that was measured; what
  // remains is what the colony lacks. For nests on a line L remains, and the text names the first
  // function measured as standing alone.
  analysis::FunctionSet missing = analysis::kHeadlineFunctions;
  for (const analysis::SummaryFunction function : measured.List()) {
    missing.Remove(function);
  }
  // Without a joined test the first function compared is the headline alone.
  const std::vector<analysis::SummaryFunction> first = measured.List();
  // The test for an empty list comes before front() is called, which would be undefined on an
  // empty vector. With nothing measured the general wording is used.
  const std::string globalNames =
      missing.Empty() || first.empty()
          ? FunctionNames(analysis::kHeadlineFunctions) + " together"
          : FunctionName(first.front()) + " (the colony has no " + FunctionNames(missing) + ")";
  const double alpha = 1 - report.level;
  // 1 / alpha is rarely whole in doubles: at level 0.95 it is about 19.99999999999998. It is
  // rounded and accepted within 1e-9, which gives "about one in 20". At 0.97 it is about 33.3, so
  // a percentage is printed instead. The lower limit of 2 avoids "one in 1" for a level next to 0.
  const double inverse = std::round(1 / alpha);
  const std::string chance = std::fabs(1 / alpha - inverse) < 1e-9 && inverse >= 2
                                 ? "about one in " + Readable(inverse, 6)
                                 : "about " + Percent(alpha);
  out << "\nAbout the p-values\n";
  // One paragraph with parts that depend on the report. The passage on the sequential decision
  // goes in only when runsMax is set and is otherwise an empty string, so the sentences before and
  // after it have to read on without it.
  WriteWrapped(
      "Each G opens with one test of the whole pattern: the global deviation test of " +
          globalNames +
          " (Myllymaki et al. 2015 and 2017), which scales each curve's departure from the mean "
          "of all curves by their 2.5 % and 97.5 % pointwise quantiles and averages its square "
          "over the distances. It treats the colony and its simulations alike, so it rejects a "
          "true model as often as the level says, and its p-value moves from seed to seed about "
          "as much as its Monte Carlo interval says: quote it, with the interval. Where the "
          "interval reaches across the level, the verdict is not settled and more simulations "
          "would settle it. " +
          (report.runsMax > 0
               ? std::string(
                     "Here (--runs-max) the test is decided sequentially instead: its first " +
                     std::to_string(analysis::kDeviationPilot) +
                     " simulations fix the scale, and the later ones, each at least as extreme "
                     "as the colony or not, are counted until the count crosses a boundary "
                     "(Gandy 2009), so that the chance of a verdict other than infinitely many "
                     "simulations would give is at most " +
                     Readable(analysis::kSequentialRisk) +
                     "; a G whose count crosses neither by the cap is undecided. ")
               : std::string()) +
          "Beside it the global envelope test by extreme rank length (Myllymaki "
          "et al. 2017; the curves joined into one, Mrkvicka et al. 2017) shows where the colony "
          "leaves the model; its p-value rests on a few simulations beyond the colony at its "
          "most extreme distances and moves from seed to seed several times as far. A p-value is "
          "the share of the colony and its simulations at least as extreme as the colony. The "
          "detail below it holds " +
          std::to_string(detail + scalar) +
          " more tests on the same colony: the envelope tests of " + FunctionNames(measured) +
          " alone, MAD and "
          "DCLF, and " +
          std::to_string(scalar) + " one-sided tests of single statistics. Read one by one, " +
          chance + " of them comes out \"significant\" at level " + Readable(report.level) +
          " by chance alone, even when the model is right. The model describes a whole colony "
          "grown from its centre: a colony mapped inside a plot is compared with whole model "
          "colonies all the same.",
      "  ", "  ", kWidth, out);
  // Which runs count as simulations depends on the colony: with every nest at a place, only runs
  // that placed every nest are ranked; with some left unplaced, only runs that left the same
  // number. The number is what the wording turns on, not the form of the file.
  WriteWrapped(
      report.colonyUnplaced == 0
          ? "A mapped colony has every nest at a place of its own, so the tests are those of the "
            "model given that every nest found a place: the simulations are the model's runs from "
            "the seed, in order, that placed every nest, and a run that put nests at the centre "
            "for want of a free place is set aside and counted, never ranked. So the tests hold "
            "their level for such colonies at any G. At most " +
                std::to_string(comparison::kDrawsPerRun) +
                " runs are made per simulation asked for; a G where fewer than a test needs "
                "placed every nest is out of the model's reach, neither accepted nor rejected."
          : "The colony has " + std::to_string(report.colonyUnplaced) +
                " nests at (0, 0), as the batch tool writes the nests of a run that found no "
                "place: the simulations are the model's runs from the seed, in order, that left "
                "as many nests without a place, and the others are set aside and counted.",
      "  ", "  ", kWidth, out);
  // One estimated parameter is enough: giving --M alone still leaves sigma2 taken from the radii.
  const bool estimated = report.model.M.source != comparison::ParameterSource::Given ||
                         report.model.sigma2.source != comparison::ParameterSource::Given;
  // At most one of the two paragraphs is printed. With radii drawn from the model and both
  // parameters given by the user, neither applies and nothing is added.
  if (report.model.radii == comparison::RadiiSource::Colony) {
    WriteWrapped(
        "The simulations take the colony's own radii in a random order: under the model "
        "the radii are drawn apart from the order of placing, so the tests hold their "
        "level whatever the radii's distribution.",
        "  ", "  ", kWidth, out);
  } else if (estimated && report.colony.hasRadii) {
    WriteWrapped(
        "M and sigma2 were taken from the colony's radii and treated as known: the tests "
        "are then conservative, rejecting a true model less often than the level says "
        "and a wrong one less often too. --radii colony conditions on the radii instead.",
        "  ", "  ", kWidth, out);
  }
}

// Explains the column D of the fit's table, a squared departure between the colony and the mean of
// the simulations; small values mean a close match, whatever the p-value.
std::string ContrastText(comparison::FitTest test) {
  const comparison::FitTestNames& names = comparison::NamesOf(test);
  // The joined tests take their symbol from the table of names too, so their D is computed on one
  // function although the test itself joins several. The two scalar tests do not use the symbol.
  const std::string symbol(analysis::InfoOf(names.function).symbol);
  switch (names.kind) {
    case comparison::FitTestKind::JoinedDeviation:
    case comparison::FitTestKind::JoinedErl:
    case comparison::FitTestKind::Erl:
    case comparison::FitTestKind::Dclf:
    case comparison::FitTestKind::Mad:
      return "rmax of " + symbol + " x mean over r of (colony's " + symbol +
             "(r) - simulations' mean " + symbol + "(r))^2";
    case comparison::FitTestKind::ClarkEvans:
      return "(colony's Clark-Evans index - simulations' mean)^2";
    case comparison::FitTestKind::MeanNN:
      return "(colony's mean NN distance - simulations' mean)^2, in m^2";
  }
  return "";
}

// ", the value below undecided" where an end of the interval lies next to an undecided value.
const char* UndecidedEnds(const comparison::GInterval& interval) {
  // The results are string literals, which live as long as the program, so the pointer can be
  // returned without copying or freeing anything.
  const bool lower = interval.lower == comparison::IntervalEnd::Undecided;
  const bool upper = interval.upper == comparison::IntervalEnd::Undecided;
  return lower && upper ? ", the values on either side undecided"
         : lower        ? ", the value below undecided"
         : upper        ? ", the value above undecided"
                        : "";
}

// An interval's ends as the fit found them: a grid value next to a rejected one, or no bound at
// all where the grid or the model's reach ends.
std::string IntervalText(const comparison::GInterval& interval) {
  // The wording for an open end is built on demand, as an end with a bound does not need it. Being
  // out of the model's reach is told apart from simply having compared nothing smaller.
  const auto lowerOpen = [&] {
    if (interval.lower == comparison::IntervalEnd::Unreached) {
      return "no lower bound (below G = " + GText(interval.from) +
             " the model does not reach the colony)";
    }
    return "no lower bound down to G = " + GText(interval.from) + " (the smallest G compared)";
  };
  // The upper end has a third case that the lower one lacks: the scan may stop at the largest G
  // the model can simulate for this colony, beyond which no comparison is possible.
  const auto upperOpen = [&] {
    if (interval.upper == comparison::IntervalEnd::Unreached) {
      return "no upper bound (above G = " + GText(interval.to) +
             " the model does not reach the colony)";
    }
    return "no upper bound up to G = " + GText(interval.to) +
           (interval.upper == comparison::IntervalEnd::ModelLimit
                ? " (the largest G the model can simulate for this colony)"
                : " (the largest G compared)");
  };
  // Next to an undecided value the end is a bound all the same, but not a settled one.
  const bool lowerBound = interval.lower == comparison::IntervalEnd::Bound ||
                          interval.lower == comparison::IntervalEnd::Undecided;
  const bool upperBound = interval.upper == comparison::IntervalEnd::Bound ||
                          interval.upper == comparison::IntervalEnd::Undecided;
  std::string text;
  // Four cases, from closed to open at both ends. Four accepted values from 2 to 5 with bounds
  // read "2 to 5 (4 values)"; a single bounded value reads "3 (1 value)", without a range from 3
  // to 3.
  if (lowerBound && upperBound) {
    text = interval.values == 1 ? GText(interval.from)
                                : GText(interval.from) + " to " + GText(interval.to);
  } else if (lowerBound) {
    // With one value "from" is dropped, since the value is the whole interval and not the start of
    // one.
    text = (interval.values == 1 ? "" : "from ") + GText(interval.from) + ", " + upperOpen();
  } else if (upperBound) {
    text = (interval.values == 1 ? "" : "up to ") + GText(interval.to) + ", " + lowerOpen();
  } else {
    // The data set no limit on either side; both sentences name the end of the grid or of the
    // reach that was met.
    text = lowerOpen() + " and " + upperOpen();
  }
  return text + " (" + std::to_string(interval.values) +
         (interval.values == 1 ? " value" : " values") + UndecidedEnds(interval) + ")";
}

std::string IntervalsText(const std::vector<comparison::GInterval>& intervals) {
  // An empty set is a result in its own right, as when a test rejects every G or is undefined
  // throughout.
  if (intervals.empty()) {
    return "none";
  }
  std::string text;
  for (const comparison::GInterval& interval : intervals) {
    // The last interval is recognised by its address, which works because the loop takes
    // references; with copies the "and" would never appear. Two intervals read "A and B, with
    // gaps", three read "A, B and C, with gaps".
    text += (text.empty()                     ? ""
             : &interval == &intervals.back() ? " and "
                                              : ", ") +
            IntervalText(interval);
  }
  return text + (intervals.size() > 1 ? ", with gaps" : "");
}

}  // namespace

// "3 values of G undecided (their p-values' Monte Carlo intervals reach across 0.05)".
std::string UndecidedText(const comparison::Fit& fit) {
  // Written for a count of at least one, with the singular for exactly one; the callers check that
  // before they ask for the text.
  return std::to_string(fit.undecided) + (fit.undecided == 1 ? " value" : " values") +
         " of G undecided (" +
         (fit.undecided == 1 ? "its p-value's Monte Carlo interval reaches"
                             : "their p-values' Monte Carlo intervals reach") +
         " across " + Readable(1 - fit.level, 4) + ")";
}

// The chosen test's accepted set, or "no G fits" with where the colony came nearest, or that no G
// is settled.
std::string AcceptedText(const comparison::Fit& fit) {
  // The cases are tried from the firmest finding to the weakest, and each return relies on those
  // above it having failed. Undecided values are added to an accepted set, as they could still
  // widen it.
  if (!fit.accepted.intervals.empty()) {
    return IntervalsText(fit.accepted.intervals) +
           (fit.undecided > 0 ? "; " + UndecidedText(fit) : "");
  }
  // Comes before the wordings with "no G fits": while a value is undecided, it may yet turn out to
  // fit, so a flat denial would claim too much.
  if (fit.undecided > 0) {
    return "undecided: no G is settled as fitting, and " + UndecidedText(fit) +
           "; more simulations (--runs, --runs-max) would settle them";
  }
  // Prepared once for the two endings that use it, and empty when the model reached the colony at
  // each G.
  const std::string unreached = fit.unreached == 0
                                    ? ""
                                    : "; at " + std::to_string(fit.unreached) +
                                          (fit.unreached == 1 ? " value" : " values") +
                                          " of G the model does not reach the colony";
  // With equal p-values no G is nearest, so naming one would be arbitrary. The first finite value
  // stands for them all, and rows without a p-value are passed over.
  if (fit.everyPTies) {
    for (const comparison::FitRow& row : fit.rows) {
      if (std::isfinite(row.p)) {
        return "no G fits (every G tested has the same p-value, " + Readable(row.p, 4) +
               ", so none comes nearer than another" + unreached + ")";
      }
    }
  }
  // No largest p-value means that no G has one. The cause is the model's reach only if that holds
  // for each row; the check for an empty list keeps 0 == 0 from passing as such a case.
  if (!fit.largestP) {
    return fit.unreached == fit.rows.size() && !fit.rows.empty()
               ? "none: the model does not reach the colony at any G compared"
               : "none: the test is undefined at every G; --fit chooses another";
  }
  // largestP is an index into the rows and is known to be set here. The value it points to was
  // rejected; it is shown to tell the user where to look, not as a fit.
  const comparison::FitRow& nearest = fit.rows[*fit.largestP];
  return "no G fits (the largest p-value, " + Readable(nearest.p, 4) +
         ", at G = " + GText(nearest.G) + unreached + ")";
}

namespace {

std::string PassText(const comparison::GPass& pass) {
  // The ends are those of the pass itself, so a coarse and a fine pass each show their own span.
  const std::string span =
      std::to_string(pass.values) + " values from " + GText(pass.from) + " to " + GText(pass.to);
  switch (pass.kind) {
    case comparison::GPass::Kind::Given:
      return "the values given: " + span;
    case comparison::GPass::Kind::Coarse:
      return "coarse: " + span + " (the largest G the model accepts here)";
    case comparison::GPass::Kind::Fine:
      // The centre is named by the first reason that applies: the best G, then the undecided
      // values, and otherwise the accepted set. Values the coarse pass already had are not counted
      // as new, so a fine pass of 20 values may read "18 new".
      return "fine: " + span + " around the " +
             (pass.aroundBest        ? "best G"
              : pass.aroundUndecided ? "undecided values"
                                     : "accepted set") +
             " (" + std::to_string(pass.added) +
             (pass.added == 0 ? " new: the coarse pass had them all)" : " new)");
  }
  return "";
}

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void WriteFit(const ComparisonReport& report, const FitSettings& settings, std::ostream& out) {
  // Derived from the finished comparisons with the test the user chose. Another choice of --fit
  // changes this section while the figures of each G stay the same.
  const comparison::Fit fit = comparison::FitG(report, settings.test);
  const double alpha = 1 - report.level;
  out << "\nFit of G: " << FitTestName(settings.test) << " at level " << Readable(report.level)
      << " (G is accepted where p > " << Readable(alpha, 4) << ")\n";
  std::vector<std::vector<std::string>> rows;
  std::vector<comparison::GPass> passes = settings.passes;
  // Without recorded passes the values were given by hand, and one pass is made up from the rows
  // so that the line appears in either case. Its values all count as added. The rows are checked
  // first because front() and back() need at least one.
  if (passes.empty() && !fit.rows.empty()) {
    passes.push_back({comparison::GPass::Kind::Given, fit.rows.front().G, fit.rows.back().G,
                      fit.rows.size(), fit.rows.size()});
  }
  for (std::size_t i = 0; i < passes.size(); ++i) {
    // Only the first line carries the label, so further passes line up beneath it.
    rows.push_back({i == 0 ? "passes" : "", PassText(passes[i])});
  }
  // A single pass in automatic mode means that the fine one did not take place. The reason is
  // either a tie or a lack of p-values, since both leave no region to refine.
  if (settings.autoG && passes.size() == 1) {
    rows.push_back({"", fit.everyPTies ? "fine: not run (every G has the same p-value)"
                                       : "fine: not run (no G has a p-value to go by)"});
  }
  rows.push_back({"accepted", AcceptedText(fit)});
  // Shown next to the accepted set only when they can differ: the accepted values are settled,
  // while this wider set also takes in those that more simulations might accept.
  if (fit.undecided > 0) {
    rows.push_back(
        {"not rejected", IntervalsText(fit.notRejected.intervals) + " (accepted or undecided)"});
  }
  // The best G is the one with the largest p-value and need not be accepted, in which case the row
  // says so. The opening bracket is written in one string and closed by either ending, so the two
  // have to be changed together.
  if (fit.best) {
    const comparison::FitRow& best = fit.rows[*fit.best];
    rows.push_back({"best G", GText(best.G) + ", p = " + Readable(best.p, 4) +
                                  (fit.undecided > 0 ? " (the largest settled p-value on the grid"
                                                     : " (the largest p-value on the grid") +
                                  (best.accepted ? ")" : "; the test rejects it)")});
  } else if (fit.everyPTies) {
    rows.push_back({"best G", "none: every G has the same p-value"});
  } else if (fit.undecided > 0) {
    rows.push_back({"best G", "none: no G is settled as fitting, and some are undecided"});
  } else {
    rows.push_back({"best G", "none: no G has a p-value"});
  }
  rows.push_back({"D", ContrastText(settings.test)});
  WriteAligned(rows, 2, "  ", out);
  WriteWrapped(
      "The ends of the accepted set are values of the grid: the bounds themselves lie between them "
      "and their neighbours outside it; where the set reaches the end of the grid or of the "
      "model's reach, the data set no bound there. Each row can be checked alone with --G and the "
      "seed.",
      "  ", "  ", kWidth, out);

  out << "\n";
  // One line for each G, in the order of the fit's rows; the last column has no heading because it
  // only holds the mark for the best value.
  std::vector<std::vector<std::string>> table;
  table.push_back({"G", "p", "simulations", "D", "unplaced", "accepted", ""});
  for (std::size_t i = 0; i < fit.rows.size(); ++i) {
    // "undecided" is asked first, so that such a G is not given a yes or no on the strength of its
    // p-value. After that come the settled verdicts, and a row without a p-value is either out of
    // reach or untested. Comparing the optional best with an index is false when it is empty, so
    // no row is then marked.
    const comparison::FitRow& row = fit.rows[i];
    table.push_back({GText(row.G), std::isfinite(row.p) ? Readable(row.p, 4) : "n/a",
                     std::to_string(row.runs), Readable(row.contrast),
                     row.unplacedShare ? Percent(*row.unplacedShare) : "n/a",
                     row.undecided          ? "undecided"
                     : std::isfinite(row.p) ? (row.accepted ? "yes" : "no")
                     : row.unreached        ? "out of reach"
                                            : "n/a",
                     fit.best == i ? "best" : ""});
  }
  WriteAligned(table, 1, "  ", out);

  out << "\n  Accepted by each test (p > " << Readable(alpha, 4) << "):\n";
  std::vector<std::vector<std::string>> tests;
  // Covers the other tests as well, so the user can see how far the accepted values depend on the
  // choice of --fit.
  for (const comparison::AcceptedSet& set : fit.everyTest) {
    tests.push_back({FitTestName(set.test), IntervalsText(set.intervals)});
  }
  WriteAligned(tests, 2, "    ", out);
}

}  // namespace

// The name for running text, where FitTestOption gives the one typed on the command line.
std::string FitTestName(comparison::FitTest test) {
  return comparison::NamesOf(test).english;
}

// Takes the settings of the fit even when only one G was compared, as the flag for the methods
// paragraph is kept there.
void WriteTextReport(const ComparisonReport& report, std::ostream& out, const FitSettings& fit) {
  WriteColony(report, out);
  WriteModel(report, out);
  WriteColonyWarnings(report, out);
  for (const GComparison& result : report.results) {
    WriteComparison(report, result, out);
  }
  // With one value there is nothing to set side by side and no range to fit, so both sections are
  // left out.
  if (report.results.size() > 1) {
    WriteSummary(report, out);
    WriteFit(report, fit, out);
  }
  // Written once, after all values, because the explanation is the same for each G.
  WriteAboutTests(report, out);
  if (fit.methods) {
    out << "\nMethods\n";
    WriteWrapped(MethodsParagraph(report, fit), "  ", "  ", kWidth, out);
  }
}

void WriteFitCsv(const comparison::Fit& fit, std::ostream& out) {
  // The columns are laid out in comparison, so a change to the CSV is made there and not in this
  // writer. The same goes for the two functions below.
  comparison::WriteFitCsvTable(fit, out);
}

void WriteCsvReport(const ComparisonReport& report, std::ostream& out) {
  comparison::WriteCsvTable(report, out);
}

void WriteCurves(const ComparisonReport& report, std::ostream& out) {
  comparison::WriteCurvesTable(report, out);
}

}  // namespace cli
