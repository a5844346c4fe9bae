#include "cli/run_record.h"

#include <charconv>
#include <exception>

#include "cli/batch_window.h"
#include "presentation/coordinate_lines.h"
#include "presentation/decimal_commas.h"
#include "sampling/floating_point.h"
#include "sampling/generation_run.h"
#include "sampling/variates.h"

namespace cli {
namespace {

std::string ExportText(const sampling::NestList& nests, bool decimalComma) {
  std::string coordText;
  presentation::VectorTextLines lines;
  for (const sampling::TNest& nest : nests) {
    presentation::AppendNestLines(nest, coordText, lines);
  }
  if (decimalComma) {
    presentation::DotsToCommas(coordText);  // as the coordinate copy does
  }
  return coordText;
}

}  // namespace

std::string Shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string ExtendedText(long double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string CsvRows(int run, const sampling::NestList& nests) {
  std::string rows;
  const std::string prefix = std::to_string(run) + ',';
  int position = 0;
  for (const sampling::TNest& nest : nests) {
    rows += prefix + std::to_string(++position) + ',' + Shortest(nest.x) + ',' + Shortest(nest.y) +
            ',' + Shortest(nest.r) + '\n';
  }
  return rows;
}

RunOutcome ExecuteModelRun(const BatchOptions& options, int run, std::uint32_t startState,
                           const std::function<void(const sampling::NestList&)>& complete) {
  RunOutcome outcome;
  sampling::SampleState state;
  state.uniform.UniformState = startState;
  BatchWindow window(options, state);
  try {
    const sampling::RunSummary summary = sampling::BgenerateClick(state, window);
    if (summary.refused) {
      outcome.kind = RunRecord::Kind::Refused;
      outcome.why =
          "run " + std::to_string(run) + " refused: lambda = " + ExtendedText(summary.lambda);
    } else {
      complete(state.Nests);
      outcome.kind = RunRecord::Kind::Complete;
      outcome.unplacedNests = summary.unplacedNests;
    }
  } catch (const std::exception& error) {
    outcome.kind = RunRecord::Kind::Failed;
    outcome.why = "run " + std::to_string(run) + " failed: " + error.what();
  }
  outcome.endState = state.uniform.UniformState;
  return outcome;
}

RunRecord ExecuteRun(const BatchOptions& options, int run, std::uint32_t startState) {
  RunRecord record;
  record.startState = startState;
  const RunOutcome outcome =
      ExecuteModelRun(options, run, startState, [&](const sampling::NestList& nests) {
        record.out = options.format == OutputFormat::Csv ? CsvRows(run, nests)
                                                         : ExportText(nests, options.decimalComma);
      });
  record.kind = outcome.kind;
  record.unplacedNests = outcome.unplacedNests;
  if (outcome.kind != RunRecord::Kind::Complete) {
    record.err = "nestsampler-cli: " + outcome.why + "\n";
  }
  record.endState = outcome.endState;
  return record;
}

std::uint32_t PredictEndState(const BatchOptions& options, std::uint32_t startState) {
  sampling::UniformStream stream{startState};
  try {
    const std::int32_t n = sampling::fp::RoundToInt32(options.N);
    const double plotSide = sampling::PlotSideOf(n, sampling::fp::ToDouble(options.M));
    if (sampling::IsRefused(n, options.G, plotSide)) {
      return startState;
    }
    const double lambda = sampling::fp::ToDouble(sampling::MeanPlaceCount(options.G, plotSide));
    const std::int32_t places = sampling::GenPoisson(stream, lambda);
    sampling::SkipUniforms(
        stream, 2 * static_cast<std::uint64_t>(places) + 2 * static_cast<std::uint64_t>(n));
  } catch (const std::exception&) {
    // A run that fails in its set-up fails before drawing anything.
    return startState;
  }
  return stream.UniformState;
}

}  // namespace cli
