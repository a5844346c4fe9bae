#include "analysis/erl_test.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

#include "analysis/erl_positions.h"

namespace analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ranks are kept doubled, so that an average rank of tied values is a whole number: in 16 bits
// while they fit (2 (K + 1) below 65536), which halves the bytes ranked and sorted, else in 32.
constexpr std::size_t kMostCurvesIn16Bits = 32766;

// Every curve's values, in one piece or two joined (the first `split` distances from `first`).
struct Rows {
  std::vector<const double*> first;
  std::vector<const double*> second;
  std::size_t split = 0;
  double At(std::size_t i, std::size_t k) const {
    return k < split ? first[i][k] : second[i][k - split];
  }
};

// Sorts column[j] (a curve's value, the curve) by value, from the order of the distance before:
// summary functions rise with r and their order changes little from one distance to the next,
// so an insertion sort mostly finds it done. Past `budget` moves it leaves the rest to std::sort.
void SortColumn(std::vector<std::pair<double, std::uint32_t>>& column, std::size_t budget) {
  std::size_t moves = 0;
  for (std::size_t j = 1; j < column.size(); ++j) {
    const std::pair<double, std::uint32_t> item = column[j];
    std::size_t i = j;
    while (i > 0 && column[i - 1].first > item.first) {
      column[i] = column[i - 1];
      --i;
    }
    column[i] = item;
    moves += j - i;
    if (moves > budget) {
      std::sort(column.begin(), column.end(),
                [](const auto& x, const auto& y) { return x.first < y.first; });
      return;
    }
  }
}

// The doubled extreme ranks of every curve at distances [from, to), into ranks[i * points + k].
template <typename TwiceRank>
void RankDistances(std::size_t curves, std::size_t points, const Rows& rows, std::size_t from,
                   std::size_t to, std::vector<TwiceRank>& ranks) {
  std::vector<std::pair<double, std::uint32_t>> column(curves);
  for (std::size_t i = 0; i < curves; ++i) {
    column[i].second = static_cast<std::uint32_t>(i);
  }
  const auto n = static_cast<std::uint64_t>(curves);
  // About what std::sort would cost: beyond it, the order is too new to mend.
  const std::size_t budget = curves * (2 + static_cast<std::size_t>(std::bit_width(curves)));
  for (std::size_t k = from; k < to; ++k) {
    // Each curve's value at this distance, in the order of the distance before.
    for (std::pair<double, std::uint32_t>& item : column) {
      item.first = rows.At(item.second, k);
    }
    SortColumn(column, k == from ? 0 : budget);
    for (std::size_t first = 0; first < curves;) {
      std::size_t last = first;
      while (last + 1 < curves && column[last + 1].first == column[first].first) {
        ++last;
      }
      // Positions first + 1 to last + 1 share their average: twice it is their sum of ends.
      const std::uint64_t below = static_cast<std::uint64_t>(first + last) + 2;
      const std::uint64_t above = 2 * (n + 1) - below;
      const auto extreme = static_cast<TwiceRank>(std::min(below, above));
      for (std::size_t j = first; j <= last; ++j) {
        ranks[column[j].second * points + k] = extreme;
      }
      first = last + 1;
    }
  }
}

bool FiniteOn(std::span<const double> values, std::size_t points) {
  return values.size() == points &&
         std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The rows of `curves` curves of `points` distances, the first `split` of them from `first`.
Rows RowsOf(std::size_t curves, std::size_t points, std::size_t split, const CurveAt& first,
            const CurveAt* second, double level) {
  if (!(level > 0 && level < 1)) {
    throw std::invalid_argument("the level must lie strictly between 0 and 1");
  }
  if (curves == 0 || points == 0) {
    throw std::invalid_argument("an extreme rank test needs the colony's curve");
  }
  if (curves > std::numeric_limits<std::uint32_t>::max() / 4) {
    throw std::invalid_argument("too many curves for an extreme rank test");
  }
  Rows rows;
  rows.split = split;
  rows.first.resize(curves);
  rows.second.resize(second != nullptr ? curves : 0);
  for (std::size_t i = 0; i < curves; ++i) {
    const std::span<const double> a = first(i);
    const std::span<const double> b = second != nullptr ? (*second)(i) : std::span<const double>();
    if (!FiniteOn(a, split) || !FiniteOn(b, points - split)) {
      throw std::invalid_argument("a curve of an extreme rank test is not finite on the grid");
    }
    rows.first[i] = a.data();
    if (second != nullptr) {
      rows.second[i] = b.data();
    }
  }
  return rows;
}

// Work shared out among up to `jobs` threads: work(from, to) over [0, count).
template <typename Work>
void Share(std::size_t count, int jobs, Work work) {
  const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)),
                                                      1, std::max<std::size_t>(count, 1));
  std::vector<std::exception_ptr> errors(threads);
  std::vector<std::thread> helpers;
  const auto part = [&](std::size_t t) {
    try {
      work(count * t / threads, count * (t + 1) / threads);
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  for (std::size_t t = 1; t < threads; ++t) {
    helpers.emplace_back(part, t);
  }
  part(0);
  for (std::thread& helper : helpers) {
    helper.join();
  }
  for (const std::exception_ptr& error : errors) {
    if (error) {
      std::rethrow_exception(error);
    }
  }
}

// Every curve's doubled extreme ranks, row i at [i * points, (i + 1) * points), sorted from the
// smallest as far as comparisons read them: curves mostly differ within their few most extreme
// ranks, so each row starts with only its kSortedFirst smallest sorted, and is sorted whole when
// a comparison reads past them.
template <typename TwiceRank>
class RankRows {
 public:
  static constexpr std::size_t kSortedFirst = 64;

  // `storage` holds the ranks; kept by the caller from one test to the next, its pages are not
  // made and cleared afresh for every comparison of a scan.
  RankRows(std::size_t curves, std::size_t points, const Rows& rows, int jobs,
           std::vector<TwiceRank>& storage)
      : points_(points), ranks_(storage), whole_(curves, 0) {
    ranks_.resize(curves * points);
    Share(points, jobs, [&](std::size_t from, std::size_t to) {
      RankDistances(curves, points, rows, from, to, ranks_);
    });
    Share(curves, jobs, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        TwiceRank* row = ranks_.data() + i * points_;
        if (points_ <= kSortedFirst) {
          std::sort(row, row + points_);
          whole_[i] = 1;
        } else {
          std::nth_element(row, row + kSortedFirst, row + points_);
          std::sort(row, row + kSortedFirst);
        }
      }
    });
  }

  std::size_t Points() const { return points_; }

  // Row i, sorted at least through its first `count` ranks.
  const TwiceRank* Row(std::size_t i, std::size_t count) {
    TwiceRank* row = ranks_.data() + i * points_;
    if (count > kSortedFirst && whole_[i] == 0) {
      std::sort(row + kSortedFirst, row + points_);
      whole_[i] = 1;
    }
    return row;
  }

 private:
  std::size_t points_;
  std::vector<TwiceRank>& ranks_;
  std::vector<char> whole_;  // per row: sorted whole
};

// A curve's sorted extreme ranks, in one piece or as two sorted pieces (a pattern's G and L)
// read as their merge: the joined curve's ranks are each function's own, as ranks are pointwise.
template <typename TwiceRank>
class SortedRows {
 public:
  using Ranked = RankRows<TwiceRank>;
  explicit SortedRows(Ranked& first, Ranked* second = nullptr) : first_(first), second_(second) {}

  // Whether curve a's sorted ranks come before curve b's lexicographically.
  bool Before(std::size_t a, std::size_t b) const {
    if (second_ == nullptr) {
      return Compare(One{first_, a}, One{first_, b}, first_.Points()) < 0;
    }
    return Compare(Merged{first_, *second_, a}, Merged{first_, *second_, b},
                   first_.Points() + second_->Points()) < 0;
  }

 private:
  // One row read from its start, sorted further as reading goes on.
  struct One {
    Ranked& rows;
    std::size_t curve;
    std::size_t read = 0;
    TwiceRank Next() {
      const TwiceRank value = rows.Row(curve, read + 1)[read];
      ++read;
      return value;
    }
  };
  // The merge of a curve's two rows, read one value at a time.
  struct Merged {
    Ranked& first;
    Ranked& second;
    std::size_t curve;
    std::size_t i = 0;
    std::size_t j = 0;
    TwiceRank Next() {
      const bool fromFirst =
          j == second.Points() ||
          (i != first.Points() && first.Row(curve, i + 1)[i] <= second.Row(curve, j + 1)[j]);
      if (fromFirst) {
        const TwiceRank value = first.Row(curve, i + 1)[i];
        ++i;
        return value;
      }
      const TwiceRank value = second.Row(curve, j + 1)[j];
      ++j;
      return value;
    }
  };

  template <typename Reader>
  static int Compare(Reader x, Reader y, std::size_t points) {
    for (std::size_t k = 0; k < points; ++k) {
      const TwiceRank u = x.Next();
      const TwiceRank v = y.Next();
      if (u != v) {
        return u < v ? -1 : 1;
      }
    }
    return 0;
  }

  Ranked& first_;
  Ranked* second_;
};

// Storage for the ranks of one function (0) and of a second joined to it (1), kept per thread.
template <typename TwiceRank>
std::vector<TwiceRank>& RankStorage(int which) {
  thread_local std::vector<TwiceRank> storage[2];
  return storage[which];
}

ErlTest Undecided(std::size_t curves, std::size_t points, std::size_t rankedBelow) {
  ErlTest test;
  test.used = curves - 1;
  test.rankedBelow = rankedBelow;
  test.lo.assign(points, kNaN);
  test.hi.assign(points, kNaN);
  test.p = test.measure = test.criticalMeasure = kNaN;
  if (curves == 1 && rankedBelow > 0) {
    test.p = static_cast<double>(1 / (static_cast<long double>(rankedBelow) + 1));
  }
  test.pLower = test.p;
  return test;
}

// The test from the curves' sorted ranks, with the envelope of their values `rows`.
template <typename TwiceRank>
ErlTest TestRanked(std::size_t curves, std::size_t points, const SortedRows<TwiceRank>& sorted,
                   const Rows& rows, std::size_t rankedBelow, double level) {
  ErlTest test = Undecided(curves, points, rankedBelow);
  if (curves == 1) {
    return test;
  }
  const auto before = [&](std::size_t a, std::size_t b) { return sorted.Before(a, b); };
  std::vector<std::size_t> order(curves);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), before);

  // Positions, twice over so that a tied run's average is whole: 1-based ends summed.
  std::vector<std::uint64_t> twicePosition(curves);
  for (std::size_t first = 0; first < curves;) {
    std::size_t last = first;
    while (last + 1 < curves && !before(order[first], order[last + 1])) {
      ++last;
    }
    for (std::size_t j = first; j <= last; ++j) {
      twicePosition[order[j]] = first + last + 2;
    }
    first = last + 1;
  }
  const ErlVerdict verdict = VerdictFromPositions(twicePosition, rankedBelow, level);
  test.p = test.pLower = verdict.p;
  test.measure = verdict.measure;
  test.criticalMeasure = verdict.criticalMeasure;
  const std::uint64_t critical = verdict.criticalTwice;
  std::fill(test.lo.begin(), test.lo.end(), std::numeric_limits<double>::infinity());
  std::fill(test.hi.begin(), test.hi.end(), -std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < curves; ++i) {
    if (twicePosition[i] < critical) {
      continue;
    }
    for (std::size_t k = 0; k < points; ++k) {
      const double value = rows.At(i, k);
      test.lo[k] = std::min(test.lo[k], value);
      test.hi[k] = std::max(test.hi[k], value);
    }
  }
  return test;
}

// One function's rows: the first piece of `rows` (second == false) or the second.
Rows PieceOf(const Rows& rows, bool second, std::size_t points) {
  Rows piece;
  piece.first = second ? rows.second : rows.first;
  piece.split = points;
  return piece;
}

// Runs `work` with a doubled rank type wide enough for `curves` curves: work(std::uint16_t{}) or
// work(std::uint32_t{}).
template <typename Work>
auto WithRankWidth(std::size_t curves, Work work) {
  return curves <= kMostCurvesIn16Bits ? work(std::uint16_t{}) : work(std::uint32_t{});
}

}  // namespace

ErlTest TestErl(std::size_t curves, std::size_t points, const CurveAt& curve,
                std::size_t rankedBelow, double level, int jobs) {
  const Rows rows = RowsOf(curves, points, points, curve, nullptr, level);
  if (curves == 1) {
    return Undecided(curves, points, rankedBelow);
  }
  return WithRankWidth(curves, [&](auto width) {
    using TwiceRank = decltype(width);
    RankRows<TwiceRank> ranks(curves, points, rows, jobs, RankStorage<TwiceRank>(0));
    return TestRanked(curves, points, SortedRows<TwiceRank>(ranks), rows, rankedBelow, level);
  });
}

ErlTest TestErlJoined(std::size_t curves, std::size_t pointsFirst, const CurveAt& first,
                      std::size_t pointsSecond, const CurveAt& second, std::size_t rankedBelow,
                      double level, int jobs) {
  return TestErlBoth(curves, pointsFirst, first, pointsSecond, second, rankedBelow, level, jobs)
      .joined;
}

ErlTests TestErlBoth(std::size_t curves, std::size_t pointsFirst, const CurveAt& first,
                     std::size_t pointsSecond, const CurveAt& second, std::size_t rankedBelow,
                     double level, int jobs) {
  const std::size_t points = pointsFirst + pointsSecond;
  const Rows rows = RowsOf(curves, points, pointsFirst, first, &second, level);
  if (curves == 1) {
    return {Undecided(curves, pointsFirst, rankedBelow),
            Undecided(curves, pointsSecond, rankedBelow), Undecided(curves, points, rankedBelow)};
  }
  const Rows rowsFirst = PieceOf(rows, false, pointsFirst);
  const Rows rowsSecond = PieceOf(rows, true, pointsSecond);
  return WithRankWidth(curves, [&](auto width) {
    using TwiceRank = decltype(width);
    using Sorted = SortedRows<TwiceRank>;
    RankRows<TwiceRank> ranksFirst(curves, pointsFirst, rowsFirst, jobs, RankStorage<TwiceRank>(0));
    RankRows<TwiceRank> ranksSecond(curves, pointsSecond, rowsSecond, jobs,
                                    RankStorage<TwiceRank>(1));
    ErlTests tests;
    tests.first =
        TestRanked(curves, pointsFirst, Sorted(ranksFirst), rowsFirst, rankedBelow, level);
    tests.second =
        TestRanked(curves, pointsSecond, Sorted(ranksSecond), rowsSecond, rankedBelow, level);
    tests.joined =
        TestRanked(curves, points, Sorted(ranksFirst, &ranksSecond), rows, rankedBelow, level);
    return tests;
  });
}

std::vector<int> OutsideEnvelope(std::span<const double> colony, const ErlTest& test) {
  std::vector<int> outside(colony.size(), 0);
  for (std::size_t k = 0; k < colony.size() && k < test.lo.size() && k < test.hi.size(); ++k) {
    if (colony[k] < test.lo[k]) {
      outside[k] = -1;
    } else if (colony[k] > test.hi[k]) {
      outside[k] = 1;
    }
  }
  return outside;
}

}  // namespace analysis
