/*
 * Turns the shared live state into JSON and finds, copies and resets it. live_status_write walks
 * one LiveStatus and streams its published members through a json::Writer, handing nested records
 * to small writers that follow the same pattern of key, then value. Those writers take no lock, so
 * they need a snapshot or a caller already inside SharedLiveStatus::with. Two functions return
 * json::Value trees instead: the F1 setup, which the streaming writer embeds, and a radio line,
 * which is streamed first and parsed back so that both forms agree.
 */
#include "collector/status/live_status.h"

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

// A 32-bit float as its own shortest text (2.1f as 2.1, not 2.0999999046325684).
double f32(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // Starts from the plain widening, because from_chars leaves its output alone when it cannot read
  // the text.
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

std::string_view iracing_setup_word(IracingSetup setup) {
  switch (setup) {
    case IracingSetup::not_found:
      return "not_found";
    case IracingSetup::ready:
      return "ready";
    case IracingSetup::turn_on:
      return "turn_on";
    case IracingSetup::close_sim:
      return "close_sim";
  }
  return "not_found";
}

}  // namespace

// Scans in list order, so the first of two entries with one id wins. The pointer leads into
// status.games, so use it on a snapshot that outlives it, or within the same locked call.
const GameEntry* live_status_game(const LiveStatus& status, std::string_view id) {
  for (const GameEntry& game : status.games) {
    if (game.id == id) return &game;
  }
  return nullptr;
}

LiveStatus live_status_snapshot(const SharedLiveStatus& status) {
  // The lambda returns by value, so the copy is finished before with releases the lock. A lambda
  // returning a reference would let the record escape unlocked, since with passes references
  // through.
  return status.with([](const LiveStatus& s) { return s; });
}

void live_status_reset(SharedLiveStatus& status) {
  // Built before the lock, so the record is only moved while others wait. The swap also clears the
  // pages' reports and opening_said; the feed hook is kept outside LiveStatus and survives.
  LiveStatus fresh;
  // The old record is destroyed after the lock is let go.
  status.with([&](LiveStatus& s) { std::swap(s, fresh); });
}

json::Value f1_setup_to_value(const std::optional<F1Setup>& setup) {
  if (!setup) return json::make_null();
  auto state = [](std::string_view word) {
    return json::Member{"state", json::make_text(std::string(word))};
  };
  auto port = [](std::uint16_t p) { return json::Member{"port", json::make_unsigned(p)}; };
  // The visitor must have a handler for every F1Setup kind, or this stops compiling, and all
  // handlers must return the same type. F1SetupOtherApp with port 5000 and ours 5001 gives state
  // "other_app", port 5000, ours 5001; kinds without a port leave that member out.
  return std::visit(
      Overloaded{
          [&](const F1SetupNotFound&) { return json::make_object({state("not_found")}); },
          [&](const F1SetupReady& s) {
            return json::make_object({state("ready"), port(s.port)});
          },
          [&](const F1SetupTurnOn& s) {
            return json::make_object({state("turn_on"), port(s.port)});
          },
          [&](const F1SetupCloseGame&) { return json::make_object({state("close_game")}); },
          [&](const F1SetupOtherApp& s) {
            return json::make_object(
                {state("other_app"), port(s.port), {"ours", json::make_unsigned(s.ours)}});
          },
          [&](const F1SetupElsewhere& s) {
            return json::make_object({state("elsewhere"),
                                      {"ip", json::make_text(s.ip)},
                                      port(s.port),
                                      {"broadcast", json::make_bool(s.broadcast)}});
          },
      },
      *setup);
}

namespace {

void texts_write(json::Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& s : list) w.text(s);
  w.end_array();
}

template <class List>
void numbers_write(json::Writer& w, const List& list) {
  w.begin_array();
  for (std::uint64_t n : list) w.unsigned_number(n);
  w.end_array();
}

void game_write(json::Writer& w, const GameEntry& g) {
  w.begin_object();
  w.key("id");
  w.text(g.id);
  w.key("name");
  w.text(g.name);
  w.key("supported");
  w.boolean(g.supported);
  w.key("installed");
  w.boolean(g.installed);
  w.key("running");
  w.boolean(g.running);
  w.end_object();
}

void timeline_line_write(json::Writer& w, const TimelineLine& line) {
  w.begin_object();
  w.key("t_ms");
  w.unsigned_number(line.t_ms);
  w.key("event");
  w.text(line.event);
  w.key("data");
  w.value(line.data);
  w.end_object();
}

// Leaves out each empty part, so a LineLife with nothing in it becomes {}. That differs from the
// null radio_line_write gives a line with no life at all.
void line_life_write(json::Writer& w, const LineLife& life) {
  w.begin_object();
  if (!life.gaps.empty()) {
    w.key("gaps");
    w.begin_array();
    for (const GapClaim& g : life.gaps) {
      w.begin_object();
      w.key("side");
      w.text(g.side);
      w.key("car");
      w.text(g.car);
      w.key("figure");
      w.text(g.figure);
      w.end_object();
    }
    w.end_array();
  }
  if (life.bare) {
    w.key("bare");
    w.text(*life.bare);
  }
  if (!life.claims.empty()) {
    w.key("claims");
    texts_write(w, life.claims);
  }
  if (!life.ends.empty()) {
    w.key("ends");
    texts_write(w, life.ends);
  }
  w.end_object();
}

void last_take_write(json::Writer& w, const std::optional<PttLastTake>& take) {
  if (!take) return w.null();
  w.begin_object();
  w.key("seconds");
  // seconds is a float: 1.3f goes through f32 as 1.3, where plain widening gives
  // 1.2999999523162842.
  w.f64(f32(take->seconds));
  w.key("speech");
  w.boolean(take->speech);
  w.key("ended");
  w.text(take->ended);
  w.end_object();
}

// What every game's link says of its session, in the same members.
template <class Link>
void link_session_write(json::Writer& w, const Link& link) {
  // Writes members without braces, so the caller must have opened an object and must close it.
  // Link can be any type with these four fields.
  w.key("connected");
  w.boolean(link.connected);
  w.key("in_session");
  w.boolean(link.in_session);
  w.key("track");
  w.text(link.track);
  w.key("session");
  w.text(link.session);
}

void f1_link_write(json::Writer& w, const std::optional<F1Link>& link) {
  if (!link) return w.null();
  w.begin_object();
  w.key("port");
  w.unsigned_number(link->port);
  link_session_write(w, *link);
  w.key("error");
  w.text_or_null(link->error);
  w.key("setup");
  w.value(f1_setup_to_value(link->setup));
  w.end_object();
}

void iracing_link_write(json::Writer& w, const std::optional<IracingLink>& link) {
  if (!link) return w.null();
  w.begin_object();
  link_session_write(w, *link);
  w.key("setup");
  if (link->setup) {
    w.text(iracing_setup_word(*link->setup));
  } else {
    w.null();
  }
  w.key("turned_on");
  w.boolean(link->turned_on);
  w.key("side_calls");
  w.boolean(link->side_calls);
  w.end_object();
}

}  // namespace

void radio_line_write(json::Writer& w, const RadioLine& line) {
  w.begin_object();
  w.key("seq");
  w.unsigned_number(line.seq);
  w.key("t_s");
  w.f64(line.t_s);
  w.key("say");
  w.text(line.say);
  w.key("priority");
  w.text(priority_word(line.priority));
  w.key("clip");
  w.text_or_null(line.clip);
  w.key("source");
  w.text(line.source);
  w.key("valid_s");
  w.f64_or_null(line.valid_s);
  w.key("place");
  w.unsigned_or_null(line.place);
  w.key("life");
  if (line.life) {
    line_life_write(w, *line.life);
  } else {
    w.null();
  }
  w.end_object();
}

void upcoming_line_write(json::Writer& w, const UpcomingLine& line) {
  w.begin_array();
  w.text(line.text);
  w.text(priority_word(line.priority));
  w.end_array();
}

void ptt_state_write(json::Writer& w, const PttState& ptt) {
  w.begin_object();
  w.key("listening");
  w.boolean(ptt.listening);
  w.key("taps");
  w.unsigned_number(ptt.taps);
  w.key("last");
  last_take_write(w, ptt.last);
  w.key("error");
  w.text_or_null(ptt.error);
  w.key("button");
  w.value_or_null(ptt.button);
  w.key("missing");
  w.boolean(ptt.missing);
  w.key("changes");
  w.unsigned_number(ptt.changes);
  // Left out when empty, unlike withdrawn in the full status, which is then written as []; a
  // reader must take the missing member as no drops.
  if (!ptt.dropped.empty()) {
    w.key("dropped");
    numbers_write(w, ptt.dropped);
  }
  w.end_object();
}

void road_state_write(json::Writer& w, const RoadState& road) {
  w.begin_object();
  w.key("busy");
  w.boolean(road.busy);
  w.key("hard");
  w.boolean(road.hard);
  w.key("side");
  w.boolean(road.side);
  w.key("brake_in_s");
  w.f64_or_null(road.brake_in_s);
  w.key("place");
  w.unsigned_or_null(road.place);
  w.end_object();
}

void live_view_write(json::Writer& w, const LiveView& live) {
  w.begin_object();
  // Each text is tested on its own, so a car can appear without its gap; the two hold flags are
  // written regardless.
  if (live.car_ahead) {
    w.key("car_ahead");
    w.text(*live.car_ahead);
  }
  if (live.gap_ahead) {
    w.key("gap_ahead");
    w.text(*live.gap_ahead);
  }
  if (live.car_behind) {
    w.key("car_behind");
    w.text(*live.car_behind);
  }
  if (live.gap_behind) {
    w.key("gap_behind");
    w.text(*live.gap_behind);
  }
  w.key("hold_ahead");
  w.boolean(live.hold_ahead);
  w.key("hold_behind");
  w.boolean(live.hold_behind);
  w.end_object();
}

// Members appear in the order of these calls, and each key must be followed by exactly one value.
// A field added to LiveStatus stays out of the JSON until it gets a key and value here.
void live_status_write(json::Writer& w, const LiveStatus& s) {
  w.begin_object();
  w.key("games");
  w.begin_array();
  for (const GameEntry& g : s.games) game_write(w, g);
  w.end_array();
  w.key("recording_dir");
  w.text_or_null(s.recording_dir);
  w.key("game_running");
  w.boolean(s.game_running);
  w.key("game_exe");
  w.text_or_null(s.game_exe);
  w.key("api_up");
  w.boolean(s.api_up);
  w.key("shm_connected");
  w.boolean(s.shm_connected);
  w.key("shm_synced");
  w.boolean(s.shm_synced);
  w.key("shm_mapping_bytes");
  w.unsigned_number(s.shm_mapping_bytes);
  w.key("plugins_needed");
  w.boolean(s.plugins_needed);
  w.key("header_found");
  w.boolean_or_null(s.header_found);
  w.key("game_state");
  // The shared_ptr held by this status keeps the tree alive while it prints, even if the shared
  // record has since moved on to a newer answer.
  w.value_or_null(s.game_state.get());
  w.key("session_info");
  w.value_or_null(s.session_info.get());
  w.key("frames_per_sec");
  w.f64(s.frames_per_sec);
  w.key("recorded_bytes");
  w.unsigned_number(s.recorded_bytes);
  w.key("recent_events");
  w.begin_array();
  // The list is kept to its bound when filled; the pages never get more.
  const std::size_t skip =
      s.recent_events.size() > kRecentEventsKept ? s.recent_events.size() - kRecentEventsKept : 0;
  // With 33 events and a bound of 30, skip is 3 and indices 3 to 32 go out, the newest 30. With 12
  // events the size test gives 0, where the unsigned subtraction would wrap round.
  for (std::size_t i = skip; i < s.recent_events.size(); ++i) {
    timeline_line_write(w, s.recent_events[i]);
  }
  w.end_array();
  w.key("radio");
  w.begin_array();
  for (const RadioLine& line : s.radio) radio_line_write(w, line);
  w.end_array();
  w.key("withdrawn");
  numbers_write(w, s.withdrawn);
  w.key("brain");
  w.text(s.brain);
  w.key("upcoming");
  w.begin_array();
  for (const UpcomingLine& u : s.upcoming) upcoming_line_write(w, u);
  w.end_array();
  w.key("road");
  road_state_write(w, s.road);
  w.key("live");
  live_view_write(w, s.live);
  w.key("driving");
  w.text(s.driving);
  w.key("brain_context");
  // This text is already JSON, so it goes in raw; written as text it would arrive as one quoted,
  // escaped string. It must be a complete JSON value, or the whole reply stops being readable.
  w.raw_or_null(s.brain_context.get());
  w.key("ptt");
  ptt_state_write(w, s.ptt);
  w.key("error");
  w.text_or_null(s.error);
  w.key("f1");
  f1_link_write(w, s.f1);
  w.key("iracing");
  iracing_link_write(w, s.iracing);
  w.key("recheck_setup");
  w.unsigned_number(s.recheck_setup);
  w.key("settings_pending");
  w.boolean(s.settings_pending);
  w.end_object();
}

std::string live_status_to_json(const LiveStatus& status) {
  json::Writer w;
  live_status_write(w, status);
  return w.str();
}

json::Value radio_line_to_value(const RadioLine& line) {
  json::Writer w;
  radio_line_write(w, line);
  // Read back from its own bytes, so a line put into a tree is written as
  // the pages get it; the printer's text always reads.
  auto v = json::parse(w.str());
  // The empty result is still handled, giving null, so dereferencing v cannot happen without a
  // value.
  return v ? std::move(*v) : json::make_null();
}

}  // namespace wendivalo::collector
