// Sweeps over the waiting lines: each takes the whole list and splits it
// into the lines that go and those that stay, both in queue order. A sweep
// never changes a line.
//
//   auto [going, staying] = queue_split_rewound(std::move(state.queue), cut_s);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct QueueSplit {
  std::vector<QueuedLine> going;
  std::vector<QueuedLine> staying;
};

// A line goes when it is not a must-say line, not an answer, and was made
// after `cut_s` (one made exactly then stays).
QueueSplit queue_split_rewound(std::vector<QueuedLine> lines, double cut_s);

// The brain lines a newer server decision may replace go: those that are not
// must-say lines, except, with `knowledge_guard`, those whose text is one of
// `knowledge_texts`.
QueueSplit queue_split_knowledge(std::vector<QueuedLine> lines, bool knowledge_guard,
                                 std::span<const std::string> knowledge_texts);

// A line whose flag differs from `flag` goes, unless both flags are pre-start
// flags, or it is a start line ("rule: in_car", "rule: session_start") made
// before the start while `start_lines_carry` holds, or its text is a
// knowledge text.
QueueSplit queue_split_phase_changed(std::vector<QueuedLine> lines, std::string_view flag,
                                     std::span<const std::string> knowledge_texts,
                                     bool start_lines_carry);

// Whether a session flag's word is one of the flags before the start.
bool session_flag_before_start(std::string_view flag);

// A line goes once `now_s` reaches its expiry, unless it is a must-say line
// while a side call stands.
QueueSplit queue_split_stale(std::vector<QueuedLine> lines, double now_s, bool side_call_stands);

// A position line whose place differs from the current place text (or there
// is none) goes when the heard place and the current place read as the same
// number: the driver already heard the place he holds again.
QueueSplit queue_split_place_came_back(std::vector<QueuedLine> lines,
                                       std::optional<std::string_view> current_text,
                                       std::optional<std::uint8_t> heard,
                                       std::optional<std::uint8_t> current);

// A position line goes when the place moved the other way from what it says
// (compared with the heard place, else its own); a "{last_lap}" line goes once
// more than 30 s passed since the lap changed.
QueueSplit queue_split_moved_on(std::vector<QueuedLine> lines,
                                std::optional<std::string_view> current_text,
                                std::optional<std::uint8_t> heard,
                                std::optional<std::uint8_t> current, bool lap_changed_over_30s);

// Every line that gains or loses a place goes.
QueueSplit queue_split_position_lines(std::vector<QueuedLine> lines);

// Lines saying a gap go, except answers and must-say lines.
QueueSplit queue_split_gap_lines(std::vector<QueuedLine> lines);

// Lines under the driver's radio levels go, judged on their text as it would
// be said; answers and lines without topics stay. The lines are unchanged.
// A line whose placeholders the few facts fill builds nothing.
QueueSplit queue_refill_and_check_from(std::vector<QueuedLine> lines,
                                       const ReviewFactsSource& facts, bool portuguese,
                                       const RadioLevels& levels);
QueueSplit queue_refill_and_check(std::vector<QueuedLine> lines, const Facts& facts,
                                  bool portuguese, const RadioLevels& levels);

struct CandidateSplit {
  std::vector<WaitingCandidate> going;
  std::vector<WaitingCandidate> staying;
};

// Knowledge candidates offered 60 s or more ago go.
CandidateSplit candidates_drop_old_knowledge(std::vector<WaitingCandidate> candidates,
                                             double now_s);

// How long a candidate waits for the server before the backup rules take it.
inline constexpr double kBrainAnswerS = 4;

// Candidates offered 4 s or more ago go, and the session's opening calls
// whatever their age, except, with `knowledge_guard`, knowledge candidates.
CandidateSplit candidates_drop_older_than_4s(std::vector<WaitingCandidate> candidates, double now_s,
                                             bool knowledge_guard);

}  // namespace wendivalo::engine
