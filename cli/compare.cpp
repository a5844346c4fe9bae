#include "cli/compare.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "cli/colony_model.h"
#include "cli/colony_problem_text.h"
#include "cli/compare_report.h"
#include "cli/output_file.h"
#include "cli/output_path.h"
#include "cli/output_targets.h"
#include "cli/plot_wording.h"
#include "cli/progress_bar.h"
#include "cli/report_text.h"
#include "cli/run_record.h"
#include "cli/system_reason.h"
#include "common/xlsx_book.h"
#include "comparison/auto_fit.h"
#include "comparison/csv_table.h"
#include "comparison/driver.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/g_grid.h"
#include "comparison/screening.h"
#include "presentation/comparison_plot.h"
#include "presentation/plot_input.h"
#include "sampling/uniform.h"

namespace cli {
namespace {

constexpr const char* kPrefix = "nestsampler-cli: ";

// The most of a colony's input that is read: one byte beyond what a colony may hold, so that an
// endless or huge input (/dev/zero) is refused by the reader without being read on.
constexpr std::size_t kMost = comparison::kMaxColonyBytes + 1;

// The colony file as bytes, at most kMost of them; nullopt with the system's reason in `why`
// when it cannot be read.
std::optional<std::string> ReadAll(const std::string& name, std::istream& in, std::string& why) {
  std::string text;
  // Grown by doubling through kMost / 2^k, so that the last step goes from half of kMost to kMost:
  // the largest input needs the room of one and a half copies while it grows, never more.
  const auto append = [&text](const char* bytes, std::size_t count) {
    const std::size_t needed = text.size() + count;
    if (text.capacity() < needed) {
      std::size_t room = kMost;
      while (room > (std::size_t{1} << 16) && (room + 1) / 2 >= needed) {
        room = (room + 1) / 2;
      }
      text.reserve(room);
    }
    text.append(bytes, count);
  };
  char buffer[65536];
  if (name == "-") {
    while (text.size() < kMost && in) {
      in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, kMost - text.size())));
      append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
      why = "standard input cannot be read";
      return std::nullopt;
    }
    return text;
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    why = SystemReason(errno);
    return std::nullopt;
  }
  std::size_t got = 0;
  errno = 0;
  while (text.size() < kMost &&
         (got = std::fread(buffer, 1, std::min(sizeof buffer, kMost - text.size()), file)) > 0) {
    append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    why = SystemReason(error != 0 ? error : EIO);
    return std::nullopt;
  }
  return text;
}

// An output file started before the simulations, so that a name it cannot be written under costs
// no waiting; null (and exit status 2) when it cannot be.
std::unique_ptr<OutputFile> StartOutput(const std::optional<std::string>& name, std::ostream& err,
                                        bool& failed) {
  if (!name || failed) {
    return nullptr;
  }
  std::string why = WhyUnwritable(*name);
  std::unique_ptr<OutputFile> file;
  if (why.empty()) {
    file = OutputFile::Start(*name, why);
  }
  if (!file) {
    err << kPrefix << Printable(*name) << ": cannot write the file: " << why << '\n';
    failed = true;
  }
  return file;
}

// Writes out an output file under its temporary name; a failure is one line with the system's
// reason and exit status 1, and the file is then gone.
bool CompleteOutput(OutputFile& file, const std::string& name, std::ostream& err, int& status) {
  if (std::string why; !file.Complete(why)) {
    err << kPrefix << Printable(name) << ": cannot write the file: " << why << '\n';
    status = 1;
    return false;
  }
  return true;
}

// CSV as a Russian spreadsheet opens it: semicolons between fields, decimal commas. The tool's
// CSV holds numbers, NA and plain names, so every point is a decimal point.
std::string ForSpreadsheet(std::string csv, bool decimalComma) {
  return decimalComma ? comparison::SpreadsheetCsv(std::move(csv)) : csv;
}

// The words of a comparison that cannot start, after "FILE: ".
std::string ErrorText(const comparison::ComparisonError& error, std::size_t Gs) {
  using Kind = comparison::ComparisonError::Kind;
  using Placement = comparison::ComparisonError::Placement;
  switch (error.kind) {
    case Kind::NoModel:
      return ModelErrorText(error.model);
    case Kind::RefusedAtEveryG:
      return "the model cannot simulate this colony " +
             std::string(Gs > 1 ? "at any G asked; at the smallest, G " : "at G ") +
             Shortest(static_cast<double>(error.G)) + ": " + sampling::RefusalText(error.refusal);
    case Kind::NoDefaultRmax: {
      constexpr const char* kGiveRmax = ", so there is no default rmax: give --rmax";
      switch (error.placement) {
        case Placement::OnePlace:
          return std::string("all nests lie at one place") + kGiveRmax;
        case Placement::WithinRounding:
          return "all nests lie at one place (they are at most " + Readable(error.spread) +
                 " m apart, within the rounding of coordinates as large as " +
                 Readable(error.coordinateSize) + " m)" + kGiveRmax;
        case Placement::BelowSmallest:
          return "the nests lie within " + Readable(error.spread) +
                 " m of each other, so close that a quarter of that, the default rmax, is below "
                 "the smallest double: give --rmax";
      }
      break;
    }
    case Kind::BadRange:
      return error.reason;
    case Kind::NoAutoG:
      if (error.noAutoG.kind == comparison::NoAutoG::PlotTooSmall) {
        return "the model's plot for this colony is " + Readable(error.noAutoG.side) +
               " m wide (3 x M x sqrt(N)), so small that the values of G --G auto would scan lie "
               "beyond the largest number G can take; check M";
      }
      return "the model cannot simulate this colony at any G (its plot is too large for even the "
             "smallest G)";
  }
  return error.reason;
}

// The table, and the fit when there are several values of G, as a workbook: the CSV's columns.
std::optional<std::string> WorkbookOf(const ComparisonReport& report, comparison::FitTest test,
                                      std::string& why) {
  const auto sheet = [](const char* name, comparison::CellTable table) {
    xlsx::Sheet made{name, std::move(table.columns), {}};
    for (std::vector<comparison::TableCell>& row : table.rows) {
      made.rows.emplace_back(std::make_move_iterator(row.begin()),
                             std::make_move_iterator(row.end()));
    }
    return made;
  };
  std::vector<xlsx::Sheet> sheets = {sheet("comparison", comparison::CsvTableCells(report))};
  if (report.results.size() > 1) {
    sheets.push_back(sheet("fit", comparison::FitCsvCells(comparison::FitG(report, test))));
  }
  return xlsx::WorkbookBytes(sheets, why);
}

}  // namespace

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int RunCompare(const CompareOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err, bool progressBar, const PlotRenderer& renderPlot) {
  // Where every output goes is settled before the colony is read: one that would overwrite
  // another, the colony or the report costs nothing.
  const auto planned = PlanOutputs({{"--samples", options.samples},
                                    {"--curves", options.curves},
                                    {"--plot", options.plot, false},
                                    {"--fit-csv", options.fitCsv},
                                    {"--xlsx", options.xlsx, false}},
                                   options.colony);
  if (const auto* why = std::get_if<std::string>(&planned)) {
    err << kPrefix << *why << '\n';
    return 2;
  }
  const std::vector<Destination>& destinations = std::get<std::vector<Destination>>(planned);
  const auto fileNamed = [&destinations](std::size_t i, const std::optional<std::string>& name) {
    return destinations[i] == Destination::File ? name : std::nullopt;
  };
  // An output that cannot be written is known before the colony is read, as the help says; the
  // files themselves are started only once the colony is known to be sound.
  {
    const std::optional<std::string>* names[] = {&options.samples, &options.curves, &options.plot,
                                                 &options.fitCsv, &options.xlsx};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      if (const auto name = fileNamed(i, *names[i])) {
        if (const std::string why = WhyUnwritable(*name); !why.empty()) {
          err << kPrefix << Printable(*name) << ": cannot write the file: " << why << '\n';
          return 2;
        }
      }
    }
  }
  const bool samplesToOut = destinations[0] == Destination::StandardOutput;
  const bool curvesToOut = destinations[1] == Destination::StandardOutput;
  const bool fitToOut = destinations[3] == Destination::StandardOutput;

  ComparisonReport report;
  report.colonyName = options.colony == "-" ? "<stdin>" : Printable(options.colony);
  std::string unreadable;
  std::optional<std::string> text = ReadAll(options.colony, in, unreadable);
  if (!text) {
    err << kPrefix << report.colonyName << ": cannot read the file: " << unreadable << '\n';
    return 2;
  }
  auto read = comparison::ReadColony(*text, options.run, options.where);
  text.reset();  // up to 64 MiB, of which the colony keeps what it needs
  if (const auto* error = std::get_if<comparison::ColonyReadError>(&read)) {
    err << kPrefix << report.colonyName << ':' << error->line << ':' << error->column << ": "
        << ColonyProblemText(*error) << '\n';
    return 2;
  }
  comparison::ComparisonRequest request;
  request.colony = std::move(std::get<comparison::Colony>(read));
  request.colonyName = report.colonyName;
  request.M = options.M;
  request.sigma2 = options.sigma2;
  request.radii = options.radii;
  request.G = options.G;
  request.autoG = options.autoG;
  request.fit = options.fit;
  request.runs = options.runs;
  request.runsMax = options.runsMax.value_or(0);
  request.rmax = options.rmax;
  request.functions = options.functions;
  request.level = options.level;
  request.jobs = options.jobs;

  bool outputFailed = false;
  std::unique_ptr<OutputFile> samples;
  std::unique_ptr<OutputFile> curves;
  std::unique_ptr<OutputFile> plot;
  std::unique_ptr<OutputFile> fitCsv;
  std::unique_ptr<OutputFile> xlsx;
  std::ostream* samplesStream = nullptr;
  comparison::ComparisonSinks sinks;
  sinks.beforeRuns = [&](comparison::ComparisonResult& prepared) {
    samples = StartOutput(fileNamed(0, options.samples), err, outputFailed);
    curves = StartOutput(fileNamed(1, options.curves), err, outputFailed);
    plot = StartOutput(fileNamed(2, options.plot), err, outputFailed);
    fitCsv = StartOutput(fileNamed(3, options.fitCsv), err, outputFailed);
    xlsx = StartOutput(fileNamed(4, options.xlsx), err, outputFailed);
    // The samples stream as the runs are made: to their file, or to standard output ahead of the
    // report.
    samplesStream = samples ? &samples->Stream() : samplesToOut ? &out : nullptr;
    if (outputFailed) {
      return false;
    }
    // The seed is drawn only once the input is known to be sound: bad input gets one line.
    if (options.seed) {
      prepared.seed = *options.seed;
    } else {
      sampling::UniformStream stream;
      sampling::SeedUniform(stream);
      prepared.seed = stream.UniformState;
      err << "seed: " << prepared.seed << std::endl;
    }
    return true;
  };
  int status = 0;
  bool samplesHeader = false;
  std::optional<ProgressBar> bar;
  sinks.startG = [&](long double g, int passes, long long runs) {
    bar.emplace(err, progressBar,
                "G " + Shortest(static_cast<double>(g)) + (passes > 1 ? " (2 passes)" : ""),
                static_cast<int>(runs));
  };
  sinks.progressOfG = [&bar](int done) { bar->Update(done); };
  sinks.endG = [&](const comparison::GResult& made) {
    bar->Finish();
    if (!made.simulations.complete) {
      err << kPrefix << "G " << Shortest(static_cast<double>(made.G)) << ": "
          << StopSentence(made.simulations) << "; the comparison for this G stops\n";
      status = 1;
    }
  };
  if (options.samples || samplesToOut) {
    sinks.format = CsvRows;
  }
  sinks.rows = [&](const std::string& rows) {
    if (!samplesHeader) {
      *samplesStream << ForSpreadsheet("run,nest,x,y,r\n", options.decimalComma);
      samplesHeader = true;
    }
    *samplesStream << ForSpreadsheet(rows, options.decimalComma);
  };
  auto made = comparison::RunRequest(std::move(request), sinks);
  if (const auto* error = std::get_if<comparison::ComparisonError>(&made)) {
    err << kPrefix << report.colonyName << ": " << ErrorText(*error, options.G.size()) << '\n';
    using Kind = comparison::ComparisonError::Kind;
    const bool cannotSimulate =
        error->kind == Kind::RefusedAtEveryG ||
        (error->kind == Kind::NoAutoG && error->noAutoG.kind == comparison::NoAutoG::PlotTooLarge);
    return cannotSimulate ? 1 : 2;
  }
  comparison::MadeComparison& comparisonMade = std::get<comparison::MadeComparison>(made);
  if (comparisonMade.gaveUp) {
    return 2;
  }
  report = std::move(comparisonMade.result);
  FitSettings fit;
  fit.test = options.fit;
  fit.autoG = options.autoG;
  fit.methods = options.methods;
  fit.passes = std::move(comparisonMade.passes);

  if (options.format == ReportFormat::Csv) {
    // The CSV's rows have no place for the warnings about the colony as a whole: they go where
    // diagnostics go.
    for (const std::string& warning : ColonyWarningSentences(report)) {
      err << kPrefix << "warning: " << warning << '\n';
    }
    std::ostringstream csv;
    WriteCsvReport(report, csv);
    out << ForSpreadsheet(std::move(csv).str(), options.decimalComma);
  } else {
    WriteTextReport(report, out, fit);
  }
  // Outputs on standard output follow the report: the fit's CSV, then the curves.
  if (fitCsv || fitToOut) {
    std::ostringstream csv;
    WriteFitCsv(comparison::FitG(report, options.fit), csv);
    (fitCsv ? fitCsv->Stream() : out) << ForSpreadsheet(std::move(csv).str(), options.decimalComma);
  }
  if (curves || curvesToOut) {
    std::ostringstream csv;
    WriteCurves(report, csv);
    (curves ? curves->Stream() : out) << ForSpreadsheet(std::move(csv).str(), options.decimalComma);
  }
  // Each file is written out under its temporary name first; they take their names together at
  // the end, so that an interrupt before then leaves none of them.
  std::vector<std::pair<OutputFile*, const std::string*>> written;
  const auto complete = [&](const std::unique_ptr<OutputFile>& file,
                            const std::optional<std::string>& name) {
    if (file && CompleteOutput(*file, *name, err, status)) {
      written.emplace_back(file.get(), &*name);
    }
  };
  complete(fitCsv, options.fitCsv);
  complete(curves, options.curves);
  complete(samples, options.samples);
  if (xlsx) {
    std::string why;
    if (const auto bytes = WorkbookOf(report, options.fit, why)) {
      xlsx->Stream() << *bytes;
      complete(xlsx, options.xlsx);
    } else {
      err << kPrefix << Printable(*options.xlsx) << ": cannot write the file: " << why << '\n';
      status = 1;
    }
  }
  if (plot) {
    const auto format =
        presentation::PlotFormatOfName(*options.plot).value_or(presentation::PlotFormat::Png);
    std::string bytes;
    std::string error = "plots cannot be drawn here";
    const presentation::ComparisonPlotInput input =
        presentation::PlotInput(report, EnglishPlotWording(), options.fit);
    if (renderPlot && renderPlot(input, format, bytes, error)) {
      plot->Stream() << bytes;
      complete(plot, options.plot);
    } else {
      err << kPrefix << Printable(error) << '\n';
      status = 1;
    }
  }
  std::vector<OutputFile*> files;
  files.reserve(written.size());
  for (const auto& [file, name] : written) {
    files.push_back(file);
  }
  const std::vector<std::string> failures = CommitTogether(files);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    if (!failures[i].empty()) {
      err << kPrefix << Printable(*written[i].second) << ": cannot write the file: " << failures[i]
          << '\n';
      status = 1;
    }
  }
  return status;
}

int CompareMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const PlotRenderer& renderPlot) {
  const auto parsed = ParseCompareOptions(args);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) {
    out << early->out;
    err << early->err;
    return early->status;
  }
  const CompareOptions& options = std::get<CompareOptions>(parsed);
  return RunCompare(options, in, out, err, isatty(STDERR_FILENO) == 1, renderPlot);
}

}  // namespace cli
