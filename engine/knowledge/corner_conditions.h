// The catalogue entry `corner_conditions`: what a corner asks for in the
// present conditions (wet or damp, a cold or hot track, night, wind). It finds
// the condition notes of the current track that fit, joins each with what the
// last lap did at that corner (the "corner_fixes" fact) and answers at most four
// lines, news first, then the corners where time was lost, then the nearest.
//
// A line is news (may be said unasked) once per track, session kind, corner and
// condition: when its corner is just ahead on a clear lap and the note is
// verified or the last lap lost time there. The memory of what was news is per
// thread and never cleared, so a key is news for 20 s of session clock after
// its first check and then no more in this process.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/entry_context.h"
#include "engine/knowledge/condition_notes.h"
#include "engine/knowledge/track_library.h"

namespace wendivalo::engine {

// One line of the "corner_fixes" fact: the corner's first turn and the fix
// words its last lap earned ("brake_later", "throttle_sooner", ...).
struct CornerTurnFix {
  std::int64_t turn = 0;
  std::vector<std::string> fixes;

  bool operator==(const CornerTurnFix&) const = default;
};

// With the library in use and this run's condition notes.
std::vector<SkillNote> corner_conditions_entry(const EntryContext& context);

std::vector<SkillNote> corner_conditions_entry(const EntryContext& context,
                                                   const TrackLibrary& library,
                                                   std::span<const ConditionNote> notes);

// True when `now` lies within 20 s of the clock at which this thread first
// asked about `key` (that first ask included); the first clock is never moved.
bool corner_condition_memo_news(std::string_view key, double now);

// Lines split at line feeds (a carriage return before one dropped); per line,
// the second tab-separated field up to its first "-" read as the turn, the
// third split at "," as the fixes. Lines without a tab or a turn are skipped.
std::vector<CornerTurnFix> corner_fixes_parse(std::string_view text);

}  // namespace wendivalo::engine
