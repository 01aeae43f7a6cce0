/*
 * Writes the rule facts of the tick: track-limit warnings, incident and repair figures, and
 * penalties. It needs a player in the snapshot and writes nothing without one. The incident part
 * runs only when the player carries a race state. Penalty details are added only while a penalty
 * is counted.
 */
#include "engine/digest/facts/rules_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/numbers.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/features/feature_registry.h"
#include "engine/words/penalty_words.h"

namespace wendivalo::engine {
namespace {

// A seconds figure worth saying: NaN and infinity never reach the radio.
bool positive_seconds(double seconds) { return std::isfinite(seconds) && seconds > 0; }

void track_limit_facts(const snapshot::SessionSnapshot& session,
                       const snapshot::PlayerSnapshot& player, const FactsOut& facts) {
  const double limit = session.track_limit_penalty_points;
  const double each = session.track_limit_points_per_warning;
  const double points = player.track_limit_points;
  // A zero in any of the three leaves both facts out, which also keeps the divisions below from
  // dividing by zero. With limit 12, 3 points a warning and 4 points taken, (12 - 4) / 3 = 2.67
  // rounds up to 3 left, of 4 in total.
  if (limit == 0 || each == 0 || points == 0) return;
  fact_fixed(facts, "tl_left", std::max(0.0, std::ceil((limit - points) / each)), 0);
  fact_fixed(facts, "tl_total", base::round_half_away(limit / each), 0);
}

void iracing_facts(const snapshot::RaceState& race, const FactsOut& facts) {
  fact_whole(facts, "ir_incidents", race.incidents);
  // A limit below 1 counts as no limit; past the limit the count left stays at 0.
  if (race.incident_limit && *race.incident_limit >= 1) {
    const std::int64_t limit = *race.incident_limit;
    fact_whole(facts, "ir_incident_limit", limit);
    fact_whole(facts, "ir_incidents_left", std::max<std::int64_t>(0, limit - race.incidents));
  }
  if (race.black_flag) fact_yes(facts, "ir_black_flag");
  if (race.repair_flag) fact_yes(facts, "ir_repair_flag");
  if (positive_seconds(race.repair_s)) fact_fixed(facts, "ir_repair_s", race.repair_s, 0);
  if (race.fast_repairs_left) fact_whole(facts, "ir_fast_repairs", *race.fast_repairs_left);
  if (race.tyre_sets_left) fact_whole(facts, "ir_tyre_sets_left", *race.tyre_sets_left);
}

}  // namespace

void facts_rules(const FactsFrame& frame, const FactsOut& facts) {
  if (!frame.snapshot.player) return;
  const snapshot::PlayerSnapshot& player = *frame.snapshot.player;

  track_limit_facts(frame.snapshot.session, player, facts);
  if (player.race_state) iracing_facts(*player.race_state, facts);

  // A penalty standing at the first tick may be the last session's, until
  // its details arrive.
  const bool held_back = frame.digest.early_penalty_clock && feature_on("s1.before_green");
  // Holding back writes 0 penalties, and the count check below then drops the details as well.
  const std::int64_t count = held_back ? 0 : frame.car.penalty_count;
  fact_whole(facts, "penalties", count);

  const std::optional<PenaltyDetails>& details = frame.digest.penalty_details;
  if (!details || count < 1) return;
  fact_set(facts, "penalty_what",
           words_penalty(false, details->kind, details->seconds, details->reason));
  if (!positive_seconds(details->seconds)) return;
  if (details->kind == "Stop/Go" && feature_on("s1.stop_go_seconds"))
    fact_fixed(facts, "stop_go_s", details->seconds, 0);
  // With two or more penalties the figure is left out, since the details hold the seconds of just
  // one.
  if (penalty_kind_is_time(details->kind) && count == 1 && feature_on("s1.time_penalty_at_flag"))
    fact_fixed(facts, "penalty_added_at_flag_s", details->seconds, 0);
}

}  // namespace wendivalo::engine
