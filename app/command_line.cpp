#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "comparison/g_grid.h"
#include "comparison/run_limits.h"
#include "sampling/parameter_text.h"
#include "sampling/uniform.h"
#include "version/version.h"

namespace app {
namespace {

constexpr const char* kProgram = "nestsampler";
constexpr long long kMaxRuns = comparison::kMaxRuns;

std::string Usage() {
  return std::string("Usage: ") + kProgram +
         " [--help] [--version] [--compare [FILE] [--M X] [--sigma2 X]\n"
         "                   [--radii colony|model] [--G X[,X...]|A:B:K|auto] [--runs K]\n"
         "                   [--seed STATE] [--level P] [--rmax R]]\n";
}

std::string Help() {
  return Usage() +
         "\n"
         "Opens the window \"Генератор случайных выборок\" (random sample generator), which\n"
         "generates random samples of nest positions on a square plot. Set the mean nest radius\n"
         "(M), its variance, the number of nests and the density of nest places, choose the\n"
         "layers to draw, and press \"Сгенерить!\" (generate). The coordinates and the picture\n"
         "of a sample can be copied to the clipboard. Ctrl+K, or the right-click menu of the\n"
         "picture or of the coordinate list, opens the window \"Сравнение колонии с моделью\"\n"
         "(comparing a mapped colony with simulations of the model). There Ctrl+Enter starts\n"
         "the comparison and Ctrl+Shift+C copies the table of results, TAB-separated for a\n"
         "spreadsheet.\n"
         "\n"
         "  --help          this text\n"
         "  --version       the version\n"
         "  --compare       open the comparison window too, with what follows filled in\n"
         "  FILE            the colony to load, in any form nestsampler-cli compare reads\n"
         "  --M X           mean nest radius in metres, greater than 0 (default: the mean of\n"
         "                  the colony's radii)\n"
         "  --sigma2 X      variance of the nest radius, 0 or more (default: the colony's)\n"
         "  --radii colony|model\n"
         "                  the simulations' radii: the colony's own in a random order, or\n"
         "                  drawn by the model\n"
         "  --G X[,X...]    nest places per square metre, greater than 0; several values,\n"
         "                  separated by commas, make a scan (numbers take a decimal point);\n"
         "                  A:B:K is K values from A to B on a log scale; auto leaves G to\n"
         "                  \"Подобрать G\" (fit G)\n"
         "  --seed STATE    generator state for the simulations (0 to 4294967295; default:\n"
         "                  from the clock)\n"
         "  --runs K        simulations per G (1 to 100000, default 999)\n"
         "  --level P       envelope and quantile level, between 0 and 1 (default 0.95)\n"
         "  --rmax R        largest distance of G and L in metres (default: each its own)\n"
         "\n"
         "Without a display the window cannot open: the program says so and exits with status 1.\n"
         "nestsampler-cli makes the same samples in bulk for scripts.\n";
}

struct BadArgument {
  std::string reason;
};

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

long long WholeNumber(const std::string& option, const std::string& text, long long min,
                      long long max) {
  const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
  if (!AllDigits(text.substr(start))) {
    throw BadArgument{option + ": '" + text + "' is not a whole number"};
  }
  long long value = 0;
  for (std::size_t i = start; i < text.size() && value <= max; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  if (value < min || value > max) {
    throw BadArgument{option + ": " + text + " is out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")"};
  }
  return value;
}

// The values of --G as the batch tool's `compare` reads them: commas separate the values, numbers
// take a decimal point, each is greater than 0 and within the range of a double. Two neighbouring
// items of plain digits (0,05) are a decimal comma far more often than a scan of whole numbers.
std::vector<long double> GList(const std::string& text) {
  std::string error;
  const std::vector<std::string> items = sampling::SplitNumberList(text, error);
  if (!error.empty()) {
    throw BadArgument{"--G: " + error};
  }
  std::vector<long double> values;
  for (const std::string& item : items) {
    const sampling::ParsedNumber parsed = sampling::ParseDecimal(item, '.');
    if (parsed.status == sampling::ParsedNumber::Status::Malformed) {
      throw BadArgument{"--G: '" + item + "' is not a decimal number"};
    }
    if (!parsed.ok() || std::fabs(parsed.value) > std::numeric_limits<double>::max()) {
      throw BadArgument{"--G: " + item + " is beyond the range of a double"};
    }
    if (!(static_cast<double>(parsed.value) > 0)) {
      throw BadArgument{"--G: " + item + " is out of range (must be greater than 0)"};
    }
    values.push_back(parsed.value);
  }
  return values;
}

// A decimal option as the batch tool's `compare` reads it: a decimal point, within a double's
// range, greater than 0 (or 0 or more with `zeroAllowed`).
long double Decimal(const std::string& option, const std::string& text, bool zeroAllowed) {
  const sampling::ParsedNumber parsed = sampling::ParseDecimal(text, '.');
  if (parsed.status == sampling::ParsedNumber::Status::Malformed) {
    throw BadArgument{option + ": '" + text + "' is not a decimal number"};
  }
  if (!parsed.ok() || std::fabs(parsed.value) > std::numeric_limits<double>::max()) {
    throw BadArgument{option + ": " + text + " is beyond the range of a double"};
  }
  const auto value = static_cast<double>(parsed.value);
  if (zeroAllowed ? !(value >= 0) : !(value > 0)) {
    throw BadArgument{option + ": " + text + " is out of range (must be " +
                      (zeroAllowed ? "0 or more)" : "greater than 0)")};
  }
  return parsed.value;
}

// --G A:B:K: K values (2 to the most a scan may have) from A up to B on a log scale.
std::vector<long double> GGrid(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
    throw BadArgument{"--G: '" + text + "' is neither a list of values, A:B:K nor auto"};
  }
  const long double from = Decimal("--G", text.substr(0, first), false);
  const long double to = Decimal("--G", text.substr(first + 1, second - first - 1), false);
  if (!(from < to)) {
    throw BadArgument{"--G: " + text + ": A must be below B"};
  }
  const long long count = WholeNumber("--G", text.substr(second + 1), 2,
                                      static_cast<long long>(comparison::kMaxGValues));
  return comparison::LogSpacedG(from, to, static_cast<std::size_t>(count));
}

// The arguments of the comparison window; `args` holds everything but --help and --version.
std::optional<ComparisonStart> ReadComparison(const std::vector<std::string>& args) {
  const bool compare = std::find(args.begin(), args.end(), "--compare") != args.end();
  ComparisonStart start;
  std::optional<std::string> g, seed, runs, m, sigma2, radii, level, rmax;
  bool compareSeen = false;
  // The options that take a value, each with where its text goes.
  const std::pair<const char*, std::optional<std::string>*> withValues[] = {
      {"--G", &g},           {"--seed", &seed},   {"--runs", &runs},   {"--M", &m},
      {"--sigma2", &sigma2}, {"--radii", &radii}, {"--level", &level}, {"--rmax", &rmax}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--compare") {
      if (compareSeen) {
        throw BadArgument{"--compare is given twice"};
      }
      compareSeen = true;
      continue;
    }
    std::optional<std::string>* value = nullptr;
    std::string name = arg.substr(0, arg.find('='));
    for (const auto& [option, text] : withValues) {
      if (name == option) {
        value = text;
      }
    }
    if (value == nullptr) {
      if (!compare || (!arg.empty() && arg[0] == '-')) {
        throw BadArgument{"unknown argument '" + arg + "'"};
      }
      if (start.colonyFile) {
        throw BadArgument{"a second colony file '" + arg + "' (the window compares one colony)"};
      }
      if (arg.empty()) {
        throw BadArgument{"FILE: the colony file name is empty"};
      }
      start.colonyFile = arg;
      continue;
    }
    if (!compare) {
      throw BadArgument{name + ": only with --compare"};
    }
    if (*value) {
      throw BadArgument{name + " is given twice"};
    }
    if (name.size() < arg.size()) {
      *value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      *value = args[++i];
    } else {
      throw BadArgument{name + " needs a value"};
    }
  }
  if (!compare) {
    return std::nullopt;
  }
  if (g) {
    if (*g == "auto") {
      start.fitG = true;
    } else if (g->find(':') != std::string::npos) {
      start.G = GGrid(*g);
    } else {
      start.G = GList(*g);
    }
  }
  if (m) {
    start.M = Decimal("--M", *m, false);
  }
  if (sigma2) {
    start.sigma2 = Decimal("--sigma2", *sigma2, true);
  }
  if (radii) {
    if (*radii != "colony" && *radii != "model") {
      throw BadArgument{"--radii: '" + *radii + "' is neither colony nor model"};
    }
    start.colonyRadii = *radii == "colony";
  }
  if (level) {
    const auto value = static_cast<double>(Decimal("--level", *level, false));
    if (!(value < 1)) {
      throw BadArgument{"--level: " + *level + " is out of range (between 0 and 1)"};
    }
    start.level = value;
  }
  if (rmax) {
    start.rmax = static_cast<double>(Decimal("--rmax", *rmax, false));
  }
  if (seed) {
    start.seed = static_cast<std::uint32_t>(WholeNumber("--seed", *seed, 0, sampling::kMaxSeed));
  }
  if (runs) {
    start.runs = static_cast<int>(WholeNumber("--runs", *runs, 1, kMaxRuns));
  }
  return start;
}

}  // namespace

std::variant<CommandLineExit, WindowStart> ReadCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  bool help = false;
  bool version = false;
  for (const std::string& arg : args) {
    help = help || arg == "--help";
    version = version || arg == "--version";
    if (arg != "--help" && arg != "--version") {
      rest.push_back(arg);
    }
  }
  WindowStart start;
  try {
    start.comparison = ReadComparison(rest);
  } catch (const BadArgument& bad) {
    return CommandLineExit{2, "", std::string(kProgram) + ": " + bad.reason + "\n" + Usage()};
  }
  if (help) {
    return CommandLineExit{0, Help(), ""};
  }
  if (version) {
    return CommandLineExit{0, std::string(kProgram) + " " + version::kNumber + "\n", ""};
  }
  return start;
}

}  // namespace app
