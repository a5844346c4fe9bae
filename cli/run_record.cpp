#include "cli/run_record.h"

#include "presentation/coordinate_lines.h"
#include "presentation/decimal_commas.h"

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

}  // namespace cli
