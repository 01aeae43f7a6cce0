/*
 * Converts the guard's output into records of radio lines, and those records into JSON trees. A
 * checked line becomes a RadioLineRecord, with its claim report reduced to a LineLife; an urgent
 * event skips that route, updates the guard state directly and yields a barer record.
 * radio_line_record_to_json writes either kind, and two smaller functions write a page's played
 * report and a guard log entry. No lock is taken here, though guard_say_urgent_event changes the
 * GuardState it is given.
 */
#include "collector/status/radio_line_record.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/claim_words.h"
#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/claims/claim_validity.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/remember_said.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

json::Value optional_float(const std::optional<double>& d) {
  return d ? json::make_float(*d) : json::make_null();
}

// Follows line_life_write in leaving out empty parts, but builds a tree and lists a gap's members
// as car, figure, side rather than side, car, figure.
json::Value life_to_json(const LineLife& life) {
  std::vector<json::Member> members;
  if (!life.gaps.empty()) {
    members.push_back({"gaps", json::make_list(life.gaps, [](const GapClaim& g) {
                         return json::make_object({{"car", json::make_text(g.car)},
                                                   {"figure", json::make_text(g.figure)},
                                                   {"side", json::make_text(g.side)}});
                       })});
  }
  if (life.bare) members.push_back({"bare", json::make_text(*life.bare)});
  if (!life.claims.empty()) members.push_back({"claims", json::make_texts(life.claims)});
  if (!life.ends.empty()) members.push_back({"ends", json::make_texts(life.ends)});
  return json::make_object(std::move(members));
}

json::Value tag_to_json(const engine::TopicSeverity& tag) {
  std::vector<json::Value> topics;
  for (const engine::Topic topic : tag.topics) {
    topics.push_back(json::make_text(std::string(engine::topic_word(topic))));
  }
  return json::make_object({{"outside", json::make_bool(tag.outside)},
                            {"severity", json::make_unsigned(tag.severity)},
                            {"topics", json::make_array(std::move(topics))}});
}

// The kind's code from its written name; none for a name no kind has.
std::optional<engine::LineClaimKind> claim_kind_named(std::string_view name) {
  // Tries each code from 0 up to the count, so the enum's values must run from 0 without holes.
  // The comparison is exact, case included.
  for (std::size_t code = 0; code < engine::kLineClaimKindCount; ++code) {
    const auto kind = static_cast<engine::LineClaimKind>(code);
    if (engine::line_claim_kind_name(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace

// Absence is shown in two ways: clip and valid_s stay in the object as null, while planned_t_s,
// why, template, values, life, tag and withdrawn_at are left out. A reader may depend on which one
// applies.
json::Value radio_line_record_to_json(const RadioLineRecord& record) {
  std::vector<json::Member> members{
      {"t_s", json::make_float(record.t_s)},
      {"text", json::make_text(record.text)},
      {"priority", json::make_text(std::string(priority_word(record.priority)))},
      {"clip", record.clip ? json::make_text(*record.clip) : json::make_null()},
      {"source", json::make_text(record.source)},
      {"waited_s", json::make_float(record.waited_s)},
      {"valid_s", optional_float(record.valid_s)},
  };
  if (record.planned_t_s) members.push_back({"planned_t_s", json::make_float(*record.planned_t_s)});
  if (record.why) members.push_back({"why", json::make_text(*record.why)});
  if (record.template_text) members.push_back({"template", json::make_text(*record.template_text)});
  if (!record.values.empty()) {
    std::vector<json::Member> values;
    for (const auto& [key, value] : record.values) values.push_back({key, json::make_text(value)});
    members.push_back({"values", json::make_object(std::move(values))});
  }
  if (record.life) members.push_back({"life", life_to_json(*record.life)});
  if (record.tag) members.push_back({"tag", tag_to_json(*record.tag)});
  if (record.withdrawn_at) {
    members.push_back({"withdrawn_at", json::make_float(*record.withdrawn_at)});
  }
  return json::generic(json::make_object(std::move(members)));
}

json::Value radio_played_to_json(const RadioPlayed& played) {
  std::vector<json::Member> members;
  if (played.lost) members.push_back({"lost", json::make_text(*played.lost)});
  members.push_back({"seconds", json::make_float(played.seconds)});
  members.push_back({"text", json::make_text(played.text)});
  members.push_back({"voice_ms", json::make_unsigned(played.voice_ms)});
  members.push_back({"waited_ms", json::make_unsigned(played.waited_ms)});
  return json::make_object(std::move(members));
}

// The entry's reason goes out as "outcome" and its tag as "what"; rewritten_to is left out when
// the entry has none.
json::Value radio_outcome_to_json(const engine::GuardLogEntry& entry) {
  std::vector<json::Member> members{{"outcome", json::make_text(entry.reason)}};
  if (entry.rewritten_to) members.push_back({"rewritten_to", json::make_text(*entry.rewritten_to)});
  members.push_back({"t_s", json::make_float(entry.t_s)});
  members.push_back({"what", json::make_text(entry.tag)});
  return json::make_object(std::move(members));
}

LineLife line_life_from_report(const engine::LineClaimReport& report) {
  LineLife life;
  for (const engine::GapClaim& gap : report.gap_claims) {
    life.gaps.push_back(GapClaim{gap.side, gap.rival, gap.number});
  }
  life.bare = report.without_gaps;
  life.claims = report.kinds;
  // Every event that ends one of the line's claims, the car-fine ones included.
  life.ends = report.car_fine_events;
  for (const std::string& name : report.kinds) {
    const std::optional<engine::LineClaimKind> kind = claim_kind_named(name);
    // A name no kind has adds no ending events but stays in life.claims, which was copied above.
    if (!kind) continue;
    // The table is indexed by the kind's code, so its rows must stand in enum order with one for
    // each kind.
    const engine::ClaimValidityRow& row =
        engine::claim_validity_table()[static_cast<std::size_t>(*kind)];
    for (const engine::ClaimEndEvent event : row.ending_events) {
      life.ends.emplace_back(engine::claim_end_event_name(event));
    }
  }
  // unique drops only equal neighbours, so the sort must come first: "b", "a", "b" becomes "a",
  // "b", "b", then "a", "b". The fixed order also matters to LineLife's ==, which compares the
  // lists element by element.
  std::sort(life.ends.begin(), life.ends.end());
  life.ends.erase(std::unique(life.ends.begin(), life.ends.end()), life.ends.end());
  return life;
}

// t_s is the moment passed in, not the planned time, which is kept apart in planned_t_s. Some
// fields change name: kind becomes source, and placeholders become values. Without a claim report,
// life stays absent.
RadioLineRecord radio_line_record_from_checked(const engine::CheckedLine& line, double now_s) {
  RadioLineRecord record;
  record.t_s = now_s;
  record.text = line.text;
  record.priority = line.priority;
  record.clip = line.clip;
  record.source = line.kind;
  record.waited_s = line.waited_s;
  record.valid_s = line.valid_s;
  record.planned_t_s = line.planned_at;
  record.why = line.why;
  record.template_text = line.template_text;
  record.values = line.placeholders;
  if (line.claim_report) record.life = line_life_from_report(*line.claim_report);
  record.tag = line.topic_severity;
  record.withdrawn_at = line.withdrawn_at;
  return record;
}

// No CheckedLine is involved, so waited_s, valid_s, life and the other fields not set below keep
// their defaults. The source is "spotter" whichever branch the event takes.
RadioLineRecord guard_say_urgent_event(engine::GuardState& state, double now_s,
                                       const engine::RaceEvent& event) {
  // A spotter kind sets the fight hold mark to now and is not passed on to be remembered as said;
  // another kind is remembered instead. Both are logged.
  if (engine::radio_spotter_kind(event.kind)) {
    state.fight_hold_mark_at = now_s;
  } else {
    engine::guard_remember_said_line(state, now_s, event.say);
  }
  engine::guard_log_push(state, now_s, event.say, "spoken: urgent");
  RadioLineRecord record;
  record.t_s = now_s;
  record.text = event.say;
  record.priority = event.priority;
  record.clip = event.clip;
  record.source = "spotter";
  return record;
}

}  // namespace wendivalo::collector
