/*
 * Turns successive snapshots of one watched car into radio events by comparing its lap count and
 * pit state with those stored in the digest at the last sighting. Changing the car sets the pit
 * state to unknown, so the next sighting only stores. Later sightings store first and then choose
 * at most one event, with pit entry tested ahead of a finished lap.
 */
#include "engine/moments/watched_car.h"

#include <utility>

#include "engine/digest/digest_state.h"
#include "engine/digest/rivals_around.h"
#include "engine/verdicts/format_min_sec.h"
#include "engine/words/position_words.h"

namespace wendivalo::engine {
namespace {

const snapshot::CarSnapshot* watched_in(const snapshot::GameSnapshot& snapshot,
                                        const std::string& driver) {
  for (const snapshot::CarSnapshot& car : snapshot.cars)
    if (!car.is_player && car.driver == driver) return &car;
  return nullptr;
}

RaceEvent watched_event(double now_s, std::string kind, std::string say) {
  return RaceEvent{now_s, std::move(kind), Priority::engineer, std::move(say), std::nullopt};
}

}  // namespace

void digest_set_watched_car(DigestState& digest, std::optional<std::string> driver) {
  digest.watched_car = std::move(driver);
  digest.watched_state.pit = WatchedPit::unknown;
}

std::vector<RaceEvent> digest_watched_car(DigestState& digest, double now_s,
                                          const snapshot::GameSnapshot& snapshot, bool portuguese) {
  if (!digest.watched_car) return {};
  const std::string& name = *digest.watched_car;
  // An absent car leaves the stored state alone: last seen on lap 5 and back on track on lap 8, it
  // gives one lap event, not three.
  const snapshot::CarSnapshot* car = watched_in(snapshot, name);
  if (car == nullptr) return {};

  const WatchedState before = digest.watched_state;
  // Stored before an event is chosen, so a pit entry outside green or a lap counted in the pits is
  // not announced later.
  digest.watched_state = WatchedState{car->laps, car->in_pits ? WatchedPit::in : WatchedPit::out};
  if (before.pit == WatchedPit::unknown) return {};

  if (before.pit == WatchedPit::out && car->in_pits &&
      snapshot.session.phase == snapshot::SessionPhase::green) {
    return {watched_event(now_s, "watched_pit", words_car_pitting(portuguese, name))};
  }
  if (before.lap < car->laps && !car->in_pits && car->last_lap_s) {
    std::optional<GapNote> gap;
    for (const RivalRow& row : digest_rivals_around(digest, snapshot)) {
      // The player's own row never stands for the watched car, even under the
      // same name.
      if (row.driver != name || row.rel == "you") continue;
      if (row.gap_s) gap = GapNote{*row.gap_s, row.rel};
      break;
    }
    return {watched_event(
        now_s, "watched_lap",
        words_car_gap_direction(portuguese, name, format_min_sec(*car->last_lap_s), gap))};
  }
  return {};
}

}  // namespace wendivalo::engine
