// The pit lane, the limiter and penalties, and the disqualification said
// outside the racing phases.
//
// Penalty facts come from three places: Le Mans Ultimate's results-stream
// penalty lines, the game's own per-car notices, and the player's penalty
// count. Each line and notice is handled once per detector.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/pit_penalty_watch.h"
#include "engine/events/race_event.h"
#include "engine/events/results_stream.h"
#include "engine/words/words_context.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// One call of the family, pushed by the detector as it comes.
struct PitPenaltyCall {
  std::string_view kind;
  Priority priority = Priority::info;
  std::string say;

  bool operator==(const PitPenaltyCall&) const = default;
};

// The calls of one step, in order: the pit request, the penalty calls, the
// pit-lane change, then the calls in the lane or on track before the entry.
// Without a limiter reading in the player's part the calls that need it are
// not made. `finished` is the player's own finish.
std::vector<PitPenaltyCall> pit_penalty_events(PitPenaltyWatch& watch, double t,
                                               const snapshot::GameSnapshot& snapshot,
                                               const snapshot::CarSnapshot& car,
                                               const snapshot::PlayerSnapshot& part,
                                               const WordsContext& words, bool finished);

// The items of the penalty lines not handled before, in line order; every
// line met is marked handled, whether it gives an item or not.
std::vector<PenaltyItem> penalty_notices_collect(const std::vector<std::string>& lines,
                                                 SeenLines& seen,
                                                 const snapshot::CarSnapshot& player);

// Appends the game's notices for the player's car whose ids were not handled
// before, marking them handled.
void penalty_notices_extend(std::vector<PenaltyItem>& items,
                            const std::vector<snapshot::F1PenaltyEvent>& notices,
                            const snapshot::CarSnapshot& player,
                            std::unordered_set<std::string>& seen);

PenaltyItem penalty_item_from_notice(const snapshot::F1PenaltyKind& notice);

// Runs the family for the player's car, when there is one.
void pit_penalty_race_events(EventDetector& detector, double t,
                             const snapshot::GameSnapshot& snapshot,
                             std::vector<RaceEvent>& events);

// With nr.dq_anywhere: each disqualification not yet handled, said once.
void disqualified_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine
