// The numbers of `compare --help`, and so of the manual page help2man makes from it, against the
// constants the engine and the parser use: a constant changed without the help fails here.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "cli/compare_options.h"
#include "common/xlsx_book.h"
#include "comparison/colony_reader.h"
#include "comparison/fit.h"
#include "comparison/g_grid.h"
#include "comparison/run_limits.h"
#include "comparison/screening.h"
#include "comparison/simulation_set.h"
#include "sampling/run_stream.h"
#include "sampling/uniform.h"

namespace cli {
namespace {

std::string HelpText() {
  const auto parsed = ParseCompareOptions({"--help"});
  return std::get<EarlyExit>(parsed).out;
}

// The entries of the help: an option's lines (from a line starting "  -" or "  COLONY") or a
// paragraph of prose (after an empty line), each with the lines that continue it.
std::vector<std::string> Entries(const std::string& help) {
  std::vector<std::string> entries;
  std::istringstream lines(help);
  std::string line;
  bool afterEmpty = true;
  while (std::getline(lines, line)) {
    const bool option = line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ';
    if (line.empty()) {
      afterEmpty = true;
      continue;
    }
    if (option || afterEmpty || entries.empty()) {
      entries.push_back(line);
    } else {
      entries.back() += "\n" + line;
    }
    afterEmpty = false;
  }
  return entries;
}

bool WordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The numbers an entry gives, by value: digits not inside a word ("sigma2", "G(r)" give none),
// grouped by commas ("10,000,000") or with a decimal point and an exponent ("1e+150").
std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool starts = std::isdigit(static_cast<unsigned char>(text[i])) &&
                        (i == 0 || (!WordCharacter(text[i - 1]) && text[i - 1] != '.'));
    if (!starts) {
      ++i;
      continue;
    }
    std::string digits;
    const auto digitAt = [&](std::size_t at) {
      return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    while (i < text.size()) {
      if (digitAt(i)) {
        digits += text[i++];
      } else if ((text[i] == ',' || text[i] == '.') && digitAt(i + 1)) {
        if (text[i] == '.') {
          digits += '.';
        }
        ++i;
      } else if (text[i] == 'e' && (digitAt(i + 1) || ((i + 2 < text.size()) &&
                                                       (text[i + 1] == '+' || text[i + 1] == '-') &&
                                                       digitAt(i + 2)))) {
        digits += text.substr(i, 2);
        i += 2;
      } else {
        break;
      }
    }
    if (i < text.size() && WordCharacter(text[i])) {
      continue;  // the start of a word such as "2x"
    }
    double value = 0;  // read as the help is written, whatever the locale's decimal separator
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    numbers.push_back(value);
  }
  return numbers;
}

bool Gives(const std::vector<double>& numbers, double value) {
  for (const double number : numbers) {
    if (std::abs(number - value) <= 1e-12 * std::abs(value)) {
      return true;
    }
  }
  return false;
}

// Each entry that gives numbers, by how it begins, and every number it gives: from a constant, or
// fixed by what the entry says (a bound such as "greater than 0", spatstat's rule, the exit
// statuses, which the process tests check against the program's own).
struct EntryNumbers {
  std::string begins;
  std::vector<double> numbers;
};

std::vector<EntryNumbers> Expected() {
  const CompareOptions defaults;
  constexpr double kStricterLevel = 0.99;  // the help's second example of a level
  const auto fewest = [](double level) {
    return static_cast<double>(comparison::FewestRunsToReject(level).value_or(-1));
  };
  std::vector<double> runs = {static_cast<double>(defaults.runs),
                              static_cast<double>(comparison::kMaxRuns),
                              fewest(defaults.level),
                              defaults.level,
                              fewest(kStricterLevel),
                              kStricterLevel,
                              static_cast<double>(comparison::kScreenedScanFrom),
                              1};  // 1 - level
  const auto rule = comparison::ScreeningFor(defaults.runs, defaults.level);
  EXPECT_TRUE(rule) << "the defaults' scans are screened";
  if (rule) {
    for (const comparison::ScreeningStage& stage : rule->stages) {
      runs.push_back(stage.runs);
    }
  }
  return {
      {"  COLONY",
       {static_cast<double>(comparison::kMaxColonyBytes >> 20),  // MiB
        static_cast<double>(comparison::kMaxColonyLines),
        static_cast<double>(comparison::kMaxRowFields), comparison::kMaxColonyValue}},
      {"  --G X[,X...]", {0}},                                             // greater than 0
      {"  --G A:B:K", {2, static_cast<double>(comparison::kMaxGValues)}},  // both ends, A and B
      {"  --G auto",
       {static_cast<double>(comparison::kAutoPassValues),
        static_cast<double>(comparison::kAutoRange),
        static_cast<double>(comparison::kAutoFineValues)}},
      {"  --runs K", runs},
      {"  --runs-max K",
       {analysis::kSequentialRisk, static_cast<double>(analysis::kDeviationPilot)}},
      {"  --seed STATE", {0, static_cast<double>(sampling::kMaxSeed)}},
      {"  --jobs J", {1, static_cast<double>(sampling::kMaxJobs)}},
      {"  --xlsx FILE", {static_cast<double>(xlsx::kSignificantDigits)}},
      {"  --rmax R", {0.99999}},  // spatstat's rmax.rule for G
      {"  --level P", {0, 1, defaults.level}},
      {"  --fit TEST", {1, 2}},  // 1 - level; twice the smaller one-sided p
      {"The simulations are",
       {static_cast<double>(comparison::kDrawsPerRun), 1,     // 1 run in kDrawsPerRun
        static_cast<double>(comparison::kReachRisk), 0, 2}},  // and the exit statuses 0, 1, 2
  };
}

// --fit's entry names every test the option takes, as the table of the fit's tests names it.
TEST(CompareHelp, FitNamesEveryTest) {
  std::string fit;
  for (const std::string& entry : Entries(HelpText())) {
    if (entry.rfind("  --fit TEST", 0) == 0) {
      fit = entry;
    }
  }
  ASSERT_FALSE(fit.empty());
  for (const comparison::FitTestNames& test : comparison::kFitTestNames) {
    EXPECT_NE(fit.find(std::string(" ") + test.option), std::string::npos) << test.option;
  }
}

TEST(CompareHelp, EveryNumberIsTheOneTheProgramUses) {
  const std::vector<EntryNumbers> expected = Expected();
  for (const std::string& entry : Entries(HelpText())) {
    const std::vector<double> given = NumbersIn(entry);
    const EntryNumbers* row = nullptr;
    for (const EntryNumbers& candidate : expected) {
      if (entry.rfind(candidate.begins, 0) == 0) {
        row = &candidate;
      }
    }
    if (!row) {
      EXPECT_TRUE(given.empty()) << "numbers from no constant in:\n" << entry;
      continue;
    }
    for (const double number : row->numbers) {
      EXPECT_TRUE(Gives(given, number)) << number << " missing from:\n" << entry;
    }
    for (const double number : given) {
      EXPECT_TRUE(Gives(row->numbers, number)) << number << " from no constant in:\n" << entry;
    }
  }
}

TEST(CompareHelp, EntriesAndNumbersAreFound) {
  // The help's own layout, so that the check above cannot pass by finding nothing.
  const std::vector<std::string> entries = Entries(HelpText());
  for (const EntryNumbers& row : Expected()) {
    std::size_t found = 0;
    for (const std::string& entry : entries) {
      found += entry.rfind(row.begins, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(found, 1u) << row.begins;
  }
  EXPECT_EQ(NumbersIn("at most 64 MiB, 10,000,000 lines, 1e+150 m, 0.95, sigma2, G(r), 2x"),
            (std::vector<double>{64, 1e7, 1e150, 0.95}));
}

}  // namespace
}  // namespace cli
