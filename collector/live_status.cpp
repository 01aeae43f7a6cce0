#include "collector/live_status.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "base/json_writer.h"
#include "base/overloaded.h"
#include "collector/records/session_record_json.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

using base::Overloaded;

json::Value text(std::string s) { return json::make_text(std::move(s)); }

json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::make_text(*s) : json::make_null();
}

json::Value optional_float(const std::optional<double>& d) {
  return d ? json::make_float(*d) : json::make_null();
}

json::Value optional_place(const std::optional<std::uint8_t>& p) {
  return p ? json::make_unsigned(*p) : json::make_null();
}

// A 32-bit float as its own shortest text (2.1f as 2.1, not 2.0999999046325684).
json::Value f32(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, end, d);
  return json::make_float(d);
}

json::Value texts(const std::vector<std::string>& list) {
  std::vector<json::Value> out;
  out.reserve(list.size());
  for (const std::string& s : list) out.push_back(json::make_text(s));
  return json::make_array(std::move(out));
}

template <class List>
json::Value numbers(const List& list) {
  std::vector<json::Value> out;
  out.reserve(list.size());
  for (std::uint64_t n : list) out.push_back(json::make_unsigned(n));
  return json::make_array(std::move(out));
}

json::Value priority(engine::Priority p) { return text(std::string(priority_word(p))); }

json::Value game_to_value(const GameEntry& g) {
  return json::make_object({
      {"id", text(g.id)},
      {"name", text(g.name)},
      {"supported", json::make_bool(g.supported)},
      {"installed", json::make_bool(g.installed)},
      {"running", json::make_bool(g.running)},
  });
}

json::Value timeline_line_to_value(const TimelineLine& line) {
  return json::make_object({
      {"t_ms", json::make_unsigned(line.t_ms)},
      {"event", text(line.event)},
      {"data", line.data},
  });
}

json::Value line_life_to_value(const LineLife& life) {
  std::vector<json::Member> members;
  if (!life.gaps.empty()) {
    std::vector<json::Value> gaps;
    for (const GapClaim& g : life.gaps) {
      gaps.push_back(json::make_object({
          {"side", text(g.side)},
          {"car", text(g.car)},
          {"figure", text(g.figure)},
      }));
    }
    members.push_back({"gaps", json::make_array(std::move(gaps))});
  }
  if (life.bare) members.push_back({"bare", text(*life.bare)});
  if (!life.claims.empty()) members.push_back({"claims", texts(life.claims)});
  if (!life.ends.empty()) members.push_back({"ends", texts(life.ends)});
  return json::make_object(std::move(members));
}

json::Value last_take_to_value(const std::optional<PttLastTake>& take) {
  if (!take) return json::make_null();
  return json::make_object({
      {"seconds", f32(take->seconds)},
      {"speech", json::make_bool(take->speech)},
      {"ended", text(take->ended)},
  });
}

json::Value f1_link_to_value(const std::optional<F1Link>& link) {
  if (!link) return json::make_null();
  return json::make_object({
      {"port", json::make_unsigned(link->port)},
      {"connected", json::make_bool(link->connected)},
      {"in_session", json::make_bool(link->in_session)},
      {"track", text(link->track)},
      {"session", text(link->session)},
      {"error", optional_text(link->error)},
      {"setup", f1_setup_to_value(link->setup)},
  });
}

std::string_view iracing_setup_word(IracingSetup setup) {
  switch (setup) {
    case IracingSetup::not_found: return "not_found";
    case IracingSetup::ready: return "ready";
    case IracingSetup::turn_on: return "turn_on";
    case IracingSetup::close_sim: return "close_sim";
  }
  return "not_found";
}

json::Value iracing_link_to_value(const std::optional<IracingLink>& link) {
  if (!link) return json::make_null();
  return json::make_object({
      {"connected", json::make_bool(link->connected)},
      {"in_session", json::make_bool(link->in_session)},
      {"track", text(link->track)},
      {"session", text(link->session)},
      {"setup", link->setup ? text(std::string(iracing_setup_word(*link->setup))) : json::make_null()},
      {"turned_on", json::make_bool(link->turned_on)},
      {"side_calls", json::make_bool(link->side_calls)},
  });
}

}  // namespace

const GameEntry* live_status_game(const LiveStatus& status, std::string_view id) {
  for (const GameEntry& game : status.games) {
    if (game.id == id) return &game;
  }
  return nullptr;
}

LiveStatus live_status_snapshot(const SharedLiveStatus& status) {
  return status.with([](const LiveStatus& s) { return s; });
}

void live_status_reset(SharedLiveStatus& status) {
  LiveStatus fresh;
  // The old record is destroyed after the lock is let go.
  status.with([&](LiveStatus& s) { std::swap(s, fresh); });
}

json::Value radio_line_to_value(const RadioLine& line) {
  return json::make_object({
      {"seq", json::make_unsigned(line.seq)},
      {"t_s", json::make_float(line.t_s)},
      {"say", text(line.say)},
      {"priority", priority(line.priority)},
      {"clip", optional_text(line.clip)},
      {"source", text(line.source)},
      {"valid_s", optional_float(line.valid_s)},
      {"place", optional_place(line.place)},
      {"life", line.life ? line_life_to_value(*line.life) : json::make_null()},
  });
}

json::Value ptt_state_to_value(const PttState& ptt) {
  std::vector<json::Member> members = {
      {"listening", json::make_bool(ptt.listening)},
      {"taps", json::make_unsigned(ptt.taps)},
      {"last", last_take_to_value(ptt.last)},
      {"error", optional_text(ptt.error)},
      {"button", ptt.button ? *ptt.button : json::make_null()},
      {"missing", json::make_bool(ptt.missing)},
      {"changes", json::make_unsigned(ptt.changes)},
  };
  if (!ptt.dropped.empty()) members.push_back({"dropped", numbers(ptt.dropped)});
  return json::make_object(std::move(members));
}

json::Value road_state_to_value(const RoadState& road) {
  return json::make_object({
      {"busy", json::make_bool(road.busy)},
      {"hard", json::make_bool(road.hard)},
      {"side", json::make_bool(road.side)},
      {"brake_in_s", optional_float(road.brake_in_s)},
      {"place", optional_place(road.place)},
  });
}

json::Value live_view_to_value(const LiveView& live) {
  std::vector<json::Member> members;
  if (live.car_ahead) members.push_back({"car_ahead", text(*live.car_ahead)});
  if (live.gap_ahead) members.push_back({"gap_ahead", text(*live.gap_ahead)});
  if (live.car_behind) members.push_back({"car_behind", text(*live.car_behind)});
  if (live.gap_behind) members.push_back({"gap_behind", text(*live.gap_behind)});
  members.push_back({"hold_ahead", json::make_bool(live.hold_ahead)});
  members.push_back({"hold_behind", json::make_bool(live.hold_behind)});
  return json::make_object(std::move(members));
}

json::Value f1_setup_to_value(const std::optional<F1Setup>& setup) {
  if (!setup) return json::make_null();
  auto state = [](std::string_view word) { return json::Member{"state", text(std::string(word))}; };
  auto port = [](std::uint16_t p) { return json::Member{"port", json::make_unsigned(p)}; };
  return std::visit(
      Overloaded{
          [&](const F1SetupNotFound&) { return json::make_object({state("not_found")}); },
          [&](const F1SetupReady& s) { return json::make_object({state("ready"), port(s.port)}); },
          [&](const F1SetupTurnOn& s) { return json::make_object({state("turn_on"), port(s.port)}); },
          [&](const F1SetupCloseGame&) { return json::make_object({state("close_game")}); },
          [&](const F1SetupOtherApp& s) {
            return json::make_object({state("other_app"), port(s.port), {"ours", json::make_unsigned(s.ours)}});
          },
          [&](const F1SetupElsewhere& s) {
            return json::make_object(
                {state("elsewhere"), {"ip", text(s.ip)}, port(s.port), {"broadcast", json::make_bool(s.broadcast)}});
          },
      },
      *setup);
}

json::Value live_status_to_value(const LiveStatus& s) {
  std::vector<json::Value> games;
  for (const GameEntry& g : s.games) games.push_back(game_to_value(g));
  // The list is kept to its bound when filled; the pages never get more.
  std::vector<json::Value> events;
  std::size_t skip = s.recent_events.size() > kRecentEventsKept ? s.recent_events.size() - kRecentEventsKept : 0;
  for (std::size_t i = skip; i < s.recent_events.size(); ++i) {
    events.push_back(timeline_line_to_value(s.recent_events[i]));
  }
  std::vector<json::Value> radio;
  for (const RadioLine& line : s.radio) radio.push_back(radio_line_to_value(line));
  std::vector<json::Value> upcoming;
  for (const UpcomingLine& u : s.upcoming) {
    upcoming.push_back(json::make_array({text(u.text), priority(u.priority)}));
  }
  return json::make_object({
      {"games", json::make_array(std::move(games))},
      {"recording_dir", optional_text(s.recording_dir)},
      {"game_running", json::make_bool(s.game_running)},
      {"game_exe", optional_text(s.game_exe)},
      {"api_up", json::make_bool(s.api_up)},
      {"shm_connected", json::make_bool(s.shm_connected)},
      {"shm_synced", json::make_bool(s.shm_synced)},
      {"shm_mapping_bytes", json::make_unsigned(s.shm_mapping_bytes)},
      {"plugins_needed", json::make_bool(s.plugins_needed)},
      {"header_found", s.header_found ? json::make_bool(*s.header_found) : json::make_null()},
      {"game_state", s.game_state ? *s.game_state : json::make_null()},
      {"session_info", s.session_info ? *s.session_info : json::make_null()},
      {"frames_per_sec", json::make_float(s.frames_per_sec)},
      {"recorded_bytes", json::make_unsigned(s.recorded_bytes)},
      {"recent_events", json::make_array(std::move(events))},
      {"radio", json::make_array(std::move(radio))},
      {"withdrawn", numbers(s.withdrawn)},
      {"brain", text(s.brain)},
      {"upcoming", json::make_array(std::move(upcoming))},
      {"road", road_state_to_value(s.road)},
      {"live", live_view_to_value(s.live)},
      {"driving", text(s.driving)},
      {"brain_context", s.brain_context ? *s.brain_context : json::make_null()},
      {"ptt", ptt_state_to_value(s.ptt)},
      {"error", optional_text(s.error)},
      {"f1", f1_link_to_value(s.f1)},
      {"iracing", iracing_link_to_value(s.iracing)},
      {"recheck_setup", json::make_unsigned(s.recheck_setup)},
      {"settings_pending", json::make_bool(s.settings_pending)},
  });
}

std::string live_status_to_json(const LiveStatus& status) {
  return json::write_compact(live_status_to_value(status));
}

}  // namespace wendivalo::collector
