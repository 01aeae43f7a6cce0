// A first-in first-out queue over one growing buffer, for histories trimmed
// at the front on every tick: once the buffer has grown to the history's
// size, pushing and dropping allocate nothing (std::deque frees and takes a
// block every few elements).
//
//   RingQueue<Sample> trace;
//   trace.push_back(s);
//   while (trace.front().t < cut) trace.pop_front();
//   for (std::size_t i = 0; i < trace.size(); ++i) use(trace[i]);  // oldest first
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace wendivalo::base {

template <class T>
class RingQueue {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::size_t capacity() const { return slots_.capacity(); }

  // i counts from the oldest element; i < size().
  T& operator[](std::size_t i) { return slots_[slot(i)]; }
  const T& operator[](std::size_t i) const { return slots_[slot(i)]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[count_ - 1]; }
  const T& back() const { return (*this)[count_ - 1]; }

  void push_back(T value) {
    if (count_ < slots_.size()) {
      slots_[slot(count_)] = std::move(value);
    } else {
      // Full: append while the buffer has room, the oldest element moved to
      // its front first; a growth touches only the elements it moves.
      if (slots_.size() == slots_.capacity()) {
        regrow(slots_.empty() ? 16 : slots_.size() * 2);
      } else if (head_ != 0) {
        std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_),
                    slots_.end());
        head_ = 0;
      }
      slots_.push_back(std::move(value));
    }
    ++count_;
  }

  // Room for `n` elements without a further growth.
  void reserve(std::size_t n) {
    if (n > slots_.capacity()) regrow(n);
  }

  // The queue must not be empty.
  void pop_front() {
    slots_[head_] = T{};
    head_ = head_ + 1 == slots_.size() ? 0 : head_ + 1;
    --count_;
  }

  // Equal when the elements are, oldest first; the buffers may differ.
  friend bool operator==(const RingQueue& a, const RingQueue& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  // Keeps the buffer, so refilling allocates nothing.
  void clear() {
    while (count_ > 0) pop_front();
    head_ = 0;
  }

 private:
  std::size_t slot(std::size_t i) const {
    const std::size_t s = head_ + i;
    return s >= slots_.size() ? s - slots_.size() : s;
  }

  // The elements moved, oldest first, to the front of a buffer of room `n`.
  void regrow(std::size_t n) {
    std::vector<T> bigger;
    bigger.reserve(n);
    for (std::size_t i = 0; i < count_; ++i) bigger.push_back(std::move(slots_[slot(i)]));
    slots_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace wendivalo::base
