#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sampling/model_parameters.h"

namespace sampling {

// Why the model refuses every run with these parameters, and what would bring a run within reach.
struct Refusal {
  enum class Kind {
    NoNests,        // N is 0
    NoPlot,         // the plot's side, 3 x M x sqrt(N), is 0
    TooManyPlaces,  // lambda, the mean number of places, is beyond MaxMeanPlaceCount
  };
  Kind kind = Kind::TooManyPlaces;
  long double lambda = 0;
  double plotSide = 0;    // m
  double mostPlaces = 0;  // MaxMeanPlaceCount, the most the model can simulate
  // The largest values that would be accepted with the others as they are: G and M rounded down
  // to 5 significant digits (their text within the bound), N whole. M only when neither G nor N
  // would do.
  std::optional<long double> largestG;
  std::optional<std::string> largestGText;
  std::optional<std::int32_t> largestN;
  std::optional<long double> largestM;
  std::optional<std::string> largestMText;
};

// nullopt when runs are not refused, or when the set-up itself fails (the run then reports the
// failure).
std::optional<Refusal> RefusalOf(const ModelParameters& parameters);

// The refusal in words that say what would bring a run within reach (to follow "run K refused: ").
std::string RefusalText(const Refusal& refusal);

// RefusalOf in those words.
std::optional<std::string> RefusalReason(const ModelParameters& parameters);

}  // namespace sampling
