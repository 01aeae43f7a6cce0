/*
 * Turns a LiveStatus into JSON by two routes that give the same keys in the same order: the
 * _to_value functions build a tree of json::Value, and the _write functions stream the fields
 * straight into a json::Writer. A key that is added, moved or made optional on one route needs the
 * same change on the other. A few pieces, such as the F1 setup verdict and 32-bit floats, are
 * built as values on both routes, so they have one definition. The shared status is copied or
 * swapped as a whole under its lock, which lets the JSON be made from a private snapshot.
 */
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

// Takes the string by value and moves it on. Callers that hold a string_view have to build a
// std::string first.
json::Value text(std::string s) { return json::make_text(std::move(s)); }

// An unset string becomes null, while one that is set but empty stays an empty JSON string, so
// readers can tell the two apart.
json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::make_text(*s) : json::make_null();
}

json::Value optional_float(const std::optional<double>& d) {
  return d ? json::make_float(*d) : json::make_null();
}

// The 8-bit place is written as a number, not as a character.
json::Value optional_place(const std::optional<std::uint8_t>& p) {
  return p ? json::make_unsigned(*p) : json::make_null();
}

// A 32-bit float as its own shortest text (2.1f as 2.1, not 2.0999999046325684).
json::Value f32(float f) {
  // Long enough for the shortest text of any float, which stays well below 32 characters even with
  // sign and exponent.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // Starts from the plain widening because from_chars leaves its target untouched when it can't
  // parse the text.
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

// Accepts any container with size() whose items convert to a 64-bit unsigned number.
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

// The data is already a JSON value and is nested as it stands, not written as a string.
json::Value timeline_line_to_value(const TimelineLine& line) {
  return json::make_object({
      {"t_ms", json::make_unsigned(line.t_ms)},
      {"event", text(line.event)},
      {"data", line.data},
  });
}

// Parts that are empty or unset are left out instead of written as null, so a LineLife with
// nothing in it gives {}. A radio line with no life at all gives null, which keeps the two cases
// apart. line_life_write has to leave out the same parts.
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

// Both routes take the word from here. The switch has no default label, which lets a compiler warn
// when a new enumerator has no case.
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
  // Reached just by a value outside the four enumerators; it is then reported as not_found.
  return "not_found";
}

json::Value iracing_link_to_value(const std::optional<IracingLink>& link) {
  if (!link) return json::make_null();
  return json::make_object({
      {"connected", json::make_bool(link->connected)},
      {"in_session", json::make_bool(link->in_session)},
      {"track", text(link->track)},
      {"session", text(link->session)},
      {"setup",
       link->setup ? text(std::string(iracing_setup_word(*link->setup))) : json::make_null()},
      {"turned_on", json::make_bool(link->turned_on)},
      {"side_calls", json::make_bool(link->side_calls)},
  });
}

}  // namespace

// Searches the list in order and returns the first entry with this id, or nullptr when there is
// none. The pointer leads into status.games, so it holds just as long as that status lives and its
// list is not changed. Calling this on a temporary snapshot would leave it dangling.
const GameEntry* live_status_game(const LiveStatus& status, std::string_view id) {
  for (const GameEntry& game : status.games) {
    if (game.id == id) return &game;
  }
  return nullptr;
}

// Copies the whole record while the lock is held. The caller can then read and write it out at
// leisure, and fields that belong together come from the same moment.
LiveStatus live_status_snapshot(const SharedLiveStatus& status) {
  return status.with([](const LiveStatus& s) { return s; });
}

void live_status_reset(SharedLiveStatus& status) {
  // Declared outside the lambda so that after the swap it holds the old record until this function
  // returns. All fields fall back to their defaults, counters such as recheck_setup included.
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

// Unset fields are written as null, with one exception: dropped is left out while its list is
// empty. The button is a ready JSON value and is passed through unchanged.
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

// The four texts are left out when unset, but the two hold flags are written in every case. With
// just a gap ahead known, the object holds gap_ahead, hold_ahead and hold_behind.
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

// No verdict gives null, which is different from the verdict not_found, an object with that state.
// The key state comes first in each form, followed by the fields that this verdict carries.
// f1_link_write calls this function too, so the streamed status and the tree can't drift apart
// here.
json::Value f1_setup_to_value(const std::optional<F1Setup>& setup) {
  if (!setup) return json::make_null();
  // These two helpers keep the key names and number types of the shared fields in one place for
  // all the cases below.
  auto state = [](std::string_view word) { return json::Member{"state", text(std::string(word))}; };
  auto port = [](std::uint16_t p) { return json::Member{"port", json::make_unsigned(p)}; };
  // The visitor needs a lambda for each kind of verdict, so a new kind in F1Setup stops the build
  // here until it has its own form. All the lambdas must return the same type.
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
                                      {"ip", text(s.ip)},
                                      port(s.port),
                                      {"broadcast", json::make_bool(s.broadcast)}});
          },
      },
      *setup);
}

json::Value live_status_to_value(const LiveStatus& s) {
  std::vector<json::Value> games;
  for (const GameEntry& g : s.games) games.push_back(game_to_value(g));
  // The list is kept to its bound when filled; the pages never get more.
  std::vector<json::Value> events;
  // The sizes are unsigned, so the comparison has to come before the subtraction: with fewer
  // events than the bound, the difference would wrap to a huge number and skip them all. With
  // three events more than kRecentEventsKept, skip is 3 and the last kRecentEventsKept are
  // written.
  std::size_t skip =
      s.recent_events.size() > kRecentEventsKept ? s.recent_events.size() - kRecentEventsKept : 0;
  for (std::size_t i = skip; i < s.recent_events.size(); ++i) {
    events.push_back(timeline_line_to_value(s.recent_events[i]));
  }
  std::vector<json::Value> radio;
  for (const RadioLine& line : s.radio) radio.push_back(radio_line_to_value(line));
  std::vector<json::Value> upcoming;
  for (const UpcomingLine& u : s.upcoming) {
    // An upcoming line is an array of two, text and then priority word, without keys. Readers
    // depend on the positions, so the order must hold.
    upcoming.push_back(json::make_array({text(u.text), priority(u.priority)}));
  }
  // The members are listed in the order in which live_status_write emits them. Fields that are
  // unset at this level are written as null and keep their key.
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

// Builds the full tree in memory before it writes any text. live_status_to_json gets the same
// fields out without that tree.
std::string live_status_to_json_tree(const LiveStatus& status) {
  return json::write_compact(live_status_to_value(status));
}

namespace {

// Once a key has been written, the writer needs a value for it. The null branch therefore can't be
// dropped, or the next key would follow this one directly. The same holds for the other _or_null
// helpers.
void text_or_null(json::Writer& w, const std::optional<std::string>& s) {
  if (s) {
    w.text(*s);
  } else {
    w.null();
  }
}

void float_or_null(json::Writer& w, const std::optional<double>& d) {
  if (d) {
    w.f64(*d);
  } else {
    w.null();
  }
}

void place_or_null(json::Writer& w, const std::optional<std::uint8_t>& p) {
  if (p) {
    w.unsigned_number(*p);
  } else {
    w.null();
  }
}

// Takes a pointer so that one helper serves both kinds of field: those held in an optional, passed
// as &*field or nullptr, and brain_context, which is itself held through a pointer.
void value_or_null(json::Writer& w, const base::json::Value* v) {
  if (v) {
    w.value(*v);
  } else {
    w.null();
  }
}

void texts_write(json::Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& s : list) w.text(s);
  w.end_array();
}

// Needs nothing but iteration, as the array is written item by item and no size is asked for
// beforehand.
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

// Each key is written inside the same condition as its value, because a key can't be taken back
// once it is in the stream. The order gaps, bare, claims, ends matches line_life_to_value.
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
  // The caller has already written the key, so a missing take still has to produce a value before
  // returning.
  if (!take) return w.null();
  w.begin_object();
  w.key("seconds");
  // Goes through f32 as the tree does, so 2.1f appears as 2.1 here too instead of showing the
  // digits of the widened float.
  w.value(f32(take->seconds));
  w.key("speech");
  w.boolean(take->speech);
  w.key("ended");
  w.text(take->ended);
  w.end_object();
}

void f1_link_write(json::Writer& w, const std::optional<F1Link>& link) {
  if (!link) return w.null();
  w.begin_object();
  w.key("port");
  w.unsigned_number(link->port);
  w.key("connected");
  w.boolean(link->connected);
  w.key("in_session");
  w.boolean(link->in_session);
  w.key("track");
  w.text(link->track);
  w.key("session");
  w.text(link->session);
  w.key("error");
  text_or_null(w, link->error);
  w.key("setup");
  // Builds a small tree for this one field, which keeps the forms of the verdict in
  // f1_setup_to_value alone.
  w.value(f1_setup_to_value(link->setup));
  w.end_object();
}

void iracing_link_write(json::Writer& w, const std::optional<IracingLink>& link) {
  if (!link) return w.null();
  w.begin_object();
  w.key("connected");
  w.boolean(link->connected);
  w.key("in_session");
  w.boolean(link->in_session);
  w.key("track");
  w.text(link->track);
  w.key("session");
  w.text(link->session);
  w.key("setup");
  if (link->setup) {
    // The writer takes the word directly, without the string copy that the tree route makes.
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

// Writes one complete object and no key before it, so it can serve as an array item or as a value
// of its own.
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
  text_or_null(w, line.clip);
  w.key("source");
  w.text(line.source);
  w.key("valid_s");
  float_or_null(w, line.valid_s);
  w.key("place");
  place_or_null(w, line.place);
  w.key("life");
  // null stands for a line without a life, and {} for a life with nothing in it.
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
  text_or_null(w, ptt.error);
  w.key("button");
  // Passes the address of the value inside the optional, so the button is written without being
  // copied.
  value_or_null(w, ptt.button ? &*ptt.button : nullptr);
  w.key("missing");
  w.boolean(ptt.missing);
  w.key("changes");
  w.unsigned_number(ptt.changes);
  // Key and list are left out together when nothing was dropped, as in ptt_state_to_value.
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
  float_or_null(w, road.brake_in_s);
  w.key("place");
  place_or_null(w, road.place);
  w.end_object();
}

void live_view_write(json::Writer& w, const LiveView& live) {
  w.begin_object();
  // Pairs each key with a pointer to its optional text, so that the strings are not copied. The
  // order of this table is the order of the keys in the output.
  const std::pair<std::string_view, const std::optional<std::string>*> texts[] = {
      {"car_ahead", &live.car_ahead},
      {"gap_ahead", &live.gap_ahead},
      {"car_behind", &live.car_behind},
      {"gap_behind", &live.gap_behind},
  };
  for (const auto& [key, text] : texts) {
    // One star reaches the optional, which is tested here, and two stars reach the string inside
    // it. Skipping before the key is written leaves the whole member out.
    if (!*text) continue;
    w.key(key);
    w.text(**text);
  }
  w.key("hold_ahead");
  w.boolean(live.hold_ahead);
  w.key("hold_behind");
  w.boolean(live.hold_behind);
  w.end_object();
}

// Must keep the keys, their order and the null cases in step with live_status_to_value. A new
// field goes into both functions at the same place, with each key followed by exactly one value
// and each begin closed by its matching end.
void live_status_write(json::Writer& w, const LiveStatus& s) {
  w.begin_object();
  w.key("games");
  w.begin_array();
  for (const GameEntry& g : s.games) game_write(w, g);
  w.end_array();
  w.key("recording_dir");
  text_or_null(w, s.recording_dir);
  w.key("game_running");
  w.boolean(s.game_running);
  w.key("game_exe");
  text_or_null(w, s.game_exe);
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
  if (s.header_found) {
    w.boolean(*s.header_found);
  } else {
    w.null();
  }
  w.key("game_state");
  value_or_null(w, s.game_state ? &*s.game_state : nullptr);
  w.key("session_info");
  value_or_null(w, s.session_info ? &*s.session_info : nullptr);
  w.key("frames_per_sec");
  w.f64(s.frames_per_sec);
  w.key("recorded_bytes");
  w.unsigned_number(s.recorded_bytes);
  w.key("recent_events");
  w.begin_array();
  // The list is kept to its bound when filled; the pages never get more.
  const std::size_t skip =
      s.recent_events.size() > kRecentEventsKept ? s.recent_events.size() - kRecentEventsKept : 0;
  // Starts at the same index as the tree route, so both give the same last events when the list is
  // longer than its bound.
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
  // An empty pointer gives nullptr here and is written as null.
  value_or_null(w, s.brain_context.get());
  w.key("ptt");
  ptt_state_write(w, s.ptt);
  w.key("error");
  text_or_null(w, s.error);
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

// Streams the status into a fresh writer and returns its text. It works on the status it is given
// and takes no lock, so for shared data the caller passes a snapshot.
std::string live_status_to_json(const LiveStatus& status) {
  json::Writer w;
  live_status_write(w, status);
  return w.str();
}

}  // namespace wendivalo::collector
