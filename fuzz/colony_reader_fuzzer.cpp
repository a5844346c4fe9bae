// Any bytes as a colony file through the colony reader. The first byte, when there is one, picks
// whether a run is asked for (the batch tool's --run) and which.
//
// Whatever the bytes, the reader answers: a colony of 2 nests or more with coordinates and, when it
// has radii, radii of 0 or more (of any sign in the batch tool's own CSV), all within the bound
// that keeps their distances, squares and gaps finite, each nest on a line of its own inside the
// text, the lines rising; or an error with a one-line UTF-8 message at a line and a column inside
// the text (the line after the last, for a colony that is too short). Lines are counted over the
// bytes: a decoded text has no more lines than its bytes have line-end bytes.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/colony_problem_text.h"
#include "comparison/colony_reader.h"
#include "tests/utf8_check.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

using testing_support::IsUtf8;

std::size_t LineCount(std::string_view text) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<long long> run;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!text.empty()) {
    const unsigned char pick = static_cast<unsigned char>(text.front());
    if (pick < 8) {
      run = pick;
      text.remove_prefix(1);
    }
  }
  const auto result = comparison::ReadColony(text, run);
  if (const auto* colony = std::get_if<comparison::Colony>(&result)) {
    if (colony->nests.size() < 2) {
      Fail("a colony of fewer than 2 nests");
    }
    if (colony->modelOutput && !colony->hasRadii) {
      Fail("the batch tool's CSV without its radii");
    }
    const std::size_t lines = LineCount(text);
    std::size_t previousLine = 0;
    for (const comparison::ColonyNest& nest : colony->nests) {
      const double bound = comparison::kMaxColonyValue;
      if (!(std::fabs(nest.x) <= bound) || !(std::fabs(nest.y) <= bound) ||
          !(std::fabs(nest.r) <= bound)) {
        Fail("a value that is not finite or beyond the bound");
      }
      if (colony->hasRadii ? !colony->modelOutput && (!(nest.r >= 0) || std::signbit(nest.r))
                           : nest.r != 0) {
        Fail("a negative radius, or a radius without a radius column");
      }
      if (nest.line <= previousLine || nest.line > lines) {
        Fail("a nest's line outside the text or out of order");
      }
      previousLine = nest.line;
    }
    // Every group holds two nests or more, in rising lines, and no nest is in two groups.
    std::size_t grouped = 0;
    for (const comparison::DuplicateGroup& group : comparison::FindDuplicateNests(*colony)) {
      if (group.lines.size() < 2 || !std::is_sorted(group.lines.begin(), group.lines.end())) {
        Fail("a group of duplicate nests that is too small or out of order");
      }
      grouped += group.lines.size();
    }
    if (grouped > colony->nests.size()) {
      Fail("a nest in two groups of duplicates");
    }
    if (run && colony->run != run) {
      Fail("another run than the one asked for");
    }
    return 0;
  }
  const comparison::ColonyReadError& error = std::get<comparison::ColonyReadError>(result);
  const std::string what = cli::ColonyProblemText(error);
  if (error.text.find('\n') != std::string::npos || error.other.find('\n') != std::string::npos ||
      what.find('\n') != std::string::npos) {
    Fail("an error message that is not one line");
  }
  if (!IsUtf8(what)) {
    Fail("an error message that is not UTF-8");
  }
  if (error.line < 1 || error.column < 1 || error.line > LineCount(text) + 1) {
    Fail("an error outside the text");
  }
  return 0;
}
