// How a line about to be said names corners, so the driver hears them the
// same way all session. With nr.corner_names a famous corner goes by name and
// by number in turn and every other corner by its number; without it the
// first mention of a corner in the session gets its turns after the name
// ("Moinho, a curva 8"). Sentences about fighting a rival keep their names.
//
//   announced {}, counts {}:
//   claims_corner_first_mentions("Brake later at Moinho.", facts, false, announced)
//     -> "Brake later at Moinho, turn 8."   announced {"Moinho"}
//   claims_corner_names_rewrite("Freia mais tarde no Moinho.", facts, true, counts, announced)
//     -> "Freia mais tarde na curva 8."
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Where a corner's name stands in a sentence: a byte offset and length.
struct CornerNameSpot {
  std::size_t position = 0;
  std::size_t length = 0;

  bool operator==(const CornerNameSpot&) const = default;
};

// Reads `corner_turns`, `corner_famous`, `drivers` and nr.name_alone; counts
// each famous corner's mentions and announces a famous corner whose turns it
// adds. Without `corner_turns` or `corner_famous` it is
// claims_corner_first_mentions.
std::string claims_corner_names_rewrite(std::string_view text, const Facts& facts, bool portuguese,
                                        CornerNameIndex& famous_mentions,
                                        std::vector<std::string>& announced);

// Adds the turns after the first name of each corner not yet announced, in
// sentences that are no fight and say no "turn" or "curva" word of their own.
std::string claims_corner_first_mentions(std::string_view text, const Facts& facts, bool portuguese,
                                         std::vector<std::string>& announced);

// The earliest occurrence of one of the name's match names (3 characters at
// least) at word bounds that opens with an upper-case letter or a digit, the
// longer one on a tie; nothing when lower-casing would change the sentence's
// length.
std::optional<CornerNameSpot> claims_find_corner_name(std::string_view sentence,
                                                      std::string_view name);

// The length of a mention of the corner's own turns that opens `after` (the
// text right after its name): ", curvas 18 e 19", " (turn 18)", " - turn 8".
std::optional<std::size_t> claims_turns_after_name(std::string_view after, std::string_view turns);

}  // namespace wendivalo::engine
