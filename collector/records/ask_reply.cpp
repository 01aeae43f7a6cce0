/*
 * Turns the server's answer to a spoken question into an AskAnswer and writes one back out as
 * JSON. A reply is first read whole into a JSON value, then opened as a record against one table
 * of keys, and each field is converted by its own reader. The same key order serves the array
 * form, the field ids and the writer, so a new field has to be added at the same place in all of
 * them.
 */
#include "collector/records/ask_reply.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/record_fields.h"
#include "collector/records/levels_json.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

// Declaration order: the array form, the written order and the order of
// AskAnswerField.
constexpr std::array<std::string_view, 14> kAskFields{
    "question", "command", "say",   "watch",   "at", "in_min", "minutes",
    "laps",     "driver",  "radio", "quiet_s", "ms", "drop",   "notes"};

// Uses the enum value as an index, which holds only while both lists have the same order.
constexpr std::string_view field_key(AskAnswerField field) {
  return kAskFields[static_cast<std::size_t>(field)];
}
// A key added to or removed from only one of the lists ahead of these two shifts them apart and
// stops the build.
static_assert(field_key(AskAnswerField::notes) == "notes");
static_assert(field_key(AskAnswerField::quiet_s) == "quiet_s");

// Two steps can fail, reading the wire form and turning it into levels; either error fails the
// whole answer.
base::Result<engine::RadioLevels> read_radio(const json::Value& v) {
  auto wire = levels_wire_read(v);
  if (!wire) return base::fail(wire.error());
  return engine::radio_levels_from_wire(*wire);
}

// JSON has no NaN or infinity, so such a number is written as null.
json::Value optional_float(double d) {
  return std::isfinite(d) ? json::make_float(d) : json::make_null();
}

}  // namespace

std::optional<AskAnswerField> ask_answer_field_id(std::string_view key) {
  for (std::size_t i = 0; i < kAskFields.size(); ++i)
    if (kAskFields[i] == key) return static_cast<AskAnswerField>(i);
  return std::nullopt;
}

base::Result<AskAnswer> ask_answer_read(const json::Value& v) {
  // The 3 is the least length of the array form: question, command and say come first in the
  // table.
  auto rec = json::RecordReader::open(v, kAskFields, 3);
  if (!rec) return base::fail(rec.error());
  AskAnswer a;
  internal::RecordFields f(*rec);
  // Fields read with `present` do not take null, while `nullable` ones treat it as absent. So
  // "laps": null is fine, but "ms": null is an error.
  f.present("question", a.question, json::read_text);
  f.present("command", a.command, json::read_text);
  f.present("say", a.say, json::read_texts);
  f.nullable("watch", a.watch, json::read_text);
  f.nullable("at", a.at, json::read_text);
  f.nullable("in_min", a.in_min, json::read_float);
  f.nullable("minutes", a.minutes, json::read_float);
  f.nullable("laps", a.laps, json::read_float);
  f.nullable("driver", a.driver, json::read_text);
  f.nullable("radio", a.radio, read_radio);
  f.nullable("quiet_s", a.quiet_s, json::read_float);
  f.present("ms", a.ms, json::read_integer<std::uint64_t>);
  f.present("drop", a.drop, json::read_texts);
  f.present("notes", a.notes, note_list_from_reply);
  // Of the fields that do not take null, only these three must be there; ms, drop and notes keep
  // their defaults when missing. Errors gather in `f`, so one check at the end is enough.
  f.require("question");
  f.require("command");
  f.require("say");
  if (!f.ok()) return base::fail(f.error());
  return a;
}

base::Result<AskAnswer> ask_answer_from_reply(ReplyStream& reply) {
  auto value = reply_read_value(reply);
  if (!value) return base::fail(value.error());
  return ask_answer_read(*value);
}

json::Value ask_answer_to_json(const AskAnswer& a) {
  std::vector<json::Member> m;
  m.reserve(kAskFields.size());
  m.push_back({"question", json::make_text(a.question)});
  m.push_back({"command", json::make_text(a.command)});
  m.push_back({"say", json::make_texts(a.say)});
  if (a.watch) m.push_back({"watch", json::make_text(*a.watch)});
  if (a.at) m.push_back({"at", json::make_text(*a.at)});
  // A value that is set but not finite still gets its key, with null, and reads back as absent.
  if (a.in_min) m.push_back({"in_min", optional_float(*a.in_min)});
  if (a.minutes) m.push_back({"minutes", optional_float(*a.minutes)});
  if (a.laps) m.push_back({"laps", optional_float(*a.laps)});
  if (a.driver) m.push_back({"driver", json::make_text(*a.driver)});
  if (a.radio) m.push_back({"radio", radio_levels_to_json(*a.radio)});
  if (a.quiet_s) m.push_back({"quiet_s", optional_float(*a.quiet_s)});
  m.push_back({"ms", json::make_unsigned(a.ms)});
  if (!a.drop.empty()) m.push_back({"drop", json::make_texts(a.drop)});
  if (!a.notes.empty()) {
    json::Value notes = json::make_list(a.notes, note_to_json);
    m.push_back({"notes", std::move(notes)});
  }
  return json::make_object(std::move(m));
}

}  // namespace wendivalo::collector
