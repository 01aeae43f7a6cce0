// Corner advice the current findings do not back, sentence by sentence, with
// the advice the corner's finding does give.
//
//   corner_fixes "Harbour Hairpin\t1\tbrake_later"
//   claims_corner_advice_check("Harbour Hairpin: brake earlier, on your marker.", facts, false)
//     -> {{"Harbour Hairpin: brake earlier, on your marker.", "Harbour Hairpin: brake later."}}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct CornerAdviceFlag {
  std::string sentence;                  // as the sentence splitter cut it
  std::optional<std::string> corrected;  // what the finding says instead, if anything

  bool operator==(const CornerAdviceFlag&) const = default;
};

// One entry per flagged sentence, in order; empty when the text passes. A
// sentence is checked against the corner it names, else the corner of the
// sentence before it (or the worst corner for "{corner_loss}" and
// "{corner_delta}"); sentences about a rival are not checked.
std::vector<CornerAdviceFlag> claims_corner_advice_check(std::string_view text, const Facts& facts,
                                                         bool portuguese);

}  // namespace wendivalo::engine
