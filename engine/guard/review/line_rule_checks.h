// Small questions the line rules ask of a server line, the facts and the
// guard state: a fight, the phase, the place, damage already said, the
// proactive cooldown, a near car named, a verdict the findings back, a
// subject the driver already heard. None of them writes the state.
//
//   guard_in_a_fight({{"gap_ahead", "0,8"}})                        -> true
//   guard_proactive_cooldown_active(now, state.radio_levels, *state.proactive_at)
//   guard_line_names_near_car("Let Rossi by", {{"let_by", "Ana Rossi"}}) -> true
#pragma once

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/said_line.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// `gap_ahead` or else `gap_behind` below 1.0 s (a decimal comma read as a
// point).
bool guard_in_a_fight(const Facts& facts);

// The race has started: the phase is exactly "green", "checkered" or
// "full_course_yellow".
bool guard_phase_after_start(std::string_view phase);

// A copy of the `class_place` fact, kept by a line that says the place.
std::optional<std::string> guard_class_place_fact(const Facts& facts);

// Some line said at `since_s` or later holds one of the phrases once
// lower-cased.
bool guard_said_lines_since_have_phrase(const std::deque<SaidLine>& said, double since_s,
                                        std::span<const std::string_view> phrases);

// The proactive cooldown still runs at `now_s` for a proactive line admitted
// at `proactive_at`: 90, 45, 30 or 20 s by overall level (only_important to
// more) while "ra.levels" is on, else 30 s. Exactly at the end it has run out.
bool guard_proactive_cooldown_active(double now_s, const RadioLevels& levels, double proactive_at);

// The line names, as a whole word, the surname (last word, 3 characters or
// more) of a car to let by, or of a car in `space_ahead` or `space_behind`
// while its `_s` fact reads below 5. Case is ignored.
bool guard_line_names_near_car(std::string_view line, const Facts& facts);

// While "s3.verdict_from_finding" is on: the line speaks of damage and a
// damage fact backs it, or of a penalty and a penalty fact backs it.
bool guard_verdict_from_finding(std::string_view line, const Facts& facts, const PhraseBook& book);

// What the already-said test reads: the said lines, the time now and the
// `damage_t` fact as a number.
struct SubjectSaidContext {
  const GuardState& state;
  double now_s = 0;
  std::optional<double> damage_at;
};

// The driver heard of the subject: a line said less than 120 s ago mentions
// it, or, for "damage" with a damage time, a line said at or after that time.
bool guard_subject_already_said(const SubjectSaidContext& context, std::string_view subject);

}  // namespace wendivalo::engine
