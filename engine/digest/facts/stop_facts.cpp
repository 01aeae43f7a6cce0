/*
 * Works out the stop facts: how far fuel and energy reach, how many stops remain, which rivals
 * must still stop, what a stop costs and whether a caution makes one cheap. Both tanks are turned
 * into laps and the shorter one decides. Outside a race facts_stops writes only a few general
 * facts, with weather or damage where they apply, and returns early. Frame-kept buffers are reused
 * when the frame has them; otherwise a local one serves for the call.
 */
#include "engine/digest/facts/stop_facts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "engine/digest/facts/damage_repair.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/rest_facts.h"
#include "engine/digest/rest_ingest.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/pit_loss.h"
#include "engine/verdicts/stats.h"
#include "engine/verdicts/stint_consistency.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::YellowState;

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A use at or below this counts as unknown; at this figure a full tank would last 1000 laps.
constexpr double kSmallestEnergyUse = 0.001;

bool is_race(const FactsFrame& frame) {
  return frame.snapshot.session.session_kind == SessionKind::race;
}

bool any_other_class(const FactsFrame& frame) {
  return std::any_of(frame.snapshot.cars.begin(), frame.snapshot.cars.end(),
                     [&](const snapshot::CarSnapshot& c) { return c.class_ != frame.car.class_; });
}

// Laps the tank holds now and when full; both infinite while its use is unknown.
struct TankLaps {
  // Infinity lets std::min pick the other tank when this one's use is unknown; with both unknown
  // the result stays infinite.
  double now = kInfinite;
  double full = kInfinite;
};

TankLaps fuel_tank(const DigestState& digest, const snapshot::PlayerSnapshot& player) {
  const std::optional<double>& use = digest.fuel_lap_use.use_per_lap;
  // The negated test turns away NaN as well as zero and negative use.
  if (!use || !(*use > 0)) return {};
  return {player.fuel / *use, player.fuel_capacity / *use};
}

TankLaps energy_tank(const FactsFrame& frame, const snapshot::PlayerSnapshot& player) {
  const DigestState& digest = frame.digest;
  if (feature_on("s4.ve_only_with_a_tank") && !digest.energy_seen) return {};
  // The measured use comes first, then the figure stored under the driver's name.
  std::optional<double> use = digest.energy_lap_use.use_per_lap;
  if (!use) {
    const auto& by_driver = digest.car_condition.ve_per_lap;
    if (const auto it = by_driver.find(frame.car.driver); it != by_driver.end()) use = it->second;
  }
  if (!use || !(*use > kSmallestEnergyUse)) return {};
  // A full energy tank counts as 1, so at 0.04 a lap a level of 0.5 lasts 12.5 laps and a full one
  // 25.
  return {player.virtual_energy / *use, 1.0 / *use};
}

// Which class rival ahead must still stop before the flag, by the energy it
// has left; cars that have just stopped do not count.
void must_stop_rivals(const FactsFrame& frame, double laps_left, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const snapshot::CarSnapshot& me = frame.car;
  struct Counted {
    double laps;
    const snapshot::CarSnapshot* car;
  };
  std::vector<Counted> counted;
  for (const snapshot::CarSnapshot& car : frame.snapshot.cars) {
    if (car.is_player || car.class_ != me.class_ || car.in_pits) continue;
    // Place 0 is unknown, never ahead.
    if (car.class_place == 0 || car.class_place >= me.class_place) continue;
    if (const auto pit = digest.rival_pit_laps.find(car.car_id);
        pit != digest.rival_pit_laps.end()) {
      // With a stop on lap 10, the rival is skipped at laps 10 and 11 and counts again from 12. A
      // recorded lap of 0 is no stop.
      if (pit->second >= 1 && car.laps - pit->second <= 1) continue;
    }
    const std::optional<double> laps = rest_energy_laps(digest.car_condition, car.driver, car.laps);
    // A rival of unknown energy is not counted, nor is one whose energy reaches the flag.
    if (laps && *laps < laps_left) counted.push_back({*laps, &car});
  }
  if (counted.empty()) return;
  // The rival that runs dry first comes to the front; equal ones keep their snapshot order.
  std::stable_sort(counted.begin(), counted.end(),
                   [](const Counted& a, const Counted& b) { return a.laps < b.laps; });
  fact_set(facts, "stop_next", counted.front().car->driver);
  fact_fixed(facts, "stop_next_laps", std::max(0.0, std::floor(counted.front().laps)), 0);
  fact_whole(facts, "must_stop_ahead", static_cast<std::int64_t>(counted.size()));
}

// When to box and how many stops are left, from the tank that runs dry first.
void stop_arithmetic(const FactsFrame& frame, const snapshot::PlayerSnapshot& player,
                     double laps_left, const FactsOut& facts) {
  const TankLaps fuel = fuel_tank(frame.digest, player);
  const TankLaps energy = energy_tank(frame, player);
  const double now = std::min(fuel.now, energy.now);
  const double full = std::min(fuel.full, energy.full);
  const double laps_done = frame.car.laps;
  // A tank of unknown size gives no stop count; only a tank that reaches the
  // flag can say "no stops".
  if (laps_left > now && full > 0) {
    // With 20 laps left, 6.5 in the tank and 8 in a full one, 13.5 / 8 = 1.69 rounds up to 2
    // stops.
    const double stops = std::max(0.0, std::ceil((laps_left - now) / full));
    fact_fixed(facts, "box_by_lap", std::max(0.0, std::floor(now)) + laps_done, 0);
    // The earliest lap from which full tanks at that many stops reach the flag. In the same
    // example, 20 - 2 * 8 = 4 laps from now, against 6 for the latest, so after 10 laps done the
    // window runs from lap 14 to 16.
    fact_fixed(facts, "window_lap", std::max(0.0, std::ceil(laps_left - stops * full)) + laps_done,
               0);
    fact_fixed(facts, "stint_laps", std::floor(full), 0);
    fact_fixed(facts, "stops_left", stops, 0);
  } else if (std::isfinite(now) && now >= laps_left) {
    // The finite check above matters here: an unknown tank is infinite and would otherwise pass as
    // reaching the flag.
    fact_set(facts, "stops_left", "0");
  }

  // A tank reading that is no number says nothing about a stop now.
  if (frame.snapshot.session.phase != SessionPhase::full_course_yellow || !std::isfinite(full) ||
      std::isnan(now))
    return;
  if (now >= laps_left) {
    fact_set(facts, "caution_stop", "none");
    return;
  }
  // This guards the divisions below against an empty or negative tank size.
  if (!(full > 0)) return;
  const double stay = std::max(0.0, std::ceil((laps_left - now) / full));
  // Compares the stops needed when staying out with those when stopping now, this one included.
  // With 20 laps left and a full tank of 8, stopping costs ceil(12 / 8) + 1 = 3. With 2 laps in
  // the tank staying also costs 3, so the stop is free; with 6.5 it costs 2, so stopping now is
  // extra.
  const double stop = std::max(0.0, std::ceil((laps_left - full) / full)) + 1;
  const bool last_lap = frame.snapshot.session.yellow_state == YellowState::last_lap;
  fact_set(facts, "caution_stop", stay >= stop ? (last_lap ? "late" : "free") : "extra");
}

void caution_facts(const FactsFrame& frame, const FactsOut& facts) {
  const YellowState state = frame.snapshot.session.yellow_state;
  if (const std::optional<std::string_view> word = facts_caution_word(frame.snapshot))
    fact_set(facts, "caution", *word);
  // In the lead_lap state the pits count as open only for a car on the leader's lap.
  const bool open = state == YellowState::last_lap || state == YellowState::pits_open ||
                    (state == YellowState::lead_lap && frame.car.laps_behind_leader == 0);
  fact_set(facts, "caution_pits", open ? "open" : "closed");
}

}  // namespace

std::optional<std::string_view> facts_caution_word(const snapshot::GameSnapshot& snapshot) {
  const YellowState state = snapshot.session.yellow_state;
  if (snapshot.session.phase != SessionPhase::full_course_yellow || state == YellowState::none)
    return std::nullopt;
  return snapshot::yellow_state_word(state);
}

void facts_stint(const FactsFrame& frame, const FactsOut& facts) {
  if (!is_race(frame) || !feature_on("sk.consistency")) return;
  const DigestState& digest = frame.digest;
  FactsKept own;
  // The record lives in the frame's kept storage if there is one, else in the local, which must
  // outlive the reference.
  StintRecord& stint = (frame.kept ? *frame.kept : own).stint;
  stint.start_s = digest.stint_started_at;
  // Kept storage still holds the laps of the previous call, so it is emptied before being filled
  // again.
  stint.laps.clear();
  for (const StintLapEntry& lap : digest.stint_laps)
    stint.laps.push_back(StintLap{lap.lap_s, lap.incidents, lap.clean_of_yellow});
  const StintConsistency finding =
      stint_consistency(stint, digest.last_tick_at, any_other_class(frame));
  // A finding of any other type writes no fact.
  if (const auto* mistakes = std::get_if<StintMistakes>(&finding)) {
    fact_fixed(facts, "stint_min", mistakes->minutes, 0);
    fact_whole(facts, "stint_mistakes", mistakes->count);
  } else if (const auto* scattered = std::get_if<StintScattered>(&finding)) {
    fact_fixed(facts, "stint_min", scattered->minutes, 0);
    fact_fixed(facts, "stint_spread", scattered->spread_recent, 1);
    fact_fixed(facts, "stint_spread0", scattered->spread_first, 1);
  }
}

void facts_stops(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const snapshot::GameSnapshot& snapshot = frame.snapshot;
  const snapshot::CarSnapshot& car = frame.car;
  const bool race = is_race(frame);
  const bool usable = laps_left_usable(frame.laps_left);

  // The clamp covers a recorded stop lap above the car's current count.
  if (digest.last_pit_lap && *digest.last_pit_lap >= 1)
    fact_whole(facts, "since_stop", std::max(0, car.laps - *digest.last_pit_lap));
  if (snapshot.player && snapshot.player->in_pit_lane) fact_yes(facts, "in_pit_lane");
  // The usable check comes before laps_left is dereferenced, here and for the stop arithmetic
  // below.
  if (race && usable && snapshot.session.phase == SessionPhase::green)
    must_stop_rivals(frame, *frame.laps_left, facts);

  FactsKept own;
  FactsKept& kept = frame.kept ? *frame.kept : own;
  const PitLossSamples& samples = facts_pit_loss_by_class(digest.running_cars, car.class_);
  const std::optional<double> lane = median_value(samples.losses, kept.numbers);
  if (lane) fact_fixed(facts, "pit_lane_s", *lane, 0);

  if (!race) {
    if (feature_on("s4.weather_any_session")) digest_rest_facts(digest, snapshot, facts, false);
    const bool dented =
        snapshot.player && std::any_of(snapshot.player->dents.begin(), snapshot.player->dents.end(),
                                       [](std::uint8_t d) { return d != 0; });
    // When the laps left are unknown, 0 is passed, with usable saying whether to count on it.
    if (snapshot.sim != snapshot::Sim::lmu && dented)
      digest_damage_repair(digest, car, *snapshot.player, usable, frame.laps_left.value_or(0),
                           false, facts);
    return;
  }

  fact_whole(facts, "stops", car.pit_stops);
  if (snapshot.player && usable) stop_arithmetic(frame, *snapshot.player, *frame.laps_left, facts);
  if (snapshot.session.phase == SessionPhase::full_course_yellow) caution_facts(frame, facts);

  const std::optional<double>& known_stop = digest.car_condition.pit_total;
  const bool stop_known = known_stop && *known_stop > 0;
  if (stop_known) fact_fixed(facts, "stop_s", *known_stop, 0);
  // The known stop time wins; without one above 0, the median of the class samples stands in.
  const std::optional<double> standing =
      stop_known ? known_stop : median_of_values(samples, kept.numbers);
  // The whole loss is standing time plus lane time, so 35 s and 22 s give 57. It is left out
  // unless both are known.
  if (lane && standing) fact_fixed(facts, "pit_loss_s", *standing + *lane, 0);
}

}  // namespace wendivalo::engine
