#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace analysis {

// The `depth` smallest and the `depth` largest of the values each distance is handed, one curve at
// a time, without keeping the curves: the order statistics of a pointwise envelope, and the tails
// in which a streamed extreme rank test ranks the curves (erl_stream.h). A value equal to the
// innermost one kept is not taken in: the multiset kept is the same whichever copy arrives first.
class ExtremeValues {
 public:
  ExtremeValues() = default;
  ExtremeValues(std::size_t points, std::size_t depth);

  // One value per distance. Throws std::invalid_argument when the curve does not have Points()
  // values, std::logic_error after Sort.
  void Add(std::span<const double> curve);
  // Orders each distance's values from the most extreme inwards; nothing can be added after it.
  void Sort();

  bool Sorted() const { return sorted_; }
  std::size_t Points() const { return points_; }
  std::size_t Depth() const { return depth_; }
  std::size_t Curves() const { return curves_; }  // handed over so far
  // Values kept per distance and side: Depth(), or every curve's when fewer were handed over.
  std::size_t Kept() const { return curves_ < depth_ ? curves_ : depth_; }
  // After Sort: distance k's smallest values in ascending order, its largest in descending order.
  std::span<const double> Low(std::size_t k) const;
  std::span<const double> High(std::size_t k) const;

 private:
  std::size_t points_ = 0;
  std::size_t depth_ = 0;
  std::size_t curves_ = 0;
  bool sorted_ = false;
  // Per distance, depth_ slots: until Sort a max-heap of the smallest values so far (low_) and a
  // min-heap of the largest (high_).
  std::vector<double> low_;
  std::vector<double> high_;
  // Each distance's heap top, side by side: most values are turned away by it, without a visit to
  // the heap, whose distances lie far apart in memory.
  std::vector<double> lowTop_;
  std::vector<double> highTop_;
};

}  // namespace analysis
