// Any bytes as a colony file through the colony reader. The first byte, when there is one, picks
// whether a run is asked for (the batch tool's --run) and which.
//
// Whatever the bytes, the reader answers: a colony of 2 nests or more with finite coordinates and,
// when it has radii, finite radii of 0 or more; or an error with a one-line message at a line and
// a column inside the text (the line after the last, for a colony that is too short).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "sampling/colony_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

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
  const auto result = sampling::ReadColony(text, run);
  if (const auto* colony = std::get_if<sampling::Colony>(&result)) {
    if (colony->nests.size() < 2) {
      Fail("a colony of fewer than 2 nests");
    }
    for (const sampling::ColonyNest& nest : colony->nests) {
      if (!std::isfinite(nest.x) || !std::isfinite(nest.y) || !std::isfinite(nest.r)) {
        Fail("a value that is not finite");
      }
      if (colony->hasRadii ? !(nest.r >= 0) || std::signbit(nest.r) : nest.r != 0) {
        Fail("a negative radius, or a radius without a radius column");
      }
    }
    if (run && colony->run != run) {
      Fail("another run than the one asked for");
    }
    return 0;
  }
  const sampling::ColonyReadError& error = std::get<sampling::ColonyReadError>(result);
  if (error.what.empty() || error.what.find('\n') != std::string::npos) {
    Fail("an error message that is not one line");
  }
  if (error.line < 1 || error.column < 1 || error.line > LineCount(text) + 1) {
    Fail("an error outside the text");
  }
  return 0;
}
