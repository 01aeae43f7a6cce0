/*
 * Picks the player's class neighbours out of the field and builds a row for each from two gap
 * readings. The reconciled gap supplies the figure and its source, while the gap between the cars
 * decides whether the rival is out of reach and so whether a numeric trend is given. Switches and
 * the laps left are settled once before the loop and shared by the rows.
 */
#include "engine/digest/class_rivals.h"

#include <cmath>

#include "base/numbers.h"
#include "engine/digest/class_neighbour.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/rivals_around.h"
#include "engine/features/feature_registry.h"
#include "engine/records/car_names.h"
#include "engine/verdicts/gap_trend.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

// The figure needs a gap under 10 s and the far test one of 10 s or more, so exactly 10.0 gives no
// figure and counts as far.
constexpr double kFarGapS = 10.0;  // past this a gap and its trend only mislead

// Switches read once per call: a lookup resolves the registry afresh.
struct RivalSwitches {
  bool gap_source = false;
  bool reach = false;
  bool facts_plausible = false;
};

// An unlisted kind gives no word, so the row carries no source rather than a wrong one.
std::optional<std::string> gap_source_word(std::uint8_t kind) {
  switch (kind) {
    case kGapMeasured:
      return "trail";
    case kGapFromGame:
      return "game";
    case kGapEstimated:
      return "distance";
    default:
      return std::nullopt;
  }
}

// A NaN gap fails the comparison and is not far, so a row can lack a gap figure without being
// marked out of reach.
bool known_and_far(const Gap& gap) { return gap.kind != kGapNone && gap.value >= kFarGapS; }

ClassRival make_rival(const CarSnapshot& car, const CarSnapshot& me,
                      const snapshot::GameSnapshot& snapshot, const DigestState& state,
                      std::optional<double> laps_left, EnvironmentReader read_env,
                      const RivalSwitches& switches) {
  const double lap_m = snapshot.session.track_length_m;
  ClassRival r;
  // The reader may be null, which leaves the id out just as an unset variable does.
  if (read_env != nullptr && read_env(kClaimsShadowVariable) == "1") r.id = car.car_id;
  r.car = car_number_from_name(car);
  r.team = name_before_tag(car.vehicle);
  r.rel = car.class_place < me.class_place ? "ahead" : "behind";
  r.driver = car.driver;

  // A NaN gap is not below 10 s either: no figure.
  const Gap reconciled = digest_reconciled_gap(state, me, car, lap_m);
  if (reconciled.kind != kGapNone && reconciled.value < kFarGapS) {
    r.gap_s = base::round_half_away(reconciled.value, 1);
    if (switches.gap_source) r.gap_source = gap_source_word(reconciled.kind);
  }

  if (switches.reach) r.reach = digest_rival_reach(state, me, car, snapshot, laps_left);

  const Gap between = digest_gap_between(state, me, car, lap_m);
  r.out_of_reach = known_and_far(between);

  // The lookup uses find because the state is const and a car without samples must get no trend.
  // Only the numeric trend depends on out_of_reach here; the trend word below is asked for
  // regardless.
  if (const auto samples = state.gap_samples.find(car.car_id);
      samples != state.gap_samples.end() && !r.out_of_reach) {
    r.gap_trend_s_per_min = digest_gap_trend_per_min(newest_recent_lap(state), samples->second);
  }
  if (const auto word = digest_gap_trend_word(state, me, car, snapshot)) r.gap_trend = *word;

  // Progress 14.2 against 12.9 is 1.3 apart and gives 1; anything under a full lap gives 0. The
  // sign is dropped, as rel already tells the direction.
  const double apart = std::floor(std::fabs(car_progress(car, lap_m) - car_progress(me, lap_m)));
  r.laps_apart = base::saturating_cast<std::int32_t>(apart);

  r.best_lap_s = car.best_lap_s;
  r.last_lap_s = reported_last_lap(car, switches.facts_plausible);
  return r;
}

}  // namespace

std::vector<ClassRival> digest_class_rivals(std::span<const CarSnapshot> cars,
                                            const CarSnapshot& me,
                                            const snapshot::GameSnapshot& snapshot,
                                            const DigestState& state, const Facts& facts,
                                            std::optional<double> laps_left,
                                            EnvironmentReader read_env) {
  RivalSwitches switches;
  switches.gap_source = feature_on("pe.gap_source");
  switches.reach = feature_on("pe.reach");
  switches.facts_plausible = feature_on("s3.facts_plausible");
  // The fact wins over the caller's figure; without it the caller's value stands, which may itself
  // be empty.
  if (const std::optional<double> frac = facts_number(facts, "laps_left_frac")) laps_left = frac;

  std::vector<ClassRival> rivals;
  for (const CarSnapshot& car : cars) {
    if (car.is_player || !is_class_neighbour(me, snapshot, car)) continue;
    rivals.push_back(make_rival(car, me, snapshot, state, laps_left, read_env, switches));
  }
  return rivals;
}

}  // namespace wendivalo::engine
