#include "collector/records/decision_reply.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/record_fields.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Declaration order: the array form and the written order.
constexpr std::array<std::string_view, 6> kAnswerFields = {"decision", "usage", "notes",
                                                           "look",     "cached", "ms"};
constexpr std::array<std::string_view, 2> kUsageFields = {"input", "output"};

base::Result<Usage> usage_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kUsageFields, kUsageFields.size());
  if (!rec) return base::fail(rec.error());
  Usage u;
  internal::RecordFields f(*rec);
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
  f.require("usage");
  f.with("decision", a.decision, brain_decision_read);
  f.with("usage", a.usage, usage_read);
  f.list_or_empty("notes", a.notes, note_read);
  f.present("look", a.look, json::read_texts);
  f.optional("cached", a.cached, false);
  f.optional<std::uint64_t>("ms", a.ms, 0);
  if (!f.ok()) return base::fail(f.error());
  return a;
}

}  // namespace

base::Result<Answer> answer_from_reply(ReplyStream& reply) {
  auto value = reply_read_value(reply);
  if (!value) return base::fail(value.error());
  return answer_read(*value);
}

json::Value usage_to_json(const Usage& usage) {
  return json::make_object(
      {{"input", json::make_unsigned(usage.input)}, {"output", json::make_unsigned(usage.output)}});
}

json::Value answer_to_json(const Answer& a) {
  std::vector<json::Member> members;
  members.reserve(kAnswerFields.size());
  members.push_back({"decision", brain_decision_to_value(a.decision)});
  members.push_back({"usage", usage_to_json(a.usage)});
  if (!a.notes.empty()) members.push_back({"notes", json::make_list(a.notes, note_to_json)});
  if (!a.look.empty()) members.push_back({"look", json::make_texts(a.look)});
  members.push_back({"cached", json::make_bool(a.cached)});
  members.push_back({"ms", json::make_unsigned(a.ms)});
  return json::make_object(std::move(members));
}

}  // namespace wendivalo::collector
