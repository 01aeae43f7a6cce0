// The car knowledge base: one document per car, class or season, embedded in
// the program. Each says what the radio calls the car, which model names
// belong to it, and which controls the driver has (TC, ABS, brake bias, maps
// ...), how each is changed and which way its number moves. Only the fields
// the engine uses are kept.
//
// Loading is lenient: a document that is not JSON or has no usable "id", and
// a control without one, are left out without a message; every text is
// trimmed. Lookups find a car's document by class (Le Mans Ultimate), season
// (F1 25) or model name (iRacing); no match is a normal answer.
//
//   if (const CarKnowledge* car = cars_kb_player_document(cars_kb(), snap))
//     say(car->radio_name);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/knowledge/knowledge_text.h"
#include "snapshot/game_snapshot.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {

// One driver control of a car.
struct CarControl {
  std::string id;                    // never empty: "tc", "abs", "brake_bias", "motor_map" ...
  std::string name;                  // display name, "Traction control (TC)"; empty when absent
  std::string kind;                  // the control's family ("tc", "abs", "brake_bias", ...)
  std::optional<KnowledgeText> how;  // how the driver changes it
  std::optional<KnowledgeText> direction;  // which way its number moves, in words
  bool adjustable = false;                 // "adjustable": {"v": true} with a letter V or S

  bool operator==(const CarControl&) const = default;
};

// One loaded document.
struct CarKnowledge {
  std::string id;                  // never empty: "lmu_hypercar", "f1_2025" ...
  std::string sim;                 // "lmu", "f1", "iracing"; empty when absent
  std::string radio_name;          // "the Hypercar"; empty when absent
  std::vector<std::string> names;  // the "models" names, then the "sim_names" names
  // `names` in the form the iRacing lookup compares: bracketed parts removed,
  // then the lookup key of track_name_key.
  std::vector<std::string> name_keys;
  std::vector<CarControl> controls;

  bool operator==(const CarKnowledge&) const = default;
};

// One entry of a document's "controls"; absent without a non-blank "id".
std::optional<CarControl> cars_kb_read_control(const base::json::Value& v);

// The library from document texts, in the order given; unusable texts skipped.
std::vector<CarKnowledge> cars_kb_load(std::span<const std::string_view> texts);

// The embedded documents in file-name order, loaded on first use (any thread)
// and never changed.
const std::vector<CarKnowledge>& cars_kb();

// The document for a car, or null:
// - Le Mans Ultimate: by the class word of the class text ("LMP2 Elms" is
//   lmp2, "GT3" the document "lmu_lmgt3"); the car name plays no part;
// - F1 25: "f1_2026" when `season_2026`, else "f1_2025";
// - iRacing: by the car name of two words or more, matched as whole words
//   against the documents' model names either way round; a name that matches
//   two documents finds none.
const CarKnowledge* cars_kb_find(std::span<const CarKnowledge> library, snapshot::Sim sim,
                                 std::string_view car_class, std::string_view car_name,
                                 bool season_2026);

// The document of the snapshot's player car: its class, `player.car_model`
// (else the car's `vehicle`) and, for F1 25, the 2026 packet format.
const CarKnowledge* cars_kb_player_document(std::span<const CarKnowledge> library,
                                            const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
