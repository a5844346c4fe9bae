/*
 * Turns the program's arguments into one of two answers: a text to print with an exit status, or a
 * description of the windows to open. ReadCommandLine lists the known options, has the shared
 * scanner split the arguments into items, and passes those to ReadComparison, which rejects
 * misplaced options and extra files before it converts the values. A bad argument travels up as a
 * thrown BadArgument and becomes status 2 with the usage text. Nothing is kept between calls and
 * no window is touched, so the result depends on the arguments and the language flag alone.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/argument_scan.h"
#include "common/option_values.h"
#include "comparison/g_grid.h"
#include "comparison/run_limits.h"
#include "sampling/parameter_text.h"
#include "sampling/uniform.h"
#include "version/version.h"

namespace app {
namespace {

// Its length, 11 characters, is counted into the indents in Usage, so a new name means new numbers
// there.
constexpr const char* kProgram = "nestsampler";
// The upper bound for both --runs and --runs-max. The two help texts spell the limit out as
// 100000, so they have to be edited by hand if it changes.
constexpr long long kMaxRuns = comparison::kMaxRuns;

// The indent is the first word, the program name and one space: 15 + 11 + 1 = 27 in Russian, 7 +
// 11 + 1 = 19 in English. These are characters on the screen; in UTF-8 a Cyrillic letter takes two
// bytes, so the length of the string would not give them.
std::string Usage(bool russian = false) {
  // The lines after the first start under the first option, after the word in either language
  // ("Использование: " is 15 characters, "Usage: " 7).
  const std::string indent(russian ? 27 : 19, ' ');
  // The conversion to std::string comes first because two plain character pointers cannot be
  // joined with +.
  return std::string(russian ? "Использование: " : "Usage: ") + kProgram +
         " [--help] [--version] [--compare [FILE] [--M X] [--sigma2 X]\n" + indent +
         "[--radii colony|model] [--G X[,X...]|A:B:K|auto] [--runs K]\n" + indent +
         "[--runs-max K] [--seed STATE] [--level P] [--rmax R]\n" + indent +
         "[--functions LIST]]\n";
}

// The names of the summary functions are put in from the option reader's own list, so that part
// follows the reader. The other limits and defaults are plain text here and again in RussianHelp,
// and a changed option needs both edited.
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
         "  FILE            the colony to load, in any form nestsampler-cli compare reads;\n"
         "                  alone (as a file manager opens it) it is --compare FILE\n"
         "  --              ends the options: what follows is FILE, even a name that begins\n"
         "                  with '-'\n"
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
         "  --runs-max K    decide the deviation test sequentially, up to K simulations per G\n"
         "                  (\"Последовательно, не больше\", sequentially, at most)\n"
         "  --level P       envelope and quantile level, between 0 and 1 (default 0.95)\n"
         "  --rmax R        largest distance of every function in metres (default: each its\n"
         "                  own)\n"
         "  --functions LIST  the summary functions compared, from " +
         options::FunctionNamesList() +
         " (G and L\n"
         "                  always; \"Ещё функции\", more functions)\n"
         "\n"
         "Without a display the window cannot open: the program says so and exits with status 1.\n"
         "nestsampler-cli makes the same samples in bulk for scripts.\n";
}

// The same help in Russian, for a user whose messages are in Russian.
std::string RussianHelp() {
  return Usage(true) +
         "\n"
         "Открывает окно «Генератор случайных выборок»: случайные выборки положений гнёзд на\n"
         "квадратной площадке. Задайте средний радиус гнезда (M), его дисперсию, число гнёзд и\n"
         "густоту мест для гнёзд, выберите слои рисунка и нажмите «Сгенерить!». Координаты и\n"
         "рисунок выборки можно скопировать в буфер обмена. Ctrl+K или контекстное меню рисунка\n"
         "либо списка координат открывает окно «Сравнение колонии с моделью». В нём Ctrl+Enter\n"
         "запускает сравнение, а Ctrl+Shift+C копирует таблицу результатов, столбцы через\n"
         "табуляцию, для электронной таблицы.\n"
         "\n"
         "  --help          эта справка\n"
         "  --version       версия\n"
         "  --compare       открыть и окно сравнения, заполнив его тем, что следует дальше\n"
         "  FILE            колония, в любом виде, который читает nestsampler-cli compare;\n"
         "                  одно имя файла (как его открывает файловый менеджер) — то же, что\n"
         "                  --compare FILE\n"
         "  --              конец ключей: дальше FILE, даже если имя начинается с '-'\n"
         "  --M X           средний радиус гнезда в метрах, больше 0 (по умолчанию — среднее\n"
         "                  радиусов колонии)\n"
         "  --sigma2 X      дисперсия радиуса гнезда, 0 или больше (по умолчанию — колонии)\n"
         "  --radii colony|model\n"
         "                  радиусы при моделировании: радиусы колонии в случайном порядке или\n"
         "                  по модели\n"
         "  --G X[,X...]    мест для гнёзд на квадратный метр, больше 0; несколько значений\n"
         "                  через запятую — сравнение при каждом (числа с десятичной точкой);\n"
         "                  A:B:K — K значений от A до B на логарифмической шкале; auto оставляет\n"
         "                  G кнопке «Подобрать G»\n"
         "  --seed STATE    начальное число генератора для моделирований (от 0 до 4294967295;\n"
         "                  по умолчанию — по часам)\n"
         "  --runs K        моделирований при каждом G (от 1 до 100000, по умолчанию 999)\n"
         "  --runs-max K    решать тест отклонений последовательно, не больше K моделирований\n"
         "                  при каждом G (поле «Последовательно, не больше»)\n"
         "  --level P       уровень огибающих и квантилей, больше 0 и меньше 1 (по умолчанию\n"
         "                  0.95)\n"
         "  --rmax R        наибольшее расстояние функций в метрах (по умолчанию у каждой\n"
         "                  своё)\n"
         "  --functions LIST  сравниваемые функции, из " +
         options::FunctionNamesList() +
         " (G и L всегда;\n"
         "                  поле «Ещё функции»)\n"
         "\n"
         "Без дисплея окно открыться не может: программа так и говорит и завершается с кодом 1.\n"
         "nestsampler-cli делает те же выборки помногу, для сценариев.\n";
}

using options::BadArgument;
using options::RealParameter;
using options::WholeNumber;

// The options that take a value; each only with --compare.
constexpr const char* kComparisonOptions[] = {"--G",    "--seed",     "--runs",  "--runs-max",
                                              "--M",    "--sigma2",   "--radii", "--level",
                                              "--rmax", "--functions"};

// The colony file among the arguments, checked in the order given: options only with `compare`,
// and one file at most.
std::optional<std::string> ColonyFileOf(const options::ScannedArguments& scanned, bool compare) {
  // Stays unset until a file name is met, which is how a second one is recognised below.
  std::optional<std::string> file;
  for (const options::ScannedArgument& item : scanned.items) {
    // An item with an option name is an option; an item without one is a file name. Without a
    // comparison only --help and --version may pass: "--seed 5" alone ends in "--seed: only with
    // --compare".
    if (!item.option.empty()) {
      if (!compare && item.option != "--help" && item.option != "--version") {
        throw BadArgument{item.option + ": only with --compare"};
      }
      continue;
    }
    // A lone file counts as a comparison, so this is reached only when the file has company:
    // "--help a.csv" is rejected here and no help is printed.
    if (!compare) {
      throw BadArgument{"unexpected argument '" + item.value +
                        "' (a colony file is opened with --compare FILE)"};
    }
    if (file) {
      throw BadArgument{"a second colony file '" + item.value +
                        "' (the window compares one colony)"};
    }
    // An empty name can come from a quoted shell variable that is not set, as in --compare "". It
    // is refused here, so a returned name is never empty.
    if (item.value.empty()) {
      throw BadArgument{"FILE: the colony file name is empty"};
    }
    file = item.value;
  }
  return file;
}

// The arguments of the comparison window, checked in the order given.
std::optional<ComparisonStart> ReadComparison(const options::ScannedArguments& scanned) {
  // A file alone, as a file manager or the menu entry (Exec=nestsampler %f) hands it over, is
  // opened in the comparison window as --compare FILE opens it.
  const bool fileAlone = scanned.items.size() == 1 && scanned.items.front().option.empty();
  // The size is tested before front(), which must not be called on an empty list. "nestsampler
  // a.csv" therefore compares, while "nestsampler a.csv --seed 5" does not and is refused for its
  // file.
  const bool compare = scanned.Has("--compare") || fileAlone;
  ComparisonStart start;
  // Runs before the early return below, so that stray options and files are reported even when no
  // comparison was asked for.
  start.colonyFile = ColonyFileOf(scanned, compare);
  const auto g = scanned.Value("--G"), seed = scanned.Value("--seed"),
             runs = scanned.Value("--runs"), runsMax = scanned.Value("--runs-max"),
             m = scanned.Value("--M"), sigma2 = scanned.Value("--sigma2"),
             radii = scanned.Value("--radii"), level = scanned.Value("--level"),
             rmax = scanned.Value("--rmax"), functions = scanned.Value("--functions");
  // No value here means that only the main window opens, unlike a ComparisonStart with nothing
  // filled in.
  if (!compare) {
    return std::nullopt;
  }
  // The values are converted in the fixed order of these blocks, whatever their order on the
  // command line: if both G and M are malformed, G is converted first and its error is the one
  // reported. An option not given leaves its field unset.
  if (g) {
    options::GValues values = options::GValuesOf(*g);
    start.fitG = values.autoG;
    start.G = std::move(values.values);
  }
  if (m) {
    start.M = RealParameter("M", *m, false);
  }
  if (sigma2) {
    start.sigma2 = RealParameter("sigma2", *sigma2, true);
  }
  if (radii) {
    // Three states matter: true for colony, false for model, and unset when the option is absent,
    // which leaves the choice to the window.
    start.colonyRadii = options::RadiiOf(*radii) == comparison::RadiiSource::Colony;
  }
  if (level) {
    start.level = options::LevelOf(*level);
  }
  if (rmax) {
    // M and sigma2 stay long double; this field is a double, hence the explicit narrowing.
    start.rmax = static_cast<double>(RealParameter("rmax", *rmax, false));
  }
  if (functions) {
    start.functions = options::FunctionList(*functions);
  }
  if (seed) {
    // The range is checked before the cast. The help gives 4294967295 as the largest state, the
    // largest 32-bit value; one more would wrap to 0 if it reached the cast.
    start.seed = static_cast<std::uint32_t>(WholeNumber("seed", *seed, 0, sampling::kMaxSeed));
  }
  if (runs) {
    start.runs = static_cast<int>(WholeNumber("runs", *runs, 1, kMaxRuns));
  }
  // Checked against --runs and the pilot by the window's form, as a typed value is.
  if (runsMax) {
    // Only the range is tested here, so "--runs 999 --runs-max 500" gets through this function.
    start.runsMax = static_cast<int>(WholeNumber("runs-max", *runsMax, 1, kMaxRuns));
  }
  return start;
}

}  // namespace

bool MessagesInRussian(const char* lcAll, const char* lcMessages, const char* lang) {
  // POSIX's order: LC_ALL, then LC_MESSAGES, then LANG, the first one set and not empty.
  for (const char* value : {lcAll, lcMessages, lang}) {
    // The null test must precede the dereference. An empty value counts as not set and the search
    // goes on.
    if (value != nullptr && *value != '\0') {
      // The first value set decides, even against a later one: LC_ALL=C with LANG=ru_RU.UTF-8
      // gives false. Comparing two characters accepts both "ru" and "ru_RU.UTF-8", and a value of
      // one character simply compares unequal.
      return std::string_view(value).substr(0, 2) == "ru";
    }
  }
  return false;
}

// The caller tells the outcomes apart by the variant's type: CommandLineExit to print and leave,
// WindowStart to go on.
std::variant<CommandLineExit, WindowStart> ReadCommandLine(const std::vector<std::string>& args,
                                                           bool russian) {
  // These three are flags without a value; the comparison options added below keep the default of
  // the second member.
  std::vector<options::OptionSpec> specs = {
      {"--help", false}, {"--version", false}, {"--compare", false}};
  for (const char* option : kComparisonOptions) {
    specs.push_back({option});
  }
  WindowStart start;
  // Declared outside the try block because they are acted on after it, once every argument has
  // passed its checks.
  bool help = false;
  bool version = false;
  try {
    const options::ScannedArguments scanned = options::ScanArguments(args, specs, true);
    help = scanned.Has("--help");
    version = scanned.Has("--version");
    // Comes before help and version are answered, so "--help --seed 5" is an error with status 2
    // and not a help text.
    start.comparison = ReadComparison(scanned);
  } catch (const BadArgument& bad) {
    // The usage is in English whatever the language flag, to match the reason before it. Only
    // BadArgument is caught; any other exception goes on to the caller.
    return CommandLineExit{2, "", std::string(kProgram) + ": " + bad.reason + "\n" + Usage()};
  }
  // Help is tested first and wins when --version is given too.
  if (help) {
    return CommandLineExit{0, russian ? RussianHelp() : Help(), ""};
  }
  if (version) {
    return CommandLineExit{0, std::string(kProgram) + " " + version::kNumber + "\n", ""};
  }
  return start;
}

}  // namespace app
