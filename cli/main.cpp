#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_options.h"
#include "cli/compare.h"
#include "sampling/uniform.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args.front() == "compare") {
    const int status = cli::CompareMain(std::vector<std::string>(args.begin() + 1, args.end()),
                                        std::cin, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "nestsampler-cli: cannot write the output\n";
      return 1;
    }
    return status;
  }
  const auto parsed = cli::ParseBatchOptions(args);
  if (const auto* early = std::get_if<cli::EarlyExit>(&parsed)) {
    std::cout << early->out;
    std::cerr << early->err;
    return early->status;
  }
  const cli::BatchOptions& options = std::get<cli::BatchOptions>(parsed);
  // Drawing needs fonts, hence a GUI application; the offscreen platform needs no display. Qt sees
  // only the program name, never the batch tool's own arguments.
  std::unique_ptr<QGuiApplication> gui;
  int guiArgc = 1;
  char* guiArgv[] = {argv[0], nullptr};
  if (options.png) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's start-up notes (a missing runtime folder, say) are not the tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "nestsampler-cli: " << text.toStdString() << std::endl;
      }
    });
    gui = std::make_unique<QGuiApplication>(guiArgc, guiArgv);
  }
  sampling::SampleState state;
  if (options.seed) {
    state.uniform.UniformState = *options.seed;
  } else {
    sampling::SeedUniform(state.uniform);
    std::cerr << "seed: " << state.uniform.UniformState << std::endl;
  }
  const int status = cli::RunBatch(options, state, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "nestsampler-cli: cannot write the output\n";
    return 1;
  }
  return status;
}
