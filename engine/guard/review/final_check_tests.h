// Questions the final check asks of a line just before it is said: was this
// place or this time left just heard, does the line still say a number no
// fact backs, can its placeholders be filled.
//
//   guard_said_line_same_text(100, "3", TimedText{30, "3"})  -> true
//   guard_text_says_time_left(true, "10", "10 minutes to go") -> true
//   guard_text_number_check("Gap {gap_ahead}, 3 laps", facts)  -> true
#pragma once

#include <optional>
#include <string_view>

#include "engine/guard/review/said_memory.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The line's place text is the place heard less than 120 s ago.
bool guard_said_line_same_text(double now_s, std::optional<std::string_view> text,
                               const std::optional<TimedText>& place_heard);

// The time left was said less than 60 s ago and `time_left_min` still reads
// exactly as it did then.
bool guard_time_left_just_said(double now_s, const Facts& facts,
                               const std::optional<TimedText>& time_left_said);

// The text holds "{time_left_min}", or, with `literal_minutes`
// (s3.time_left_literal), says the given number of minutes in digits.
bool guard_text_says_time_left(bool literal_minutes, std::optional<std::string_view> time_left_min,
                               std::string_view text);

// With its placeholders and labels taken out and the lap times that a fact
// of their owner holds dropped, the text still says a number. The owner is
// read as grounding reads it (lap_time_owner): a lap time in a sentence that
// names no rival is the driver's.
bool guard_text_number_check(std::string_view text, const Facts& facts);
bool guard_text_number_check(std::string_view text, const DerivedFacts& derived);

// Some placeholder of the text cannot be filled from the facts.
bool guard_text_unfillable(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine
