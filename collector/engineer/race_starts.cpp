#include "collector/engineer/race_starts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/engineer/engineer_log.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/records/levels_json.h"
#include "collector/server/backend_client.h"
#include "collector/server/feature_fetch.h"
#include "collector/server/race_log.h"
#include "collector/status/app_version.h"
#include "engine/digest/digest_reset.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/rewind.h"

namespace wendivalo::collector {

namespace json = base::json;

json::Value feature_table_json() {
  std::vector<json::Member> members;
  for (const auto& [name, on] : engine::feature_states()) {
    members.push_back({name, json::make_bool(on)});
  }
  return json::make_object(std::move(members));
}

std::string engineer_race_id(const EngineerState& state) {
  return driver_identity() + "-" + state.session_id + "-" + std::to_string(state.race_count);
}

json::Value race_started_data(EngineerState& state, double t,
                              const snapshot::GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  std::vector<json::Member> members{
      {"track", json::make_text(session.track_name)},
      {"kind", json::make_text(std::string(snapshot::session_kind_word(session.session_kind)))},
      {"number", json::make_signed(session.session_number)},
      {"multiclass", json::make_bool(snapshot.multi_class)},
      {"lang", json::make_text(state.portuguese ? "pt-BR" : "en")},
      {"session", json::make_text(state.session_id)},
  };
  if (engine::feature_on("ra.levels")) {
    members.push_back(
        {"radio", levels_wire_to_json(engine::radio_levels_to_wire(state.guard.radio_levels))});
  }
  members.push_back({"sim", json::make_text(std::string(snapshot::sim_word(snapshot.sim)))});
  if (const snapshot::CarSnapshot* me = snapshot::player_car(snapshot)) {
    members.push_back({"class", json::make_text(me->class_)});
    members.push_back({"vehicle", json::make_text(me->vehicle)});
  }
  members.push_back(
      {"engineer_version", json::make_text(features_fetch_start(state.features_fetch, t).version)});
  members.push_back({"app_version", json::make_text(app_version())});
  members.push_back({"features", feature_table_json()});
  return json::generic(json::make_object(std::move(members)));
}

void race_starts_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                      const engine::SessionChange& identity,
                      std::span<const engine::RaceEvent> events) {
  const bool restarted_after_race =
      identity.change == engine::SessionChangeKind::restarted && state.race_count > 0;
  if (identity.change == engine::SessionChangeKind::new_ ||
      identity.change == engine::SessionChangeKind::restarted) {
    state.opening_call_due = true;
  }
  // Joining a running race, the detector opens the session with "back_in_car":
  // that call starts the session as "session_start" would, or the last
  // session's digest and guard would go on into this one.
  const bool session_start =
      std::any_of(events.begin(), events.end(), [&](const engine::RaceEvent& e) {
        return e.kind == "session_start" || (state.opening_call_due && e.kind == "back_in_car");
      });
  if (session_start) state.opening_call_due = false;
  // A restart seen while the driver is out of the car gets its opening call
  // only once he sits in it: that later session start is still the restart's,
  // in the same race.
  if (identity.change == engine::SessionChangeKind::new_) state.restart_opening_due = false;
  const bool restart_opening = restarted_after_race || (session_start && state.restart_opening_due);
  state.restart_opening_due = (restarted_after_race || state.restart_opening_due) && !session_start;
  const bool new_race = (session_start && !restart_opening) ||
                        (!session_start && state.race_count == 0 && snapshot.session.in_realtime);

  if (restarted_after_race) {
    const snapshot::SessionSnapshot& session = snapshot.session;
    (void)engineer_log(
        state, t, "session_restarted",
        json::make_object({{"attempt", json::make_unsigned(identity.attempt)},
                           {"kind", json::make_text(std::string(
                                        snapshot::session_kind_word(session.session_kind)))},
                           {"number", json::make_signed(session.session_number)},
                           {"track", json::make_text(session.track_name)}}));
  } else if (identity.change == engine::SessionChangeKind::rewound) {
    engine::digest_rewind(state.digest);
    engine::guard_state_clear_on_rewind(state.guard);
    engine::guard_rewind(state.guard, t, identity.from_s - identity.to_s);
    if (snapshot.sim == snapshot::Sim::f1) state.guard.rewind_at = t;
    engineer_memory_rewind(state, t, identity.from_s - identity.to_s);
    // Its answer would speak of a stretch the game took back.
    state.pending_decision.reset();
    // The condition is tested even when this rewind continues one already
    // logged, so a waiting race start is written now.
    if (RaceLog* log = engineer_race_log(state, t); log && !identity.again) {
      (void)racelog_push(*log, t, "session_rewound",
                         json::make_object({{"from_s", json::make_float(identity.from_s)},
                                            {"to_s", json::make_float(identity.to_s)}}));
    }
  }

  if (new_race) {
    ++state.race_count;
    std::string race = engineer_race_id(state);
    state.briefing.race = race;
    state.pending_race_start.reset();
    if (!state.racelog) {
      // No server client: nobody reads the race start, whose whole switch
      // table costs the first step most of its time; the fresh fetch still starts.
      (void)features_fetch_start(state.features_fetch, t);
    } else if (RaceLog* log = engineer_race_log(state, t)) {
      racelog_begin_race(*log, 0.0, std::move(race), race_started_data(state, t, snapshot));
    } else {
      state.pending_race_start =
          PendingRaceStart{std::move(race), race_started_data(state, t, snapshot)};
    }
  }

  if (session_start) {
    engine::digest_session_reset(state.digest);
    // The driver's switches and levels outlive the session.
    state.guard = engine::guard_state_reset(state.guard);
    state.pending_decision.reset();
    state.voice_warmed = false;
    engineer_memory_new_session(state, t, snapshot, restart_opening);
  }
}

}  // namespace wendivalo::collector
