/*
 * Checks that PlotInput takes the plot's texts from the PlotWording it is given and puts each
 * beside the fact it describes. MarkingWording answers each call with a bracketed mark naming the
 * method and some of its arguments. The test builds reports from hand-made results, passes them
 * with that wording to PlotInput, and lets TextsOf flatten the outcome into pairs of place and
 * text. Those pairs are then checked twice: each text must be empty or one whole mark, and the
 * pairs a case lists must turn up in the same order.
 */
#include "presentation/plot_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/distance_grid.h"
#include "sampling/number_text.h"
#include "tests/presentation/plot_results.h"

namespace presentation {
namespace {

using namespace comparison;
using plot_results::At;
using plot_results::kNaN;
using plot_results::Report;
using sampling::Shortest;

// The brackets are what the test's wholeness check looks for, so `what` must not contain a `<`
// itself: a second one is read as two texts joined together.
std::string Mark(const std::string& what) {
  return "<" + what + ">";
}

std::string Of(analysis::SummaryFunction function) {
  return std::string(analysis::InfoOf(function).name);
}

// Anything other than MeanNN is named clarkEvans, so a further statistic would need its own branch
// here to be told apart in the marks.
std::string Of(PlotStatistic statistic) {
  return statistic == PlotStatistic::MeanNN ? "meanNN" : "clarkEvans";
}

// Says of each text only which method made it and the facts it was handed, so that a text of the
// plot shows where it came from, and one the plot made itself shows as no mark.
class MarkingWording : public PlotWording {
 public:
  std::string Title(const ComparisonResult& report) const override {
    return Mark("Title " + std::to_string(report.results.size()));
  }
  std::string LevelText(double level) const override { return Mark("Level " + Shortest(level)); }
  // Gives one warning whatever the report holds, so a case can expect `<Warning>` without
  // preparing a colony that deserves one.
  std::vector<std::string> ColonyWarnings(const ComparisonResult&) const override {
    return {Mark("Warning")};
  }
  std::string RowsNote(std::size_t rows, std::size_t values) const override {
    return Mark("RowsNote " + std::to_string(rows) + " of " + std::to_string(values));
  }
  std::string FitHeading(const Fit& fit) const override {
    return Mark(std::string("FitHeading ") + NamesOf(fit.test).csv + " " + Shortest(fit.level));
  }
  std::string FitPTitle(FitTest test) const override {
    return Mark(std::string("FitPTitle ") + NamesOf(test).csv);
  }
  std::string FitContrastTitle() const override { return Mark("FitContrastTitle"); }
  std::string FitGAxis() const override { return Mark("FitGAxis"); }
  std::string FitPAxis() const override { return Mark("FitPAxis"); }
  std::string FitContrastAxis() const override { return Mark("FitContrastAxis"); }
  std::string FitPName() const override { return Mark("FitPName"); }
  std::string FitContrastName() const override { return Mark("FitContrastName"); }
  // The alpha goes through Readable, unlike the other numbers, which go through Shortest. In
  // doubles 1 - 0.95 is not exactly 0.05, so an alpha worked out that way needs a rounded text to
  // match the expected `<FitAlphaName 0.05>`.
  std::string FitAlphaName(double alpha) const override {
    return Mark("FitAlphaName " + sampling::Readable(alpha));
  }
  std::string FitAcceptedName() const override { return Mark("FitAcceptedName"); }
  std::string FitUndecidedName() const override { return Mark("FitUndecidedName"); }
  std::string FitBestName(double bestG) const override {
    return Mark("FitBestName " + Shortest(bestG));
  }
  // The mark lists the roles set on the row after its G, in the fixed order of the list below and
  // not by importance. A row that is both best and lowest accepted at G = 2 gives `<RowHeading 2
  // best lowestAccepted>`; a row with no role gives just its G.
  std::string RowHeading(const GResult& result, const ShownRow& row) const override {
    std::string roles;
    // A braced list in a range-for needs elements of one type. std::pair deduces `const char*`
    // from each literal, so names of different lengths still fit together.
    for (const auto& [role, name] :
         {std::pair{row.best, "best"}, std::pair{row.lowestAccepted, "lowestAccepted"},
          std::pair{row.highestAccepted, "highestAccepted"},
          std::pair{row.lowestCompared, "lowestCompared"},
          std::pair{row.highestCompared, "highestCompared"}}) {
      roles += role ? std::string(" ") + name : "";
    }
    // G is narrowed to double before it is written, so a G given as 0.1L reads 0.1 in the mark and
    // not as the digits of the longer type.
    return Mark("RowHeading " + Shortest(static_cast<double>(result.G)) + roles);
  }
  std::string RowNote(const ComparisonResult&, const GResult& result) const override {
    return Mark("RowNote " + Shortest(static_cast<double>(result.G)));
  }
  std::string Verdict(const ComparisonResult&, const GlobalTest& global) const override {
    return Mark("Verdict " + Shortest(global.HeadlineP()));
  }
  std::string UncomputedVerdict() const override { return Mark("UncomputedVerdict"); }
  // The erl and joined parts appear just when those tests were handed over, so the mark also shows
  // which tests reached the title. With a DCLF p and a joined p of 0.5 but no separate ERL test, L
  // gives `<EnvelopeTitle L dclf 0.5 joined 0.5>`.
  std::string EnvelopeTitle(analysis::SummaryFunction function, const analysis::FunctionTest& test,
                            const std::optional<analysis::ErlTest>& erl,
                            const std::optional<GlobalTest>& global) const override {
    return Mark("EnvelopeTitle " + Of(function) + " dclf " + Shortest(test.dclfP) +
                (erl ? " erl " + Shortest(erl->p) : "") +
                (global && global->joined ? " joined " + Shortest(global->test.p) : ""));
  }
  // Undefined panels have methods of their own, so their marks differ from those of defined ones
  // and a title chosen for the wrong state fails the comparison.
  std::string UndefinedEnvelopeTitle(analysis::SummaryFunction function) const override {
    return Mark("UndefinedEnvelopeTitle " + Of(function));
  }
  std::string EnvelopeAxis(analysis::SummaryFunction function) const override {
    return Mark("EnvelopeAxis " + Of(function));
  }
  std::string UndefinedEnvelopeNote(analysis::SummaryFunction function) const override {
    return Mark("UndefinedEnvelopeNote " + Of(function));
  }
  std::string HistogramTitle(PlotStatistic statistic,
                             const analysis::ScalarTest& test) const override {
    return Mark("HistogramTitle " + Of(statistic) + " " + Shortest(test.pLess));
  }
  std::string UndefinedHistogramTitle(PlotStatistic statistic) const override {
    return Mark("UndefinedHistogramTitle " + Of(statistic));
  }
  std::string HistogramAxis(PlotStatistic statistic) const override {
    return Mark("HistogramAxis " + Of(statistic));
  }
};

// Texts of a plot, each with where it stands.
using Texts = std::vector<std::pair<std::string, std::string>>;

// Every text the plot shows, in the order the plot has them; those that may be empty (a defined
// panel's note, a fit without a best G) among them.
Texts TextsOf(const ComparisonPlotInput& input) {
  // The order of the entries matters, because the test searches forward through them: title,
  // level, warnings, fit, rows note, then the rows one after another.
  Texts texts = {{"title", input.title}, {"level", input.levelText}};
  for (const std::string& warning : input.warnings) {
    texts.emplace_back("warning", warning);
  }
  if (input.fit) {
    const FitPanel& fit = *input.fit;
    // The pairs hold pointers, so the strings are copied once, when they are added to `texts`. The
    // result therefore does not depend on `input` staying alive.
    for (const auto& [where, text] :
         {std::pair{"fit heading", &fit.heading}, std::pair{"fit p title", &fit.pTitle},
          std::pair{"fit contrast title", &fit.contrastTitle}, std::pair{"fit G axis", &fit.gAxis},
          std::pair{"fit p axis", &fit.pAxis}, std::pair{"fit contrast axis", &fit.contrastAxis},
          std::pair{"fit p name", &fit.pName}, std::pair{"fit contrast name", &fit.contrastName},
          std::pair{"fit alpha name", &fit.alphaName},
          std::pair{"fit accepted name", &fit.acceptedName},
          std::pair{"fit best name", &fit.bestName},
          std::pair{"fit undecided name", &fit.undecidedName}}) {
      texts.emplace_back(where, *text);
    }
  }
  // Added even when empty, so that a case can expect an empty note, as the one with a single G
  // does.
  texts.emplace_back("rows note", input.rowsNote);
  for (const ComparisonPlotRow& row : input.rows) {
    // Place names repeat from row to row and carry no row number; a case tells rows apart by the
    // order in which it lists them. Envelope 0 is G's and envelope 1 is L's.
    for (const auto& [where, text] :
         {std::pair{"heading", &row.heading}, std::pair{"verdict", &row.verdict},
          std::pair{"note", &row.note}, std::pair{"G title", &row.envelopes[0].title},
          std::pair{"G note", &row.envelopes[0].note},
          std::pair{"L title", &row.envelopes[1].title},
          std::pair{"L note", &row.envelopes[1].note},
          std::pair{"mean NN title", &row.meanNN.title},
          std::pair{"mean NN axis", &row.meanNN.axis},
          std::pair{"Clark-Evans title", &row.clarkEvans.title},
          std::pair{"Clark-Evans axis", &row.clarkEvans.axis}}) {
      texts.emplace_back(where, *text);
    }
  }
  return texts;
}

// `result` with an envelope of its joined test over both functions' distances, so that the test
// gives the row's verdict.
GResult Judged(GResult result) {
  // One grid's length for each of the two functions, laid end to end. `result` must already hold
  // tests with a joined ERL test, since both are dereferenced unchecked.
  const std::size_t n = 2 * analysis::DistanceGrid::kGridSize;
  result.tests->erlJoined->lo.assign(n, 0);
  result.tests->erlJoined->hi.assign(n, 2);
  return result;
}

// A colony on a line: no L, no Clark-Evans index, and so no test of G and L together.
ComparisonResult OnALine(std::vector<GResult> results) {
  ComparisonResult report = Report(std::move(results));
  report.colonyMeasures.curves[analysis::SummaryFunction::L].reset();
  // As the builder makes it for such a colony: G alone compared, nothing joined.
  for (GResult& result : report.results) {
    // A result may have no tests, and then there is nothing to narrow down.
    if (result.tests) {
      result.tests->functions = {analysis::SummaryFunction::G};
      result.tests->joined = {};
    }
  }
  return report;
}

// Each text of the plot is one of the wording's, whole, about the fact it stands beside: a text
// the plot made or finished itself, or one about another G or panel, stays in one language
// whatever the front end.
TEST(PlotInput, EveryTextIsTheWordingsAboutItsOwnFact) {
  // A case lists just the places it cares about. In the long scan, G = 2, 3 and 4 have p-values
  // above 0.05; 2 is best and lowest accepted, 4 is highest accepted, and 3 has no role, so two of
  // six rows are shown.
  const struct {
    const char* what;
    ComparisonResult report;
    FitTest test;
    Texts texts;  // those the case is about, in the plot's order
  } cases[] = {
      {"one G",
       Report({Judged(At(0.1L, 0.5))}),
       kHeadlineTest,
       {{"title", "<Title 1>"},
        {"level", "<Level 0.95>"},
        {"warning", "<Warning>"},
        {"rows note", ""},
        {"heading", "<RowHeading 0.1>"},
        {"verdict", "<Verdict 0.5>"},
        {"note", "<RowNote 0.1>"},
        {"L title", "<EnvelopeTitle L dclf 0.5 joined 0.5>"},
        {"mean NN title", "<HistogramTitle meanNN 0>"},
        {"mean NN axis", "<HistogramAxis meanNN>"},
        {"Clark-Evans title", "<UndefinedHistogramTitle clarkEvans>"},
        {"Clark-Evans axis", "<HistogramAxis clarkEvans>"}}},
      {"a scan fitted by G's DCLF test",
       Report({At(1, 0.4), At(2, 0.01)}),
       FitTest::GDclf,
       {{"fit heading", "<FitHeading G_dclf 0.95>"},
        {"fit p title", "<FitPTitle G_dclf>"},
        {"fit alpha name", "<FitAlphaName 0.05>"},
        {"fit best name", ""},
        {"heading", "<RowHeading 1>"},
        {"heading", "<RowHeading 2>"}}},
      {"a long scan: the rows the fit names, and why",
       Report(
           {At(1, 0.01), At(2, 0.4, 0.1), At(3, 0.3, 0.5), At(4, 0.3), At(5, 0.01), At(6, 0.01)}),
       kHeadlineTest,
       {{"fit best name", "<FitBestName 2>"},
        {"rows note", "<RowsNote 2 of 6>"},
        {"heading", "<RowHeading 2 best lowestAccepted>"},
        {"note", "<RowNote 2>"},
        {"heading", "<RowHeading 4 highestAccepted>"},
        {"note", "<RowNote 4>"}}},
      {"a colony without L",
       OnALine({At(0.1L, kNaN)}),
       kHeadlineTest,
       {{"verdict", "<UncomputedVerdict>"},
        {"G title", "<EnvelopeTitle G dclf 0>"},
        {"G note", ""},
        {"L title", "<UndefinedEnvelopeTitle L>"},
        {"L note", "<UndefinedEnvelopeNote L>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The wording is a temporary that lasts until the end of this statement, which is long enough
    // because `texts` holds its own copies.
    const Texts texts = TextsOf(PlotInput(c.report, MarkingWording(), c.test));
    for (const auto& [where, text] : texts) {
      // The size test comes first because front() and back() need a non-empty string. Searching
      // from position 1 skips the opening bracket, so `<A><B>` fails although its ends look right.
      const bool whole = text.size() > 2 && text.front() == '<' && text.back() == '>' &&
                         text.find('<', 1) == std::string::npos;
      EXPECT_TRUE(text.empty() || whole) << where << ": " << text;
    }
    // Kept across the expected entries, so each search resumes after the previous match. That is
    // how the second "heading" of a case meets a later row instead of the first one again.
    auto next = texts.begin();
    for (const auto& expected : c.texts) {
      // Matches on the place alone and leaves the text to the comparison below. A wrong text is
      // thus reported with both values instead of being skipped in favour of a later entry.
      next = std::find_if(next, texts.end(),
                          [&expected](const auto& t) { return t.first == expected.first; });
      // Must be fatal, because the next line dereferences `next`. A failure here ends the whole
      // test, so later cases do not run.
      ASSERT_NE(next, texts.end()) << "no " << expected.first << " " << expected.second;
      EXPECT_EQ(next->second, expected.second) << expected.first;
      ++next;
    }
  }
}

}  // namespace
}  // namespace presentation
