#pragma once

// The values of the command-line options both programs take (the batch tool's and the window's
// `--compare`), read alike, with the reason for a bad one in the batch tool's words.

#include <string>
#include <vector>

#include "analysis/summary_function.h"
#include "comparison/model_from_colony.h"

namespace options {

// A bad argument, reported in one line before the usage.
struct BadArgument {
  std::string reason;
};

// A real parameter as the window's fields read it: decimal text with a point, finite and within
// the range of a double; greater than 0, or 0 or more when `zeroAllowed`. Throws BadArgument
// naming the option `--name`.
long double RealParameter(const std::string& name, const std::string& text, bool zeroAllowed);

// A whole number from `min` to `max` in plain digits (an optional '+'). Throws BadArgument naming
// the option `--name`.
long long WholeNumber(const std::string& name, const std::string& text, long long min,
                      long long max);

// The values of --G: a list separated by commas (a number with a decimal comma refused rather than
// read as a scan), each greater than 0, at most the most a scan may have.
std::vector<long double> GList(const std::string& text);

// --G A:B:K: K values (2 to the most a scan may have) spaced evenly on a log scale from A up to B.
std::vector<long double> GGrid(const std::string& text);

// The values of --G: `auto` (the fit looks for G), a grid A:B:K, or a list.
struct GValues {
  bool autoG = false;
  std::vector<long double> values;  // empty with autoG
};
GValues GValuesOf(const std::string& text);

// --radii: colony or model.
comparison::RadiiSource RadiiOf(const std::string& text);

// --level: strictly between 0 and 1 as the tests will use it (a level just below 1 may round to 1
// as a double).
double LevelOf(const std::string& text);
// --functions: summary functions by name (analysis::SummaryFunctionInfo::name, any case) with
// commas between them, G and L among them. Throws BadArgument naming the functions there are.
analysis::FunctionSet FunctionList(const std::string& text);
// The summary functions' names with commas between them: "G, L, pcf".
std::string FunctionNamesList();

}  // namespace options
