// Filters the line rules and the final line check put an optional result
// through: each gives the value back or gives nothing. And the box call the
// final check may still count as heard.
//
//   guard_option_unless_equal(rest, line_text)       -> none when nothing was cut
//   guard_recent_box_talk(state.pit_call_held, {now, start, signature, flat}, facts)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/said_memory.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The value unless it equals `other`.
std::optional<std::string> guard_option_unless_equal(std::optional<std::string> value,
                                                     std::string_view other);

// The check-in rest of a line waiting for the proactive cooldown, when it
// differs from the line's text and its claims grade below severity 3.
std::optional<std::string> guard_check_in_rest_if_light(std::optional<std::string> rest,
                                                        std::string_view line_text,
                                                        bool portuguese);

// The text while "pe.claim_kinds" is off; with it on the claim finder judges
// such words instead.
std::optional<std::string> guard_option_unless_claim_kinds(std::optional<std::string> value);

// The value when at least one of the two lists holds something.
template <class T, class A, class B>
std::optional<T> guard_option_if_lists(std::optional<T> value, std::span<const A> first,
                                       std::span<const B> second) {
  if (first.empty() && second.empty()) return std::nullopt;
  return value;
}

// What the box-call test compares the held call with.
struct BoxTalkNow {
  double now_s = 0;
  std::optional<double> start_s;  // a call before this does not count
  std::string_view damage;        // the damage signature now
  bool flat = false;              // asked for a flat tyre: the `tyre_flat` fact must be gone
};

// The held box or stay-out call when it is under 90 s old, not before the
// start time, made at the same damage signature and, when asked for a flat
// tyre, the facts no longer show one.
std::optional<PitCallHeld> guard_recent_box_talk(const std::optional<PitCallHeld>& held,
                                                 const BoxTalkNow& now, const Facts& facts);

}  // namespace wendivalo::engine
