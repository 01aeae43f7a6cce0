// Whether a sentence that says a car went off or is pitting is still true of
// that car, and whether the car in a placeholder slot is still the car the
// line was made about. A line queued a few seconds ago may otherwise tell the
// driver that a car is in the pits when it has already left them.
//
//   facts {"driver_ahead": "Ana Souza", "pitting": "Ana Souza and Rui Lima"}:
//   claim_subject_still_true(t, "Souza is pitting.", {}, facts, false) -> none (still true)
//   facts {"driver_ahead": "Ana Souza"}:
//   claim_subject_still_true(t, "Souza is pitting.", {}, facts, false)
//       -> "the act is no longer true of that car"
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/guard/review/queued_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// `filled` is `template_text` with its placeholders filled from the facts;
// `slots` are the line's car slots with the cars they held when it was made.
// None when the sentence names no act, or when it may stay; else the reason
// "another car is in the slot it was about" or "the act is no longer true of
// that car".
std::optional<std::string_view> claim_subject_still_true(std::string_view template_text,
                                                         std::string_view filled,
                                                         std::span<const LineSubject> slots,
                                                         const Facts& facts, bool portuguese);

}  // namespace wendivalo::engine
