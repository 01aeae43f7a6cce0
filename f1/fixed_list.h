// A list with a fixed capacity stored in place, so decoding a datagram never
// touches the heap. Holds `count` leading items of `items`; items past the
// count stay value-initialised.
//
//   FixedList<F1CarMotion, kMaxCarSlots> cars;
//   cars.push_back(motion);            // ignored once full
//   for (const F1CarMotion& car : cars) ...
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace wendivalo::f1 {

template <class T, std::size_t N>
struct FixedList {
  std::array<T, N> items{};
  std::size_t count = 0;

  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

  T* begin() { return items.data(); }
  T* end() { return items.data() + count; }
  const T* begin() const { return items.data(); }
  const T* end() const { return items.data() + count; }

  // Unchecked, like std::vector's; index must be below size().
  T& operator[](std::size_t i) { return items[i]; }
  const T& operator[](std::size_t i) const { return items[i]; }

  // False (and nothing stored) when the list is full.
  bool push_back(const T& value) {
    if (count >= N) return false;
    items[count++] = value;
    return true;
  }
  // Keeps the first n items (n at most the current size).
  void truncate(std::size_t n) { count = std::min(count, n); }

  // Only the held items take part.
  friend bool operator==(const FixedList& a, const FixedList& b) {
    return a.count == b.count && std::equal(a.begin(), a.end(), b.begin());
  }
};

}  // namespace wendivalo::f1
