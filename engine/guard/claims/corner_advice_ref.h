// One sentence of a line that gives driving advice for exactly one corner:
// the corner, the fixes its finding holds and the fixes the sentence advises.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

struct CornerAdviceRef {
  std::string corner;                         // as the corner-fix list names it
  std::optional<std::vector<FixKind>> fixes;  // none for a corner only `corners` knows
  std::size_t sentence = 0;                   // from 0
  std::vector<FixKind> advised;               // never empty

  bool operator==(const CornerAdviceRef&) const = default;
};

}  // namespace wendivalo::engine
