/*
 * Streams curves through a bounded heap per distance and side, so memory depends on points times
 * depth, not on how many curves arrive. Add offers each value to both heaps, Sort turns them into
 * ordered runs in place, and Low and High return views into that storage. Adding after Sort, or
 * reading before it, throws.
 */
#include "analysis/extreme_values.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace analysis {

namespace {

// Keeps the `depth` values handed to it that come first by `before` in heap[0, depth), `filled`
// of them so far, as a heap whose top (copied to `top`) is the innermost.
template <typename Before>
void Keep(double* heap, double& top, std::size_t depth, std::size_t filled, double value,
          Before before) {
  if (filled < depth) {
    heap[filled] = value;
    std::push_heap(heap, heap + filled + 1, before);
    top = heap[0];
  } else if (before(value, top)) {
    // The pop moves the innermost value to the last slot, where the new one replaces it: with
    // depth 2, smallest values {5, 3} and 4 arriving, 5 goes and the top becomes 4.
    std::pop_heap(heap, heap + depth, before);
    heap[depth - 1] = value;
    std::push_heap(heap, heap + depth, before);
    top = heap[0];
  }
}

}  // namespace

ExtremeValues::ExtremeValues(std::size_t points, std::size_t depth)
    : points_(points),
      depth_(depth),
      low_(points * depth),
      high_(points * depth),
      lowTop_(points),
      highTop_(points) {}

void ExtremeValues::Add(std::span<const double> curve) {
  if (sorted_) {
    throw std::logic_error("a curve was added to extreme values already sorted");
  }
  if (curve.size() != points_) {
    throw std::invalid_argument("a curve does not match the extreme values' distances");
  }
  // Without slots, Keep would index heap[depth - 1]; the curve is still counted.
  if (depth_ > 0) {
    for (std::size_t k = 0; k < points_; ++k) {
      Keep(low_.data() + k * depth_, lowTop_[k], depth_, curves_, curve[k], std::less<>());
      Keep(high_.data() + k * depth_, highTop_[k], depth_, curves_, curve[k], std::greater<>());
    }
  }
  // Raised only after the loop, since every distance's heaps share this fill count.
  ++curves_;
}

void ExtremeValues::Sort() {
  if (sorted_) {
    return;
  }
  // Slots past Kept() hold initial zeros, not data.
  const std::size_t kept = Kept();
  for (std::size_t k = 0; k < points_; ++k) {
    double* low = low_.data() + k * depth_;
    double* high = high_.data() + k * depth_;
    // Must use the comparator the heap was built with.
    std::sort_heap(low, low + kept, std::less<>());
    std::sort_heap(high, high + kept, std::greater<>());
  }
  sorted_ = true;
}

std::span<const double> ExtremeValues::Low(std::size_t k) const {
  if (!sorted_) {
    throw std::logic_error("extreme values were read before they were sorted");
  }
  return {low_.data() + k * depth_, Kept()};
}

std::span<const double> ExtremeValues::High(std::size_t k) const {
  if (!sorted_) {
    throw std::logic_error("extreme values were read before they were sorted");
  }
  return {high_.data() + k * depth_, Kept()};
}

}  // namespace analysis
