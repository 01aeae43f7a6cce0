// Passes said on the radio held to the class order, and to the place gains
// the driver was actually told about.
//
//   rivals "Kai Halden", class_ahead "Kai Halden", a place gain called:
//   claims_class_pass_check("Good move, you got by Halden!", facts, false, true) -> "Good move!"
//   claims_class_pass_check("{driver_behind} passed", facts, false, true) -> "Passed
//   {driver_behind}" no place gain called: claims_class_pass_check("Passed Whitaker, great move",
//   facts, false, false) -> "Great move"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/said_memory.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// How long a place gain call backs a pass claim.
inline constexpr double kPassBackedForS = 30.0;

// Whether the last place-change call was a gain made at most 30 s before now.
bool claims_place_gain_called(const std::optional<MoveCall>& last_move_call, double now_s);

// Whether the lower-cased clause says the driver passed a car ("passed",
// "got him", "passou", "ultrapassou", "passamos" ...), not that a car got by
// him ("passed you", "te passou").
bool claims_says_driver_passed(std::string_view lower_clause, bool portuguese);

// The text rebuilt clause by clause: a clause that pairs a pass word with a
// car of the class (a placeholder or a rival's surname, case-sensitive, at
// word bounds) is kept, dropped or reworded by whether that car is ahead of
// us in class; a clause saying the driver passed somebody is dropped unless
// `place_gain_called`. Sentences come back capitalised and joined by single
// spaces. Nothing when the text claimed a pass and nothing of it is left.
std::optional<std::string> claims_class_pass_check(std::string_view text, const Facts& facts,
                                                   bool portuguese, bool place_gain_called);

// Whether the sentence says we passed a known driver (a lower-cased surname
// of `driver_surnames`, as a whole word) while the recent pass calls name
// known drivers but none of those named.
bool claims_pass_names_check(std::string_view sentence,
                             std::span<const std::string> recent_pass_calls,
                             std::span<const std::string> driver_surnames,
                             const PhraseBook& phrases);

}  // namespace wendivalo::engine
