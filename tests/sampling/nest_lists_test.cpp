/*
 * Checks the linked lists of nests and nest places, the overlap test that walks the nests, and the
 * OwnedList template with its block storage. The tests build lists through AddNest, AddNestPlace
 * or Emplace and then read them back through head, tail, next and iteration. Two helpers make
 * hidden behaviour visible: one makes record allocations fail after a set number, the other logs
 * each record's destruction. Both rely on scope: the failure hook lasts as long as its object, and
 * the log must outlive the list that writes to it.
 */
#include "sampling/nest_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace sampling {
namespace {

// Radii 0 and -1 show that an empty list is answered before any radius is compared.
TEST(Overlaps, EmptyNestsOverlapEverything) {
  NestList nests;
  for (const double r : {1.0, 0.0, -1.0}) {
    EXPECT_TRUE(Overlaps(nests, 100.0, -3.0, r)) << r;
  }
}

TEST(Overlaps, RequiresTheRadiusSumToExceedTheDistance) {
  struct Case {
    double nestR, x, y, r;
    bool overlaps;
  };
  const Case cases[] = {
      {1, 2, 0, 1, false},       // touching circles do not overlap
      {1, 1.999, 0, 1, true},    //
      {-1, 0, 0, 1, false},      // radii adding up to zero never overlap
      {-1, 0, 0, 1.5, true},     //
      {0, 0, 0, 0, false},       // zero radii at the same centre
      {1, 0, 3, 2.5, true},      // vertical distance counts too
      {1, 3, 4, 4, false},       // distance 5, sum 5
      {1, 1, 0, 0x1p-60, true},  // the sum is not rounded to double, where it would equal 1
  };
  // The nest is the first in its list, so it lies at (0, 0) and x and y alone set the distance.
  // For the circle at (0, 3) the distance is 3 and the sum 1 + 2.5 = 3.5, hence an overlap.
  for (const Case& c : cases) {
    NestList nests;
    AddNest(nests, 1, 0, 0, c.nestR);
    EXPECT_EQ(Overlaps(nests, c.x, c.y, c.r), c.overlaps)
        << "nest r " << c.nestR << " circle (" << c.x << ", " << c.y << ") r " << c.r;
  }
}

TEST(Overlaps, LooksAtEveryNest) {
  NestList nests;
  AddNest(nests, 1, 0, 0, 1);
  AddNest(nests, 2, 10, 0, 1);
  // This circle is 11 from the first nest and 1 from the second, with a radius sum of 1.5 for
  // both, so only the second nest can give the answer. The circle at (5, 0) is 5 from each and
  // meets neither.
  EXPECT_TRUE(Overlaps(nests, 11, 0, 0.5));
  EXPECT_FALSE(Overlaps(nests, 5, 0, 0.5));
}

TEST(AddNest, FirstNestLiesAtTheCentreWithNumberOne) {
  NestList nests;
  // Both calls pass the same arguments, so any difference between the records comes from their
  // position: the first keeps only the radius, the second keeps everything.
  AddNest(nests, 7, 3.5, -2.0, 1.2);
  AddNest(nests, 7, 3.5, -2.0, 1.2);
  ASSERT_NE(nests.head(), nullptr);
  const TNest& first = *nests.head();
  EXPECT_EQ(first.index, 1);
  EXPECT_EQ(first.x, 0.0);
  EXPECT_EQ(first.y, 0.0);
  EXPECT_EQ(first.r, 1.2);
  ASSERT_NE(first.next, nullptr);
  const TNest& second = *first.next;
  EXPECT_EQ(second.index, 7);
  EXPECT_EQ(second.x, 3.5);
  EXPECT_EQ(second.y, -2.0);
  EXPECT_EQ(second.r, 1.2);
  EXPECT_EQ(second.next, nullptr);
}

TEST(NestPlaces, KeepInsertionOrderAndIndexModulo256) {
  NestPlaceList places;
  for (int i = 1; i <= 300; ++i) {
    AddNestPlace(places, i, i * 0.5, -i * 0.25);
  }
  int i = 0;
  for (const TNestPlace& place : places) {
    ++i;
    EXPECT_EQ(place.x, i * 0.5);
    EXPECT_EQ(place.y, -i * 0.25);
    // The index wraps while the coordinates follow the full count: place 256 has index 0 and place
    // 300 has index 44. Multiples of 0.5 and 0.25 are exact in binary, so the coordinates can be
    // compared for equality.
    EXPECT_EQ(place.index, i % 256);
  }
  EXPECT_EQ(i, 300);
}

TEST(Clear, EmptiesTheListAndCanBeRepeated) {
  NestPlaceList places;
  NestList nests;
  AddNestPlace(places, 1, 1, 1);
  AddNest(nests, 1, 0, 0, 1);
  // The second round clears lists that are already empty.
  for (int round = 0; round < 2; ++round) {
    ClearNestPlaces(places);
    ClearNests(nests);
    EXPECT_TRUE(places.empty());
    EXPECT_TRUE(nests.empty());
    EXPECT_EQ(places.begin(), places.end());
  }
  AddNest(nests, 5, 2, 2, 1);
  EXPECT_EQ(nests.head()->index, 1) << "a cleared list starts again with the centre nest";
}

// Fails the allocation of the record after `allowed` more.
class FailingAllocations {
 public:
  // The count is static because the hook captures nothing. With 2 allowed, the calls see 2 and 1
  // and pass, then 0 and below and throw, so failures go on until the destructor removes the hook.
  // Objects of this class share the count and the hook, so only one may exist at a time.
  explicit FailingAllocations(int allowed) {
    remaining_ = allowed;
    BeforeRecordAllocation = [] {
      if (remaining_-- <= 0) {
        throw std::bad_alloc();
      }
    };
  }
  ~FailingAllocations() { BeforeRecordAllocation = nullptr; }

 private:
  static inline int remaining_ = 0;
};

TEST(Append, AFailedAllocationLeavesTheListAsItWas) {
  NestPlaceList places;
  NestList nests;
  {
    // Both list types draw on the same allowance: one place and one nest use it up, and the next
    // append to either list throws.
    FailingAllocations failing(2);
    AddNestPlace(places, 1, 1.0, 2.0);
    AddNest(nests, 1, 0, 0, 1.5);
    EXPECT_THROW(AddNestPlace(places, 2, 3.0, 4.0), std::bad_alloc);
    EXPECT_THROW(AddNest(nests, 2, 3.0, 4.0, 1.0), std::bad_alloc);
  }
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places.tail(), places.head());
  EXPECT_EQ(places.head()->x, 1.0);
  EXPECT_EQ(places.head()->next, nullptr);
  ASSERT_EQ(nests.size(), 1u);
  EXPECT_EQ(nests.head()->next, nullptr);
  // The hook went with the block above, so this append can allocate again.
  AddNestPlace(places, 2, 3.0, 4.0);
  EXPECT_EQ(places.head()->next->y, 4.0) << "appending works again afterwards";
}

// Records report their release so that the order can be checked.
struct LoggedRecord {
  int id = 0;
  std::vector<int>* released = nullptr;
  LoggedRecord* next = nullptr;
  // The destructor uses the pointer unchecked, so every record needs a log that is still alive
  // when it is destroyed. The tests declare the vector before the list, which is therefore
  // destroyed first.
  ~LoggedRecord() { released->push_back(id); }
};

TEST(OwnedList, ReleasesFromTheLastRecordToTheFirst) {
  std::vector<int> released;
  {
    OwnedList<LoggedRecord> list;
    for (int id = 1; id <= 4; ++id) {
      list.Emplace(id, &released, nullptr);
    }
    list.Clear();
    EXPECT_EQ(released, (std::vector<int>{4, 3, 2, 1}));
    list.Emplace(9, &released, nullptr);
    EXPECT_EQ(list.head()->id, 9);
  }
  EXPECT_EQ(released.back(), 9) << "the list releases what it holds when it goes";
}

// Records are made in blocks: the order, the addresses of records already made and the release
// order must hold across block boundaries, and a list filled again after Clear starts afresh.
TEST(OwnedList, HoldsOrderAndAddressesAcrossBlocksAndAfterClear) {
  std::vector<int> released;
  OwnedList<LoggedRecord> list;
  for (int round = 0; round < 2; ++round) {
    const int count = round == 0 ? 2500 : 1100;
    std::vector<const LoggedRecord*> made;
    for (int id = 1; id <= count; ++id) {
      made.push_back(&list.Emplace(id, &released, nullptr));
    }
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    std::size_t position = 0;
    for (const LoggedRecord& record : list) {
      ASSERT_EQ(&record, made[position]) << "record " << position;
      // The position is raised here, after its use as an index above, because ids start at 1 and
      // positions at 0.
      ASSERT_EQ(record.id, static_cast<int>(++position));
    }
    EXPECT_EQ(list.tail(), made.back());
    // The log still holds the 2500 ids of the first round when the second begins, and must be
    // emptied for the positions below to match.
    released.clear();
    list.Clear();
    ASSERT_EQ(released.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(released[i], count - i);
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.head(), nullptr);
  }
}

TEST(OwnedList, EveryListAndEveryClearHasAGenerationOfItsOwn) {
  std::vector<std::uint64_t> generations;
  for (int i = 0; i < 3; ++i) {
    NestPlaceList places;  // made where the one before was
    generations.push_back(places.generation());
    places.Clear();
    generations.push_back(places.generation());
  }
  // Sorting brings equal values together, as adjacent_find compares only neighbours; reaching the
  // end means that all six generations differ.
  std::sort(generations.begin(), generations.end());
  EXPECT_EQ(std::adjacent_find(generations.begin(), generations.end()), generations.end());
}

}  // namespace
}  // namespace sampling
