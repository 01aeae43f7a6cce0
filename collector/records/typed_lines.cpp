#include "collector/records/typed_lines.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/record_fields.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

base::Result<std::optional<std::string>> read_optional_text(const json::Value& v) {
  if (v.kind == json::Kind::null) return std::optional<std::string>{};
  auto r = json::read_text(v);
  if (!r) return base::fail(json::invalid_type(v, "a string or null"));
  return std::optional<std::string>{std::move(*r)};
}

base::Result<std::optional<double>> read_optional_float(const json::Value& v) {
  if (v.kind == json::Kind::null) return std::optional<double>{};
  if (!v.is_number()) return base::fail(json::invalid_type(v, "a number or null"));
  return std::optional<double>{v.floating};
}

json::Value optional_text_value(const std::optional<std::string>& t) {
  return t ? json::make_text(*t) : json::make_null();
}

// The builders below leave key order to json::generic at the top.
json::Value claim_value(const Claim& c) {
  return json::make_object({
      {"kind", word_value(c.kind)},
      {"subject", json::make_text(c.subject)},
      {"fact", json::make_text(c.fact)},
      {"call", word_value(c.call)},
      {"because", json::make_text(c.because)},
  });
}

json::Value typed_line_value(const TypedLine& line) {
  std::vector<json::Member> members = {
      {"covers", json::make_texts(line.covers)},
      {"priority", word_value(line.priority)},
      {"tone", word_value(line.tone)},
      {"open", word_value(line.open)},
      {"claims", json::make_list(line.claims, claim_value)},
  };
  if (line.why) members.push_back({"why", json::make_text(*line.why)});
  return json::make_object(std::move(members));
}

json::Value brain_line_value(const BrainLine& line) {
  const bool expires = line.expires_s && std::isfinite(*line.expires_s);
  std::vector<json::Member> members = {
      {"covers", json::make_texts(line.covers)},
      {"text", json::make_text(line.text)},
      {"priority", word_value(line.priority)},
      {"expires_s", expires ? json::make_float(*line.expires_s) : json::make_null()},
      {"why", optional_text_value(line.why)},
  };
  if (line.label) {
    members.push_back({"topics", json::make_list(line.label->topics, [](engine::Topic t) {
                         return json::make_text(std::string(engine::topic_word(t)));
                       })});
    members.push_back({"severity", json::make_unsigned(line.label->severity)});
  }
  return json::make_object(std::move(members));
}

json::Value brain_decision_value(const BrainDecision& d) {
  std::vector<json::Member> members = {
      {"say", json::make_list(d.say, brain_line_value)},
      {"drop", json::make_texts(d.drop)},
  };
  if (!d.claims.empty()) members.push_back({"claims", json::make_list(d.claims, typed_line_value)});
  return json::make_object(std::move(members));
}

enum BrainLineKey : std::size_t { kCovers, kText, kPriority, kExpiresS, kWhy };
constexpr std::array<std::string_view, 5> kBrainLineKeys = {"covers", "text", "priority", "expires_s",
                                                            "why"};

// One own key of a line, read into its field.
std::optional<std::string> read_line_key(std::size_t key, const json::Value& v, BrainLine& line) {
  auto into = [](auto r, auto& out) -> std::optional<std::string> {
    if (!r) return r.error();
    out = std::move(*r);
    return std::nullopt;
  };
  switch (key) {
    case kCovers:
      return into(json::read_texts(v), line.covers);
    case kText:
      return into(json::read_text(v), line.text);
    case kPriority:
      return into(priority_read(v), line.priority);
    case kExpiresS:
      return into(read_optional_float(v), line.expires_s);
    case kWhy:
      return into(read_optional_text(v), line.why);
  }
  return std::nullopt;
}

}  // namespace

base::Result<Claim> claim_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v);
  if (!rec) return base::fail(rec.error());
  Claim c;
  internal::RecordFields f(*rec);
  f.with("kind", c.kind, claim_kind_read);
  f.present("subject", c.subject, json::read_text);
  f.present("fact", c.fact, json::read_text);
  f.present("call", c.call, claim_call_read);
  f.present("because", c.because, json::read_text);
  if (!f.ok()) return base::fail(f.error());
  return c;
}

base::Result<TypedLine> typed_line_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v);
  if (!rec) return base::fail(rec.error());
  TypedLine line;
  internal::RecordFields f(*rec);
  f.present("covers", line.covers, json::read_texts);
  f.present("priority", line.priority, priority_read);
  f.present("tone", line.tone, tone_read);
  f.present("open", line.open, open_read);
  f.list_or_empty("claims", line.claims, claim_read);
  f.present("why", line.why, read_optional_text);
  if (!f.ok()) return base::fail(f.error());
  return line;
}

base::Result<BrainLine> brain_line_read(const json::Value& v) {
  if (v.kind != json::Kind::object) return base::fail(json::invalid_type(v, "an object"));
  BrainLine line;
  std::array<bool, kBrainLineKeys.size()> seen{};
  // Only the label's two keys are kept from the keys set aside; the rest
  // would be dropped after the label is built anyway.
  std::vector<json::Member> set_aside;
  for (const json::Member& m : v.members) {
    std::size_t key = 0;
    while (key < kBrainLineKeys.size() && kBrainLineKeys[key] != m.key) ++key;
    if (key == kBrainLineKeys.size()) {
      if (m.key == "topics" || m.key == "severity") set_aside.push_back(m);
      continue;
    }
    if (seen[key]) return base::fail(json::error_at(m.value, fmt::format("duplicate field `{}`", m.key)));
    seen[key] = true;
    if (auto e = read_line_key(key, m.value, line)) return base::fail(*e);
  }
  if (!seen[kText]) return base::fail(json::error_at(v, "missing field `text`"));
  if (auto label = label_topics_from_buffer(set_aside)) line.label = std::move(*label);
  return line;
}

base::Result<BrainDecision> brain_decision_read(const json::Value& v) {
  auto rec = json::RecordReader::open(v);
  if (!rec) return base::fail(rec.error());
  BrainDecision d;
  internal::RecordFields f(*rec);
  f.list_or_empty("say", d.say, brain_line_read);
  f.present("drop", d.drop, json::read_texts);
  f.list_or_empty("claims", d.claims, typed_line_read);
  if (!f.ok()) return base::fail(f.error());
  return d;
}

json::Value brain_decision_to_value(const BrainDecision& decision) {
  return brain_decision_value(decision);
}

json::Value brain_decision_to_json(const BrainDecision& decision) {
  return json::generic(brain_decision_value(decision));
}
json::Value brain_line_to_json(const BrainLine& line) { return json::generic(brain_line_value(line)); }
json::Value typed_line_to_json(const TypedLine& line) { return json::generic(typed_line_value(line)); }
json::Value claim_to_json(const Claim& claim) { return json::generic(claim_value(claim)); }

}  // namespace wendivalo::collector
