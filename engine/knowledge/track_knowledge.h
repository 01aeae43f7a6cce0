// One track of the knowledge base, read from its JSON document: its names in
// the three games, layouts, corners, hazards, weather, class notes, first-lap
// dangers, fuel notes, pit loss and pit-lane speed. Read leniently: a document
// without a usable "id" is dropped; any other bad member only empties or drops
// that member (or list element). Records never change after reading.
//
//   auto doc = base::json::parse(text);
//   std::optional<TrackKnowledge> track = doc ? track_knowledge_read(*doc) : std::nullopt;
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/knowledge/corner_guide.h"
#include "engine/knowledge/knowledge_text.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {

// A name under which one game reports the track.
struct TrackAlias {
  std::string sim;     // game word: "f1", "iracing", "lmu"
  std::string name;    // as the game reports it; never empty
  std::string config;  // empty when missing
  std::string layout;  // a layout id of the document; empty when missing

  bool operator==(const TrackAlias&) const = default;
};

struct TrackLayout {
  std::string id;
  std::optional<KnowledgeNumber> length_m;
  bool primary = false;

  bool operator==(const TrackLayout&) const = default;
};

struct FirstLapDanger {
  std::vector<std::string> corners;  // as written
  std::string note;
  char conf = 'U';

  bool operator==(const FirstLapDanger&) const = default;
};

struct FuelEnergyHeavy {
  std::string note;
  std::optional<std::string> from;
  std::optional<std::string> to;
  char conf = 'U';

  bool operator==(const FuelEnergyHeavy&) const = default;
};

struct TrackKnowledge {
  std::string id;
  std::string name;        // the id when the document has none
  std::string radio_name;  // else the name, else the id
  // "sims" members in byte order of their game words, each array in order; an
  // alias's index here is its alias position.
  std::vector<TrackAlias> aliases;
  std::vector<TrackLayout> layouts;
  std::vector<TrackCorner> corners;
  std::vector<KnowledgeText> hazards;
  std::vector<KnowledgeText> weather;
  std::vector<ClassNote> by_class;
  std::vector<FirstLapDanger> first_lap_danger;
  std::vector<FuelEnergyHeavy> fuel_energy_heavy;
  std::optional<KnowledgeText> summary;
  std::optional<std::string> fuel_consumption;
  std::optional<KnowledgeNumber> pit_loss_green;       // seconds
  std::optional<KnowledgeNumber> pit_loss_safety_car;  // seconds
  std::optional<KnowledgeNumber> pit_speed_limit;      // km/h

  bool operator==(const TrackKnowledge&) const = default;
};

// Absent when the value has no non-blank string "id" (or is no object).
std::optional<TrackKnowledge> track_knowledge_read(const base::json::Value& v);

std::optional<TrackLayout> track_layout_read(const base::json::Value& v);
std::optional<FirstLapDanger> first_lap_danger_read(const base::json::Value& v);
std::optional<FuelEnergyHeavy> fuel_energy_heavy_read(const base::json::Value& v);

// The class word the documents use for a car of this game and class text:
// "f1" for every F1 25 car; otherwise "hypercar", "lmp3", "lmp2", "gt3" or
// "gte" by the pieces the lower-cased class text contains ("LMGT3" is gt3,
// "P2" is lmp2), or nothing ("GT4"). The word is a static literal.
std::optional<std::string_view> knowledge_class_of_car(snapshot::Sim sim,
                                                       std::string_view car_class);

}  // namespace wendivalo::engine
