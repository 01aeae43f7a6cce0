// One corner's fix for the engineer's notebook, in words.
//
//   corner_fix_text({"Hairpin", "11", {brake_later, more_speed}, false})
//     -> "Hairpin (turn 11): brake later, or carry more speed in"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

// What the car notes say of one corner: the tips in their order, or that the
// car spun there.
struct CornerFixNote {
  std::string name;
  std::string turn_label;  // empty when the corner has none
  std::vector<FixKind> tips;
  bool spun = false;

  bool operator==(const CornerFixNote&) const = default;
};

// The words of one fix: "brake later", "work on the exit" ...
std::string_view fix_kind_words(FixKind kind);

// "<name> (turn <label>): <tip>, or <tip>"; a spin gets its own advice and the
// tips are not said.
std::string corner_fix_text(const CornerFixNote& fix);

}  // namespace wendivalo::engine
