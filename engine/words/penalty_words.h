// Penalties and warnings on the radio. A penalty is said in two steps: the
// game's record becomes a short phrase in the radio language, which the
// lines below (and the digest's penalty fact) then quote.
//
//   words_penalty(false, "Time", 5, "Track Limits") -> "5-second time penalty for track limits"
//   words_penalty_line(false, "a penalty for blocking") -> "Penalty for blocking."
//   words_warning(false, "Track limits (cut)", 3)       -> "Warning for track limits, that's
//   three."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {

// A time penalty as the games word its kind: "Time" or "Time Penalty".
bool penalty_kind_is_time(std::string_view kind);

// The kind part from the exact kind text ("Time", "Time Penalty", "Stop/Go",
// "Drive Thru"; any other is "a penalty"), then " for {reason}" when the
// lower-cased reason text names a known reason. "under red" counts only with
// s1.before_green on.
std::string words_penalty(bool language_pt, std::string_view kind, double seconds,
                          std::string_view reason);

// The phrase as a sentence beginning with "Penalty" / "Punição".
std::string words_penalty_line(bool language_pt, std::string_view phrase);

// "You still owe ..." and the line for leaving the pits with it unserved; a
// general sentence when the phrase is unknown.
std::string words_penalty_owed(bool language_pt, std::optional<std::string_view> phrase);
std::string words_penalty_not_served(bool language_pt, std::optional<std::string_view> phrase);

// The unserved penalty turned into time added to ours.
std::string words_penalty_time_added(bool language_pt, double seconds);

// A warning with its reason when the reason text names a known one and, from
// the second warning on, the count so far (worded after s1.warning_said).
std::string words_warning(bool language_pt, std::string_view reason, std::uint8_t count);

}  // namespace wendivalo::engine
