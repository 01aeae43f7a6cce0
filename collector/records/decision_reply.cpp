#include "collector/records/decision_reply.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/json_writer.h"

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
  auto input = rec->required_integer<std::uint64_t>("input");
  if (!input) return base::fail(input.error());
  auto output = rec->required_integer<std::uint64_t>("output");
  if (!output) return base::fail(output.error());
  return Usage{*input, *output};
}

base::Result<Answer> answer_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kAnswerFields, 2);
  if (!rec) return base::fail(rec.error());
  // Both missing: `decision` is the one named.
  auto decision_value = rec->required("decision");
  if (!decision_value) return base::fail(decision_value.error());
  auto usage_value = rec->required("usage");
  if (!usage_value) return base::fail(usage_value.error());

  Answer a;
  auto decision = brain_decision_read(**decision_value);
  if (!decision) return base::fail(decision.error());
  a.decision = std::move(*decision);
  auto usage = usage_read(**usage_value);
  if (!usage) return base::fail(usage.error());
  a.usage = *usage;
  if (const json::Value* notes = rec->find("notes")) {
    auto read = note_list_from_reply(*notes);
    if (!read) return base::fail(read.error());
    a.notes = std::move(*read);
  }
  if (const json::Value* look = rec->find("look")) {
    auto read = json::read_texts(*look);
    if (!read) return base::fail(read.error());
    a.look = std::move(*read);
  }
  auto cached = rec->optional<bool>("cached", false);
  if (!cached) return base::fail(cached.error());
  a.cached = *cached;
  auto ms = rec->optional<std::uint64_t>("ms", 0);
  if (!ms) return base::fail(ms.error());
  a.ms = *ms;
  return a;
}

}  // namespace

base::Result<Answer> answer_from_reply(ReplyStream& reply) {
  auto value = reply_read_value(reply);
  if (!value) return base::fail(value.error());
  return answer_read(*value);
}

json::Value answer_to_json(const Answer& a) {
  std::vector<json::Member> members;
  members.push_back({"decision", brain_decision_to_json(a.decision)});
  members.push_back({"usage", json::make_object({{"input", json::make_unsigned(a.usage.input)},
                                                 {"output", json::make_unsigned(a.usage.output)}})});
  if (!a.notes.empty()) {
    json::Value notes = json::make_list(a.notes, note_to_value);
    members.push_back({"notes", std::move(notes)});
  }
  if (!a.look.empty()) members.push_back({"look", json::make_texts(a.look)});
  members.push_back({"cached", json::make_bool(a.cached)});
  members.push_back({"ms", json::make_unsigned(a.ms)});
  return json::make_object(std::move(members));
}

}  // namespace wendivalo::collector
