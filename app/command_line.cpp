#include "app/command_line.h"

#include <algorithm>

#include "version/version.h"

namespace app {
namespace {

constexpr const char* kProgram = "nestsampler";

std::string Usage() {
  return std::string("Usage: ") + kProgram + " [--help] [--version]\n";
}

std::string Help() {
  return Usage() +
         "\n"
         "Opens the window \"Генератор случайных выборок\" (random sample generator), which\n"
         "generates random samples of nest positions on a square plot. Set the mean nest radius\n"
         "(M), its variance, the number of nests and the density of nest places, choose the\n"
         "layers to draw, and press \"Сгенерить!\" (generate). The coordinates and the picture\n"
         "of a sample can be copied to the clipboard.\n"
         "\n"
         "  --help      this text\n"
         "  --version   the version\n"
         "\n"
         "Without a display the window cannot open: the program says so and exits with status 1.\n"
         "nestsampler-cli makes the same samples in bulk for scripts.\n";
}

}  // namespace

std::optional<CommandLineExit> ReadCommandLine(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg != "--help" && arg != "--version") {
      return CommandLineExit{
          2, "", std::string(kProgram) + ": unknown argument '" + arg + "'\n" + Usage()};
    }
  }
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    return CommandLineExit{0, Help(), ""};
  }
  if (!args.empty()) {
    return CommandLineExit{0, std::string(kProgram) + " " + version::kNumber + "\n", ""};
  }
  return std::nullopt;
}

}  // namespace app
