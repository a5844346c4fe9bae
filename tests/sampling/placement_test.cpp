/*
 * Checks the nearest-place search against a table of small layouts worked out by hand. Each case
 * builds its own place and nest lists, asks for one place and turns the returned pointer back into
 * a list position, so the choice between equally distant places is checked too.
 */
#include "sampling/placement.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace sampling {
namespace {

struct PlacementCase {
  const char* name;
  std::vector<std::pair<double, double>> places;
  std::vector<std::array<double, 3>> nests;  // x, y, r; the first goes to the centre anyway
  double plotSide;
  double r;
  int expected;  // position of the chosen place in the list, -1 for none
};

TEST(NearestFreePlace, ChoosesTheNearestFreePlaceEarliestAmongEquals) {
  // With a nest of radius 1 at the centre and r 0.5, a place must lie at least 1.5 out: 4, 2 and 3
  // all do, so position 1 wins. In the tie case all four places lie at distance 5.
  const PlacementCase cases[] = {
      {"no nests: every place overlaps, even one at the centre", {{0, 0}, {1, 1}}, {}, 10, 0.1, -1},
      {"nearest free place wins", {{4, 0}, {2, 0}, {3, 0}}, {{0, 0, 1}}, 10, 0.5, 1},
      {"ties go to the earlier place", {{5, 0}, {3, 4}, {0, -5}, {4, 3}}, {{0, 0, 1}}, 20, 1, 0},
      {"an occupied place is free again for radii adding to zero",
       {{0, 0}, {3, 0}},
       {{0, 0, 1}},
       10,
       -1,
       0},
      {"touching is free", {{2, 0}}, {{0, 0, 1}}, 10, 1, 0},
      {"overlapping every place", {{1, 0}, {0, 1}}, {{0, 0, 2}}, 10, 1, -1},
      {"no place strictly inside the start bound", {{0.5, 0}}, {{0, 0, 0}}, 0, 0, -1},
      {"negative plot side", {{0.5, 0}}, {{0, 0, 0}}, -3, 0, -1},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    NestPlaceList places;
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      AddNestPlace(places, static_cast<int>(i + 1), c.places[i].first, c.places[i].second);
    }
    NestList nests;
    for (const auto& [x, y, r] : c.nests) {
      AddNest(nests, 2, x, y, r);
    }
    const TNestPlace* chosen = NearestFreePlace(places, nests, c.plotSide, c.r);
    // Stays -1 when the search returns null, as no element has that address.
    int position = -1;
    int i = 0;
    for (const TNestPlace& place : places) {
      if (&place == chosen) {
        position = i;
      }
      ++i;
    }
    EXPECT_EQ(position, c.expected);
  }
}

}  // namespace
}  // namespace sampling
