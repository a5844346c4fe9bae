#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sampling {

// A singly linked list of records in insertion order. The list owns its records; they are created
// by Emplace and released only by Clear, from the last to the first. `Record` must have a
// `Record* next` member.
//
// Records are carved from blocks of storage that the list keeps from one Clear to the next, so a
// run that fills the list again allocates nothing, and the records of a run lie next to one
// another in memory.
template <typename Record>
class OwnedList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = const Record*;
    using reference = const Record&;

    Iterator() = default;
    explicit Iterator(const Record* record) : record_(record) {}
    reference operator*() const { return *record_; }
    pointer operator->() const { return record_; }
    Iterator& operator++() {
      record_ = record_->next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const Record* record_ = nullptr;
  };

  OwnedList() : generation_(NewGeneration()) {}
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() {
    Clear();
    for (Record* block : blocks_) {
      std::allocator<Record>().deallocate(block, kBlockRecords);
    }
  }

  bool empty() const { return head_ == nullptr; }
  std::size_t size() const { return size_; }
  // Changes whenever the list is cleared, so that an index built over the records can tell that
  // they are gone; no two lists of the program share a generation, so a list made where another
  // was does not pass for it.
  std::uint64_t generation() const { return generation_; }
  const Record* tail() const { return tail_; }
  const Record* head() const { return head_; }
  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(); }

  // Makes a record from `arguments` and links it behind the last one; constant time. When storage
  // cannot be had (std::bad_alloc) or the record's construction throws, the list is unchanged.
  template <typename... Arguments>
  const Record& Emplace(Arguments&&... arguments) {
    if (size_ == blocks_.size() * kBlockRecords) {
      AddBlock();
    }
    Record* record =
        ::new (static_cast<void*>(blocks_[size_ / kBlockRecords] + size_ % kBlockRecords))
            Record{std::forward<Arguments>(arguments)...};
    record->next = nullptr;
    if (head_ == nullptr) {
      head_ = record;
    } else {
      tail_->next = record;
    }
    tail_ = record;
    ++size_;
    return *record;
  }

  // Releases every record, the last first. The storage stays with the list for the next records.
  void Clear() {
    // Records fill the blocks in insertion order, so the last record is at the highest slot.
    for (std::size_t slot = size_; slot-- > 0;) {
      std::destroy_at(blocks_[slot / kBlockRecords] + slot % kBlockRecords);
    }
    head_ = nullptr;
    tail_ = nullptr;
    size_ = 0;
    generation_ = NewGeneration();
  }

 private:
  // A block of 1024 records is a few tens of kilobytes: small enough for a list of a few records,
  // large enough that a list of ten thousand asks for storage a dozen times.
  static constexpr std::size_t kBlockRecords = 1024;

  static std::uint64_t NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  void AddBlock() {
    blocks_.reserve(blocks_.size() + 1);  // so that a failure below leaves no trace
    blocks_.push_back(std::allocator<Record>().allocate(kBlockRecords));
  }

  std::vector<Record*> blocks_;
  Record* head_ = nullptr;
  Record* tail_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t generation_;
};

}  // namespace sampling
