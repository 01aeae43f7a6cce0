// One line the driver heard, as the guard keeps it in its said memory (oldest
// first): when it was said and what was said.
#pragma once

#include <string>

namespace wendivalo::engine {

struct SaidLine {
  double t_s = 0;  // session time it was said, seconds
  std::string text;

  bool operator==(const SaidLine&) const = default;
};

}  // namespace wendivalo::engine
