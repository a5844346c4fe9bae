#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

enum class OutputFormat { Csv, Coord };

// The four parameters as a field would deliver them, and how to run and write the batch.
struct BatchOptions {
  long double M = 2.0L;
  long double sigma2 = 0.5L;
  long double N = 20.0L;
  long double G = 0.05L;
  std::optional<std::uint32_t> seed;
  int runs = 1;
  int jobs = 1;  // threads; the output does not depend on it
  OutputFormat format = OutputFormat::Csv;
  bool decimalComma = false;
  // Where to write the picture of the last run, and which layers are checked for it.
  std::optional<std::string> png;
  std::array<bool, 6> layers = {true, true, true, true, true, false};
};

// What to do instead of a batch: print help or the version (exit 0) or reject the arguments
// (exit 2). `out` goes to stdout, `err` to stderr.
struct EarlyExit {
  int status = 0;
  std::string out;
  std::string err;
};

std::variant<BatchOptions, EarlyExit> ParseBatchOptions(const std::vector<std::string>& args);

std::string Usage();

}  // namespace cli
