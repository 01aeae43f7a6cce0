/*
 * Builds the map of facts by running the fact builders one after another over a shared frame. The
 * frame carries the digest, the snapshot, the player's car and the estimate of laps left; the
 * builders add keys to a single map. Some of them read keys written earlier, so the sequence
 * matters. Both public entry points use the same build and differ in whether storage and kept
 * values live on afterwards.
 */
#include "engine/digest/facts/build_facts.h"

#include <cmath>
#include <utility>

#include "engine/digest/facts/car_facts.h"
#include "engine/digest/facts/closing_facts.h"
#include "engine/digest/facts/f1_facts.h"
#include "engine/digest/facts/facts_frame.h"
#include "engine/digest/facts/field_facts.h"
#include "engine/digest/facts/fuel_facts.h"
#include "engine/digest/facts/lap_facts.h"
#include "engine/digest/facts/rival_facts.h"
#include "engine/digest/facts/rules_facts.h"
#include "engine/digest/facts/run_facts.h"
#include "engine/digest/facts/session_facts.h"
#include "engine/digest/facts/stop_facts.h"
#include "engine/digest/facts/strategy_facts.h"
#include "engine/digest/facts/track_facts.h"
#include "engine/digest/facts/tyre_facts.h"
#include "engine/digest/racing_now.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/car_control_facts.h"
#include "engine/knowledge/rule_selection.h"
#include "engine/knowledge/track_facts.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// Room for the keys of a usual build without a rehash.
constexpr std::size_t kFactsRoom = 192;

}  // namespace

std::optional<double> facts_laps_left_estimate(const DigestState& digest,
                                               const snapshot::GameSnapshot& snapshot,
                                               const snapshot::CarSnapshot& car) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  // A lap limit from 1 to 999 takes precedence over the clock, and any other value counts as no
  // limit. A car that has done more laps than the limit gets 0, not a negative count.
  if (session.max_laps && *session.max_laps >= 1 && *session.max_laps <= 999)
    return std::max(0.0, static_cast<double>(*session.max_laps) - car.laps);
  if (session.time_left_s > 0 && session.end_time_s > 0) {
    std::optional<double> lap = car.best_lap_s;
    // The clock is divided by the best lap, or by the latest recent lap if there is no best, and
    // rounded up: 600 s at 95 s a lap is 6.3, so 7 laps. Without a usable lap there is no
    // estimate.
    if (!lap && !digest.recent_laps.empty()) lap = digest.recent_laps.back();
    // A lap of zero or less would give no finite count.
    if (lap && *lap > 0) return std::ceil(session.time_left_s / *lap);
  }
  return std::nullopt;
}

// Worked out on first use and kept on the frame, so builders that ask again during the same build
// share one result.
std::uint8_t frame_places_lost(const FactsFrame& frame) {
  if (!frame.places_lost)
    frame.places_lost = digest_recent_places_lost(frame.digest, frame.car.class_place);
  return *frame.places_lost;
}

// Keeps an estimate of 0 apart from a count worth planning with; both it and an unknown estimate
// give false.
bool laps_left_usable(const std::optional<double>& laps_left) {
  return laps_left && *laps_left >= 1;
}

namespace {

// The build into `build`'s map. `kept`: what the builders keep between
// builds, none for a build made once (the rejoin estimate then draws afresh,
// which costs less than working out draws to keep).
void build_facts(FactsBuild& build, FactsKept* kept, const DigestState& digest,
                 const snapshot::GameSnapshot& snapshot) {
  // As a fresh map: the same buckets, so the keys fall in the same order.
  facts_out_begin(build.facts, build.spare, kFactsRoom);
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  // The map has been begun afresh by this point, so a reused build without a player's car ends up
  // empty instead of holding the previous facts.
  if (!car) return;
  const FactsOut facts{build.facts, build.spare};
  const FactsFrame frame{
      digest, snapshot, *car, facts_laps_left_estimate(digest, snapshot, *car), kept, std::nullopt};

  facts_session(frame, facts);
  facts_field(frame, facts);
  if (feature_on("s4.race_math")) facts_race_maths(frame, facts);
  facts_sectors(frame, facts);
  facts_laps(frame, facts);
  if (snapshot.session.session_kind != snapshot::SessionKind::race) facts_runs(frame, facts);
  digest_track_facts(digest, snapshot, *car, facts, kept);
  facts_hits(frame, facts);
  facts_readings(frame, facts);
  facts_pressure_targets(frame, facts);
  facts_tyres(frame, facts);
  facts_fuel(frame, facts);
  facts_rules(frame, facts);
  facts_f1(frame, facts);
  facts_stint(frame, facts);
  digest_rival_facts(digest, snapshot, *car, facts);
  facts_stops(frame, facts);
  if (snapshot.session.session_kind == snapshot::SessionKind::race) facts_strategy(frame, facts);
  // Reads keys it does not write itself, such as box_by_lap, cover and caution_pits, so the
  // builders of those keys must run before it.
  facts_closing(frame, facts);

  track_knowledge_facts(digest, snapshot, facts);
  rules_knowledge_facts(digest, snapshot, facts);
  car_controls_direction_facts(snapshot, facts);
  if (feature_on("s3.facts_plausible")) digest_map_entries_to_facts(facts);
}

}  // namespace

Facts digest_build_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot) {
  FactsBuild build;
  build_facts(build, nullptr, digest, snapshot);
  // The map is a member of a local object, so a plain return would copy it.
  return std::move(build.facts);
}

void digest_build_facts_into(FactsBuild& build, const DigestState& digest,
                             const snapshot::GameSnapshot& snapshot) {
  build_facts(build, &build.kept, digest, snapshot);
}

}  // namespace wendivalo::engine
