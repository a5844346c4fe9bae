#pragma once

#include <cmath>
#include <cstdint>

#include "sampling/owned_list.h"

namespace sampling {

// A candidate position for a nest, metres from the plot centre (x right, y up).
struct TNestPlace {
  std::uint8_t index = 0;  // number within its run, modulo 256; nothing reads it
  double x = 0;
  double y = 0;
  TNestPlace* next = nullptr;
};

// A placed nest; its radius may be zero or negative and is kept as drawn.
struct TNest {
  std::uint8_t index = 0;  // number within its run, modulo 256; the first nest has 1
  double x = 0;
  double y = 0;
  double r = 0;
  TNest* next = nullptr;
};

// Called before each record of either list is made, when set; tests make it throw std::bad_alloc
// to stand for a heap that has run out. Unset in the program.
extern void (*BeforeRecordAllocation)();

using NestPlaceList = OwnedList<TNestPlace>;
using NestList = OwnedList<TNest>;

// Appends a place; only the low 8 bits of `index` are kept. On allocation failure the list is
// unchanged and std::bad_alloc passes to the caller.
void AddNestPlace(NestPlaceList& places, int index, double x, double y);

// Appends a nest; the first nest of a list always lies at (0, 0) with number 1, whatever the
// index and position passed.
void AddNest(NestList& nests, int index, double x, double y, double r);

// True when a circle at (x, y) with radius r overlaps `nest`: the radius sum strictly exceeds the
// centre distance, both in extended precision. `distance` receives the centre distance.
inline bool CirclesOverlap(const TNest& nest, double x, double y, double r, long double& distance) {
  // Finite doubles cannot overflow, divide by zero or go invalid in these extended steps, so no
  // flags are checked here.
  const long double dx = static_cast<long double>(nest.x) - x;
  const long double dy = static_cast<long double>(nest.y) - y;
  distance = std::sqrt(dx * dx + dy * dy);
  return static_cast<long double>(nest.r) + r > distance;
}

// True when a circle at (x, y) with radius r overlaps a nest of the list: the radius sum strictly
// exceeds the centre distance, both in extended precision. An empty list overlaps everything, so
// the first nest of a run never takes a place.
bool Overlaps(const NestList& nests, double x, double y, double r);

void ClearNests(NestList& nests);
void ClearNestPlaces(NestPlaceList& places);

}  // namespace sampling
