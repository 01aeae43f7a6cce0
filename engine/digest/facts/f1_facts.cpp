/*
 * Puts what the game reports about the player's F1 car into short text facts under f1_ keys.
 * facts_f1 stops at once when the player or his F1 state is absent, then calls one helper per
 * topic. Most keys are written only past a threshold, so a missing key usually means there is
 * nothing to say. The pit window and the neighbours' tyres are kept for races. The on_wets fact is
 * read back here, so the step that writes it has to run first.
 */
#include "engine/digest/facts/f1_facts.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/damage_parts.h"
#include "engine/digest/facts/fact_values.h"

namespace wendivalo::engine {
namespace {

using snapshot::F1CarState;

constexpr std::uint8_t kPartHurtPct = 4;  // above this an aero part counts as damaged
// Inclusive, as are the limits below for unit wear, blisters, forecast rain and tyre age: damage
// of 25 is told, 24 is not.
constexpr std::uint8_t kWornDamagePct = 25;
constexpr std::uint8_t kUnitWornPct = 50;
constexpr std::uint8_t kBlisteredPct = 15;
constexpr double kTreadGone = 0.05;  // at or below: no reading worth a word
constexpr std::uint8_t kWetForecastPct = 40;
constexpr int kTyreAgeGap = 5;

// Indexed by position in engine_wear, so the order here has to follow that array's.
constexpr std::array<std::string_view, 6> kUnitNames = {
    "MGU-H", "energy store", "control electronics", "combustion engine", "MGU-K", "turbocharger"};
// One order serves both tyre_blisters and the player's wheels; reordering it would name the wrong
// tyre.
constexpr std::array<std::string_view, 4> kWheelNames = {"front left", "front right", "rear left",
                                                         "rear right"};

// The largest value and its index; a tie goes to the later one.
template <std::size_t N>
std::pair<std::size_t, std::uint8_t> last_largest(const std::array<std::uint8_t, N>& values) {
  // Needs N of at least 1. {3, 7, 7, 2} gives index 2 and value 7; all zeros give the last index
  // with 0, which the callers' thresholds then drop.
  std::size_t at = 0;
  for (std::size_t i = 1; i < N; ++i)
    if (values[i] >= values[at]) at = i;
  return {at, values[at]};
}

void damage_facts(const F1CarState& f1, const FactsOut& facts) {
  // Nothing is sorted here, so the order of this list decides which two parts are named.
  // f1_parts_hurt still counts them all: three parts give two names and a 3.
  const std::vector<DamagedPart> parts = aero_damage_parts(f1, kPartHurtPct);
  if (!parts.empty()) {
    fact_set(facts, "f1_part", std::string(parts[0].name));
    fact_whole(facts, "f1_part_pct", parts[0].damage);
    fact_whole(facts, "f1_parts_hurt", static_cast<std::int64_t>(parts.size()));
  }
  if (parts.size() >= 2) {
    fact_set(facts, "f1_part2", std::string(parts[1].name));
    fact_whole(facts, "f1_part2_pct", parts[1].damage);
  }
  if (f1.gearbox_damage >= kWornDamagePct) fact_whole(facts, "f1_gearbox_pct", f1.gearbox_damage);
  if (f1.engine_damage >= kWornDamagePct) fact_whole(facts, "f1_engine_pct", f1.engine_damage);
  // Wear of {10, 50, 20, 50, 0, 5} picks index 3, so the combustion engine is named with 50. The
  // other unit at 50 goes untold.
  if (const auto [unit, wear] = last_largest(f1.engine_wear); wear >= kUnitWornPct) {
    fact_set(facts, "f1_unit", std::string(kUnitNames[unit]));
    fact_whole(facts, "f1_unit_wear_pct", wear);
  }
  if (f1.drs_fault) fact_yes(facts, "f1_drs_fault");
  if (f1.ers_fault) fact_yes(facts, "f1_ers_fault");
  if (f1.engine_blown) fact_yes(facts, "f1_engine_blown");
  if (f1.engine_seized) fact_yes(facts, "f1_engine_seized");
}

void tyre_facts(const F1CarState& f1, const snapshot::PlayerSnapshot& player,
                const FactsOut& facts) {
  if (const auto [wheel, pct] = last_largest(f1.tyre_blisters); pct >= kBlisteredPct) {
    fact_set(facts, "f1_blister_wheel", std::string(kWheelNames[wheel]));
    fact_whole(facts, "f1_blister_pct", pct);
  }
  fact_whole(facts, "f1_tyre_age", f1.tyre_age_laps);
  // The first fitted set ends the search even when its life is 0, in which case the key is left
  // out.
  for (const snapshot::F1TyreSetInfo& set : f1.tyre_sets) {
    if (!set.fitted) continue;
    if (set.life_laps > 0) fact_whole(facts, "f1_tyre_life", set.life_laps);
    break;
  }
  // Wear is the share of tread left, so the worst wheel has the smallest value. This stays empty
  // when no wheel has a usable reading.
  std::optional<std::size_t> worst;
  for (std::size_t w = 0; w < player.wheels.size(); ++w) {
    const double tread = player.wheels[w].wear;
    // Strictly less keeps the earlier wheel on a tie, and a tread that is not a number fails the
    // first test.
    if (tread > kTreadGone && (!worst || tread < player.wheels[*worst].wear)) worst = w;
  }
  if (worst) {
    // Treads of 0.80, 0.72, 0.90 and 0.72 pick index 1: front right, written as 28.
    fact_fixed(facts, "f1_worst_wear_pct", (1 - player.wheels[*worst].wear) * 100, 0);
    fact_set(facts, "f1_worst_tyre", std::string(kWheelNames[*worst]));
  }
}

void rules_facts(const F1CarState& f1, const FactsOut& facts) {
  if (f1.warnings > 0) fact_whole(facts, "f1_warnings", f1.warnings);
  if (f1.corner_cutting_warnings > 0)
    fact_whole(facts, "f1_cut_warnings", f1.corner_cutting_warnings);
  if (f1.penalty_s > 0) fact_whole(facts, "f1_time_penalty_s", f1.penalty_s);
  // Both kinds go into one count: one drive-through and one stop-go give 2.
  const int unserved = f1.unserved_drive_throughs + f1.unserved_stop_gos;
  if (unserved > 0) fact_whole(facts, "f1_unserved", unserved);
}

// One sign is enough: rain now, a forecast sample at 40 per cent or more however far ahead, or the
// on_wets fact.
bool wet_mode(const snapshot::SessionSnapshot& session, const Facts& facts) {
  if (session.raining > 0) return true;
  for (const snapshot::F1ForecastSample& sample : session.forecast)
    if (sample.rain_pct >= kWetForecastPct) return true;
  return fact_present(facts, "on_wets");
}

// "2 soft, 1 medium": unused sets in the garage, by name in the order the
// game lists them.
std::string fresh_sets(const F1CarState& f1, bool wet) {
  // A list searched from the front keeps the names in first-seen order, which a sorted map would
  // lose.
  std::vector<std::pair<std::string_view, int>> counts;
  for (const snapshot::F1TyreSetInfo& set : f1.tyre_sets) {
    if (!set.available || set.wear_pct != 0 || set.fitted) continue;
    const std::string_view name = set.visual;
    // In the dry only these three compounds count; in the wet they are still listed, next to
    // whatever else is unused.
    if (!wet && name != "soft" && name != "medium" && name != "hard") continue;
    bool seen = false;
    for (auto& [counted, n] : counts) {
      if (counted != name) continue;
      ++n;
      seen = true;
      break;
    }
    if (!seen) counts.emplace_back(name, 1);
  }
  std::string text;
  for (const auto& [name, n] : counts) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + std::string(name);
  }
  return text;
}

void fastest_facts(const F1CarState& f1, const FactsOut& facts) {
  if (!f1.fastest_lap || f1.fastest_lap->driver.empty()) return;
  const snapshot::F1FastestLap& fastest = *f1.fastest_lap;
  // The driver is told even when the lap time below is not usable.
  fact_set(facts, "f1_fastest_driver", fastest.driver);
  // No lap time yet is no lap to quote.
  if (std::isfinite(fastest.lap_s) && fastest.lap_s > 0)
    fact_lap_time(facts, "f1_fastest_lap", fastest.lap_s);
  if (fastest.is_player) fact_yes(facts, "f1_fastest_ours");
}

// The compound name the game gives a car; the empty name is none.
const snapshot::CarTyres* known_tyres(const snapshot::CarSnapshot& car) {
  if (!car.tyres || car.tyres->visual.empty()) return nullptr;
  // Points into the car itself, so the result is good only as long as the snapshot is.
  return &*car.tyres;
}

// Neighbours are taken by overall place, not class place, so they may be of another class.
void neighbour_tyre_facts(const snapshot::GameSnapshot& snapshot, const snapshot::CarSnapshot& me,
                          const FactsOut& facts) {
  const snapshot::CarTyres* mine = known_tyres(me);
  // Place 0 is unknown: neither we nor a car there has a neighbour by place.
  if (!mine || me.place == 0) return;
  const snapshot::CarSnapshot* ahead = nullptr;
  const snapshot::CarSnapshot* behind = nullptr;
  for (const snapshot::CarSnapshot& car : snapshot.cars) {
    if (car.place == 0) continue;
    // The sum is done in int, so a place of 255 does not wrap to 0. If two cars share a place, the
    // first in the list is taken.
    if (car.place + 1 == me.place && !ahead) ahead = &car;
    if (car.place == me.place + 1 && !behind) behind = &car;
  }
  const auto write = [&](const snapshot::CarSnapshot* car, std::string_view tyre_key,
                         std::string_view age_key) {
    const snapshot::CarTyres* theirs = car ? known_tyres(*car) : nullptr;
    if (!theirs) return;
    const bool other_compound = theirs->visual != mine->visual;
    // With the player on softs 12 laps old, softs of 8 laps are passed over, softs of 7 are told,
    // and mediums are told at whatever age.
    const bool other_age = std::abs(theirs->age_laps - mine->age_laps) >= kTyreAgeGap;
    if (!other_compound && !other_age) return;
    fact_set(facts, tyre_key, theirs->visual);
    fact_whole(facts, age_key, theirs->age_laps);
  };
  write(ahead, "f1_ahead_tyre", "f1_ahead_tyre_age");
  write(behind, "f1_behind_tyre", "f1_behind_tyre_age");
}

}  // namespace

void facts_f1(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::GameSnapshot& snapshot = frame.snapshot;
  if (!snapshot.player || !snapshot.player->f1_car) return;
  const F1CarState& f1 = *snapshot.player->f1_car;
  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;

  damage_facts(f1, facts);
  tyre_facts(f1, *snapshot.player, facts);
  rules_facts(f1, facts);
  if (race && f1.pit_window) {
    fact_whole(facts, "f1_pit_ideal_lap", f1.pit_window->ideal_lap);
    fact_whole(facts, "f1_pit_latest_lap", f1.pit_window->latest_lap);
    fact_whole(facts, "f1_pit_rejoin", f1.pit_window->rejoin_place);
  }
  // Not tied to a race. An empty list leaves the key out instead of writing empty text.
  if (std::string sets = fresh_sets(f1, wet_mode(snapshot.session, facts)); !sets.empty())
    fact_set(facts, "f1_fresh_sets", std::move(sets));
  fastest_facts(f1, facts);
  if (race) neighbour_tyre_facts(snapshot, frame.car, facts);
}

}  // namespace wendivalo::engine
