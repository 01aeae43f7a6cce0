/*
 * Completes the base context of the fact groups into the engineer's regular call. The two entry
 * points make sure there is a player car with telemetry, settle on one set of facts, have the fact
 * groups build the context and hand it to routine_moment_steps. That step picks at most one
 * routine, puts its lead finding first and then lets the novelty gate pass or hold the call. The
 * marks for a reported hit, a done out-lap and given coaching live in `digest.moment` and are set
 * while the routine is picked; a named routine makes the gate stand aside, so they are not spent
 * on a held call.
 */
#include "engine/moments/routine_moment.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/digest/car_line_context.h"
#include "engine/digest/car_view.h"
#include "engine/digest/digest_parts.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/damage_finding.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/car/driving_state.h"
#include "engine/moments/fact_groups.h"
#include "engine/moments/findings_filters.h"
#include "engine/moments/look_closer.h"
#include "engine/moments/novelty.h"

namespace wendivalo::engine {
namespace {

// Hits closer together than this are one hit: one pace report.
constexpr double kHitBurstS = 10;
// The car routine follows a hit this long.
constexpr double kAfterHitS = 30;
// Strictly above this: at exactly 60 km/h the out-lap routine still waits.
constexpr double kOutLapMinKmh = 60;
// Coaching given on lap 10 allows the next on lap 13.
constexpr int kLapsBetweenCoaching = 3;

// Compared with the start of a finding's note, so the wording of those notes and these prefixes
// must change together, or the routine is no longer picked.
constexpr std::string_view kSpinPrefix = "why the spin";
constexpr std::string_view kCornerLossPrefix = "last lap lost the most at";
constexpr std::string_view kOnPaceLine =
    "the first full lap since the hit, {last_lap}, is on your pace: the damage isn't costing "
    "time, no stop for it";
constexpr std::string_view kHeldBack = "skipped: nothing moved past its floor";

// The two are set apart: a name without a lead still marks the context and makes the novelty gate
// stand aside, as in the last laps.
struct Routine {
  std::optional<std::string> name;
  std::optional<Finding> lead;
};

// A hit within the burst of the last one keeps its report and its lap; a
// hit before the current lap's start counts on the previous lap.
void take_in_hit(DigestState& digest, std::int16_t lap_now) {
  MomentState& m = digest.moment;
  if (!digest.last_hit_at) return;
  const double t = *digest.last_hit_at;
  // The digest keeps the last hit between steps, so an equal time is the hit already taken in.
  if (m.hit_report != kNoHitYet && t == m.hit_seen_at) return;
  // Measured from the latest hit, not the first: hits at 100, 108 and 116 s are one burst, while
  // 100 and 111 s are two. A new burst asks for a report again even when the one before was
  // reported.
  if (m.hit_report == kNoHitYet || t - m.hit_seen_at > kHitBurstS) {
    m.hit_report = kHitWaitsReport;
    // Without a known lap start the hit counts on the current lap. With one, a hit at 498 s in a
    // lap begun at 500 s, seen at lap count 8, gets lap 7.
    const bool lap_start_known = digest.lap_follows != kLapFollowsNothingSeen;
    const bool previous_lap = lap_start_known && digest.lap_started_at > t;
    m.hit_lap = static_cast<std::int16_t>(previous_lap ? lap_now - 1 : lap_now);
  }
  // Moved for a hit inside the burst too, which is what lets a chain of close hits stay one.
  m.hit_seen_at = t;
}

bool quiet_lap_allowed(const DigestState& digest, std::string_view situation, const Facts& facts,
                       int lap_now) {
  const MomentState& m = digest.moment;
  if (situation != "clear" && situation != "recovery") return false;
  if (facts_in_fight(facts)) return false;
  // Lap counts 0 and 1 get no coaching.
  if (lap_now < 2) return false;
  // Not the lap after the out-lap.
  if (digest.last_pit_lap && *digest.last_pit_lap == lap_now - 1) return false;
  // `coaching_lap` means something only once `coaching_done` is set.
  return !m.coaching_done || lap_now >= m.coaching_lap + kLapsBetweenCoaching;
}

Finding car_line(const Facts& facts, std::string text) {
  return digest_car_line_context(facts, std::move(text));
}

// The first routine that applies, having made its changes to the moment
// state and the context.
Routine pick_routine(DigestState& digest, const snapshot::GameSnapshot& snapshot,
                     const snapshot::CarSnapshot& me, const snapshot::PlayerSnapshot& player,
                     EngineerContext& context, const Facts& facts) {
  MomentState& m = digest.moment;
  const bool is_race = snapshot.session.session_kind == snapshot::SessionKind::race;
  const bool race_lap = is_race && digest_lap_done_this_update(digest);
  const std::int16_t lap_now = me.laps;
  const bool damaged =
      std::any_of(player.dents.begin(), player.dents.end(), [](std::uint8_t d) { return d > 0; });
  const std::string_view situation = context.situation;

  // Has to come before the conditions below: `pace_after_hit` reads the report state and the hit
  // lap it sets.
  take_in_hit(digest, lap_now);

  const bool after_hit = situation == "incident" && digest.last_hit_at &&
                         digest.last_tick_at - *digest.last_hit_at < kAfterHitS;
  // With the hit at lap count 7, count 8 ends the damaged lap itself and count 9 the first full
  // lap after it, hence the 2. A later lap end also qualifies, so a report that lost to another
  // routine is still made.
  const bool pace_after_hit =
      race_lap && damaged && m.hit_report == kHitWaitsReport && lap_now >= m.hit_lap + 2;
  // An empty `last_pit_lap` equals no lap. The last condition keeps the routine to one call per
  // out-lap.
  const bool out_lap = is_race && digest.last_pit_lap == lap_now && !player.in_pit_lane &&
                       !me.in_garage && player.speed_kmh > kOutLapMinKmh &&
                       !(m.out_lap_done && m.out_lap_done_lap == lap_now);
  const bool quiet_lap = race_lap && quiet_lap_allowed(digest, situation, facts, lap_now);

  Routine r;
  // The order of the branches is the priority: a spin beats a hit, and quiet-lap coaching comes
  // last. Only the chosen branch sets its marks.
  const auto spin = std::find_if(context.findings.begin(), context.findings.end(),
                                 [](const Finding& f) { return f.note.starts_with(kSpinPrefix); });
  if (spin != context.findings.end()) {
    r.lead = *spin;
    context.you.car = digest_player_car_view(digest, snapshot);
    r.name = "after_spin";
  } else if (after_hit) {
    context.you.car = digest_player_car_view(digest, snapshot);
    // Without a damage finding the routine keeps its name and the car view but has no lead.
    if (std::optional<SkillNote> damage = digest_damage_finding(player.dents, facts))
      r.lead = car_line(facts, std::move(damage->text));
    r.name = "after_hit";
  } else if (pace_after_hit) {
    m.hit_report = kHitReported;
    std::optional<SkillNote> damage = digest_damage_finding(player.dents, facts);
    // The damage is named only when there is a finding and the `last_vs_best` fact is present;
    // otherwise the on-pace line is used.
    std::string line = damage && fact_present(facts, "last_vs_best") ? std::move(damage->text)
                                                                     : std::string(kOnPaceLine);
    r.lead = car_line(facts, std::move(line));
    r.name = "pace_after_hit";
  } else if (out_lap) {
    m.out_lap_done = true;
    m.out_lap_done_lap = lap_now;
    const auto tyres = context.skills.find("tyres");
    // A missing or empty tyre group leaves the out-lap named, with no lead.
    if (tyres != context.skills.end() && !tyres->second.empty()) r.lead = tyres->second.front();
    r.name = "out_lap";
  } else if (situation == "last_laps") {
    // Places and gaps now, no coaching.
    findings_drop_track(context.findings);
    digest_sort_candidates(context.findings);
    r.name = "last_laps";
  } else if (quiet_lap) {
    const auto track = context.skills.find("track");
    if (track != context.skills.end()) {
      const auto fix =
          std::find_if(track->second.begin(), track->second.end(),
                       [](const Finding& f) { return f.note.starts_with(kCornerLossPrefix); });
      // Without a corner-loss finding no name is set and the coaching lap does not move, so the
      // next lap may try again and the gate judges this call as usual.
      if (fix != track->second.end()) {
        m.coaching_done = true;
        m.coaching_lap = lap_now;
        r.lead = *fix;
        r.name = "quiet_lap";
      }
    }
  }
  return r;
}

}  // namespace

DigestMoment digest_routine_moment(DigestState& digest, double now_s,
                                   const snapshot::GameSnapshot& snapshot,
                                   std::vector<std::string> said_recently) {
  if (snapshot::player_car(snapshot) == nullptr || !snapshot.player) return std::nullopt;
  // Built once: the routines, the gate and the look rows read the same facts
  // as the fact groups.
  return digest_routine_moment(digest, now_s, snapshot, std::move(said_recently),
                               digest_build_facts(digest, snapshot));
}

DigestMoment digest_routine_moment(DigestState& digest, double now_s,
                                   const snapshot::GameSnapshot& snapshot,
                                   std::vector<std::string> said_recently, const Facts& facts) {
  // Checked here as well, since a caller with its own facts comes in directly.
  if (snapshot::player_car(snapshot) == nullptr || !snapshot.player) return std::nullopt;
  DigestMoment moment =
      digest_fact_groups(digest, now_s, snapshot, std::move(said_recently), facts);
  // An empty base context returns before the steps run, so `last_call_at` does not move.
  if (!moment || !routine_moment_steps(digest, now_s, snapshot, *moment, facts))
    return std::nullopt;
  return moment;
}

bool routine_moment_steps(DigestState& digest, double now_s, const snapshot::GameSnapshot& snapshot,
                          EngineerContext& context, const Facts& facts) {
  MomentState& m = digest.moment;
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);

  std::optional<std::string> routine;
  if (feature_on("s4.routines") && me != nullptr && snapshot.player) {
    Routine r = pick_routine(digest, snapshot, *me, *snapshot.player, context, facts);
    if (r.lead) {
      // The lead may be a copy of a finding already in the list, as with a spin, so that one goes
      // before the lead is put in front.
      findings_drop_same_note(context.findings, r.lead->note);
      context.findings.insert(context.findings.begin(), std::move(*r.lead));
    }
    // Copied before the next line moves the name away.
    if (r.name) context.routine = r.name;
    routine = std::move(r.name);
  }

  const bool gate = feature_on("sk.novelty_gate") && !digest.radio_level_more;
  const bool over = snapshot_driving_state(snapshot) == DrivingState::over;
  // Cleared on each pass, so a note from an earlier call cannot be taken for this one's.
  m.gate_note.reset();
  if (gate) {
    // Pending events, a routine, waiting looks or a finished run are reason enough to call,
    // whatever the findings say.
    const bool stand_aside = !digest.moment_events.empty() || routine || !m.looks.empty() || over;
    if (!stand_aside) {
      const std::optional<std::string> note =
          moment_gap_note(m.novelty_baseline, context.findings, facts);
      if (!note) {
        m.gate_note = std::string(kHeldBack);
        // A held call also restarts the wait of digest_driver_in_car; otherwise the 30 s would
        // stay elapsed and the gate would be asked again on each step.
        m.last_call_at = now_s;
        return false;
      }
      m.gate_note = "call goes: " + *note;
    }
  }

  m.last_call_at = now_s;
  if (over) m.flag_call_made = true;
  // The baseline takes in calls that go, including those for which the gate stood aside, but not
  // held ones: a held call told the engineer nothing.
  if (gate) hashmap_collect_moments(m.novelty_baseline, context.findings, facts);
  if (!m.looks.empty()) digest_look_rows(digest, snapshot, facts, context);
  context.candidates = std::move(digest.moment_events);
  // A moved-from vector has no promised content; clearing it keeps events from being sent twice.
  digest.moment_events.clear();
  return true;
}

}  // namespace wendivalo::engine
