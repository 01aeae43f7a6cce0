// A list that grows in fixed chunks, for long traces appended to at every
// step: growing never copies what the list holds (a doubling vector copies
// it whole, in one step), and a copy shares the full chunks, which never
// change again, and copies only the last, part-filled one. A copy handed to
// another thread therefore costs at most one chunk and stays as it was while
// the original grows or is cut.
//
//   ChunkedList<Row, 4096> rows;
//   rows.push_back(r);
//   ChunkedList<Row, 4096> taken = rows;  // shares all but the last chunk
//   rows.resize(n);                       // a shared chunk cut into is copied first
//   for (const Row& row : taken) write(row);
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace wendivalo::base {

template <class T, std::size_t kChunk>
class ChunkedList {
  static_assert(kChunk > 0);

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const T& operator*() const { return (*list_)[i_]; }
    const T* operator->() const { return &(*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    friend class ChunkedList;
    const_iterator(const ChunkedList* list, std::size_t i) : list_(list), i_(i) {}
    const ChunkedList* list_ = nullptr;
    std::size_t i_ = 0;
  };

  ChunkedList() = default;
  ChunkedList(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }
  explicit ChunkedList(const std::vector<T>& values) {
    for (const T& v : values) push_back(v);
  }
  ChunkedList(const ChunkedList& other) : chunks_(other.chunks_), count_(other.count_) {
    // The last chunk may still grow in `other`: this copy takes its own.
    if (!chunks_.empty() && chunks_.back()->size() < kChunk) {
      chunks_.back() = std::make_shared<Chunk>(copy_of(*chunks_.back()));
    }
  }
  ChunkedList& operator=(const ChunkedList& other) {
    if (this != &other) *this = ChunkedList(other);
    return *this;
  }
  ChunkedList(ChunkedList&& other) noexcept
      : chunks_(std::move(other.chunks_)), count_(std::exchange(other.count_, 0)) {
    other.chunks_.clear();
  }
  ChunkedList& operator=(ChunkedList&& other) noexcept {
    if (this == &other) return *this;
    chunks_ = std::move(other.chunks_);
    count_ = std::exchange(other.count_, 0);
    other.chunks_.clear();
    return *this;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // i < size().
  const T& operator[](std::size_t i) const { return (*chunks_[i / kChunk])[i % kChunk]; }
  // As std::vector's: std::out_of_range past the end.
  const T& at(std::size_t i) const {
    if (i >= count_) throw std::out_of_range("ChunkedList::at");
    return (*this)[i];
  }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[count_ - 1]; }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  void push_back(T value) {
    if (chunks_.empty() || chunks_.back()->size() == kChunk) {
      auto chunk = std::make_shared<Chunk>();
      chunk->reserve(kChunk);
      chunks_.push_back(std::move(chunk));
    }
    chunks_.back()->push_back(std::move(value));
    ++count_;
  }

  // Cuts to `count` elements, or adds default ones up to it.
  void resize(std::size_t count) {
    if (count >= count_) {
      while (count_ < count) push_back(T{});
      return;
    }
    chunks_.resize((count + kChunk - 1) / kChunk);
    count_ = count;
    const std::size_t in_last = count % kChunk;
    if (in_last == 0) return;
    std::shared_ptr<Chunk>& last = chunks_.back();
    // A full chunk may be shared with copies, which must not see the cut.
    if (last.use_count() > 1) {
      last = std::make_shared<Chunk>(copy_of(*last, in_last));
    } else {
      last->resize(in_last);
    }
  }

  void clear() {
    chunks_.clear();
    count_ = 0;
  }

  friend bool operator==(const ChunkedList& a, const ChunkedList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  using Chunk = std::vector<T>;

  static Chunk copy_of(const Chunk& chunk, std::size_t count = kChunk) {
    Chunk copy;
    copy.reserve(kChunk);
    const std::size_t n = count < chunk.size() ? count : chunk.size();
    copy.insert(copy.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    return copy;
  }

  // Every chunk but the last is full; a full chunk is never changed, only
  // replaced, so it may be shared between copies.
  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::size_t count_ = 0;
};

}  // namespace wendivalo::base
