/*
 * Builds a TrackKnowledge record from a parsed JSON document and maps a car's class text to the
 * class word the documents use. track_knowledge_read drives the reading: it insists on the id,
 * then fills one member after another, giving kb_list a reader function for each kind of list
 * element. A reader that returns nothing stands for an element that can't be used, while optional
 * members are simply left empty. The strings of the record are its own, so the JSON value is not
 * needed afterwards.
 */
#include "engine/knowledge/track_knowledge.h"

#include <map>

#include "base/unicode.h"
#include "engine/knowledge/internal/knowledge_json.h"

namespace wendivalo::engine {

using base::json::Kind;
using base::json::Value;
using internal::kb_list;
using internal::kb_member;
using internal::kb_required;
using internal::kb_text_or_empty;
using internal::kb_trimmed;
using internal::kb_trimmed_non_empty;
using internal::kb_true;

namespace {

// Follows a path of object members; null as soon as one is missing.
const Value* kb_path(const Value& v, std::initializer_list<std::string_view> keys) {
  // The result points into `v`, so it is usable only while that value lives. An empty path would
  // give `v` itself.
  const Value* at = &v;
  for (std::string_view key : keys) {
    at = kb_member(*at, key);
    if (at == nullptr) return nullptr;
  }
  return at;
}

// A missing path and a value that can't be read as a figure both come back as nothing; callers
// can't tell them apart.
std::optional<KnowledgeNumber> number_at(const Value& v,
                                         std::initializer_list<std::string_view> keys) {
  const Value* at = kb_path(v, keys);
  return at != nullptr ? knowledge_number_read(*at) : std::nullopt;
}

std::vector<TrackAlias> aliases_read(const Value& document) {
  std::vector<TrackAlias> aliases;
  const Value* sims = kb_member(document, "sims");
  // The order built here matters beyond this function: the library stores alias positions as
  // indexes into this vector and prefers the lowest one when it picks a layout.
  if (sims == nullptr || sims->kind != Kind::object) return aliases;
  // Game words in byte order; a word given twice keeps its later array.
  std::map<std::string_view, const Value*> by_word;
  // The keys are views into the JSON members, which outlive this local map. If the later of two
  // equal words is not an array, the word yields no alias, even when the earlier one was an array.
  for (const base::json::Member& m : sims->members) by_word.insert_or_assign(m.key, &m.value);
  for (const auto& [word, list] : by_word) {
    if (list->kind != Kind::array) continue;
    for (const Value& item : list->items) {
      std::optional<std::string> name = kb_required(item, "name");
      // A nameless item is skipped without taking up a position, so positions count the kept
      // aliases and not the items in the JSON.
      if (!name) continue;
      aliases.push_back(TrackAlias{std::string(word), std::move(*name),
                                   kb_text_or_empty(item, "config"),
                                   kb_text_or_empty(item, "layout")});
    }
  }
  return aliases;
}

bool contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

}  // namespace

std::optional<TrackLayout> track_layout_read(const Value& v) {
  std::optional<std::string> id = kb_required(v, "id");
  if (!id) return std::nullopt;
  // Only the id is essential: a layout whose length is missing or unreadable is kept with an empty
  // length.
  std::optional<KnowledgeNumber> length;
  if (const Value* m = kb_member(v, "length_m")) length = knowledge_number_read(*m);
  return TrackLayout{std::move(*id), length, kb_true(v, "primary")};
}

std::optional<FirstLapDanger> first_lap_danger_read(const Value& v) {
  std::optional<std::string> note = kb_required(v, "note");
  if (!note) return std::nullopt;
  FirstLapDanger danger;
  if (const Value* corners = kb_member(v, "corners");
      corners != nullptr && corners->kind == Kind::array) {
    // Elements that are not strings are passed over one by one; a missing or malformed list still
    // leaves a danger with its note and no corners.
    for (const Value& c : corners->items)
      if (c.kind == Kind::string) danger.corners.push_back(c.text);
  }
  danger.note = std::move(*note);
  danger.conf = knowledge_conf_read(v);
  return danger;
}

std::optional<FuelEnergyHeavy> fuel_energy_heavy_read(const Value& v) {
  std::optional<std::string> note = kb_required(v, "note");
  if (!note) return std::nullopt;
  return FuelEnergyHeavy{std::move(*note), kb_trimmed_non_empty(v, "from"),
                         kb_trimmed_non_empty(v, "to"), knowledge_conf_read(v)};
}

std::optional<TrackKnowledge> track_knowledge_read(const Value& v) {
  std::optional<std::string> id = kb_required(v, "id");
  if (!id) return std::nullopt;
  TrackKnowledge track;
  track.id = std::move(*id);
  track.name = kb_text_or_empty(v, "name");
  // The name has to be settled before the radio name, which falls back on it. With id "monza" and
  // no other names, both become "monza".
  if (track.name.empty()) track.name = track.id;
  track.radio_name = kb_text_or_empty(v, "radio_name");
  if (track.radio_name.empty()) track.radio_name = track.name;
  track.aliases = aliases_read(v);
  track.layouts = kb_list<TrackLayout>(v, "layouts", track_layout_read);
  track.corners = kb_list<TrackCorner>(v, "corners", track_corner_read);
  track.hazards = kb_list<KnowledgeText>(v, "hazards", knowledge_text_read);
  track.weather = kb_list<KnowledgeText>(v, "weather", knowledge_text_read);
  track.by_class = kb_list<ClassNote>(v, "by_class", class_note_read);
  // Without "race" both lists stay empty, and the pit figures below, which follow paths through
  // the same member, stay absent too.
  if (const Value* race = kb_member(v, "race")) {
    track.first_lap_danger = kb_list<FirstLapDanger>(*race, "first_lap_danger", first_lap_danger_read);
    track.fuel_energy_heavy =
        kb_list<FuelEnergyHeavy>(*race, "fuel_energy_heavy", fuel_energy_heavy_read);
  }
  if (const Value* summary = kb_member(v, "summary")) track.summary = knowledge_text_read(*summary);
  if (const Value* fuel = kb_path(v, {"character", "fuel_consumption"}))
    track.fuel_consumption = kb_trimmed_non_empty(*fuel, "v");
  track.pit_loss_green = number_at(v, {"race", "pit_loss_s", "green"});
  track.pit_loss_safety_car = number_at(v, {"race", "pit_loss_s", "safety_car"});
  track.pit_speed_limit = number_at(v, {"race", "pit_lane", "speed_limit_kph"});
  return track;
}

std::optional<std::string_view> knowledge_class_of_car(snapshot::Sim sim,
                                                       std::string_view car_class) {
  // The game alone decides here; the class text is not looked at.
  if (sim == snapshot::Sim::f1) return "f1";
  const std::string lower = base::to_lower(car_class);
  // The first matching test wins, so a text holding both "hyper" and "lmp2" is a hypercar. The
  // literals returned here and below outlive `lower`, which a view into that string would not.
  if (contains(lower, "hyper") || contains(lower, "lmh") || contains(lower, "lmdh"))
    return "hypercar";
  if (contains(lower, "lmp3")) return "lmp3";
  // "p2" counts only as the entire text, so "P2 Pro" finds no class through it, while "lmp2" may
  // stand anywhere.
  if (contains(lower, "lmp2") || lower == "p2") return "lmp2";
  if (contains(lower, "gt3")) return "gt3";
  if (contains(lower, "gte")) return "gte";
  return std::nullopt;
}

}  // namespace wendivalo::engine
