#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_options.h"
#include "cli/compare.h"
#include "cli/qt_module_loader.h"
#include "sampling/uniform.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* programName = argc > 0 ? argv[0] : "nestsampler-cli";
  if (!args.empty() && args.front() == "compare") {
    // The plot is drawn after the report, with Qt loaded only then.
    std::unique_ptr<cli::QtServices> qt;
    const cli::PlotWriter writePlot = [&qt, programName](
                                          const presentation::ComparisonPlotInput& input,
                                          const std::string& path, std::string& error) {
      if (!qt) {
        qt = cli::LoadQtServices(programName, error);
      }
      return qt && qt->WriteComparisonPlot(input, path, error);
    };
    const int status = cli::CompareMain(std::vector<std::string>(args.begin() + 1, args.end()),
                                        std::cin, std::cout, std::cerr, writePlot);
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
  // Qt is loaded only for a picture, and before any run, so that a missing module costs no work.
  std::unique_ptr<cli::QtServices> qt;
  cli::PictureOutputFactory makePicture;
  if (options.png) {
    std::string error;
    qt = cli::LoadQtServices(programName, error);
    if (!qt) {
      std::cerr << "nestsampler-cli: " << error << std::endl;
      return 1;
    }
    makePicture = [&qt](int width, int height) { return qt->NewPicture(width, height); };
  }
  sampling::SampleState state;
  if (options.seed) {
    state.uniform.UniformState = *options.seed;
  } else {
    sampling::SeedUniform(state.uniform);
    std::cerr << "seed: " << state.uniform.UniformState << std::endl;
  }
  const int status = cli::RunBatch(options, state, std::cout, std::cerr, makePicture);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "nestsampler-cli: cannot write the output\n";
    return 1;
  }
  return status;
}
