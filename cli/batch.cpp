#include "cli/batch.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "cli/batch_window.h"
#include "presentation/coordinate_lines.h"
#include "presentation/qt_picture.h"
#include "sampling/generation_run.h"

namespace cli {
namespace {

constexpr int kPictureWidth = 503;
constexpr int kPictureHeight = 487;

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

std::string ExportText(const sampling::NestList& nests, bool decimalComma) {
  std::string coordText;
  presentation::VectorTextLines lines;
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
  // The picture has the size of the window's picture control.
  std::optional<presentation::QtPicture> picture;
  if (options.png) {
    picture.emplace(kPictureWidth, kPictureHeight);
  }
  BatchWindow window(options, state, picture ? &*picture : nullptr);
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
  if (picture) {
    if (!picture->Exists()) {
      err << "nestsampler-cli: no run was drawn, so no picture was written\n";
      status = 1;
    } else if (!picture->Image().save(QString::fromStdString(*options.png), "PNG")) {
      err << "nestsampler-cli: cannot write the picture to " << *options.png << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace cli
