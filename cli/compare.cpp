#include "cli/compare.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/colony_model.h"
#include "cli/compare_plot.h"
#include "cli/compare_report.h"
#include "cli/compare_simulation.h"
#include "cli/progress_bar.h"
#include "cli/run_record.h"
#include "presentation/comparison_plot.h"
#include "sampling/uniform.h"

namespace cli {
namespace {

constexpr const char* kPrefix = "nestsampler-cli: ";

// The whole colony file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadAll(const std::string& name, std::istream& in) {
  if (name == "-") {
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
      return std::nullopt;
    }
    return text;
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    return std::nullopt;
  }
  return text;
}

analysis::Pattern PatternOf(const sampling::Colony& colony) {
  analysis::Pattern pattern;
  for (const sampling::ColonyNest& nest : colony.nests) {
    pattern.centres.push_back({nest.x, nest.y});
    if (colony.hasRadii) {
      pattern.radii.push_back(nest.r);
    }
  }
  return pattern;
}

// An output file opened before the simulations, so that a wrong name costs no waiting.
// True when `output` names the colony's own file: writing it would destroy the colony.
bool IsColonyFile(const std::string& output, const std::string& colony) {
  std::error_code error;
  return colony != "-" && std::filesystem::equivalent(output, colony, error);
}

std::unique_ptr<std::ofstream> OpenOutput(const std::optional<std::string>& name, std::ostream& err,
                                          bool& failed) {
  if (!name) {
    return nullptr;
  }
  auto file = std::make_unique<std::ofstream>(*name, std::ios::binary | std::ios::trunc);
  if (!*file) {
    err << kPrefix << *name << ": cannot write the file\n";
    failed = true;
  }
  return file;
}

}  // namespace

int RunCompare(const CompareOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err, bool progressBar, const PlotWriter& writePlot) {
  ComparisonReport report;
  report.colonyName = options.colony == "-" ? "<stdin>" : options.colony;
  const std::optional<std::string> text = ReadAll(options.colony, in);
  if (!text) {
    err << kPrefix << report.colonyName << ": cannot read the file\n";
    return 2;
  }
  const auto read = sampling::ReadColony(*text, options.run);
  if (const auto* error = std::get_if<sampling::ColonyReadError>(&read)) {
    err << kPrefix << report.colonyName << ':' << error->line << ':' << error->column << ": "
        << error->what << '\n';
    return 2;
  }
  report.colony = std::get<sampling::Colony>(read);
  std::string problem;
  const std::optional<ColonyModel> model =
      ResolveModel(options.M, options.sigma2, report.colony, problem);
  if (!model) {
    err << kPrefix << report.colonyName << ": " << problem << '\n';
    return 2;
  }
  report.model = *model;
  const analysis::Pattern colony = PatternOf(report.colony);
  report.box = analysis::BoundsOf(colony.centres);
  std::optional<double> rmax = options.rmax;
  report.rmaxFromBox = !rmax;
  if (!rmax) {
    rmax = analysis::DefaultRmax(colony);
    if (!rmax) {
      err << kPrefix << report.colonyName
          << ": all nests lie at one place, so there is no default rmax: give --rmax\n";
      return 2;
    }
  }
  try {
    report.grid = analysis::MakeGrid(*rmax);
    report.colonyMeasures = analysis::Measure(colony, report.grid);
  } catch (const std::invalid_argument& error) {
    err << kPrefix << report.colonyName << ": " << error.what() << '\n';
    return 2;
  }
  for (const auto* output : {&options.samples, &options.curves, &options.plot}) {
    if (*output && IsColonyFile(**output, options.colony)) {
      err << kPrefix << **output << ": is the colony file; the output would overwrite it\n";
      return 2;
    }
  }
  bool outputFailed = false;
  const auto samples = OpenOutput(options.samples, err, outputFailed);
  const auto curves = OpenOutput(options.curves, err, outputFailed);
  if (outputFailed) {
    return 2;
  }
  // The seed is drawn only once the input is known to be sound: bad input gets one line.
  std::uint32_t seed = 0;
  if (options.seed) {
    seed = *options.seed;
  } else {
    sampling::UniformStream stream;
    sampling::SeedUniform(stream);
    seed = stream.UniformState;
    err << "seed: " << seed << std::endl;
  }
  report.runs = options.runs;
  report.seed = seed;
  report.level = options.level;

  BatchOptions batch;
  batch.M = report.model.M.value;
  batch.sigma2 = report.model.sigma2.value;
  batch.N = static_cast<long double>(report.colony.nests.size());
  batch.runs = options.runs;
  batch.jobs = options.jobs;
  int status = 0;
  bool samplesHeader = false;
  for (const long double g : options.G) {
    batch.G = g;
    GComparison result;
    result.G = g;
    ProgressBar bar(err, progressBar, "G " + Shortest(static_cast<double>(g)), options.runs);
    SimulationSinks sinks;
    sinks.progress = [&bar](int done) { bar.Update(done); };
    if (samples) {
      sinks.rows = [&](const std::string& rows) {
        if (!samplesHeader) {
          *samples << "run,nest,x,y,r\n";
          samplesHeader = true;
        }
        *samples << rows;
      };
    }
    result.simulations = Simulate(batch, seed, report.grid, report.colony.hasRadii, sinks);
    bar.Finish();
    if (result.simulations.complete) {
      result.tests = analysis::Compare(report.colonyMeasures, result.simulations.measures,
                                       report.grid, report.level);
    } else {
      err << kPrefix << "G " << Shortest(static_cast<double>(g)) << ": "
          << result.simulations.stopped << "; the comparison for this G stops\n";
      status = 1;
    }
    report.results.push_back(std::move(result));
  }

  if (options.format == ReportFormat::Csv) {
    WriteCsvReport(report, out);
  } else {
    WriteTextReport(report, out);
  }
  if (curves) {
    WriteCurves(report, *curves);
    curves->flush();
    if (!*curves) {
      err << kPrefix << *options.curves << ": cannot write the file\n";
      status = 1;
    }
  }
  if (samples) {
    samples->flush();
    if (!*samples) {
      err << kPrefix << *options.samples << ": cannot write the file\n";
      status = 1;
    }
  }
  if (options.plot) {
    std::string error = "plots cannot be drawn here";
    if (!writePlot || !writePlot(PlotInput(report), *options.plot, error)) {
      err << kPrefix << error << '\n';
      status = 1;
    }
  }
  return status;
}

int CompareMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const PlotWriter& writePlot) {
  const auto parsed = ParseCompareOptions(args);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) {
    out << early->out;
    err << early->err;
    return early->status;
  }
  const CompareOptions& options = std::get<CompareOptions>(parsed);
  return RunCompare(options, in, out, err, isatty(STDERR_FILENO) == 1, writePlot);
}

}  // namespace cli
