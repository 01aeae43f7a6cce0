/*
 * Reads the server's answer from a reply stream into an Answer and writes an Answer back out as
 * JSON. Reading first gets the whole body as one JSON value, then takes the record apart field by
 * field, with one error state shared by the field calls. Writing goes through templates, so a
 * json::Value and a json::Writer receive the same members in the same order.
 */
#include "collector/records/decision_reply.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/internal/record_fields.h"
#include "collector/records/internal/reply_values.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Declaration order: the array form and the written order.
constexpr std::array<std::string_view, 6> kAnswerFields = {"decision", "usage",  "notes",
                                                           "look",     "cached", "ms"};
constexpr std::array<std::string_view, 2> kUsageFields = {"input", "output"};

base::Result<Usage> usage_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kUsageFields, kUsageFields.size());
  if (!rec) return base::fail(rec.error());
  Usage u;
  internal::RecordFields f(*rec);
  // The && stops at the first failure: if input cannot be read, output is not tried and the error
  // returned is the one for input.
  if (f.integer("input", u.input) && f.integer("output", u.output)) return u;
  return base::fail(f.error());
}

base::Result<Answer> answer_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kAnswerFields, 2);
  if (!rec) return base::fail(rec.error());
  Answer a;
  internal::RecordFields f(*rec);
  // Both missing: `decision` is the one named.
  f.require("decision");
  // Both checks come before any field is read, so a missing usage is reported ahead of a malformed
  // decision.
  f.require("usage");
  f.with("decision", a.decision, brain_decision_read);
  f.with("usage", a.usage, usage_read);
  f.list_or_empty("notes", a.notes, note_read);
  f.present("look", a.look, json::read_texts);
  f.optional("cached", a.cached, false);
  f.optional<std::uint64_t>("ms", a.ms, 0);
  // The calls above do not return early; f keeps the failure and this one check drops the partly
  // filled answer.
  if (!f.ok()) return base::fail(f.error());
  return a;
}

}  // namespace

base::Result<Answer> answer_from_reply(ReplyStream& reply) {
  auto value = reply_read_value(reply);
  if (!value) return base::fail(value.error());
  return answer_read(*value);
}

namespace {

template <class Out>
void write_usage(Out& out, const Usage& usage) {
  auto m = internal::object_in(out, 2);
  internal::set_unsigned(m.value("input"), usage.input);
  internal::set_unsigned(m.value("output"), usage.output);
}

template <class Out>
void write_answer_to(Out& out, const Answer& a) {
  // The count is the full six, an upper limit: with notes and look both empty, only four members
  // are written.
  auto m = internal::object_in(out, kAnswerFields.size());
  internal::write_brain_decision(m.value("decision"), a.decision);
  write_usage(m.value("usage"), a.usage);
  // The check must come before m.value("notes"), since asking for the member would already start
  // it.
  if (!a.notes.empty()) {
    auto notes = internal::items_in(m.value("notes"), a.notes.size());
    for (const Note& note : a.notes) internal::write_note(notes.add(), note);
  }
  if (!a.look.empty()) internal::set_texts_as_given(m.value("look"), a.look);
  internal::set_bool(m.value("cached"), a.cached);
  internal::set_unsigned(m.value("ms"), a.ms);
}

}  // namespace

json::Value usage_to_json(const Usage& usage) {
  json::Value v;
  write_usage(v, usage);
  return v;
}

json::Value answer_to_json(const Answer& a) {
  json::Value v;
  write_answer_to(v, a);
  return v;
}

void internal::write_answer(json::Writer& w, const Answer& a) { write_answer_to(w, a); }

}  // namespace wendivalo::collector
