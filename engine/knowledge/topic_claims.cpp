/*
 * Picks a rule by the note's skill, checks the text or the backing facts, and builds a verdict
 * string from those facts. Every rule returns early on its first unmet condition, before anything
 * is written, so a note gets its whole claim or stays as it came.
 */
#include "engine/knowledge/topic_claims.h"

#include <string>
#include <string_view>

namespace wendivalo::engine {
namespace {

void set_claim(Finding& note, std::string_view kind, std::string_view object, std::string value) {
  std::string tag(kind);
  tag += ':';
  tag += object;
  note.id = std::move(tag);
  note.kind = std::string(kind);
  note.subject = std::string(object);
  note.verdict = std::move(value);
}

// "{first}:{second}", the second empty when missing.
std::string pair_value(std::string_view first, std::optional<std::string_view> second) {
  std::string value(first);
  value += ':';
  if (second) value += *second;
  return value;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

Finding topic_note_claims(Finding note, const Facts& facts) {
  // Stays valid throughout, since set_claim writes other fields and leaves note.note alone.
  const std::string_view text = note.note;
  if (note.skill == "car") {
    if (!contains(text, "damage")) return note;
    const auto verdict = fact_text(facts, "repair_verdict");
    if (!verdict) return note;
    set_claim(note, "repair", "car", pair_value(*verdict, fact_text(facts, "repair_why")));
  } else if (note.skill == "fuel") {
    const auto state = fact_text(facts, "fuel_state");
    if (!state) return note;
    set_claim(note, "fuel", "tank", pair_value(*state, fact_text(facts, "fuel_limit")));
  } else if (note.skill == "tyres") {
    if (!contains(text, "front_tyre_c") && !text.starts_with("tyres overheating") &&
        !text.starts_with("tyres still cold")) {
      return note;
    }
    const auto front = fact_text(facts, "front_tyre_band");
    const auto rear = fact_text(facts, "rear_tyre_band");
    // Both bands are required even when tyre_band alone then supplies the verdict. Without
    // tyre_band, bands "hot" and "ok" give "front=hot,rear=ok".
    if (!front || !rear) return note;
    std::string value;
    if (const auto both = fact_text(facts, "tyre_band")) {
      value = *both;
    } else {
      value = "front=";
      value += *front;
      value += ",rear=";
      value += *rear;
    }
    set_claim(note, "tyre_state", "tyres", std::move(value));
  } else if (note.skill == "incident") {
    // The leading space keeps "white" from matching, but also means a text that opens with "hit"
    // does not count.
    if (!contains(text, "damage") && !contains(text, " hit")) return note;
    const auto severity = fact_text(facts, "impact_severity");
    if (!severity) return note;
    set_claim(note, "impact", "hit", std::string(*severity));
  }
  return note;
}

}  // namespace wendivalo::engine
