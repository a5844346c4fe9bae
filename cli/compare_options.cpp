/*
 * Turns the arguments after the word compare into a filled CompareOptions, or into an EarlyExit
 * holding an exit status and the text to print. ParseCompareOptions scans the list once, then
 * converts and checks the values one option at a time; a failed check throws BadArgument, which
 * the same function catches and turns into status 2 with the usage. Checks that weigh one option
 * against another run after both have been stored, so the order of the blocks matters, not the
 * order of the words on the command line. The help is put together from the constants and defaults
 * the parser works with, partly through small helpers that format numbers and wrap entries.
 */
#include "cli/compare_options.h"

#include <algorithm>
#include <limits>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "common/xlsx_book.h"
#include "comparison/colony_reader.h"
#include "comparison/csv_table.h"
#include "comparison/g_grid.h"
#include "comparison/run_limits.h"
#include "comparison/screening.h"
#include "comparison/simulation_set.h"
#include "presentation/plot_format.h"

#include "cli/function_words.h"
#include "cli/report_text.h"
#include "common/argument_scan.h"
#include "common/option_values.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"
#include "sampling/run_stream.h"
#include "sampling/uniform.h"

namespace cli {

using options::BadArgument;
using options::GValuesOf;
using options::LevelOf;
using options::RadiiOf;
using options::RealParameter;
using options::WholeNumber;
namespace {

// Opens both the usage line and the one-line error message, so the two name the program alike.
constexpr const char* kProgram = "nestsampler-cli";

// A number as the help gives it: whole numbers plainly, others the shortest text that reads back
// as the value.
std::string Shown(long long value) {
  // Callers cast counts of type int or std::size_t to long long first: with the double overload
  // below, either type would make the call ambiguous.
  return std::to_string(value);
}
std::string Shown(double value) {
  return sampling::Shortest(value);
}
// A large count in prose, its digits grouped by thousands: 10,000,000.
std::string Grouped(std::size_t value) {
  // Works on the decimal digits as text, so no locale setting has a say in the separator.
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in front of a digit when the digits left, this one included, are a multiple of
    // three; i > 0 keeps one from standing at the very front. For 10000000, eight digits, that is
    // before index 2 (six left) and index 5 (three left), which gives 10,000,000.
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[i];
  }
  return grouped;
}

// The fewest simulations that can reject at `level`, which every level --level takes has.
std::string FewestRuns(double level) {
  // The count comes as an optional, empty where no number of simulations would do. The help asks
  // for the default level and for 0.99 only, so the 0 is a fallback that keeps the call from
  // throwing while the text is built.
  return Shown(static_cast<long long>(comparison::FewestRunsToReject(level).value_or(0)));
}

// How a scan is screened at the default runs and level: "99, then 399".
std::string ScreeningStages() {
  // The stages depend on both the runs and the level, so the text holds for the defaults alone;
  // the help says so beside it.
  const CompareOptions defaults;
  std::string stages;
  // Without a screening rule for these defaults the result is an empty string, and the sentence in
  // the help would name no count. A change of the default runs or level should be followed by a
  // look at that sentence.
  if (const auto rule = comparison::ScreeningFor(defaults.runs, defaults.level)) {
    for (const comparison::ScreeningStage& stage : rule->stages) {
      stages += (stages.empty() ? "" : ", then ") + Shown(static_cast<long long>(stage.runs));
    }
  }
  return stages;
}

// Every number here comes from the constant the engine or the parser uses, so that the help and
// the manual page made from it cannot drift from what the program does.
// An entry of the help: `head` (the option, padded to the text's column) and `text` wrapped to the
// help's width under it.
std::string HelpEntry(const std::string& head, const std::string& text) {
  // The column at which an entry wraps. It governs only the entries made here; the lines written
  // out by hand in Help keep their own breaks.
  constexpr std::size_t kHelpWidth = 86;
  // 21 is the column where the hand-written entries of Help start their text, so the two kinds
  // line up. Moving it means moving those literals as well.
  const std::string indent(21, ' ');
  std::string entry;
  // The text starts in its column, beside the option or under it when the option is too long.
  std::string line = head.size() + 2 <= indent.size()
                         ? head + std::string(indent.size() - head.size(), ' ')
                         : head + "\n" + indent;
  // Only the form with the option on its own line is longer than the indent: at least 20
  // characters of head, a line break and the indent again. The head and its break move to the
  // finished entry and the line starts as a bare indent, so that the loop below measures one
  // output line at a time. "  --functions LIST" has 18 characters and stays beside its text,
  // padded with three spaces.
  if (line.size() > indent.size() + 1) {
    entry = line.substr(0, line.size() - indent.size());
    line = indent;
  }
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find(' ', from);
    // The last word has no space after it and ends with the text; from then becomes one more than
    // the size, which ends the loop.
    to = to == std::string::npos ? text.size() : to;
    const std::string word = text.substr(from, to - from);
    // The 1 is the space before the word: a line of 80 characters still takes a word of 5, which
    // makes 86, but not one of 6. The first condition lets a word longer than the width stand on a
    // line of its own, instead of leaving an empty line in front of it.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kHelpWidth) {
      entry += line + "\n";
      line = indent;
    }
    // The first word on a line follows the indent or the padded head directly, since both already
    // end in the text's column.
    line += (line.size() > indent.size() ? " " : "") + word;
    from = to + 1;
  }
  return entry + line + "\n";
}

// The summary functions --functions takes: "G (the nearest-neighbour function G(r)), ...".
std::string FunctionChoices() {
  // The list follows the table of summary functions, so a function added there shows up in the
  // help without a change here.
  std::string choices;
  for (const analysis::SummaryFunctionInfo& info : analysis::kSummaryFunctionInfo) {
    choices += (choices.empty() ? "" : ", ") + std::string(info.name) + " (" +
               FunctionTitle(info.function) + ")";
  }
  return choices;
}

// The fit tests of single functions as --fit names them: "G-erl, L-erl, ...".
std::string FunctionFitTests() {
  // Keeps the order of the table of tests, which is also the order in which a wrong --fit lists
  // the choices.
  std::string names;
  for (const comparison::FitTestNames& test : comparison::kFitTestNames) {
    // The joined tests and the two scalar ones are left out because the entry for --fit describes
    // them in words of its own. A new kind of test has to be added to this condition or to that
    // entry, or the help will not mention it.
    if (test.kind == comparison::FitTestKind::Erl || test.kind == comparison::FitTestKind::Dclf ||
        test.kind == comparison::FitTestKind::Mad) {
      names += (names.empty() ? "" : ", ") + std::string(test.option);
    }
  }
  return names;
}

// Returns the usage and the whole text as one string. The literals are broken by hand around the
// numbers put into them, so a constant that gains digits makes its own line longer and moves no
// other; only the entries built by HelpEntry wrap anew when their content changes.
std::string Help() {
  // ParseCompareOptions starts from the same default-constructed value, so the default runs and
  // level printed here are the ones in force when the options are missing.
  const CompareOptions defaults;
  // Another level, to show how the fewest simulations grow with it.
  constexpr double kStricterLevel = 0.99;
  // In the text below, the limit on the colony's size is shifted right by 20 bits to turn bytes
  // into MiB: 67,108,864 bytes would show as 64. A limit that is not a whole number of MiB would
  // be rounded down.
  return CompareUsage() +
         "\n"
         "Compares a mapped colony with K random samples of the model with the colony's "
         "number\n"
         "of nests: mean nearest-neighbour distance, Clark-Evans index, mean "
         "nearest-neighbour\n"
         "gap (with radii), and the G and L functions with MAD and DCLF tests and envelopes.\n"
         "\n"
         "  COLONY             the colony, one nest per row in metres, or - for stdin: the\n"
         "                     window's coordinate copy (x TAB y), a table with a header "
         "naming\n"
         "                     x, y and optionally r (commas, semicolons or TABs), or bare "
         "rows\n"
         "                     of x y [r]; at most " +
         Shown(static_cast<long long>(comparison::kMaxColonyBytes >> 20)) + " MiB and " +
         Grouped(comparison::kMaxColonyLines) + " lines, " + Grouped(comparison::kMaxRowFields) +
         " fields\n"
         "                     a row, coordinates and radii within " +
         Shown(comparison::kMaxColonyValue) +
         " m in magnitude\n"
         "  --G X[,X...]       nest places per square metre, greater than 0; several values,\n"
         "                     separated by commas, make a scan, each from the same seed\n"
         "  --G A:B:K          a scan of K values (2 to " +
         Shown(static_cast<long long>(comparison::kMaxGValues)) +
         ") spaced evenly on a log scale from\n"
         "                     A to B\n"
         "  --G auto           a scan of " +
         Shown(static_cast<long long>(comparison::kAutoPassValues)) +
         " values from the largest G the model accepts for\n"
         "                     the colony, Gmax, down to Gmax / " +
         Shown(static_cast<double>(comparison::kAutoRange)) + ", then " +
         Shown(static_cast<long long>(comparison::kAutoFineValues)) +
         " more around\n"
         "                     the values the colony is consistent with (see --fit)\n"
         "  --M X              mean nest radius, which sets the model's plot (default: the\n"
         "                     mean of the colony's radii)\n"
         "  --sigma2 X         variance of the nest radius (default: the colony's radii's)\n"
         "  --radii colony     each simulation takes the colony's own radii in a random order\n"
         "                     (the default for a colony with radii): the tests then hold\n"
         "                     their level whatever the radii's distribution\n"
         "  --radii model      each simulation draws its radii from N(M, sigma2), as the\n"
         "                     batch tool does (the default without radii: give --M and\n"
         "                     --sigma2); with M and sigma2 taken from the radii the tests\n"
         "                     are conservative\n"
         "  --runs K           simulations per G (default " +
         Shown(static_cast<long long>(defaults.runs)) + ", at most " +
         Shown(static_cast<long long>(comparison::kMaxRuns)) +
         "), at least the\n"
         "                     fewest with which a test can reject at the level: " +
         FewestRuns(defaults.level) + " at " + Shown(defaults.level) +
         ",\n"
         "                     " +
         FewestRuns(kStricterLevel) + " at " + Shown(kStricterLevel) +
         ". In --G auto and in scans of " +
         Shown(static_cast<long long>(comparison::kScreenedScanFrom)) +
         " values or\n"
         "                     more, each G is first compared with " +
         ScreeningStages() +
         "\n"
         "                     simulations (at the default K and level), and with all K only\n"
         "                     while the --fit test's p-value stays near 1 - level\n"
         "  --runs-max K       decide the deviation test sequentially, with resampling risk\n"
         "                     at most " +
         sampling::Readable(analysis::kSequentialRisk) + ": the first " +
         std::to_string(analysis::kDeviationPilot) +
         " simulations fix its scale,\n"
         "                     and a G whose later simulations do not yet decide it is\n"
         "                     compared again with twice as many and one more, up to K\n"
         "                     (more than " +
         std::to_string(analysis::kDeviationPilot) +
         ", at least --runs); undecided at K\n"
         "                     (default: a fixed --runs for every G)\n"
         "  --seed STATE       uniform generator state before the first simulation of each G\n"
         "                     (0 to " +
         Shown(sampling::kMaxSeed) +
         "); without it the state comes from the clock and\n"
         "                     is written to stderr\n"
         "  --jobs J           simulate on J threads (1 to " +
         Shown(static_cast<long long>(sampling::kMaxJobs)) +
         ", default: as many as the processors;\n"
         "                     at most the processors, and fewer for a huge colony); the output\n"
         "                     is the same for every J\n"
         "  --rmax R           largest distance of every function in metres (default: each its\n"
         "                     own, by spatstat's rule: for G where G of a Poisson pattern of\n"
         "                     the colony's density reaches 0.99999, for L and pcf a quarter of\n"
         "                     the shorter side of the colony's bounding box, or less for a\n"
         "                     dense colony)\n" +
         HelpEntry("  --functions LIST",
                   "the summary functions compared, with commas between them, from " +
                       FunctionChoices() +
                       "; default G,L. The list "
                       "holds G and L, which the headline test takes together; each function "
                       "has its envelope, its tests and its curves") +
         "  --level P          envelope and quantile level, between 0 and 1 (default " +
         Shown(defaults.level) +
         ")\n"
         "  --format text      a readable report (default)\n"
         "  --format csv       columns G,statistic,test,observed,sim_mean,\n"
         "                     sim_lo,sim_hi,p_value,p_lo,p_hi (p_lo and p_hi: the\n"
         "                     p-value's Monte Carlo interval, where the test gives one)\n"
         "  --decimal-comma    CSV, curves, samples and the fit's CSV with semicolons and\n"
         "                     decimal commas, as a Russian spreadsheet opens them\n"
         "  --curves FILE      the functions' curves and envelopes as CSV\n"
         "  --plot FILE        envelope plots and histograms, .png or .svg\n"
         "  --samples FILE     the simulated samples in the batch tool's CSV (one G only)\n"
         "  --run K            the run of a table with a run column (default: its first run)\n"
         "  --where COLUMN=VALUE  only the rows whose field in COLUMN (named as the header\n"
         "                     names it, in any case) is VALUE: one species of a table of\n"
         "                     several, say\n" +
         HelpEntry("  --fit TEST",
                   "with several values of G, the test whose p-values say which G the colony "
                   "is consistent with (p above 1 - level), the best G being the one with the "
                   "largest p: deviation (default, the global deviation test of G(r) and L(r) "
                   "together), erl (their global extreme rank length test), " +
                       FunctionFitTests() +
                       " (those of a function in --functions), or the two-sided scalar tests "
                       "clark-evans and mean-nn (p = 2 x the smaller one-sided p)") +
         "  --fit-csv FILE     the fit as CSV, one row per G: G,p_value,contrast,\n"
         "                     unplaced_share,accepted and every test's p-value\n"
         "  --xlsx FILE        the table (sheet comparison) and, with several values of G,\n"
         "                     the fit (sheet fit) as a spreadsheet workbook, .xlsx, with the\n"
         "                     CSV's columns and numbers as numbers (to " +
         std::to_string(xlsx::kSignificantDigits) +
         " significant\n"
         "                     digits; the CSV has every digit)\n"
         "  --methods          end the report with a paragraph for a paper's methods: the\n"
         "                     colony, the model, the test and its references, the result\n"
         "  --help             this text\n"
         "  --                 ends the options: what follows is the colony, even a name\n"
         "                     that begins with '-'\n"
         "\n"
         "The simulations are the runs of the batch tool from STATE, in order, that leave as\n"
         "many nests without a place as the colony (none, for a mapped colony), at most " +
         Shown(static_cast<long long>(comparison::kDrawsPerRun)) +
         "\n"
         "runs per simulation; the others are set aside and counted, never ranked. A G where\n"
         "fewer than 1 run in " +
         Shown(static_cast<long long>(comparison::kDrawsPerRun)) +
         " is like the colony is out of the model's reach (no tests),\n"
         "told as soon as the runs show it with a risk of " +
         Shown(static_cast<double>(comparison::kReachRisk)) +
         ". With --radii model the\n"
         "runs are those of nestsampler-cli --seed STATE --M M --sigma2 S --N N --G G,\n"
         "run for run; with the colony's radii a run has that run's places and the colony's\n"
         "radii in an order drawn from STATE and its number. Numbers are written with a\n"
         "decimal point and an optional exponent.\n"
         "A colony the model cannot simulate at any G asked (too many places on average) is\n"
         "refused before it is measured. Exit status: 0 done, 1 the model refused the colony, a\n"
         "model run was refused or failed or an output could not be written (that file is then\n"
         "absent), 2 bad arguments or input.\n"
         "\n"
         "FILE may be - (or /dev/stdout) for --samples, --curves and --fit-csv: they then go to\n"
         "stdout in this order: the samples as they are made, the report, the fit, the curves.\n"
         "Two outputs naming one file, an output naming the colony or the file stdout goes to\n"
         "are refused. The files take their names together at the end; an interrupt before\n"
         "then leaves none of them.\n";
}

// Gives the name back unchanged, "-" included, and throws BadArgument when it is empty, so a file
// option that is set holds at least one character. Whether the file exists or can be written is
// not looked at here.
std::string FileName(const std::string& option, const std::string& name) {
  if (name.empty()) {
    throw BadArgument{"--" + option + ": the file name is empty"};
  }
  return name;
}

}  // namespace

// The parser compares the value of --fit with this text and the error messages print it, so a name
// shown to the user can be typed back as it stands.
std::string FitTestOption(comparison::FitTest test) {
  return comparison::NamesOf(test).option;
}

// Printed at the head of the help and after each bad argument. The list is kept by hand: a new
// option has to be entered here, in Help and in the specs of ParseCompareOptions.
std::string CompareUsage() {
  return std::string("Usage: ") + kProgram +
         " compare COLONY --G X[,X...]|A:B:K|auto [--M X] [--sigma2 X]\n"
         "                       [--radii colony|model] [--runs K] [--runs-max K]\n"
         "                       [--seed STATE] [--jobs J]\n"
         "                       [--rmax R] [--functions LIST] [--level P]\n"
         "                       [--format text|csv] [--decimal-comma] [--curves FILE]\n"
         "                       [--plot FILE] [--samples FILE] [--run K] [--where COLUMN=VALUE]\n"
         "                       [--fit TEST]\n"
         "                       [--fit-csv FILE] [--xlsx FILE] [--methods] [--help]\n";
}

// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::variant<CompareOptions, EarlyExit> ParseCompareOptions(const std::vector<std::string>& args) {
  // The entries marked false are flags, asked for below with Has; the others carry a value and are
  // fetched with Value.
  const std::vector<options::OptionSpec> specs = {{"--G"},
                                                  {"--M"},
                                                  {"--sigma2"},
                                                  {"--radii"},
                                                  {"--runs"},
                                                  {"--runs-max"},
                                                  {"--seed"},
                                                  {"--jobs"},
                                                  {"--rmax"},
                                                  {"--functions"},
                                                  {"--level"},
                                                  {"--format"},
                                                  {"--curves"},
                                                  {"--plot"},
                                                  {"--samples"},
                                                  {"--run"},
                                                  {"--where"},
                                                  {"--fit"},
                                                  {"--fit-csv"},
                                                  {"--xlsx"},
                                                  {"--decimal-comma", false},
                                                  {"--methods", false},
                                                  {"--help", false}};
  // A BadArgument thrown in this block, by a check written here or by a helper such as FileName,
  // leaves for the catch at the end. Only the first problem found is therefore reported, and the
  // half-filled options are dropped.
  try {
    const options::ScannedArguments scanned = options::ScanArguments(args, specs, true);
    const std::vector<std::string> operands = scanned.Operands();
    // compare a b c is refused with b and c listed and a named as the colony. The check stands
    // before the one for --help, so surplus operands lead to status 2 even when the help was asked
    // for.
    if (operands.size() > 1) {
      const std::vector<std::string> extra(operands.begin() + 1, operands.end());
      throw BadArgument{
          std::string(extra.size() == 1 ? "unexpected argument " : "unexpected arguments ") +
          options::QuotedList(extra) + " after the colony '" + operands.front() +
          "' (compare reads one colony)"};
    }
    // A missing colony is only noted at this point, not refused, because compare --help is valid
    // without one.
    const std::optional<std::string> colony =
        operands.empty() ? std::nullopt : std::optional<std::string>(operands.front());
    const auto g = scanned.Value("--G"), m = scanned.Value("--M"),
               sigma2 = scanned.Value("--sigma2"), radii = scanned.Value("--radii"),
               runs = scanned.Value("--runs"), runsMax = scanned.Value("--runs-max"),
               seed = scanned.Value("--seed"), jobs = scanned.Value("--jobs"),
               rmax = scanned.Value("--rmax"), level = scanned.Value("--level"),
               format = scanned.Value("--format"), curves = scanned.Value("--curves"),
               plot = scanned.Value("--plot"), samples = scanned.Value("--samples"),
               run = scanned.Value("--run"), where = scanned.Value("--where"),
               fit = scanned.Value("--fit"), fitCsv = scanned.Value("--fit-csv"),
               xlsx = scanned.Value("--xlsx"), functions = scanned.Value("--functions");
    const bool help = scanned.Has("--help");
    const bool decimalComma = scanned.Has("--decimal-comma");
    const bool methods = scanned.Has("--methods");
    // Answered before the colony, --G or any value is examined: --help beside --runs abc still
    // prints the help and exits with 0.
    if (help) {
      return EarlyExit{0, Help(), ""};
    }
    CompareOptions options;
    if (!colony) {
      throw BadArgument{"COLONY: name the colony file (or - for stdin)"};
    }
    options.colony = FileName("COLONY", *colony);
    if (!g) {
      throw BadArgument{"--G is required"};
    }
    // With auto the list comes back empty and the flag is what tells it from a list given by hand;
    // later checks on the number of values have to look at both.
    auto [autoG, values] = GValuesOf(*g);
    options.autoG = autoG;
    options.G = std::move(values);
    if (m) {
      options.M = RealParameter("M", *m, false);
    }
    if (sigma2) {
      options.sigma2 = RealParameter("sigma2", *sigma2, true);
    }
    if (radii) {
      options.radii = RadiiOf(*radii);
    }
    if (runs) {
      // The bounds are checked on the wide integer before it is narrowed, so kMaxRuns has to stay
      // within the range of an int. The same holds for --runs-max and --jobs.
      options.runs = static_cast<int>(WholeNumber("runs", *runs, 1, comparison::kMaxRuns));
    }
    if (runsMax) {
      options.runsMax =
          static_cast<int>(WholeNumber("runs-max", *runsMax, 1, comparison::kMaxRuns));
      // The comparison is strict on purpose of the test: with K equal to the pilot, every
      // simulation would go into fixing the scale and none would be left to count. The pilot's
      // size plus one is the smallest K let through.
      if (*options.runsMax <= static_cast<int>(analysis::kDeviationPilot)) {
        throw BadArgument{"--runs-max " + *runsMax + ": the first " +
                          std::to_string(analysis::kDeviationPilot) +
                          " simulations fix the sequential test's scale; give more than that"};
      }
      // Compared with the stored number, which is the default 999 when --runs is missing:
      // --runs-max 500 alone is refused, and --runs-max 999 passes, as equality is allowed. The
      // block for --runs has to come first for this.
      if (*options.runsMax < options.runs) {
        throw BadArgument{"--runs-max " + *runsMax + ": fewer than --runs " +
                          std::to_string(options.runs) +
                          "; give at least as many as the simulations every G starts with"};
      }
    }
    if (seed) {
      // 0 is a valid state, so a seed that was not given stays an empty optional and is not marked
      // by a special number.
      options.seed = static_cast<std::uint32_t>(WholeNumber("seed", *seed, 0, sampling::kMaxSeed));
    }
    if (jobs) {
      options.jobs = static_cast<int>(WholeNumber("jobs", *jobs, 1, sampling::kMaxJobs));
    }
    if (functions) {
      // Has to be stored before --fit is checked further down, because that check asks whether the
      // test's function is among those compared.
      options.functions = options::FunctionList(*functions);
    }
    if (rmax) {
      options.rmax = static_cast<double>(RealParameter("rmax", *rmax, false));
    }
    if (level) {
      options.level = LevelOf(*level);
    }
    // Judges the final pair, so it runs after both options and also covers one given option
    // against the other's default. A p-value is the share of the colony and its K simulations at
    // least as extreme as the colony, hence at least 1 / (K + 1): with 999 runs it can fall to
    // 0.001, with 9 only to 0.1, which could not reject at level 0.95.
    if (const auto problem = comparison::CheckRunsForLevel(options.runs, options.level)) {
      // In doubles 1 - 0.95 is 0.050000000000000044, and the shortest text that reads back would
      // show that tail in the message.
      const std::string alpha = sampling::Readable(1 - options.level);
      // The two kinds call for different advice. Too few runs can be mended by the count named in
      // the message; a level out of reach even with the largest --runs can only be lowered, so
      // that message gives the highest level that works. The level is quoted as the user typed it,
      // or from the stored default when it was not typed.
      throw BadArgument{
          problem->kind == comparison::RunsForLevelProblem::Kind::TooFewRuns
              ? "--runs " + std::to_string(options.runs) + ": too few simulations for level " +
                    sampling::Readable(options.level) + ": with fewer than " +
                    std::to_string(problem->fewest) + " no p-value can fall to " + alpha +
                    ", so no test could reject; give --runs " + std::to_string(problem->fewest) +
                    " or more"
              : "--level " + (level ? *level : sampling::Shortest(options.level)) +
                    ": no test could reject even with " + std::to_string(comparison::kMaxRuns) +
                    " simulations (the most --runs " + "allows); give a level of at most " +
                    sampling::Readable(problem->mostLevel)};
    }
    if (format) {
      // The match is exact and minds the case: CSV in capitals is refused.
      if (*format == "text") {
        options.format = ReportFormat::Text;
      } else if (*format == "csv") {
        options.format = ReportFormat::Csv;
      } else {
        throw BadArgument{"--format: '" + *format + "' is neither text nor csv"};
      }
    }
    options.decimalComma = decimalComma;
    // Needs the final format, which is why it follows the block above. The methods paragraph is
    // written by the text report alone, so with CSV the flag is refused rather than ignored.
    if (methods && options.format == ReportFormat::Csv) {
      throw BadArgument{"--methods: only with the text report, not --format csv"};
    }
    options.methods = methods;
    if (curves) {
      options.curves = FileName("curves", *curves);
    }
    if (plot) {
      options.plot = FileName("plot", *plot);
      // The picture's format is taken from the end of the file name, so a name without a known
      // ending is turned down here, before any simulation is run.
      if (!presentation::PlotFormatOfName(*options.plot)) {
        throw BadArgument{"--plot: '" + *plot + "' ends neither in .png nor in .svg"};
      }
    }
    if (samples) {
      options.samples = FileName("samples", *samples);
      // autoG is asked separately because its list of values is still empty at this point and
      // would pass the test of the size.
      if (options.G.size() > 1 || options.autoG) {
        throw BadArgument{"--samples: only with a single value of --G"};
      }
    }
    if (run) {
      // Runs are counted from 1, and the bound is that of an int although the field is wider.
      options.run = WholeNumber("run", *run, 1, std::numeric_limits<int>::max());
    }
    if (where) {
      // Splits at the first equals sign, so a value may contain more of them: a=b=c means column a
      // with the value b=c. "species=" is accepted and asks for an empty field, while "=x" is
      // refused for want of a column name.
      const std::size_t equals = where->find('=');
      if (equals == std::string::npos || equals == 0) {
        throw BadArgument{"--where: '" + *where +
                          "' is not COLUMN=VALUE (for example --where \"species=Formica rufa\")"};
      }
      options.where = comparison::RowFilter{where->substr(0, equals), where->substr(equals + 1)};
    }
    if (fit) {
      // A linear search by the name users type; the iterator at the end means that no test has
      // that name.
      const auto* named =
          std::find_if(comparison::kFitTests.begin(), comparison::kFitTests.end(),
                       [&](comparison::FitTest test) { return FitTestOption(test) == *fit; });
      if (named == comparison::kFitTests.end()) {
        // The list in the message comes from the table of names, so it keeps up with the tests
        // that exist.
        std::string names;
        for (const comparison::FitTestNames& test : comparison::kFitTestNames) {
          names += (names.empty() ? "" : ", ") + std::string(test.option);
        }
        throw BadArgument{"--fit: '" + *fit + "' is none of " + names};
      }
      options.fit = *named;
      // A test of a single function needs that function's curves. With the default G,L a test of
      // another function is refused until --functions names it.
      if (!comparison::HasFitTest(options.functions, options.fit)) {
        throw BadArgument{"--fit " + *fit +
                          ": its function is not compared; add it to --functions"};
      }
    }
    if (fitCsv) {
      options.fitCsv = FileName("fit-csv", *fitCsv);
    }
    if (xlsx) {
      options.xlsx = FileName("xlsx", *xlsx);
    }
    // Stands last because it needs the final test, given or default. --runs-max together with
    // --fit erl is refused, since the count that settles a G early belongs to the deviation test.
    if (options.runsMax && options.fit != comparison::FitTest::Deviation) {
      throw BadArgument{"--runs-max: only the deviation test is decided sequentially; --fit " +
                        std::string(FitTestOption(options.fit)) + " takes a fixed --runs"};
    }
    return options;
  } catch (const BadArgument& bad) {
    // The fields are the status, the text for stdout and the text for stderr, in the same order as
    // for the help. The reason can quote words from the command line as they were typed, so it
    // passes through Printable before it is put into the message.
    return EarlyExit{
        2, "",
        std::string(kProgram) + " compare: " + Printable(bad.reason) + "\n" + CompareUsage()};
  }
}

}  // namespace cli
