/*
 * Turns a saved session into JSON and back, with one function per nesting level in each direction:
 * a session holds attempts, an attempt holds laps and events. Reading parses the text into a tree
 * and walks down it, and the first value that does not fit ends the whole read with its error.
 * Writing builds a tree from the innermost records outward and prints it compactly. The two halves
 * spell out the key names separately, so a field added or renamed has to be changed in the key
 * table, the reader and the writer together.
 */
#include "collector/records/session_record_json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/records/internal/record_fields.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Attempt;
using engine::LapRecord;
using engine::Priority;
using engine::RaceEvent;
using engine::SessionRecord;
using engine::SessionStatus;

// Declaration order: the written order and the array form.
constexpr std::array<std::string_view, 16> kSessionFields = {
    "id",       "sim",       "kind",       "number",       "track",      "vehicle",
    "model",    "class",     "driver",     "started_unix", "ended_unix", "status",
    "restarts", "driving_s", "best_lap_s", "attempts"};
// In the array form a value's meaning is its place here, so moving a name changes how such records
// read: the third value is the outcome, the tenth the list of events.
constexpr std::array<std::string_view, 10> kAttemptFields = {
    "started_unix",      "ended_unix",  "outcome", "cars", "cars_in_class",
    "start_class_place", "class_place", "place",   "laps", "events"};
// As an array, [4,91.5,2,null,100,250] is lap 4 in 91.5 s at class place 2, with no fuel figure
// and samples 100 to 250.
constexpr std::array<std::string_view, 6> kLapFields = {
    "lap", "time_s", "class_place", "fuel_used_l", "first_sample", "last_sample"};
// An event given as an array has five values, so a missing clip is a null in fifth place.
constexpr std::array<std::string_view, 5> kEventFields = {"t_s", "kind", "priority", "say", "clip"};

using Fields = internal::RecordFields;

template <std::size_t N>
base::Result<json::RecordReader> open_record(const json::Value& v,
                                             const std::array<std::string_view, N>& fields) {
  // The array form needs every value, the optional ones as null.
  return json::RecordReader::open(v, fields, N);
}

// The chain stops at the first field that fails, so f.error() below is that field's error and the
// half-filled event is dropped. The other record readers work the same way.
base::Result<RaceEvent> read_event(const json::Value& v) {
  auto rec = open_record(v, kEventFields);
  if (!rec) return base::fail(rec.error());
  RaceEvent e;
  Fields f(*rec);
  if (f.number("t_s", e.t_s) && f.text("kind", e.kind) &&
      f.word("priority", kPriorityWords, e.priority) && f.text("say", e.say) &&
      f.nullable("clip", e.clip)) {
    return e;
  }
  return base::fail(f.error());
}

// optional_float writes null for a lap without a time or fuel figure, so both are read as
// nullable; otherwise one untimed lap would make the whole session unreadable.
base::Result<LapRecord> read_lap(const json::Value& v) {
  auto rec = open_record(v, kLapFields);
  if (!rec) return base::fail(rec.error());
  LapRecord lap;
  Fields f(*rec);
  if (f.integer("lap", lap.lap) && f.nullable("time_s", lap.time_s) &&
      f.integer("class_place", lap.class_place) && f.nullable("fuel_used_l", lap.fuel_used_l) &&
      f.integer("first_sample", lap.first_sample) && f.integer("last_sample", lap.last_sample)) {
    return lap;
  }
  return base::fail(f.error());
}

// The outcome is read from the same word table as a session's status. The element readers are
// handed to list, so an error in one lap reaches the caller through f.
base::Result<Attempt> read_attempt(const json::Value& v) {
  auto rec = open_record(v, kAttemptFields);
  if (!rec) return base::fail(rec.error());
  Attempt a;
  Fields f(*rec);
  if (f.number("started_unix", a.started_unix) && f.nullable("ended_unix", a.ended_unix) &&
      f.word("outcome", kSessionStatusWords, a.outcome) && f.integer("cars", a.cars) &&
      f.integer("cars_in_class", a.cars_in_class) &&
      f.nullable("start_class_place", a.start_class_place) &&
      f.nullable("class_place", a.class_place) && f.nullable("place", a.place) &&
      f.list("laps", a.laps, read_lap) && f.list("events", a.events, read_event)) {
    return a;
  }
  return base::fail(f.error());
}

// The id is taken as plain text, with no check that it can name a folder; that is left to the
// operations that join it to a root.
base::Result<SessionRecord> read_session(const json::Value& v) {
  auto rec = open_record(v, kSessionFields);
  if (!rec) return base::fail(rec.error());
  SessionRecord s;
  Fields f(*rec);
  if (f.text("id", s.id) && f.text("sim", s.sim) && f.text("kind", s.kind) &&
      f.integer("number", s.number) && f.text("track", s.track) && f.text("vehicle", s.vehicle) &&
      f.text("model", s.model) && f.text("class", s.class_) && f.text("driver", s.driver) &&
      f.number("started_unix", s.started_unix) && f.nullable("ended_unix", s.ended_unix) &&
      f.word("status", kSessionStatusWords, s.status) && f.integer("restarts", s.restarts) &&
      f.number("driving_s", s.driving_s) && f.nullable("best_lap_s", s.best_lap_s) &&
      f.list("attempts", s.attempts, read_attempt)) {
    return s;
  }
  return base::fail(f.error());
}

// Absent, and not finite, are both written as null and read back as none.
json::Value optional_float(const std::optional<double>& d) {
  return d ? json::make_float(*d) : json::make_null();
}

// The one-byte place is widened to a JSON number; place 0, if stored, is written as 0 and stays
// distinct from null.
json::Value optional_place(const std::optional<std::uint8_t>& p) {
  return p ? json::make_unsigned(*p) : json::make_null();
}

// Takes no NotFinite: a lap's only floating-point values are optional, and those become null under
// either rule.
json::Value lap_to_value(const LapRecord& lap) {
  return json::make_object({
      {"lap", json::make_signed(lap.lap)},
      {"time_s", optional_float(lap.time_s)},
      {"class_place", json::make_unsigned(lap.class_place)},
      {"fuel_used_l", optional_float(lap.fuel_used_l)},
      {"first_sample", json::make_unsigned(lap.first_sample)},
      {"last_sample", json::make_unsigned(lap.last_sample)},
  });
}

// A number the form always holds: 0 in the file, null in a page's reply.
json::Value number_value(double d, NotFinite not_finite) {
  // The file form uses zero because the readers take these fields with number, not nullable.
  return not_finite == NotFinite::zero ? json::make_float_or_zero(d) : json::make_float(d);
}

json::Value event_value(const RaceEvent& e, NotFinite not_finite) {
  std::vector<json::Member> members = {
      {"t_s", number_value(e.t_s, not_finite)},
      {"kind", json::make_text(e.kind)},
      {"priority", json::make_text(std::string(priority_word(e.priority)))},
      {"say", json::make_text(e.say)},
  };
  // Added after the fixed four, so the key order stays that of kEventFields.
  if (e.clip) members.push_back({"clip", json::make_text(*e.clip)});
  return json::make_object(std::move(members));
}

json::Value attempt_to_value(const Attempt& a, NotFinite not_finite) {
  json::Value laps = json::make_list(a.laps, lap_to_value);
  json::Value events = json::make_list(
      a.events, [not_finite](const RaceEvent& e) { return event_value(e, not_finite); });
  return json::make_object({
      {"started_unix", number_value(a.started_unix, not_finite)},
      {"ended_unix", optional_float(a.ended_unix)},
      {"outcome", json::make_text(std::string(session_status_word(a.outcome)))},
      {"cars", json::make_unsigned(a.cars)},
      {"cars_in_class", json::make_unsigned(a.cars_in_class)},
      {"start_class_place", optional_place(a.start_class_place)},
      {"class_place", optional_place(a.class_place)},
      {"place", optional_place(a.place)},
      {"laps", std::move(laps)},
      {"events", std::move(events)},
  });
}

}  // namespace

base::Result<SessionRecord> session_record_from_json(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  return read_session(*doc);
}

// An event on its own follows the file's rule: a t_s that is not finite becomes 0, not null.
json::Value race_event_to_value(const RaceEvent& e) { return event_value(e, NotFinite::zero); }

json::Value session_record_to_value(const SessionRecord& s, NotFinite not_finite) {
  json::Value attempts = json::make_list(
      s.attempts, [not_finite](const Attempt& a) { return attempt_to_value(a, not_finite); });
  return json::make_object({
      {"id", json::make_text(s.id)},
      {"sim", json::make_text(s.sim)},
      {"kind", json::make_text(s.kind)},
      {"number", json::make_signed(s.number)},
      {"track", json::make_text(s.track)},
      {"vehicle", json::make_text(s.vehicle)},
      {"model", json::make_text(s.model)},
      {"class", json::make_text(s.class_)},
      {"driver", json::make_text(s.driver)},
      {"started_unix", number_value(s.started_unix, not_finite)},
      {"ended_unix", optional_float(s.ended_unix)},
      {"status", json::make_text(std::string(session_status_word(s.status)))},
      {"restarts", json::make_unsigned(s.restarts)},
      {"driving_s", number_value(s.driving_s, not_finite)},
      {"best_lap_s", optional_float(s.best_lap_s)},
      {"attempts", std::move(attempts)},
  });
}

// not_finite is left at its default, zero, so a driving_s of NaN is stored as zero.
std::string session_record_to_json(const SessionRecord& record) {
  return json::write_compact(session_record_to_value(record));
}

base::Result<void> session_record_save(const std::filesystem::path& path,
                                       const SessionRecord& record) {
  return base::write_file_atomic(path, session_record_to_json(record));
}

}  // namespace wendivalo::collector
