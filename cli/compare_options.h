#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/summary_function.h"
#include "cli/batch_options.h"
#include "comparison/colony_reader.h"
#include "comparison/fit.h"
#include "comparison/model_from_colony.h"
#include "sampling/run_stream.h"

namespace cli {

enum class ReportFormat { Text, Csv };

// What `nestsampler-cli compare` was asked to do.
struct CompareOptions {
  std::string colony;                 // a file name, or "-" for stdin
  std::vector<long double> G;         // one comparison per value, in the order given
  bool autoG = false;                 // --G auto: G is empty, the values come from the colony
  std::optional<long double> M;       // from the colony's radii when missing
  std::optional<long double> sigma2;  // likewise
  // --radii colony|model; nullopt: the colony's own radii when it has radii, else the model's.
  std::optional<comparison::RadiiSource> radii;
  int runs = 999;  // simulations per G
  // --runs-max: up to this many where the headline's verdict is not settled with `runs`.
  std::optional<int> runsMax;
  std::optional<std::uint32_t> seed;
  int jobs = sampling::DefaultJobs();  // threads; the output does not depend on them
  std::optional<double>
      rmax;  // every function's largest distance; each its own default when missing
  analysis::FunctionSet functions = analysis::kDefaultFunctions;  // --functions
  double level = 0.95;
  ReportFormat format = ReportFormat::Text;
  bool decimalComma = false;  // CSV outputs with semicolons and decimal commas
  bool methods = false;       // the text report ends with a methods paragraph for a paper
  std::optional<std::string> curves;
  std::optional<std::string> plot;
  std::optional<std::string> samples;
  comparison::FitTest fit = comparison::kHeadlineTest;  // the test the fit of G follows
  std::optional<std::string> fitCsv;                    // the fit's table as CSV
  std::optional<std::string> xlsx;                      // the tables as a workbook
  std::optional<long long> run;                // which run of the batch tool's CSV is the colony
  std::optional<comparison::RowFilter> where;  // --where COLUMN=VALUE: the rows of the colony
};

// Reads the arguments after the word `compare`. Help exits 0 with the text on stdout; bad
// arguments exit 2 with one line and the usage on stderr.
std::variant<CompareOptions, EarlyExit> ParseCompareOptions(const std::vector<std::string>& args);

std::string CompareUsage();

// The test's name as --fit takes it: L-dclf, L-mad, G-dclf, G-mad, clark-evans, mean-nn.
std::string FitTestOption(comparison::FitTest test);

}  // namespace cli
