/*
 * Turns copies of the settings and the live status into the records the pages poll, and those
 * records into JSON text. The `_from` functions do the choosing, such as filtering radio lines,
 * falling back to a default or clamping a range, so that the `_to_json` functions only write what
 * the record holds. Whole replies go through a json::Writer, while the import progress and the
 * update offer are built as small json::Value trees and handed to it. The feature state can be
 * given either way, as a tree or straight into a writer.
 */
#include "app/records/page_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "base/json_writer.h"
#include "collector/ptt/ptt_saved.h"
#include "engine/features/feature_json.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {
namespace json = base::json;

namespace {

// "off" counts as a placement, so a driver's choice to hide the overlay passes overlay_place
// unchanged instead of becoming "right".
constexpr std::array<std::string_view, 9> kPlacements{"off",       "top",         "left",
                                                      "right",     "bottom",      "top-left",
                                                      "top-right", "bottom-left", "bottom-right"};

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::make_text(*text) : json::make_null();
}

// Not finite: null, here even where the field is not optional.
json::Value number(double d) { return std::isfinite(d) ? json::make_float(d) : json::make_null(); }

std::vector<collector::RadioLine> lines_after(const collector::LiveStatus& status,
                                              std::uint64_t after) {
  auto above = [&](const collector::RadioLine& line) { return line.seq > after; };
  std::vector<collector::RadioLine> out;
  // Counting first costs a second pass over the lines but lets the copy run without the vector
  // growing on the way.
  out.reserve(
      static_cast<std::size_t>(std::count_if(status.radio.begin(), status.radio.end(), above)));
  std::copy_if(status.radio.begin(), status.radio.end(), std::back_inserter(out), above);
  return out;
}

}  // namespace

RadioPoll radio_poll_from(const collector::LiveStatus& status, std::uint64_t after) {
  RadioPoll poll;
  poll.lines = lines_after(status, after);
  poll.upcoming = status.upcoming;
  poll.ptt = status.ptt;
  poll.road = status.road;
  poll.live = status.live;
  // Unlike the lines, these are not filtered by `after`: a number may be withdrawn after the page
  // has already fetched its line, so the page needs the old ones too.
  poll.withdrawn.assign(status.withdrawn.begin(), status.withdrawn.end());
  return poll;
}

// The match is exact, so "Top" or an unset value gives "right". Both the overlay's own state and
// the status reply go through here, which keeps them agreeing on the placement.
std::string overlay_place(const std::optional<std::string>& setting) {
  if (setting && std::find(kPlacements.begin(), kPlacements.end(), *setting) != kPlacements.end()) {
    return *setting;
  }
  return "right";
}

OverlayState overlay_state_from(const Settings& settings, const collector::LiveStatus& status,
                                bool game_in_front, std::uint64_t after) {
  OverlayState out;
  out.place = overlay_place(settings.overlay);
  // Tested on the resolved placement, not on the raw setting, so an unset or unknown word still
  // shows the overlay while a game is in front. The other fields are filled even when this is
  // false.
  out.show = out.place != "off" && game_in_front;
  out.engineer_on = settings.engineer_on;
  out.lines = lines_after(status, after);
  out.listening = status.ptt.listening;
  out.ptt_button = status.ptt.button;
  out.ui_language = settings.ui_language;
  return out;
}

json::Value import_progress_to_value(const ImportProgress& p) {
  return json::make_object({
      {"id", json::make_unsigned(p.id)},
      {"recording", json::make_text(p.recording)},
      {"progress", number(p.progress)},
      {"done", json::make_bool(p.done)},
      {"sessions", p.sessions ? json::make_unsigned(*p.sessions) : json::make_null()},
      {"error", optional_text(p.error)},
  });
}

json::Value update_offer_to_value(const UpdateOffer& offer) {
  return json::make_object({
      {"version", json::make_text(offer.version)},
      {"mandatory", json::make_bool(offer.mandatory)},
      {"state", json::make_text(offer.state)},
      {"progress", number(offer.progress)},
      {"error", optional_text(offer.error)},
      {"failure", optional_text(offer.failure)},
  });
}

// The flags are asked of feature_on row by row rather than read from the set, so a switch that the
// set does not mention still appears with the answer the program acts on.
FeatureState feature_state_now() {
  FeatureState out;
  const engine::Set set = engine::feature_overrides_current();
  out.version = set.version.empty() ? "latest" : set.version;
  out.title = set.title;
  for (const engine::Feature& row : engine::feature_table()) {
    // The map sorts by name, so the flags are written in name order, whatever the order of the
    // table.
    out.flags[row.name] = engine::feature_on(row.name);
  }
  for (const auto& [name, value] : set.values) out.values.emplace(name, value);
  return out;
}

// Gives the same keys in the same order as feature_state_write below; a key added to one must be
// added to the other.
json::Value feature_state_to_value(const FeatureState& state) {
  std::vector<json::Member> flags;
  flags.reserve(state.flags.size());
  for (const auto& [name, on] : state.flags) flags.push_back({name, json::make_bool(on)});
  std::vector<json::Member> members{
      {"version", json::make_text(state.version)},
      {"title", json::make_text(state.title)},
      {"flags", json::make_object(std::move(flags))},
  };
  // The key is missing, not null or an empty object, when there are no values, so a reader must
  // allow for its absence.
  if (!state.values.empty()) {
    std::vector<json::Member> values;
    for (const auto& [name, value] : state.values) {
      values.push_back({name, engine::feature_value_write(value)});
    }
    members.push_back({"values", json::make_object(std::move(values))});
  }
  return json::make_object(std::move(members));
}

// The settings are only read, while the status and the inputs are taken by value so that their
// larger parts can be moved into the record.
AppStatus app_status_from(const Settings& settings, collector::LiveStatus status,
                          StatusInputs inputs) {
  AppStatus out;
  out.running = inputs.running;
  out.engineer_on = settings.engineer_on;
  out.recordings_root = std::move(inputs.recordings_root);
  out.library_root = settings.library_root;
  out.backend_url = inputs.account.url;
  // Only whether a dev server is set goes into the record, not its value.
  out.dev_server = settings.dev_server.has_value();
  out.ui_language = settings.ui_language;
  out.backend_language = settings.backend.language;
  // The token is reduced to this one flag and is not copied into the record, so it cannot reach
  // the status reply.
  out.signed_in = !inputs.account.token.empty();
  out.account_email = inputs.account.email;
  out.replaying = inputs.replaying;
  out.lmu_sync = settings.lmu_sync;
  out.lmu_extra_api = settings.lmu_extra_api;
  out.iracing_side_calls = settings.iracing_side_calls;
  out.ptt = settings.ptt;
  out.overlay = overlay_place(settings.overlay);
  // Kept within 20 to 100: a setting of 5 gives 20, one of 150 gives 100, and an unset one gives
  // 100. A stored 0 therefore does not mute the radio in this record.
  out.radio_volume = settings.radio_volume
                         ? std::clamp<std::uint8_t>(*settings.radio_volume, 20, 100)
                         : std::uint8_t{100};
  out.import = std::move(inputs.import);
  out.update = std::move(inputs.update);
  out.in_session = inputs.in_session;
  // Must run before the next line, which moves the status away and leaves nothing dependable to
  // check.
  out.game_setup = collector::setup_game_checks(status);
  out.lmu = std::move(status);
  out.features = std::move(inputs.features);
  return out;
}

namespace {

void lines_write(json::Writer& w, const std::vector<collector::RadioLine>& lines) {
  w.begin_array();
  for (const collector::RadioLine& line : lines) collector::radio_line_write(w, line);
  w.end_array();
}

// The caller has already written the key; this adds exactly one complete object as its value.
void feature_state_write(json::Writer& w, const FeatureState& state) {
  w.begin_object();
  w.key("version");
  w.text(state.version);
  w.key("title");
  w.text(state.title);
  w.key("flags");
  w.begin_object();
  for (const auto& [name, on] : state.flags) {
    // The names come from the map at run time, so they go through key_text, while the fixed keys
    // of the replies use key.
    w.key_text(name);
    w.boolean(on);
  }
  w.end_object();
  if (!state.values.empty()) {
    w.key("values");
    w.begin_object();
    for (const auto& [name, value] : state.values) {
      w.key_text(name);
      w.value(engine::feature_value_write(value));
    }
    w.end_object();
  }
  w.end_object();
}

}  // namespace

// The order of the calls is the order of the keys in the text. Each key must be followed by
// exactly one value, and each begin needs its end, before the text is taken with str().
std::string radio_poll_to_json(const RadioPoll& poll) {
  json::Writer w;
  w.begin_object();
  w.key("lines");
  lines_write(w, poll.lines);
  w.key("upcoming");
  w.begin_array();
  for (const collector::UpcomingLine& line : poll.upcoming) collector::upcoming_line_write(w, line);
  w.end_array();
  w.key("ptt");
  collector::ptt_state_write(w, poll.ptt);
  w.key("road");
  collector::road_state_write(w, poll.road);
  w.key("live");
  collector::live_view_write(w, poll.live);
  w.key("withdrawn");
  w.begin_array();
  for (std::uint64_t seq : poll.withdrawn) w.unsigned_number(seq);
  w.end_array();
  w.end_object();
  return w.str();
}

std::string overlay_state_to_json(OverlayState state) {
  json::Writer w;
  w.begin_object();
  w.key("show");
  w.boolean(state.show);
  w.key("place");
  w.text(state.place);
  w.key("engineer_on");
  w.boolean(state.engineer_on);
  w.key("lines");
  lines_write(w, state.lines);
  w.key("listening");
  w.boolean(state.listening);
  w.key("ptt_button");
  // An absent button keeps its key and is written as null, as is an unset language below.
  w.value_or_null(state.ptt_button);
  w.key("ui_language");
  w.text_or_null(state.ui_language);
  w.end_object();
  return w.str();
}

std::string app_status_to_json(AppStatus s) {
  json::Writer w;
  w.begin_object();
  w.key("running");
  w.boolean(s.running);
  w.key("engineer_on");
  w.boolean(s.engineer_on);
  w.key("recordings_root");
  w.text(s.recordings_root);
  w.key("library_root");
  w.text_or_null(s.library_root);
  w.key("backend_url");
  w.text(s.backend_url);
  w.key("dev_server");
  w.boolean(s.dev_server);
  w.key("ui_language");
  w.text_or_null(s.ui_language);
  w.key("backend_language");
  w.text(s.backend_language);
  w.key("signed_in");
  w.boolean(s.signed_in);
  w.key("account_email");
  w.text(s.account_email);
  w.key("replaying");
  w.boolean(s.replaying);
  w.key("debug_build");
  w.boolean(false);
  w.key("lmu_sync");
  w.boolean(s.lmu_sync);
  w.key("lmu_extra_api");
  w.boolean(s.lmu_extra_api);
  w.key("iracing_side_calls");
  w.boolean(s.iracing_side_calls);
  w.key("ptt");
  w.value(collector::ptt_to_value(s.ptt));
  w.key("overlay");
  w.text(s.overlay);
  w.key("radio_volume");
  w.unsigned_number(s.radio_volume);
  w.key("import");
  // The key is already written at this point, so one of the two branches must supply a value; null
  // tells the page that no import is known.
  if (s.import) {
    w.value(import_progress_to_value(*s.import));
  } else {
    w.null();
  }
  w.key("update");
  if (s.update) {
    w.value(update_offer_to_value(*s.update));
  } else {
    w.null();
  }
  w.key("in_session");
  w.boolean(s.in_session);
  w.key("lmu");
  collector::live_status_write(w, s.lmu);
  w.key("game_setup");
  w.value(collector::game_setup_checks_to_value(s.game_setup));
  w.key("features");
  feature_state_write(w, s.features);
  w.end_object();
  return w.str();
}

}  // namespace wendivalo::app
