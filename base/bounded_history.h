// A history kept to its newest few elements, oldest first, in a vector sized
// once for them: unlike a std::deque, an empty one holds no memory, and
// pushing onto a full one allocates nothing.
//
//   std::vector<double> laps;
//   bounded_push(laps, 101.2, 5);   // the last 5 laps, oldest first
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace wendivalo::base {

template <class T>
void bounded_push(std::vector<T>& history, T value, std::size_t most) {
  if (history.capacity() < most + 1) history.reserve(most + 1);
  history.push_back(std::move(value));
  if (history.size() > most)
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(most));
}

}  // namespace wendivalo::base
