// The guard's memory between radio lines, one per radio engineer: the lines
// waiting to be said and those the driver heard, the guard's log, when parts
// of the race last changed, the memories that stop a call from being made
// twice, and the driver's switches, levels and language. Every guard step
// borrows it from the engineer; it has no lock of its own.
//
//   GuardState guard = guard_state_new(portuguese);
//   ... on a new session: guard = guard_state_reset(guard);
//   ... when the game takes time back: guard_state_clear_on_rewind(guard),
//       then guard_rewind(guard, now, back_s) (rewind.h);
//   ... every step: timeline << guard_log_take(guard);
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/guard/review/answer_retry.h"
#include "engine/guard/review/guard_log.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/guard/review/said_line.h"
#include "engine/guard/review/said_memory.h"
#include "engine/guard/text/derived_kept.h"
#include "engine/records/event_candidate.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// An event candidate waiting to become a queued line, and when it came.
struct WaitingCandidate {
  EventCandidate candidate;
  double added_at = 0;

  bool operator==(const WaitingCandidate&) const = default;
};

// A corner tip said, and how often.
struct CornerTipCount {
  std::string corner;
  std::string tip;  // the corner's fix line when the tip was said
  std::uint8_t kind = 0;
  std::uint32_t count = 0;

  bool operator==(const CornerTipCount&) const = default;
};

// A point of the lap the queue review records.
struct LapPoint {
  double distance_m = 0;   // into the lap
  std::int16_t lap = 0;    // the lap it was last counted on
  std::uint8_t count = 0;  // laps it was seen on, stops at 255

  bool operator==(const LapPoint&) const = default;
};

enum class PitLaneSeen : std::uint8_t { unknown, out, in };

// The order facts last seen together.
struct OrderSeen {
  std::optional<std::string> driver_ahead;
  std::optional<std::string> driver_behind;
  std::optional<std::string> class_place;

  bool operator==(const OrderSeen&) const = default;
};

// A text hash with a seed of its own, so that which names collide differs
// from one state to the next.
struct SeededTextHash {
  using is_transparent = void;
  std::uint64_t seed = 0;
  std::size_t operator()(std::string_view text) const;
};

// A famous corner's name to the number of sentences that have named it.
struct CornerNameIndex {
  using Counts = std::unordered_map<std::string, std::uint32_t, SeededTextHash, std::equal_to<>>;
  Counts counts;

  // The same names with the same counts, whatever the two seeds (the standard
  // comparison of two maps assumes one hash for both).
  bool operator==(const CornerNameIndex& other) const;
};

inline constexpr double kNeverChanged = -std::numeric_limits<double>::infinity();
inline constexpr std::size_t kPlayedMemoryMax = 24;

// All times are session seconds. Make one with guard_state_default or
// guard_state_new, which also seed the corner index's hash.
struct GuardState {
  // Optional times, all unset at first.
  std::optional<double> wait_since;       // since when lines have waited in the queue
  std::optional<double> last_said_at;     // a line was last recorded as said
  std::optional<double> rewind_at;        // the game last took time back
  std::optional<double> proactive_at;     // the last proactive server line was admitted
  std::optional<double> unasked_said_at;  // the last line neither urgent nor asked passed the check
  // When the last such line was made: a call of the same moment follows it
  // without the info lines' wait.
  std::optional<double> unasked_said_made_at;
  std::optional<double> knowledge_at;           // the last knowledge line was admitted
  std::optional<double> fight_hold_mark_at;     // a spotter call that may start a fight hold
  std::optional<double> side_call_since;        // since when a spotter side call has stood
  std::optional<double> fight_hold_since;       // start of the current fight hold
  std::optional<double> pit_lane_at;            // the car was last seen in the pit lane
  std::optional<double> place_changed_at;       // the class place last changed
  std::optional<double> lap_changed_at;         // the player's lap number last changed
  std::optional<double> quiet_until;            // the driver asked for quiet until then
  std::optional<double> faster_car_call_at;     // the last step that called a faster car
  std::optional<double> urgent_faster_call_at;  // the last step with an urgent "faster_" event
  std::optional<double> admitting_at;  // the server decision being admitted, only meanwhile

  // Lists and queues.
  // "order", "lap", "pit", "damage", "flag" that changed, each once; the
  // engineer takes them every tick.
  std::vector<std::string> changed_keys;
  std::vector<WaitingCandidate> waiting_candidates;  // candidates not yet queued lines
  std::vector<QueuedLine> queue;                     // in the order they were added
  std::deque<SaidLine> said;                         // the lines the driver heard, oldest first
  std::deque<double> said_times;                     // when lines passed the final check
  std::vector<std::string> candidate_keys_taken;     // from candidates the queue review took
  std::vector<std::string> knowledge_texts;  // knowledge lines admitted, for the knowledge guard
  std::vector<TimedText> proactive_keys;     // drivers named by proactive lines, with when
  std::string session_flag;                  // the flag of the last snapshot the queue review saw
  std::deque<TimedText> recent_gained;       // "position_gained" say texts, kept 30 s
  std::vector<RaceEvent> made_events;        // place events the queue review made; taken every step
  std::vector<GuardLogEntry> log;            // every decision; the engineer takes it every step
  std::vector<std::string> corner_name_memory;  // corners whose turn has been said
  CornerNameIndex corner_name_index;            // famous corners' mention counts
  std::vector<CornerTipCount> corner_tips;      // corner tips said
  std::vector<LapPoint> lap_points;             // points of the lap recorded
  std::deque<PlayedMemory> played_memory;       // one per checked line, at most kPlayedMemoryMax
  // The field's derived parts from the steps before, taken again while their
  // fact texts stay the same.
  DerivedKept derived_kept;

  // Optional texts and memories.
  std::optional<TimedText> close_behind;       // a car close behind, and since when
  std::optional<TimedText> alongside_behind;   // the car behind, a second record
  std::optional<std::string> stay_out_damage;  // damage signature when the driver said he stays out
  std::optional<TimedText> class_place_seen;   // the class place last seen, first seen when
  std::optional<std::string> finish_place_said;  // the finish place, said once the race is over
  std::optional<std::string> damage_seen;        // the `damage_t` fact last seen
  std::optional<std::string> caution_seen;       // the `caution` fact last seen
  std::optional<TimedText> repair_box_call;      // last unconditional repair box call, damage then
  std::optional<TimedText> time_left_said;   // the last time-left call, with `time_left_min` then
  std::optional<TimedText> place_heard;      // the last place the driver heard, as a number text
  std::optional<AnswerRetry> answer_retry;   // the answer guard's pending second ask
  std::optional<PitCallHeld> pit_call_held;  // the last box or stay-out call said
  std::optional<OrderSeen> order_seen;       // none: not yet looked
  std::optional<MoveCall> last_move_call;    // the last place-change line said

  // Settings, change times and flags.
  RadioLevels radio_levels = kRadioLevelsDefault;  // overall normal, no topic level
  // A server may answer the event candidates. Without one nothing ever does,
  // so they go to the backup rules at once instead of waiting 4 s, and those
  // rules also say the calls they would leave to a server.
  bool brain_answers = true;
  // When the order, the lap, the pit-lane state, the damage and the flag last
  // changed; claims read them as ends of their validity. Never 0 at first, so
  // no claim ends at an event that never happened.
  double order_changed_at = kNeverChanged;
  double lap_change_mark = kNeverChanged;
  double pit_changed_at = kNeverChanged;
  double damage_changed_at = kNeverChanged;
  double flag_changed_at = kNeverChanged;
  double last_review_at = 0;       // the queue review last ran
  std::int16_t player_lap = 0;     // the player's lap last seen
  bool portuguese = false;         // radio in Brazilian Portuguese, else English
  bool proactive_pending = false;  // the last proactive line admitted holds a finding
  bool crawling = false;           // the car crawls on track under green
  bool spotter_busy = false;       // a side call stands or a car is alongside
  bool disqualified_seen = false;  // a "disqualified" event; sticky
  bool race_over = false;          // a "checkered" event or the leader's flag; sticky
  bool finished = false;           // the player took his own chequered flag
  bool pit_rolling = false;        // in the pit lane above 5
  bool pit_stopped = false;        // in the pit lane at 5 or less
  bool finish_said = false;        // a finish or start-place line was said
  bool last_lap_said = false;      // a last-lap line was said
  RadioSwitches switches;
  bool driver_talking = false;   // the driver is on the radio
  bool lap_point_latch = false;  // a lap point is being recorded: one passage counts once
  PitLaneSeen pit_lane_seen = PitLaneSeen::unknown;

  bool operator==(const GuardState&) const = default;
};

// Empty lists, unset options, the change times at minus infinity, overall
// level normal with no topic level, the switches at their defaults, and the
// corner index freshly seeded.
GuardState guard_state_default();
GuardState guard_state_new(bool portuguese);

// Whether a radio language ("pt-BR", "en", ...) is Brazilian Portuguese: its
// text begins with "pt" in any letter case. Anything else is English.
bool guard_language_portuguese(std::string_view language);

// A fresh default keeping exactly the driver's language, levels and switches.
GuardState guard_state_reset(const GuardState& old);

// Forgets what a rewind makes untrue: the waiting candidates, the lap and
// place change times and the class place seen.
void guard_state_clear_on_rewind(GuardState& state);

// Appends one decision to the log.
void guard_log_push(GuardState& state, double t_s, std::string text, std::string reason);

// Logs a rewrite of a line on its way to the radio: the text before as the
// tag, the text after, and the fixed reason ("rewritten: ..."). Nothing is
// logged when the words stay the same, spacing and letter case aside.
void guard_log_rewrite(GuardState& state, double t_s, std::string_view before,
                       std::string_view after, std::string reason);

// The decisions logged since the last take, oldest first; the log is left
// empty.
std::vector<GuardLogEntry> guard_log_take(GuardState& state);

// The nine memories a spoken line changes, and putting them back.
SaidMemory guard_said_memory_snapshot(const GuardState& state);
void said_memory_restore(GuardState& state, const SaidMemory& memory);

// Adds a played-memory entry, dropping the oldest beyond kPlayedMemoryMax.
void guard_played_memory_push(GuardState& state, PlayedMemory memory);

// Every waiting "brain" line in queue order, filled from the facts, or as
// written when it cannot be filled: the lines still waiting, for the server.
std::vector<std::string> guard_queued_line_texts(const GuardState& state, const Facts& facts);

struct PlainQueuedText {
  std::string text;
  bool asked = false;
  Priority priority = Priority::info;

  bool operator==(const PlainQueuedText&) const = default;
};

// Every waiting line in queue order that has no clip, holds no "{gap_" and
// fills wholly from the facts: its filled text, whether it was asked and its
// priority. The whole facts are built only for a line the few cannot fill.
std::vector<PlainQueuedText> guard_queue_plain_texts_from(const GuardState& state,
                                                          const ReviewFactsSource& facts);
std::vector<PlainQueuedText> guard_queue_plain_texts(const GuardState& state, const Facts& facts);
// Whether guard_queue_plain_texts would read past the few facts.
bool guard_queue_plain_texts_read_all(const GuardState& state, const ReviewFactsSource& facts);

}  // namespace wendivalo::engine
