#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_options.h"
#include "cli/compare.h"
#include "cli/descriptor_buffer.h"
#include "cli/output_path.h"
#include "cli/qt_module_loader.h"
#include "cli/report_text.h"
#include "cli/standard_descriptors.h"
#include "cli/system_reason.h"
#include "common/run_main.h"
#include "sampling/uniform.h"

namespace {

int Main(const std::vector<std::string>& args, const char* programName, std::ostream& out) {
  if (!args.empty() && args.front() == "compare") {
    // The plot is drawn after the report, with Qt loaded only then.
    std::unique_ptr<cli::QtServices> qt;
    const cli::PlotRenderer renderPlot = [&qt, programName](
                                             const presentation::ComparisonPlotInput& input,
                                             presentation::PlotFormat format, std::string& bytes,
                                             std::string& error) {
      if (!qt) {
        qt = cli::LoadQtServices(programName, error);
      }
      return qt && qt->RenderComparisonPlot(input, format, bytes, error);
    };
    return cli::CompareMain(std::vector<std::string>(args.begin() + 1, args.end()), std::cin, out,
                            std::cerr, renderPlot);
  }
  const auto parsed = cli::ParseBatchOptions(args);
  if (const auto* early = std::get_if<cli::EarlyExit>(&parsed)) {
    out << early->out;
    std::cerr << early->err;
    return early->status;
  }
  const cli::BatchOptions& options = std::get<cli::BatchOptions>(parsed);
  // Qt is loaded only for a picture, and before any run, so that a missing module costs no work.
  std::unique_ptr<cli::QtServices> qt;
  cli::PictureOutputFactory makePicture;
  if (options.png) {
    // A picture that could not be written is known before any run is made or Qt is loaded.
    if (const std::string why = cli::WhyUnwritable(*options.png); !why.empty()) {
      std::cerr << "nestsampler-cli: cannot write the picture to " << cli::Printable(*options.png)
                << ": " << why << std::endl;
      return 1;
    }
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
  return cli::RunBatch(options, state, out, std::cerr, makePicture);
}

}  // namespace

int main(int argc, char** argv) {
  cli::ReserveStandardDescriptors();
  std::ios::sync_with_stdio(false);
  return common::RunMain("nestsampler-cli", std::cerr, [argc, argv] {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* programName = argc > 0 ? argv[0] : "nestsampler-cli";
    // Standard output streams as the rows are made, every write checked; a failure anywhere on
    // it, help and version included, is exit status 1.
    cli::DescriptorStream out(STDOUT_FILENO);
    const int status = Main(args, programName, out);
    if (const int failure = out.Finish(); failure != 0) {
      std::cerr << "nestsampler-cli: cannot write the standard output: "
                << cli::SystemReason(failure) << std::endl;
      return 1;
    }
    return status;
  });
}
