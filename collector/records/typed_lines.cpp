/*
 * Converts a decision and the records in it between JSON and C++ structs, in both directions.
 * Reading is nested: brain_decision_read hands list items to brain_line_read and typed_line_read,
 * which passes its own claims to claim_read, and an error ends the read without a partial record.
 * Writing goes through one set of templates, so a json::Value and a json::Writer receive the same
 * keys in the same order. The functions ending in `_to_json` then pass the built value through
 * json::generic.
 */
#include "collector/records/typed_lines.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/internal/record_fields.h"
#include "collector/records/internal/reply_values.h"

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

using internal::set_text_as_given;

// The builders below leave key order to json::generic at the top. Each
// fills a json::Value or writes into a json::Writer (`Out`), with one meaning.
template <class Out>
void claim_value(Out& out, const Claim& c) {
  // The number is the count of keys written below and changes with them. The other builders pass
  // the most they can write, optional keys included: 6, 7 and 3.
  auto m = internal::object_in(out, 5);
  set_text_as_given(m.value("kind"), kind_word(c.kind));
  set_text_as_given(m.value("subject"), c.subject);
  set_text_as_given(m.value("fact"), c.fact);
  set_text_as_given(m.value("call"), call_word(c.call));
  set_text_as_given(m.value("because"), c.because);
}

template <class Out>
void typed_line_value(Out& out, const TypedLine& line) {
  auto m = internal::object_in(out, 6);
  internal::set_texts_as_given(m.value("covers"), line.covers);
  set_text_as_given(m.value("priority"), priority_word(line.priority));
  set_text_as_given(m.value("tone"), tone_word(line.tone));
  set_text_as_given(m.value("open"), open_word(line.open));
  {
    // The inner scope destroys the list helper before `why` is asked for, so no key is added to
    // the object while the list is still being filled.
    auto claims = internal::items_in(m.value("claims"), line.claims.size());
    for (const Claim& c : line.claims) claim_value(claims.add(), c);
  }
  if (line.why) set_text_as_given(m.value("why"), *line.why);
}

template <class Out>
void brain_line_value(Out& out, const BrainLine& line) {
  auto m = internal::object_in(out, 7);
  internal::set_texts_as_given(m.value("covers"), line.covers);
  set_text_as_given(m.value("text"), line.text);
  set_text_as_given(m.value("priority"), priority_word(line.priority));
  // JSON has no form for infinity or NaN, so those are written like an absent time, and
  // read_optional_float turns the null back into an empty optional.
  if (line.expires_s && std::isfinite(*line.expires_s)) {
    internal::set_f64(m.value("expires_s"), *line.expires_s);
  } else {
    m.null("expires_s");
  }
  if (line.why) {
    set_text_as_given(m.value("why"), *line.why);
  } else {
    m.null("why");
  }
  // The label is flattened: its two keys sit beside the line's own, under the names that
  // brain_line_read sets aside. Renaming one here alone would lose the label on reading.
  if (line.label) {
    {
      auto topics = internal::items_in(m.value("topics"), line.label->topics.size());
      for (engine::Topic t : line.label->topics)
        set_text_as_given(topics.add(), engine::topic_word(t));
    }
    internal::set_unsigned(m.value("severity"), line.label->severity);
  }
}

template <class Out>
void brain_decision_value(Out& out, const BrainDecision& d) {
  auto m = internal::object_in(out, 3);
  {
    auto say = internal::items_in(m.value("say"), d.say.size());
    for (const BrainLine& line : d.say) brain_line_value(say.add(), line);
  }
  internal::set_texts_as_given(m.value("drop"), d.drop);
  if (!d.claims.empty()) {
    auto claims = internal::items_in(m.value("claims"), d.claims.size());
    for (const TypedLine& line : d.claims) typed_line_value(claims.add(), line);
  }
}

template <class R>
json::Value value_of(void (*write)(json::Value&, const R&), const R& r) {
  json::Value v;
  write(v, r);
  return v;
}

// Each value is the index of its name in kBrainLineKeys and of its flag in `seen`, so both lists
// must keep the same order: "priority" stands at index 2, which is kPriority.
enum BrainLineKey : std::size_t { kCovers, kText, kPriority, kExpiresS, kWhy };
constexpr std::array<std::string_view, 5> kBrainLineKeys = {"covers", "text", "priority",
                                                            "expires_s", "why"};

// One own key of a line, read into its field.
std::optional<std::string> read_line_key(std::size_t key, const json::Value& v, BrainLine& line) {
  // Either returns the error and leaves the field untouched, or moves the value in and returns
  // nullopt. An empty optional therefore means success here.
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
  // The fields report into `f`, which is asked once after the last of them; until then `c` may be
  // only partly filled.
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
  // An empty `text` and a missing one leave the same value in the line; only this flag tells them
  // apart.
  std::array<bool, kBrainLineKeys.size()> seen{};
  // Only the label's two keys are kept from the keys set aside; the rest
  // would be dropped after the label is built anyway.
  std::vector<json::Member> set_aside;
  for (const json::Member& m : v.members) {
    std::size_t key = 0;
    while (key < kBrainLineKeys.size() && kBrainLineKeys[key] != m.key) ++key;
    // Index 5 means that no name matched. Such a member skips the duplicate check, so two `topics`
    // keys both land in `set_aside`, in input order.
    if (key == kBrainLineKeys.size()) {
      if (m.key == "topics" || m.key == "severity") set_aside.push_back(m);
      continue;
    }
    if (seen[key])
      return base::fail(json::error_at(m.value, fmt::format("duplicate field `{}`", m.key)));
    seen[key] = true;
    if (auto e = read_line_key(key, m.value, line)) return base::fail(*e);
  }
  if (!seen[kText]) return base::fail(json::error_at(v, "missing field `text`"));
  // Done after the loop because `topics` and `severity` may stand anywhere among the keys.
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

// Without json::generic the keys keep the order in which the builders write them, so moving a line
// in a builder changes this output.
json::Value brain_decision_to_value(const BrainDecision& decision) {
  return value_of(&brain_decision_value<json::Value>, decision);
}

void internal::write_brain_decision(json::Value& out, const BrainDecision& decision) {
  brain_decision_value(out, decision);
}

void internal::write_brain_decision(json::Writer& w, const BrainDecision& decision) {
  brain_decision_value(w, decision);
}

json::Value brain_decision_to_json(const BrainDecision& decision) {
  return json::generic(value_of(&brain_decision_value<json::Value>, decision));
}
json::Value brain_line_to_json(const BrainLine& line) {
  return json::generic(value_of(&brain_line_value<json::Value>, line));
}
json::Value typed_line_to_json(const TypedLine& line) {
  return json::generic(value_of(&typed_line_value<json::Value>, line));
}
json::Value claim_to_json(const Claim& claim) {
  return json::generic(value_of(&claim_value<json::Value>, claim));
}

}  // namespace wendivalo::collector
