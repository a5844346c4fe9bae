/*
 * Feeds argument lists to ParseCompareOptions and checks which alternative of the returned variant
 * comes back: a CompareOptions with the values read, or an EarlyExit with a status and the texts
 * for the two output streams. The last tests go on to the step after parsing, where ResolveModel
 * takes M and sigma2 from the options or, for one left out, from the colony's radii. The tests
 * share no state, so they can run in any order. Much of the wording of the messages is fixed here,
 * so rewording an error means changing its case too.
 */
#include "cli/compare_options.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cli/batch_options.h"
#include "cli/colony_model.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"

namespace cli {
namespace {

TEST(CompareOptions, ReadsEveryOption) {
  const auto parsed = ParseCompareOptions(
      {"colony.csv",      "--G",        "0.05,0.1,2", "--M",         "0.3",
       "--sigma2",        "0",          "--runs",     "99",          "--seed",
       "4294967295",      "--jobs",     "2",          "--rmax",      "2.5",
       "--level",         "0.9",        "--format",   "csv",         "--curves",
       "c.csv",           "--plot",     "p.SVG",      "--run",       "3",
       "--decimal-comma", "--runs-max", "9999",       "--functions", "pcf,g,L"});
  // The message after << is evaluated only when the assertion fails, so std::get<EarlyExit> does
  // not throw on a successful parse. The same pattern guards the other tests that expect options.
  ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
  const CompareOptions& options = std::get<CompareOptions>(parsed);
  EXPECT_EQ(options.colony, "colony.csv");
  // The expected values carry the L suffix because G is held as long double. Where that type is
  // wider than double, a value read through a double would differ from 0.05L and fail here.
  EXPECT_EQ(options.G, (std::vector<long double>{0.05L, 0.1L, 2.0L})) << "extended values";
  EXPECT_EQ(options.M, 0.3L);
  EXPECT_EQ(options.sigma2, 0.0L);
  EXPECT_EQ(options.runs, 99);
  EXPECT_EQ(options.runsMax, 9999);
  // 4294967295 is 2^32 - 1, the largest value of a 32-bit unsigned integer, so a seed read through
  // a signed 32-bit type would not come out right.
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.jobs, 2);
  EXPECT_EQ(options.rmax, 2.5);
  EXPECT_EQ(options.level, 0.9);
  EXPECT_EQ(options.format, ReportFormat::Csv);
  EXPECT_EQ(options.curves, "c.csv");
  EXPECT_EQ(options.plot, "p.SVG");
  EXPECT_EQ(options.run, 3);
  EXPECT_TRUE(options.decimalComma);
  EXPECT_TRUE(options.functions ==
              (analysis::FunctionSet{analysis::SummaryFunction::G, analysis::SummaryFunction::L,
                                     analysis::SummaryFunction::Pcf}))
      << "any order and case";
}

// -- ends the options, so that a colony's name may begin with '-'; a lone - is standard input.
TEST(CompareOptions, TheColonyAfterTheEndOfOptions) {
  // An empty colony marks a case that must be refused. In that one --G comes after --, so it
  // counts as a plain argument and sets no G. In the last case nothing follows --, and the colony
  // named before it stands.
  for (const auto& [args, colony] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--G", "1", "--", "-x.csv"}, "-x.csv"},
           {{"--G=1", "--", "--help"}, "--help"},
           {{"--", "c.csv", "--G", "1"}, ""},
           {{"c.csv", "--G", "1", "--"}, "c.csv"}}) {
    const auto parsed = ParseCompareOptions(args);
    if (colony.empty()) {
      // Only the refusal is checked, not its reason: this command line both lacks --G and has more
      // than one plain argument.
      ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << "options after --";
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
    EXPECT_EQ(std::get<CompareOptions>(parsed).colony, colony);
  }
}

TEST(CompareOptions, DefaultsAndStdin) {
  const auto parsed = ParseCompareOptions({"-", "--G", "1"});
  ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
  const CompareOptions& options = std::get<CompareOptions>(parsed);
  EXPECT_EQ(options.colony, "-");
  EXPECT_EQ(options.runs, 999);
  EXPECT_EQ(options.jobs, sampling::DefaultJobs());  // every processor, as the window takes
  EXPECT_EQ(options.level, 0.95);
  EXPECT_EQ(options.format, ReportFormat::Text);
  // Options left out must stay distinguishable from given ones: ResolveModel, tested below, falls
  // back on the radii only for an M or sigma2 that is missing.
  EXPECT_FALSE(options.M || options.sigma2 || options.seed || options.rmax || options.run);
  EXPECT_FALSE(options.decimalComma);
}

struct Rejection {
  std::vector<std::string> args;
  // A part of the expected error text, looked up anywhere in it, so a case may quote just the
  // words that tell its error from the others.
  const char* reason;
};

TEST(CompareOptions, RejectsWithOneReasonAndTheUsage) {
  std::string thousandAndOne = "0.5";
  // One value to begin with and 1000 appended make 1001, one more than a scan may have. The values
  // are equal on purpose: the expected complaint is about their number, not about the repetition.
  for (int i = 0; i < 1000; ++i) {
    thousandAndOne += ",0.5";
  }
  // Each case should break one rule, so that its reason does not depend on the order of the
  // checks. The limits on --runs follow from the smallest p-value that n simulations can give, 1 /
  // (n + 1): at level 0.95 it must fall to 0.05, so n is at least 19, and at 0.99 at least 99.
  // Level 0.999999 would need 999999 simulations, more than the 100000 allowed, so there the
  // message is about the level and not about --runs.
  const std::vector<Rejection> cases = {
      {{"--G", "1"}, "COLONY: name the colony file"},
      {{"c"}, "--G is required"},
      {{"c", "--G", "1,,2"}, "--G: '' is not a decimal number"},
      {{"c", "--G", "-1"}, "--G: -1 is out of range"},
      {{"c", "--G", "0"}, "--G: 0 is out of range (must be greater than 0)"},
      {{"c", "--G", "0.05,0"}, "--G: 0 is out of range (must be greater than 0)"},
      {{"c", "--G", "0,05"},
       "--G: '0,05' looks like a number with a decimal comma: numbers take a decimal point "
       "(0.05), and commas separate a list of values"},
      {{"c", "--G", "0.1,1,5"}, "--G: '1,5' looks like a number with a decimal comma"},
      {{"c", "--G", "1", "--M", "0"}, "--M: 0 is out of range"},
      {{"c", "--G", "1", "--sigma2", "1,5"}, "--sigma2: '1,5' is not a decimal number"},
      {{"c", "--G", "1", "--runs", "0"}, "--runs: 0 is out of range (1 to 100000)"},
      {{"c", "--G", "1", "--jobs", "257"}, "--jobs: 257 is out of range"},
      {{"c", "--G", "1", "--rmax", "0"}, "--rmax: 0 is out of range"},
      {{"c", "--G", "1", "--level", "1"}, "--level: 1 is out of range (between 0 and 1)"},
      // Read as an extended number it is below 1, but the tests work with its double: 1.
      {{"c", "--G", "1", "--level", "0.99999999999999999"},
       "--level: 0.99999999999999999 is out of range (between 0 and 1)"},
      {{"c", "--G", "1", "--runs", "9"},
       "--runs 9: too few simulations for level 0.95: with fewer than 19 no p-value can fall to "
       "0.05, so no test could reject; give --runs 19 or more"},
      {{"c", "--G", "auto", "--runs", "1"}, "--runs 1: too few simulations for level 0.95"},
      {{"c", "--G", "1", "--runs", "199", "--runs-max", "999"},
       "--runs-max 999: the first 999 simulations fix the sequential test's scale; give more"},
      {{"c", "--G", "1", "--runs-max", "1999", "--fit", "erl"},
       "--runs-max: only the deviation test is decided sequentially; --fit erl takes a fixed"},
      {{"c", "--G", "1", "--runs", "4999", "--runs-max", "1999"},
       "--runs-max 1999: fewer than --runs 4999; give at least as many as the simulations every G "
       "starts with"},
      {{"c", "--G", "1", "--runs", "98", "--level", "0.99"},
       "--runs 98: too few simulations for level 0.99: with fewer than 99"},
      {{"c", "--G", "1", "--level", "0.999999"},
       "--level 0.999999: no test could reject even with 100000 simulations (the most --runs "
       "allows); give a level of at most 0.99999"},
      {{"c", "--G", "1", "--format", "json"}, "--format: 'json' is neither text nor csv"},
      {{"c", "--G", "1", "--functions", "G,L,F"}, "--functions: 'F' is none of G, L, pcf"},
      {{"c", "--G", "1", "--where", "species"},
       "--where: 'species' is not COLUMN=VALUE (for example --where \"species=Formica rufa\")"},
      {{"c", "--G", "1", "--where", "=F"}, "--where: '=F' is not COLUMN=VALUE"},
      {{"c", "--G", "1", "--functions", "G,,L"}, "--functions: '' is none of G, L, pcf"},
      {{"c", "--G", "1", "--functions", "G,pcf"},
       "--functions: the list must hold G and L, which the headline test takes together"},
      {{"c", "--G", "0.1,0.2", "--fit", "pcf-erl"},
       "--fit pcf-erl: its function is not compared; add it to --functions"},
      {{"c", "--G", "1", "--plot", "p.pdf"}, "--plot: 'p.pdf' ends neither in .png nor in .svg"},
      {{"c", "--G", "1.0,2", "--samples", "s.csv"}, "--samples: only with a single value of --G"},
      {{"c", "--G", "1", "--run", "0"}, "--run: 0 is out of range"},
      {{"c", "--G", "0:1:5"}, "--G: 0 is out of range (must be greater than 0)"},
      {{"c", "--G", "-0.1:1:5"}, "--G: -0.1 is out of range (must be greater than 0)"},
      {{"c", "--G", "0.2:0.02:4"}, "--G: 0.2:0.02:4: B is below A"},
      {{"c", "--G", "0.05:0.05:3"},
       "--G: 0.05:0.05:3: A and B are one value, which a scan would compare again and again; "
       "give it alone, --G 0.05"},
      {{"c", "--G", "0.05:5e-2:3"}, "A and B are one value"},
      {{"c", "--G", "0.02:0.2:1"}, "--G: 0.02:0.2:1: K, the number of values, must be 2 or more"},
      {{"c", "--G", "0.02:0.2:0"}, "K, the number of values, must be 2 or more"},
      {{"c", "--G", "0.02:0.2:2.5"}, "--G: 0.02:0.2:2.5: K, the number of values, is not a whole"},
      {{"c", "--G", "0.02:0.2:"}, "K, the number of values, is not a whole number"},
      {{"c", "--G", "0.02:0.2:-3"}, "K, the number of values, is not a whole number"},
      {{"c", "--G", "0.02:0.2:1001"}, "--G: 0.02:0.2:1001: K is more than the 1000 values"},
      {{"c", "--G", thousandAndOne}, "--G: 1001 values, more than the 1000 a scan may have"},
      {{"c", "--G", "0.02:0.2:99999999999999999999999"}, "K is more than the 1000 values"},
      {{"c", "--G", "0,02:0,2:4"}, "--G: '0,02' is not a decimal number"},
      {{"c", "--G", "0.02:0.2"}, "--G: '0.02:0.2' is neither a list of values, A:B:K nor auto"},
      {{"c", "--G", "0.02:0.2:4:5"}, "is neither a list of values, A:B:K nor auto"},
      {{"c", "--G", "Auto"}, "--G: 'Auto' is not a decimal number"},
      {{"c", "--G", "auto", "--samples", "s.csv"}, "--samples: only with a single value of --G"},
      {{"c", "--G", "1", "--curves", ""}, "--curves: the file name is empty"},
      {{"c", "d", "--G", "1"},
       "unexpected argument 'd' after the colony 'c' (compare reads one colony)"},
      {{"c", "b", "a", "--G", "1"}, "unexpected arguments 'b' and 'a' after the colony 'c'"},
      {{"c", "--G", "1", "--png", "x"},
       "unknown option '--png' (a file whose name begins with "
       "'-' goes after --)"},
      {{"--G", "1", "-x.csv"},
       "unknown option '-x.csv' (a file whose name begins with '-' goes "
       "after --)"},
      {{"--G", "1", "--", "c", "--runs", "19"},
       "unexpected arguments '--runs' and '19' after "
       "the colony 'c'"},
      {{"c", "--G", "1", "--G", "2"}, "--G is given twice ('1' and '2'); give it once"},
      {{"c", "--G", "1", "--methods", "--methods"}, "--methods is given twice"},
      {{"c", "--G", "1", "--runs"}, "--runs needs a value"},
      {{"c", "--G", "--runs", "19"}, "--G needs a value"},
      {{"c", "--G", "1", "--methods=yes"}, "--methods takes no value"},
  };
  for (const Rejection& c : cases) {
    const auto parsed = ParseCompareOptions(c.args);
    // A case that parses ends the whole test here, since std::get below would throw. The EXPECT
    // checks after it let the remaining cases run.
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << c.reason;
    const EarlyExit& early = std::get<EarlyExit>(parsed);
    EXPECT_EQ(early.status, 2) << c.reason;
    // Nothing may go to standard output on an error, so that a report redirected to a file never
    // holds an error message.
    EXPECT_EQ(early.out, "") << c.reason;
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(early.err.rfind(std::string("nestsampler-cli compare: ") + "", 0), 0u) << early.err;
    EXPECT_NE(early.err.find(c.reason), std::string::npos) << early.err;
    // The usage must come last, after the reason, with nothing behind it.
    EXPECT_TRUE(early.err.ends_with(CompareUsage())) << early.err;
  }
}

// The fewest simulations with which a test at the level can reject are enough.
TEST(CompareOptions, TakesTheFewestSimulationsThatCanReject) {
  // In each pair 1 / (runs + 1) is no more than 1 - level: 19 runs give 1/20 = 0.05 at 0.95, and
  // 99 give 1/100 = 0.01 at 0.99. The last pair also takes --runs at its upper limit of 100000.
  for (const auto& [runs, level] : std::vector<std::pair<std::string, std::string>>{
           {"19", "0.95"}, {"10", "0.9"}, {"99", "0.99"}, {"100000", "0.99999"}}) {
    const auto parsed = ParseCompareOptions({"c", "--G", "1", "--runs", runs, "--level", level});
    ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
    // Compared as text, so the numbers of runs above must be written without leading zeros or a
    // sign.
    EXPECT_EQ(std::to_string(std::get<CompareOptions>(parsed).runs), runs);
  }
}

// The counterpart of the decimal comma rejections above. In 0,05 and in the 1,5 of 0.1,1,5 the
// comma stands between two plain whole numbers and could be a decimal one. Here the value before
// the comma has a point or an exponent, so the comma can only separate values.
TEST(CompareOptions, AListOfGWithPointsIsAScan) {
  for (const auto& [text, values] : std::vector<std::pair<std::string, std::vector<long double>>>{
           {"1.0,5", {1, 5}}, {"0.05,0.5", {0.05L, 0.5L}}, {"1e-2,2", {0.01L, 2}}, {"3", {3}}}) {
    const auto parsed = ParseCompareOptions({"c", "--G", text});
    ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << text;
    EXPECT_EQ(std::get<CompareOptions>(parsed).G, values) << text;
  }
}

// A:B:K keeps A and B exactly as typed; the values between are short texts that --G reads back as
// the same values, so that each row of the scan can be rerun alone.
TEST(CompareOptions, AGridOfGIsLogSpacedWithItsEndsAsTyped) {
  // With K values the ratio of neighbours is (B/A)^(1/(K-1)). For 0.02:0.2:4 that is 10^(1/3),
  // about 2.154, which gives 0.04309 and 0.09283, kept as 0.0431 and 0.0928. Three digits are not
  // enough for 1:1.001:3: the middle, about 1.0005, would become 1.00 and repeat A. The last case
  // shows that leading zeros are accepted in both the ends and K.
  for (const auto& [text, values] : std::vector<std::pair<std::string, std::vector<long double>>>{
           {"0.02:0.2:4", {0.02L, 0.0431L, 0.0928L, 0.2L}},
           {"1:1000:4", {1, 10, 100, 1000}},
           {"0.05:0.1:2", {0.05L, 0.1L}},
           {"1:1.001:3", {1, 1.0005L, 1.001L}},
           {"001e-2:1e-1:03", {0.01L, 0.0316L, 0.1L}}}) {
    const auto parsed = ParseCompareOptions({"c", "--G", text});
    ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
    EXPECT_EQ(std::get<CompareOptions>(parsed).G, values) << text;
    EXPECT_FALSE(std::get<CompareOptions>(parsed).autoG) << text;
  }
  // The largest grid allowed: 999 steps over six decades, so neighbours differ by only about 1.4%.
  // Rounding to three digits would spoil the spacing here: a step from 1.00 to 1.01 comes out as
  // 0.72 on the scale below, where an exact step is 1.
  const auto many = ParseCompareOptions({"c", "--G", "1e-3:1e3:1000"});
  ASSERT_TRUE(std::holds_alternative<CompareOptions>(many));
  const std::vector<long double>& G = std::get<CompareOptions>(many).G;
  ASSERT_EQ(G.size(), 1000u);
  for (std::size_t i = 1; i < G.size(); ++i) {
    // Evenly spaced on a log scale: each step within 1% of the exact 10^(6 / 999).
    const long double step = std::log10(G[i] / G[i - 1]) * 999 / 6;
    EXPECT_NEAR(static_cast<double>(step), 1.0, 0.02) << i;
    // The trip through double and its printed text must return the same long double, not merely
    // one that rounds to the same double. Otherwise a row rerun alone with the printed G would use
    // a slightly different value.
    EXPECT_EQ(G[i],
              sampling::ParseDecimal(sampling::Shortest(static_cast<double>(G[i])), '.').value)
        << i << ": the printed value reads back as another G";
  }
}

// The parser has not read the colony, so it can only set autoG. An accepted parse may therefore
// have an empty G, and code that uses G has to look at autoG first.
TEST(CompareOptions, GAutoLeavesTheValuesToTheColony) {
  const auto parsed = ParseCompareOptions({"c", "--G", "auto"});
  ASSERT_TRUE(std::holds_alternative<CompareOptions>(parsed)) << std::get<EarlyExit>(parsed).err;
  EXPECT_TRUE(std::get<CompareOptions>(parsed).autoG);
  EXPECT_TRUE(std::get<CompareOptions>(parsed).G.empty());
}

// --help succeeds although neither a colony nor --G is given, both of which are otherwise
// required. Its text opens with the same usage that ends the error messages.
TEST(CompareOptions, HelpGoesToStdout) {
  const auto parsed = ParseCompareOptions({"--help"});
  ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed));
  EXPECT_EQ(std::get<EarlyExit>(parsed).status, 0);
  EXPECT_EQ(std::get<EarlyExit>(parsed).out.rfind(CompareUsage(), 0), 0u);
  EXPECT_EQ(std::get<EarlyExit>(parsed).err, "");
}

// Puts the nests at one point, since the tests below depend on the radii alone.
std::vector<comparison::ColonyNest> WithRadii(const std::vector<double>& radii) {
  std::vector<comparison::ColonyNest> nests;
  for (const double r : radii) {
    nests.push_back({0, 0, r});
  }
  return nests;
}

// (1e16 + 2) / 3 is exactly 3333333333333334. A sum that lost the two ones would give about
// 3333333333333333.3 and fail, as the comparison allows no tolerance.
TEST(ColonyModel, RadiiAccumulateInExtendedPrecision) {
  // In doubles 1e16 + 1 + 1 is 1e16; in extended precision it is 1e16 + 2.
  EXPECT_EQ(RadiiMean(WithRadii({1e16, 1, 1})), 3333333333333334.0);
  EXPECT_EQ(RadiiMean(WithRadii({1, 2, 3, 4})), 2.5);
  // (1.5^2 + 0.5^2 + 0.5^2 + 1.5^2) / 3
  EXPECT_EQ(RadiiVariance(WithRadii({1, 2, 3, 4})), 5.0 / 3.0);
  // Equal radii must give exactly 0. Two nests are also the fewest for which the divisor, the
  // count less one, is not zero.
  EXPECT_EQ(RadiiVariance(WithRadii({2, 2})), 0.0);
}

TEST(ColonyModel, OptionsWinAndMissingValuesComeFromTheRadii) {
  comparison::Colony colony;
  colony.hasRadii = true;
  colony.nests = WithRadii({1, 2, 3, 4});
  std::string error;
  const auto fromRadii = ResolveModel(std::nullopt, std::nullopt, colony, error);
  ASSERT_TRUE(fromRadii);
  EXPECT_EQ(fromRadii->M.value, 2.5L);
  EXPECT_EQ(fromRadii->M.source, "mean of the colony's 4 radii");
  // The quotient is computed in double and then widened, so the variance is expected already
  // rounded to double. 5.0L / 3 would be another value where long double is wider.
  EXPECT_EQ(fromRadii->sigma2.value, static_cast<long double>(5.0 / 3.0));
  EXPECT_EQ(fromRadii->sigma2.source, "unbiased variance of the colony's 4 radii");
  // M and sigma2 are resolved separately: M comes from the option although the colony has radii,
  // and its source then names the option.
  const auto mixed = ResolveModel(0.3L, std::nullopt, colony, error);
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->M.value, 0.3L);
  EXPECT_EQ(mixed->M.source, "--M");

  // Radii of 0 have the mean 0, which is no valid M, just as --M 0 is refused. sigma2 is given, so
  // that only M can be the cause of the failure.
  colony.nests = WithRadii({0, 0});
  EXPECT_FALSE(ResolveModel(std::nullopt, 1.0L, colony, error));
  EXPECT_NE(error.find("give --M"), std::string::npos) << error;
  // The nests still hold radii, whose variance of 0 would be a valid sigma2, so it is the flag and
  // not the numbers that makes this call fail.
  colony.hasRadii = false;
  EXPECT_FALSE(ResolveModel(1.0L, std::nullopt, colony, error));
  // The whole text is compared, which also shows that the call replaces the error left by the one
  // before it instead of adding to it.
  EXPECT_EQ(error, "the colony has no radii: give --sigma2");
}

}  // namespace
}  // namespace cli
