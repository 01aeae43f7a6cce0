/*
 * Answers driver commands from the digest state and the current snapshot, and takes in data handed
 * over from outside. The answering functions mostly gather numbers and leave the English or
 * Portuguese wording to the words_ helpers. Only the setter, the dirty-driver warnings and the
 * REST hand-over change the state; the warnings read the list that the setter stored.
 */
#include "engine/digest/digest_commands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/json_writer.h"
#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/rest_ingest.h"
#include "engine/digest/rival_row_picks.h"
#include "engine/digest/rivals_around.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/words/pit_words.h"
#include "engine/words/position_words.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;
using snapshot::CarSnapshot;

constexpr double kPitBoxStandingKmh = 5;
constexpr double kDirtyWarnEveryS = 300;

std::string no_fuel_use_yet(bool language_pt) {
  return words_pick(language_pt, "No fuel use measured yet, give me a lap.",
                    "Ainda sem consumo medido, me dá uma volta.");
}

// The best of the recent laps, else the car's best lap.
std::optional<double> reference_lap(const DigestState& state, const CarSnapshot* me) {
  // NaN laps are skipped. The car's own best lap is used only when no recent lap counts, even if
  // it is faster.
  std::optional<double> best;
  for (const double lap : state.recent_laps)
    if (!std::isnan(lap) && (!best || lap < *best)) best = lap;
  if (!best && me) best = me->best_lap_s;
  return best;
}

}  // namespace

std::string digest_pit_box_state(const DigestState& /*state*/,
                                 const snapshot::GameSnapshot& snapshot, bool language_pt) {
  const CarSnapshot* me = snapshot::player_car(snapshot);
  // Without a team name there is nothing to match, and other cars with an empty team would
  // otherwise pass as team-mates.
  if (!me || me->team.empty()) return words_pit_box_state(language_pt, std::nullopt);
  for (const CarSnapshot& car : snapshot.cars) {
    if (&car == me || car.team != me->team) continue;
    if (car.in_pits && car.speed_kmh < kPitBoxStandingKmh) {
      // The box call names the driver by the first word of the name.
      const std::string_view name = car.driver;
      // A name without a space is used whole, since find then returns npos.
      return words_pit_box_state(language_pt, name.substr(0, name.find(' ')));
    }
  }
  return words_pit_box_state(language_pt, std::nullopt);
}

std::string digest_fuel_for_answer(const DigestState& state, std::optional<double> minutes,
                                   std::optional<double> laps,
                                   const snapshot::GameSnapshot& snapshot, bool language_pt) {
  const CarSnapshot* me = snapshot::player_car(snapshot);
  double n = 0;
  // A lap count wins over minutes when both are given.
  if (laps) {
    n = *laps;
  } else if (const std::optional<double> lap_s = reference_lap(state, me);
             minutes && lap_s && *lap_s > 0) {
    // Rounded up, because a started lap has to be finished: 10 minutes at 90 s a lap is 6.67, so 7
    // laps.
    n = std::ceil(60 * *minutes / *lap_s);
  } else {
    return no_fuel_use_yet(language_pt);
  }
  // A count that is no number cannot be answered.
  if (!std::isfinite(n)) return no_fuel_use_yet(language_pt);

  // The margin goes into the amounts only; the answer still names n laps. With 7 laps, a margin of
  // 1 and 2.5 per lap, the amount is 20.
  const double total_laps = n + state.fuel_margin_laps;
  const std::optional<double>& fuel_use = state.fuel_lap_use.use_per_lap;
  const std::optional<double>& energy_use = state.energy_lap_use.use_per_lap;
  // A use of zero counts as not measured, so the answer never promises that no fuel is needed.
  // Either fuel or energy alone is enough to answer.
  const bool fuel_known = fuel_use && *fuel_use > 0;
  const bool energy_known = energy_use && *energy_use > 0;
  if (!fuel_known && !energy_known) return no_fuel_use_yet(language_pt);

  const double amount = fuel_known ? total_laps * *fuel_use : 0;
  // Energy use is a fraction per lap: 8 laps at 0.05 make 40 percent. The cap holds long stretches
  // at one full load.
  const double energy_percent = energy_known ? std::min(total_laps * *energy_use * 100, 100.0) : 0;
  const bool in_kilos = snapshot.player && snapshot.player->fuel_unit == snapshot::FuelUnit::kg;
  const bool with_minutes = minutes && !laps;
  return words_fuel_amount(language_pt, with_minutes, with_minutes ? *minutes : 0, n, fuel_known,
                           amount, energy_known, energy_percent, in_kilos);
}

void digest_set_dirty_drivers(DigestState& state, std::vector<std::string> drivers) {
  // Leaves dirty_warned alone, so flagging a driver again does not restart his warning interval.
  state.dirty_drivers = std::move(drivers);
}

std::vector<RaceEvent> digest_dirty_near_lines(DigestState& state, double t,
                                               const snapshot::GameSnapshot& snapshot,
                                               bool language_pt) {
  std::vector<RaceEvent> lines;
  if (state.dirty_drivers.empty() || snapshot.session.phase != snapshot::SessionPhase::green)
    return lines;
  for (const std::string& driver :
       facts_entries_collect(digest_rivals_around(state, snapshot), state.dirty_drivers)) {
    const auto warned = state.dirty_warned.find(driver);
    if (warned != state.dirty_warned.end() && t - warned->second < kDirtyWarnEveryS) continue;
    // Stored per driver when the line is made: after a warning at 1000 s the next can come at 1300
    // s, and one driver's wait does not silence another.
    state.dirty_warned[driver] = t;
    RaceEvent line;
    line.t_s = t;
    line.kind = "dirty_near";
    line.priority = Priority::engineer;
    line.say = words_dirty_driver_close(language_pt, driver);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<json::Value> digest_where_now(const DigestState& state,
                                            const snapshot::GameSnapshot& snapshot) {
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return std::nullopt;
  // An unknown distance skips the corner lookup; next_corner is then null, while lap_m is left
  // out.
  const bool distance_known = std::isfinite(me->lap_distance_m);
  const GuideCorner* next = distance_known
                                ? track_next_corner(state.corners, me->lap_distance_m,
                                                    snapshot.session.track_length_m, false)
                                : nullptr;

  std::vector<json::Member> members;
  members.push_back({"class_place", json::make_unsigned(me->class_place)});
  if (std::isfinite(me->speed_kmh))
    members.push_back({"kmh", json::make_float(base::round_half_away(me->speed_kmh))});
  // Laps count from zero here, so 0 is reported as lap 1. Widening before the addition keeps the
  // sum from overflowing a narrower type.
  members.push_back({"lap", json::make_signed(static_cast<std::int64_t>(me->laps) + 1)});
  if (distance_known)
    members.push_back({"lap_m", json::make_float(base::round_half_away(me->lap_distance_m))});
  members.push_back({"next_corner", next ? json::make_text(next->name) : json::make_null()});
  return json::make_object(std::move(members));
}

void digest_ingest_rest(DigestState& state, std::string_view endpoint,
                        const base::json::Value& answer) {
  rest_ingest_lmu_state(state.car_condition, endpoint, answer);
}

}  // namespace wendivalo::engine
