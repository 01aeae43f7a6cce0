/*
 * Turns a parsed JSON value into a History, working from the outer record inwards: history_read
 * hands each member to the reader of its nested record, and read_reference does the same for its
 * corners. The readers share one pattern: open the value against a table of field names, copy the
 * fields into a fresh record, name the required ones, then check f.ok() once before returning. An
 * error is passed up as a failed Result, so a caller gets a complete record or a message, not a
 * half-filled one. Filtering out implausible laps is a separate step that the caller runs
 * afterwards.
 */
#include "collector/records/history_reply.h"

#include <array>
#include <string_view>
#include <utility>

#include "collector/records/internal/record_fields.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

// Declaration order: the array forms.
constexpr std::array<std::string_view, 6> kHistoryFields{"last",     "best",        "loses",
                                                         "mistakes", "preferences", "reference"};
// The order is part of the format, since the array form has no keys: moving a name here changes
// which value an array reader takes for it. In each table the required fields come first.
constexpr std::array<std::string_view, 5> kVisitFields{"lap_s", "car", "class", "kind", "date"};
constexpr std::array<std::string_view, 4> kLossFields{"corner", "loss_s", "how", "by"};
constexpr std::array<std::string_view, 3> kMistakeFields{"key", "times", "here"};
constexpr std::array<std::string_view, 3> kReferenceFields{"drivers", "lap_s", "corners"};
constexpr std::array<std::string_view, 7> kCornerFields{
    "corner", "s", "brake_m", "min_kmh", "throttle_m", "exit_kmh", "off"};

using Fields = internal::RecordFields;

base::Result<Visit> read_visit(const json::Value& v) {
  // The last argument equals the number of fields required below, here lap_s alone; keep the two
  // in step when a field becomes required or optional.
  auto rec = json::RecordReader::open(v, kVisitFields, 1);
  if (!rec) return base::fail(rec.error());
  Visit out;
  Fields f(*rec);
  f.present("lap_s", out.lap_s, json::read_float);
  f.present("car", out.car, json::read_text);
  f.present("class", out.class_, json::read_text);
  f.present("kind", out.kind, json::read_text);
  f.nullable("date", out.date, json::read_text);
  f.require("lap_s");
  if (!f.ok()) return base::fail(f.error());
  return out;
}

base::Result<Loss> read_loss(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kLossFields, 2);
  if (!rec) return base::fail(rec.error());
  Loss out;
  Fields f(*rec);
  f.present("corner", out.corner, json::read_text);
  f.present("loss_s", out.loss_s, json::read_float);
  f.nullable("how", out.how, json::read_text);
  f.nullable("by", out.by, json::read_float);
  f.require("corner");
  f.require("loss_s");
  if (!f.ok()) return base::fail(f.error());
  return out;
}

base::Result<Mistake> read_mistake(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kMistakeFields, 2);
  if (!rec) return base::fail(rec.error());
  Mistake out;
  Fields f(*rec);
  f.present("key", out.key, json::read_text);
  f.present("times", out.times, json::read_integer<std::uint32_t>);
  f.present("here", out.here, json::read_bool);
  f.require("key");
  f.require("times");
  if (!f.ok()) return base::fail(f.error());
  return out;
}

// Only the corner's name is required, so a pass may come without any of its measurements.
base::Result<CornerPass> read_corner_pass(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kCornerFields, 1);
  if (!rec) return base::fail(rec.error());
  CornerPass out;
  Fields f(*rec);
  f.present("corner", out.corner, json::read_text);
  f.nullable("s", out.s, json::read_float);
  f.nullable("brake_m", out.brake_m, json::read_float);
  f.nullable("min_kmh", out.min_kmh, json::read_float);
  f.nullable("throttle_m", out.throttle_m, json::read_float);
  f.nullable("exit_kmh", out.exit_kmh, json::read_float);
  f.present("off", out.off, json::read_bool);
  f.require("corner");
  if (!f.ok()) return base::fail(f.error());
  return out;
}

base::Result<Reference> read_reference(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kReferenceFields, 2);
  if (!rec) return base::fail(rec.error());
  Reference out;
  Fields f(*rec);
  f.present("drivers", out.drivers, json::read_integer<std::uint32_t>);
  f.present("lap_s", out.lap_s, json::read_float);
  // Each corner goes through read_corner_pass, so this reader must stay defined after it.
  f.list_or_empty("corners", out.corners, read_corner_pass);
  f.require("drivers");
  f.require("lap_s");
  if (!f.ok()) return base::fail(f.error());
  return out;
}

// An absent visit is never too fast, and the strict comparison keeps a lap equal to the limit.
bool too_fast(const std::optional<Visit>& visit, double fastest_s) {
  return visit && visit->lap_s < fastest_s;
}

}  // namespace

// Nothing is required at this level, so {} gives a History left at its defaults.
base::Result<History> history_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kHistoryFields, 0);
  if (!rec) return base::fail(rec.error());
  History out;
  Fields f(*rec);
  f.nullable("last", out.last, read_visit);
  f.nullable("best", out.best, read_visit);
  f.list_or_empty("loses", out.loses, read_loss);
  f.list_or_empty("mistakes", out.mistakes, read_mistake);
  f.present("preferences", out.preferences, json::read_texts);
  f.nullable("reference", out.reference, read_reference);
  if (!f.ok()) return base::fail(f.error());
  return out;
}

base::Result<History> history_from_reply(ReplyStream& reply) {
  auto value = reply_read_value(reply);
  if (!value) return base::fail(value.error());
  return history_read(*value);
}

History history_drop_fast_visits(History history, double layout_m) {
  // 300 km/h is 250/3 metres per second.
  const double fastest_s = layout_m / (250.0 / 3.0);
  // For a 5000 m layout the limit is about 60 s: a visit of 59 s is dropped, one of 61 s stays.
  // Each visit is judged by itself, and the reference lap is not checked.
  if (too_fast(history.last, fastest_s)) history.last.reset();
  if (too_fast(history.best, fastest_s)) history.best.reset();
  return history;
}

}  // namespace wendivalo::collector
