#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_options.h"
#include "sampling/uniform.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = cli::ParseBatchOptions(args);
  if (const auto* early = std::get_if<cli::EarlyExit>(&parsed)) {
    std::cout << early->out;
    std::cerr << early->err;
    return early->status;
  }
  const cli::BatchOptions& options = std::get<cli::BatchOptions>(parsed);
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
