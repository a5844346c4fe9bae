#include "cli/batch.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>

#include "cli/batch_window.h"
#include "presentation/coordinate_lines.h"
#include "sampling/generation_run.h"

namespace cli {
namespace {

// The shortest text that reads back as the same double.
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

void WriteCsvRows(int run, const sampling::NestList& nests, std::ostream& out) {
  int position = 0;
  std::string rows;
  for (const sampling::TNest& nest : nests) {
    ++position;
    rows += std::to_string(run) + ',' + std::to_string(position) + ',' + Shortest(nest.x) + ',' +
            Shortest(nest.y) + ',' + Shortest(nest.r) + '\n';
  }
  out << rows;
}

// Nobody sees the list lines here; only the export text is written.
class DiscardedLines : public presentation::TextLines {
 public:
  void Clear() override {}
  void Append(const std::string&) override {}
};

std::string ExportText(const sampling::NestList& nests, bool decimalComma) {
  std::string coordText;
  DiscardedLines lines;
  for (const sampling::TNest& nest : nests) {
    presentation::AppendNestLines(nest, coordText, lines);
  }
  if (decimalComma) {
    std::replace(coordText.begin(), coordText.end(), '.', ',');
  }
  return coordText;
}

}  // namespace

int RunBatch(const BatchOptions& options, sampling::SampleState& state, std::ostream& out,
             std::ostream& err) {
  BatchWindow window(options);
  int status = 0;
  int written = 0;
  for (int run = 1; run <= options.runs; ++run) {
    try {
      const sampling::RunSummary summary = sampling::BgenerateClick(state, window);
      if (summary.refused) {
        err << "nestsampler-cli: run " << run
            << " refused: lambda = " << ExtendedText(summary.lambda) << "\n";
        status = 1;
        continue;
      }
    } catch (const std::exception& error) {
      err << "nestsampler-cli: run " << run << " failed: " << error.what() << "\n";
      status = 1;
      continue;
    }
    if (options.format == OutputFormat::Csv) {
      // The header comes with the first complete run, so refused runs leave stdout empty.
      if (written == 0) {
        out << "run,nest,x,y,r\n";
      }
      WriteCsvRows(run, state.Nests, out);
    } else {
      if (written > 0) {
        out << "\r\n";
      }
      out << ExportText(state.Nests, options.decimalComma);
    }
    ++written;
  }
  out.flush();
  return status;
}

}  // namespace cli
