#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace sampling {

// A singly linked list of individually allocated records in insertion order. The list owns its
// records; they are created by Append and released only by Clear, from the last to the first.
// `Record` must have a `Record* next` member.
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

  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { Clear(); }

  bool empty() const { return head_ == nullptr; }
  std::size_t size() const { return size_; }
  // Changes whenever the list is cleared, so that an index built over the records can tell that
  // they are gone.
  std::uint64_t generation() const { return generation_; }
  const Record* tail() const { return tail_; }
  const Record* head() const { return head_; }
  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(); }

  // Links `record` behind the last one; takes ownership. Constant time: the list keeps its tail.
  void Append(Record* record) {
    record->next = nullptr;
    if (head_ == nullptr) {
      head_ = record;
    } else {
      tail_->next = record;
    }
    tail_ = record;
    ++size_;
  }

  // Releases every record, the last first, in time linear in the length: the links are reversed
  // in place and the reversed list is then released from its head.
  void Clear() {
    Record* reversed = nullptr;
    while (head_ != nullptr) {
      Record* following = head_->next;
      head_->next = reversed;
      reversed = head_;
      head_ = following;
    }
    tail_ = nullptr;
    size_ = 0;
    ++generation_;
    while (reversed != nullptr) {
      Record* following = reversed->next;
      delete reversed;
      reversed = following;
    }
  }

 private:
  Record* head_ = nullptr;
  Record* tail_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace sampling
