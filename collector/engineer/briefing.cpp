/*
 * Asks for the driver's history on this track and car, turns the answer into one spoken briefing,
 * and sends finished laps out for the lap book. history_briefing_start drives it step by step: it
 * starts the request on a thread, polls the one-shot channel on this and later steps, and returns
 * the briefing as an event when the moment suits. BriefingState holds the request flag, the
 * channel and the waiting text between steps, and briefing_new_session rearms them.
 */
#include "collector/engineer/briefing.h"

#include <cmath>
#include <string>
#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "base/numbers.h"
#include "base/utf.h"
#include "collector/engineer/notebook.h"
#include "collector/records/history_reply.h"
#include "collector/status/app_log.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/history_briefing.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

// The moment waits this long after the session's first step, so the driver
// is settled in the car first.
constexpr double kBriefingSettleS = 20;
// Preferences the server states are kept as "knows" notes this long.
constexpr double kPreferenceKeepMin = 240;
constexpr double kWetFrom = 0.05;

// Texts from the game may hold any bytes; the JSON writer writes them as given.
json::Value game_text(std::string_view s) { return json::make_text(base::utf8_lossy(s)); }

// Takes the answer in: the digest gets the record, the notebook the driver's
// preferences, and the briefing made of it waits for its moment.
void take_history(BriefingState& b, double t, History history, const GameSnapshot& snap,
                  const snapshot::PlayerSnapshot& player, engine::DigestState& digest,
                  Notebook& notebook, bool portuguese) {
  // Filtered before the digest stores it, so the briefing is made without the dropped visits.
  history = history_drop_fast_visits(std::move(history), snap.session.track_length_m);
  if (engine::feature_on("s7.profile") && !history.preferences.empty()) {
    std::vector<Note> known;
    known.reserve(history.preferences.size());
    for (const std::string& p : history.preferences)
      known.push_back(Note{"knows", p, kPreferenceKeepMin});
    notebook_update_notes(notebook, t, known);
    // Copied here because the history is moved into the digest just below.
    b.preferences = history.preferences;
  }
  engine::digest_set_history(digest, std::move(history));
  std::optional<std::string> briefing =
      engine::digest_history_briefing(digest, portuguese, player.vehicle_name);
  // A notebook already marked briefed silences the text, while the digest and the preferences
  // still take the new history.
  if (notebook.briefed) briefing.reset();
  b.pending_briefing = std::move(briefing);
}

void look_for_history(BriefingState& b, double t, const GameSnapshot& snap,
                      const snapshot::PlayerSnapshot& player, engine::DigestState& digest,
                      Notebook& notebook, bool portuguese) {
  if (!b.history_reply) return;
  OneShotTake<HistoryReply> got = b.history_reply->try_take();
  // Nothing yet keeps the channel for the next step; any other outcome closes it, so an answer is
  // taken in once.
  if (std::holds_alternative<OneShotNothingYet>(got)) return;
  b.history_reply.reset();
  if (std::holds_alternative<OneShotSenderGone>(got)) {
    log_line("[history] not asked: no answer");
    return;
  }
  HistoryReply& reply = std::get<HistoryReply>(got);
  // A failed request is not repeated at once: history_wanted was cleared when it was sent, and
  // briefing_new_session sets it again.
  if (!reply) {
    log_line("[history] not asked: " + backend_error_text(reply.error()));
    return;
  }
  take_history(b, t, std::move(*reply), snap, player, digest, notebook, portuguese);
}

// A race allows the briefing in the formation phase alone. Other sessions allow it in the pit lane
// and for the rest of the lap last seen there: with pit_lap 3 it may still come out on track in
// lap 3, but not in lap 4. An empty pit_lap matches no lap.
bool briefing_moment(const BriefingState& b, const GameSnapshot& snap,
                     const snapshot::PlayerSnapshot& player) {
  if (snap.session.session_kind == SessionKind::race)
    return snap.session.phase == SessionPhase::formation;
  return player.in_pit_lane || b.pit_lap == static_cast<std::uint32_t>(player.lap_number);
}

}  // namespace

std::vector<json::Value> collect_text_lasting_objects(std::vector<KnownNote> entries) {
  std::vector<json::Value> out;
  out.reserve(entries.size());
  for (KnownNote& entry : entries)
    out.push_back(json::make_object({{"lasting", json::make_bool(entry.lasting)},
                                     {"text", json::make_text(std::move(entry.text))}}));
  return out;
}

std::vector<std::pair<std::string, std::string>> history_query(
    const GameSnapshot& snap, const snapshot::PlayerSnapshot& player,
    const snapshot::CarSnapshot& car) {
  const snapshot::SessionSnapshot& s = snap.session;
  // Either reading is enough, and the limit itself counts: no rain with an average wetness of 0.05
  // is wet.
  const bool wet = s.raining >= kWetFrom || s.wetness_avg >= kWetFrom;
  return {
      {"track", s.track_name},
      {"layout_m", base::format_fixed(s.track_length_m, 0)},
      {"car", player.vehicle_name},
      {"class", car.class_},
      {"game_version", std::to_string(snap.game_version)},
      {"wet", wet ? "true" : "false"},
      {"track_c", base::format_fixed(s.track_temp_c, 1)},
  };
}

json::Value lap_body(BriefingState& b, const LapSummary& summary, const GameSnapshot& snap,
                     const snapshot::PlayerSnapshot& player, const snapshot::CarSnapshot& car) {
  // JSON has no NaN or infinity, so a layout that is not finite goes out as null.
  const double layout = snap.session.track_length_m;
  std::vector<json::Value> laps;
  laps.push_back(lap_summary_to_value(summary));
  // Building a body empties the known notes, so a note travels with one lap and is not repeated
  // with the next.
  std::vector<KnownNote> notes = std::move(b.known_notes);
  b.known_notes.clear();
  // Keys in byte order, as every body the server takes.
  return json::make_object({
      {"car", game_text(player.vehicle_name)},
      {"class", game_text(car.class_)},
      {"game_version", json::make_signed(snap.game_version)},
      {"kind",
       json::make_text(std::string(snapshot::session_kind_word(snap.session.session_kind)))},
      {"laps", json::make_array(std::move(laps))},
      {"layout_m", std::isfinite(layout) ? json::make_float(layout) : json::make_null()},
      {"notes", json::make_array(collect_text_lasting_objects(std::move(notes)))},
      {"race", game_text(b.race)},
      {"track", game_text(snap.session.track_name)},
  });
}

std::optional<engine::RaceEvent> history_briefing_start(
    BriefingState& b, double t, const GameSnapshot& snap,
    const std::shared_ptr<const BackendClient>& client, bool lap_book_on,
    engine::DigestState& digest, Notebook& notebook, bool side_call_active, bool driver_in_car,
    bool portuguese) {
  // Runs ahead of the early returns, so the lap book also sees snapshots without a player car.
  LapBookStep step = lap_book_step(b, t, snap);
  if (step.items_changed) engine::digest_set_history_items(digest, b.items);

  const snapshot::CarSnapshot* car = snapshot::player_car(snap);
  if (!car || !snap.player) return std::nullopt;
  const snapshot::PlayerSnapshot& player = *snap.player;

  // Stands before the in_realtime check, so a lap finished as that turns false is still sent. The
  // body is built only when all conditions hold; otherwise the known notes stay for a later lap.
  if (step.summary && client && lap_book_on && engine::feature_on("s7.lap_book")) {
    engineer_laps_thread_start(LapsCall{lap_body(b, *step.summary, snap, player, *car), client});
  }
  if (!snap.session.in_realtime) return std::nullopt;

  const bool history_on = engine::feature_on("s7.history") || engine::feature_on("s7.profile") ||
                          engine::feature_on("s7.reference");
  // Without a client the wish stays set, and the request goes out on a later step once there is
  // one.
  if (history_on && client && b.history_wanted) {
    b.history_wanted = false;
    auto [to, from] = one_shot_channel<HistoryReply>();
    engineer_history_thread_start(
        HistoryCall{history_query(snap, player, *car), client, std::move(to)});
    b.history_reply = std::move(from);
  }
  look_for_history(b, t, snap, player, digest, notebook, portuguese);

  // Must precede briefing_moment, which compares the current lap with this one.
  if (player.in_pit_lane) b.pit_lap = static_cast<std::uint32_t>(player.lap_number);
  // Set on the first step in realtime: started at t = 100, the briefing can come from t = 120.
  if (!b.clock_start) b.clock_start = t;

  // If a condition fails, the text stays pending and is tried again on the next step.
  if (driver_in_car && !side_call_active && t - *b.clock_start >= kBriefingSettleS &&
      b.pending_briefing && briefing_moment(b, snap, player)) {
    std::string say = std::move(*b.pending_briefing);
    // Moving the string out leaves the optional engaged, so without this reset the next step would
    // send another briefing.
    b.pending_briefing.reset();
    if (!notebook.briefed) notebook.dirty = true;
    notebook.briefed = true;
    return engine::RaceEvent{t, "history_briefing", engine::Priority::engineer, std::move(say),
                             std::nullopt};
  }
  return std::nullopt;
}

// Dropping the channel keeps a late answer for the old session out of the new one. The notebook's
// briefed mark is not touched here, so a driver already briefed stays so.
void briefing_new_session(BriefingState& b) {
  b.history_wanted = true;
  b.history_reply.reset();
  b.pending_briefing.reset();
  b.pit_lap.reset();
  b.clock_start.reset();
}

}  // namespace wendivalo::collector
