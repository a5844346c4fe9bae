#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/erl_test.h"
#include "analysis/extreme_values.h"

namespace analysis {

// The extreme rank length test (erl_test.h) of curves handed over twice, one at a time, for when
// they are too many to keep. Of the curves' values it keeps only each distance's most extreme
// ones: as many as the pointwise envelope keeps, or what a budget allows beyond that.
//
// First pass: each distance's `depth` smallest and largest simulated values (ExtremeValues, shared
// with the pointwise envelope). Second pass: which curve holds each of them (TailOwners). That
// fixes the exact extreme rank of every value in a tail, the colony's among them, and a depth D
// such that every rank up to D is one of those: each curve's ranks up to D are known exactly, the
// others only to lie beyond D. A run of equal values cut short by the tail (G's zeros at small
// distances) is known to rank at least as deep as its first value plus half its length, and
// holds D below that. Curves are ordered by their known ranks, from the smallest, a curve whose
// known ranks run out counting as having a rank beyond D there. That order is the exact order
// wherever it tells two curves apart; curves whose known ranks are the same and run out alike
// cannot be told apart and share their average position, as curves that tie do. So a tie of this
// kind only ever counts a curve as at least as extreme as the colony where the exact order might
// not: the p-value is never below the exact one, and is exact when no other curve shares the
// colony's known ranks (or the colony's ranks are all known). Likewise the curves left out of the
// envelope are those of the exact test, or fewer, and the envelope is the exact one, or wider.
// The envelope's value at a distance is the first value in the tail whose curve is not left out;
// should the tail hold none, its innermost value stands in, and the envelope is marked inexact.

// The second pass's record of one function's tails: which curve holds each value kept.
class TailOwners {
 public:
  // `tails`: sorted, of the curves to come; it must outlive the record.
  explicit TailOwners(const ExtremeValues& tails);

  // Where a curve's values fall in the tails. Finding them is the bulk of the record's work and
  // only reads it: callers with many curves at hand may locate them on several threads, while
  // Add takes others.
  struct Places {
    std::vector<std::uint64_t> found;  // see Locate in the .cpp
  };
  // Throws std::invalid_argument when the curve does not match the tails.
  Places Locate(std::span<const double> curve) const;
  // Curve `id` (below 2^31, each curve its own) with the values it had in the first pass, located
  // by Locate. Throws std::invalid_argument when the id is too large, std::logic_error when a value
  // inside a tail was not kept there or comes too often (not the first pass's curve).
  void Add(std::uint32_t id, const Places& places);
  void Add(std::uint32_t id, std::span<const double> curve) { Add(id, Locate(curve)); }

  const ExtremeValues& Tails() const { return *tails_; }
  // Distance k's kept values' curves, in the order of Tails().Low(k) and High(k).
  std::span<const std::uint32_t> LowOwners(std::size_t k) const;
  std::span<const std::uint32_t> HighOwners(std::size_t k) const;
  // Values equal to the innermost one kept that found no place in the tail: the group of values
  // it belongs to goes on past the tail, its curves unknown.
  std::uint32_t LowBeyond(std::size_t k) const { return lowBeyond_[k]; }
  std::uint32_t HighBeyond(std::size_t k) const { return highBeyond_[k]; }
  // Throws std::logic_error unless every kept value's curve came.
  void Check() const;

 private:
  const ExtremeValues* tails_;
  // Fixed from the tails.
  std::vector<double> lowInner_;  // each distance's innermost kept values, side by side
  std::vector<double> highInner_;
  std::vector<std::uint32_t> lowInnerFirst_;  // the first slot of their runs
  std::vector<std::uint32_t> highInnerFirst_;
  // Filled by Add.
  std::vector<std::uint32_t> low_;  // per distance Kept() curves; see Add in the .cpp
  std::vector<std::uint32_t> high_;
  std::vector<std::uint32_t> lowBeyond_;
  std::vector<std::uint32_t> highBeyond_;
};

// One function's part of a streamed test: its record and the colony's curve on its distances.
struct ErlTailPart {
  const TailOwners* owners;
  std::span<const double> colony;
};

// The test of the colony's curve, its parts joined (their distances one after another), among the
// curves whose id `inTest` marks, at `level`; `rankedBelow` as in TestErl. Each part's tails must
// hold every such curve (and may hold others, which are passed over). The flags of the result say
// which numbers are exact (ErlTest). Throws std::invalid_argument unless 0 < level < 1, the
// parts' colony curves match their distances with finite values and the tails hold the curves,
// std::logic_error when a record misses a curve.
ErlTest TestErlFromTails(std::span<const ErlTailPart> parts, std::span<const char> inTest,
                         std::size_t rankedBelow, double level);

// The tails' depth for up to `simulations` curves of `points` distances in all at `level`: as
// deep as `budget` bytes of tails and their records hold, at least the pointwise envelope's
// rank, and at least so deep that the two tails of a distance hold more than (1 - level)
// (simulations + 1) values. With the curves' values distinct at some distance, more curves than
// that have a rank known exactly: a colony with none ranks after them all, its p-value above
// 1 - level, so the verdict is exact even when the p-value is a bound. At most `simulations`.
std::size_t ErlTailDepth(std::size_t simulations, std::size_t points, double level,
                         std::size_t budget);

}  // namespace analysis
