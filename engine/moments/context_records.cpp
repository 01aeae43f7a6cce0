/*
 * Fills the session record and the driver's record from the snapshot, the digest and the facts,
 * leaving a field empty or at its default when its source is missing. Helpers in the unnamed
 * namespace each build one part and return nothing when their conditions fail, so a partial record
 * is not passed on. The fuel verdict is settled before the tank figures because it takes
 * precedence over a plain division. Feature switches are asked along the way, so the same inputs
 * can give a leaner record. The one state kept between calls is a per-thread copy of the last
 * table guide's corner names.
 */
#include "engine/moments/context_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/fuel_tanks.h"
#include "engine/digest/hit_damage.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/impact_severity.h"
#include "engine/verdicts/track_guides.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

using snapshot::PlayerSnapshot;

constexpr double kNewDamageS = 60;
constexpr double kNoCoreReading = -100;  // a core at or below this is no reading

// These lists are the gate for the repair record: a state or reason missing from them drops the
// whole record, so a new verdict word has to be added here too.
constexpr std::array<std::string_view, 3> kRepairStates = {"box", "stay", "unknown"};
constexpr std::array<std::string_view, 11> kRepairReasons = {
    "unsafe",  "last_lap", "no_payback", "break_even", "fresh_light", "on_pace",
    "cheaper", "unproven", "pays",       "need_laps",  "no_laps"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A fact read as an unsigned whole number: digits after at most one "+".
template <class Int>
std::optional<Int> fact_unsigned(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> text = fact_text(facts, key);
  if (!text) return std::nullopt;
  return base::parse_integer<Int>(*text);
}

std::int32_t as_i32(std::uint32_t v) {
  // Values above 2147483647 are held at that figure instead of turning negative in the cast.
  return static_cast<std::int32_t>(
      std::min<std::uint32_t>(v, std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int32_t> as_i32(const std::optional<std::uint32_t>& v) {
  if (!v) return std::nullopt;
  // An absent count stays absent, which keeps "unknown" apart from 0.
  return as_i32(*v);
}

// Laps of fuel or energy left by a plain division, the tank that runs out
// first counting; the fuel's laps are the verdict's and the facts' figure.
std::optional<double> divided_tank_laps(const DigestState& digest, std::string_view driver,
                                        const PlayerSnapshot& player) {
  const std::optional<double> fuel = digest_fuel_tank_laps(digest, player);
  const std::optional<double> energy =
      tank_laps_left(std::nullopt, digest_energy_use_per_lap(digest, driver), player);
  // With 6.2 laps of fuel and 5.4 of energy the car has 5.4 laps. When one of the two is unknown,
  // the other stands alone.
  if (fuel && energy) return base::nan_min(*fuel, *energy);
  return fuel ? fuel : energy;
}

std::optional<double> hottest_core(const PlayerSnapshot& player) {
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    const double core = wheel.carcass_temp_c;
    // A NaN core fails this test as well, so it can neither become the hottest nor block a later
    // wheel.
    if (core > kNoCoreReading && (!hottest || core > *hottest)) hottest = core;
  }
  if (!hottest) return std::nullopt;
  return base::round_half_away(*hottest);
}

// The last hit, while the car still shows a dent.
std::optional<Impact> impact_record(const DigestState& digest,
                                    const std::optional<PlayerSnapshot>& player) {
  // Needs a remembered hit, the switch and the player's detail, in that order; the dents below are
  // read through `player`, so its test has to come first.
  if (!digest.last_hit_at || !feature_on("pe.impact_ladder") || !player) return std::nullopt;
  if (std::none_of(player->dents.begin(), player->dents.end(),
                   [](std::uint8_t level) { return level > 0; }))
    return std::nullopt;
  const DamagePicture picture = digest_hit_picture(digest, player);
  const ImpactBurstMark& burst = digest.impact_burst_at_hit;
  Impact impact;
  impact.n = burst.count;
  impact.max = base::round_half_away(burst.peak);
  impact.sum = base::round_half_away(burst.sum);
  // Either sign is enough: the dents alone, or a hit that broke the car. The severity is worked
  // out apart from this flag, from the burst and the same damage picture.
  impact.heavy_damage = hit_heavy_by_dents(picture.dents) || hit_broke_car(picture);
  impact.severity = impact_severity(digest_hit_burst(digest), picture);
  return impact;
}

std::optional<RepairRecord> repair_record(const Facts& facts) {
  const std::optional<std::string_view> state = fact_text(facts, "repair_verdict");
  const std::optional<std::string_view> why = fact_text(facts, "repair_why");
  // Both words are checked before anything is built. The two figures further down are optional and
  // may be absent without costing the record.
  if (!state || !one_of(kRepairStates, *state)) return std::nullopt;
  if (!why || !one_of(kRepairReasons, *why)) return std::nullopt;
  RepairRecord repair;
  repair.state = std::string(*state);
  repair.why = std::string(*why);
  repair.payback_laps = fact_unsigned<std::uint32_t>(facts, "repair_payback");
  repair.break_even_s = facts_number(facts, "repair_break_even_s");
  return repair;
}

// The session's corner names as the guide gives them.
struct GuideNames {
  std::vector<std::string> corners;
  std::vector<std::string> famous;
};

GuideNames guide_names(const TrackGuide& guide, bool famous_named) {
  GuideNames names;
  for (const GuideCorner& corner : guide.corners) {
    names.corners.push_back(corner.turns.empty() ? corner.name
                                                 : corner.name + " (turn " + corner.turns + ")");
    // Famous corners go in by bare name, without the turn number that the full list carries.
    if (famous_named && corner.famous) names.famous.push_back(corner.name);
  }
  return names;
}

// The names hang on the guide and one switch alone: for a guide of the table
// they are worked out once per thread and kept.
const GuideNames& guide_names_kept(const TrackGuide& guide, bool famous_named) {
  // A single slot: another guide or a flipped switch replaces what was kept, and going back to the
  // first guide works its names out again.
  struct Kept {
    const TrackGuide* guide = nullptr;
    bool famous_named = false;
    GuideNames names;
  };
  thread_local Kept kept;
  // The guide is recognised by its address, not its content. That holds for guides of the table;
  // one whose memory could be reused for another guide must not come through here.
  if (kept.guide != &guide || kept.famous_named != famous_named)
    kept = Kept{&guide, famous_named, guide_names(guide, famous_named)};
  return kept.names;
}

}  // namespace

SessionInfo digest_session_info(const DigestState& digest, const snapshot::GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& s = snapshot.session;
  SessionInfo info;
  info.kind = std::string(snapshot::session_kind_word(s.session_kind));
  info.multiclass = snapshot.multi_class;
  info.track = s.track_name;
  info.phase = std::string(snapshot::session_phase_word(s.phase));
  // A negative or NaN time fails the comparison and becomes 0.
  info.time_left_s = s.time_left_s > 0 ? s.time_left_s : 0.0f;

  // Rounded to a whole percent, then clamped so that it fits the small integer: 0.126 gives 13,
  // while 0.004 gives 0 and leaves the field absent.
  const double rain_pct = std::clamp(base::round_half_away(s.raining * 100), 0.0, 100.0);
  if (rain_pct > 0) info.raining_pct = static_cast<std::uint8_t>(rain_pct);  // NaN fails the test

  switch (snapshot.sim) {
    case snapshot::Sim::f1:
      info.sim = "f1";
      break;
    case snapshot::Sim::iracing:
      info.sim = "iracing";
      break;
    case snapshot::Sim::lmu:
      break;
  }
  if (s.phase == snapshot::SessionPhase::full_course_yellow && s.safety_car) {
    info.safety_car = std::string(snapshot::safety_car_word(*s.safety_car));
  }

  if (const TrackGuide* guide = digest.corners.guide) {
    const bool famous_named = feature_on("nr.corner_names");
    // Names from the kept slot are copied, since the slot must hold them for the next call. For a
    // guide from elsewhere they are built afresh and moved out.
    if (track_guide_of_table(*guide)) {
      const GuideNames& names = guide_names_kept(*guide, famous_named);
      info.corners = names.corners;
      info.famous_corners = names.famous;
    } else {
      GuideNames names = guide_names(*guide, famous_named);
      info.corners = std::move(names.corners);
      info.famous_corners = std::move(names.famous);
    }
  }
  return info;
}

You digest_you(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
               const snapshot::CarSnapshot& player_car, const Facts& facts, bool laps_known,
               double laps_to_go, double now_s) {
  You you;
  you.class_ = player_car.class_;
  you.class_place = player_car.class_place;
  you.start_class_place = digest.start_class_place;
  you.cars_in_class = static_cast<std::uint64_t>(std::count_if(
      snapshot.cars.begin(), snapshot.cars.end(),
      [&](const snapshot::CarSnapshot& car) { return car.class_ == player_car.class_; }));
  you.laps_done = player_car.laps;
  for (double lap : digest.recent_laps) you.last_laps_s.push_back(base::round_half_away(lap, 3));
  you.best_lap_s = player_car.best_lap_s;
  you.in_pit_lane = player_car.in_pits;

  const bool verdict_on = feature_on("pe.fuel_verdict");
  std::optional<FuelVerdict> fuel =
      digest_fuel_verdict(digest, player_car.driver, snapshot, laps_known, laps_to_go);
  // Clearing the verdict here settles two things below: the tank laps fall back to the division,
  // and the record carries no verdict.
  if (!verdict_on) fuel.reset();

  const std::optional<double> energy_laps = facts_number(facts, "energy_laps");
  const std::optional<double> fuel_laps = facts_number(facts, "fuel_laps");
  // Set only when both figures are known and energy is strictly shorter. Equal laps, or one
  // missing figure, leave the field absent.
  if (energy_laps && fuel_laps && *energy_laps < *fuel_laps) you.tank_limit = "energy";
  you.stops_left = fact_u8(facts, "stops_left");
  you.laps_left = fact_unsigned<std::uint16_t>(facts, "laps_left");
  you.time_lost_s = facts_number(facts, "time_lost_s");
  if (feature_on("w3.digest_temps")) {
    you.track_c = facts_number(facts, "track_c");
    you.air_c = facts_number(facts, "air_c");
  }
  you.repair = repair_record(facts);

  // Without player detail the fields set in this block keep their defaults, among them a tread of
  // 1.0 and damage "none", so those values do not prove a sound car.
  if (snapshot.player) {
    const PlayerSnapshot& player = *snapshot.player;
    std::optional<double> tank_laps;
    // Taking the verdict's own laps keeps this figure and the verdict in the same record from
    // disagreeing.
    if (fuel) {
      tank_laps = static_cast<double>(fuel->laps);
    } else {
      tank_laps = divided_tank_laps(digest, player_car.driver, player);
    }
    if (tank_laps) you.fuel_laps_left = base::round_half_away(*tank_laps, 1);

    for (const snapshot::WheelSnapshot& wheel : player.wheels) {
      // fmin passes over a tread that is not a number.
      you.worst_tyre_tread = std::fmin(you.worst_tyre_tread, wheel.wear);
    }
    you.hottest_tyre_core_c = hottest_core(player);
    // The four cores go along only when at least one wheel gave a reading and the temperature
    // switch is on.
    if (you.hottest_tyre_core_c && feature_on("w3.digest_temps")) {
      std::array<double, 4> cores{};
      for (std::size_t w = 0; w < 4; ++w) {
        cores[w] = base::round_half_away(player.wheels[w].carcass_temp_c);
      }
      you.tyre_cores_c = cores;
    }

    const bool dented = std::any_of(player.dents.begin(), player.dents.end(),
                                    [](std::uint8_t level) { return level != 0; });
    if (dented) {
      // A hit at 100 s is "new" at 159 s and "old" from 160 s. Dents without a remembered hit are
      // "old" too.
      const bool fresh = digest.last_hit_at && now_s - *digest.last_hit_at < kNewDamageS;
      you.damage = fresh ? "new" : "old";
    }

    if (player.fuel_unit) you.fuel_unit = std::string(snapshot::fuel_unit_word(*player.fuel_unit));
    if (player.pits) you.drs = DrsState{player.pits->open, player.pits->allowed};
    if (player.energy) {
      const snapshot::EnergyState& e = *player.energy;
      you.ers = ErsState{e.store_mj, e.capacity_mj,
                         std::string(snapshot::deploy_mode_word(e.deploy_mode)), e.harvested_mj,
                         e.deployed_mj};
    }
    if (player.race_state) {
      const snapshot::RaceState& r = *player.race_state;
      // Filled by position, so the order must follow the fields of IracingRaceState. The two flags
      // share a type, as do the two repair times, and a swap would compile without complaint.
      you.iracing = IracingRaceState{as_i32(r.incidents),
                                     as_i32(r.incident_limit),
                                     r.black_flag,
                                     r.repair_flag,
                                     r.repair_s,
                                     r.optional_repair_s,
                                     as_i32(r.fast_repairs_left),
                                     as_i32(r.tyre_sets_left)};
    }
    you.tyres_from_stop = player.tyres_from_stop;
    you.impact = impact_record(digest, snapshot.player);
  }

  // Sits outside the player block because the verdict comes from the digest. One without a front
  // axle is left out.
  if (feature_on("pe.tyre_state") && digest.tyre_verdict.verdict.front) {
    you.tyre_state = digest.tyre_verdict.verdict;
  }
  you.fuel = fuel;
  return you;
}

}  // namespace wendivalo::engine
