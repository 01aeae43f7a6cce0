// The corner tips a text gives, each tied to the corner's finding as it reads
// now, so that a tip is not said again and again while its finding stays the
// same.
//
//   corner_fixes "Harbour Hairpin\t1\tbrake_later,exit"
//   claims_corner_tip_recheck("Brake later into turn 1.", facts)
//     -> {{"Harbour Hairpin", brake_later, "Harbour Hairpin\t1\tbrake_later,exit"}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/corner_references.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct CornerTip {
  std::string corner;  // the corner's name in the corner-fix list
  CornerFixKind kind = CornerFixKind::brake_later;
  std::string fix_line;  // its `corner_fixes` line now, whole; empty when it has none

  bool operator==(const CornerTip&) const = default;
};

// For each corner the text names, in the order found, one tip per fix the
// text gives, in the order read. Empty when the text gives no fix or names no
// corner of the list.
std::vector<CornerTip> claims_corner_tip_recheck(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine
