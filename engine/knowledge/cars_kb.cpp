/*
 * Turns JSON texts into car records and picks the record that fits a given car. cars_kb gathers
 * the embedded texts and passes them to cars_kb_load, which runs document_read on each; that in
 * turn calls cars_kb_read_control per control. The lookups work on whatever list the caller hands
 * in: cars_kb_player_document reduces a snapshot to class, name and season, and cars_kb_find
 * chooses the matching rule by game. A returned pointer points into that list, so it is good only
 * while the list lives unchanged.
 */
#include "engine/knowledge/cars_kb.h"

#include <algorithm>

#include "base/resources.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/knowledge/internal/car_knowledge_resources.h"
#include "engine/knowledge/track_knowledge.h"
#include "engine/knowledge/track_library.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

// The member's string value, trimmed; empty when missing or not a string.
std::string trimmed_text(const json::Value& object, std::string_view key) {
  // append_names passes array entries of unknown kind, so the object check comes before find; an
  // entry such as a bare string reads as empty and is skipped.
  const json::Value* v = object.kind == json::Kind::object ? object.find(key) : nullptr;
  if (v == nullptr || v->kind != json::Kind::string) return {};
  return std::string(base::trim_white_space(v->text));
}

// Unlike trimmed_text this does not check the kind, so the caller must pass an object;
// cars_kb_read_control has checked before it calls.
std::optional<KnowledgeText> text_member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v != nullptr ? knowledge_text_read(*v) : std::nullopt;
}

// A bare "adjustable": true reads as false, because the flag has to sit in an object that also
// carries its confidence. A true flag with an untrusted letter is false as well, the same as a
// missing one.
bool adjustable_read(const json::Value& control) {
  const json::Value* v = control.find("adjustable");
  if (v == nullptr || v->kind != json::Kind::object) return false;
  const json::Value* value = v->find("v");
  return value != nullptr && value->kind == json::Kind::boolean && value->boolean &&
         knowledge_conf_trusted(knowledge_conf_read(*v));
}

// The "name" of every object of the array member, trimmed, blanks skipped.
void append_names(const json::Value& document, std::string_view key,
                  std::vector<std::string>& names) {
  const json::Value* list = document.find(key);
  if (list == nullptr || list->kind != json::Kind::array) return;
  for (const json::Value& entry : list->items) {
    std::string name = trimmed_text(entry, "name");
    if (!name.empty()) names.push_back(std::move(name));
  }
}

// "Porsche 911 GT3 R (992)" compares as "porsche 911 gt3 r".
std::string model_name_key(std::string_view name) {
  std::string outside;
  int depth = 0;
  for (char c : name) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // The floor at zero keeps a stray ")" harmless: at depth -1 the test for 0 would fail and
      // the rest of the name would be lost. Nested brackets count up and down, so "A (b (c) d) e"
      // keeps only "A" and "e".
      depth = std::max(depth - 1, 0);
    } else if (depth == 0) {
      outside += c;
    }
  }
  return track_name_key(outside);
}

std::optional<CarKnowledge> document_read(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc || doc->kind != json::Kind::object) return std::nullopt;
  CarKnowledge car;
  car.id = trimmed_text(*doc, "id");
  if (car.id.empty()) return std::nullopt;
  car.sim = trimmed_text(*doc, "sim");
  car.radio_name = trimmed_text(*doc, "radio_name");
  append_names(*doc, "models", car.names);
  append_names(*doc, "sim_names", car.names);
  // Runs after both append_names calls so that name_keys[i] belongs to names[i]. A name without
  // usable text still gets its key, possibly an empty one, which iracing_find ignores.
  for (const std::string& name : car.names) car.name_keys.push_back(model_name_key(name));
  if (const json::Value* controls = doc->find("controls");
      controls != nullptr && controls->kind == json::Kind::array) {
    for (const json::Value& entry : controls->items) {
      if (auto control = cars_kb_read_control(entry)) car.controls.push_back(std::move(*control));
    }
  }
  return car;
}

// If two records share an id the earlier one wins, which for cars_kb() means the lower path.
const CarKnowledge* first_with_id(std::span<const CarKnowledge> library, std::string_view id) {
  for (const CarKnowledge& car : library) {
    if (car.id == id) return &car;
  }
  return nullptr;
}

// A further class needs a line here as well as a document; an unlisted word gives an empty view,
// which cars_kb_find answers with null.
std::string_view lmu_document_id(std::string_view class_word) {
  if (class_word == "hypercar") return "lmu_hypercar";
  if (class_word == "lmp2") return "lmu_lmp2";
  if (class_word == "lmp3") return "lmu_lmp3";
  if (class_word == "gt3") return "lmu_lmgt3";
  if (class_word == "gte") return "lmu_gte";
  return {};
}

const CarKnowledge* iracing_find(std::span<const CarKnowledge> library, std::string_view car_name) {
  const std::string key = track_name_key(car_name);
  // One word ("Ferrari") would match too many model names.
  if (key.find(' ') == std::string::npos) return nullptr;
  const CarKnowledge* found = nullptr;
  for (const CarKnowledge& car : library) {
    if (car.sim != "iracing") continue;
    // Several matching names within one document count as one match, so only a second document
    // makes the car name ambiguous.
    const bool matches =
        std::any_of(car.name_keys.begin(), car.name_keys.end(), [&](const std::string& name_key) {
          return !name_key.empty() &&
                 (base::contains_words(key, name_key) || base::contains_words(name_key, key));
        });
    if (!matches) continue;
    // A longer match does not win: with "Ford Mustang" and "Ford Mustang GT3" in two documents,
    // the car "Ford Mustang GT3" fits both and gets null.
    if (found != nullptr) return nullptr;  // ambiguous
    found = &car;
  }
  return found;
}

}  // namespace

std::optional<CarControl> cars_kb_read_control(const json::Value& v) {
  if (v.kind != json::Kind::object) return std::nullopt;
  CarControl control;
  control.id = trimmed_text(v, "id");
  if (control.id.empty()) return std::nullopt;
  control.name = trimmed_text(v, "name");
  control.kind = trimmed_text(v, "kind");
  control.how = text_member(v, "how");
  control.direction = text_member(v, "direction");
  control.adjustable = adjustable_read(v);
  return control;
}

std::vector<CarKnowledge> cars_kb_load(std::span<const std::string_view> texts) {
  std::vector<CarKnowledge> library;
  for (std::string_view text : texts) {
    if (auto car = document_read(text)) library.push_back(std::move(*car));
  }
  return library;
}

const std::vector<CarKnowledge>& cars_kb() {
  static const std::vector<CarKnowledge> library = [] {
    std::vector<base::Resource> documents;
    for (const base::Resource& r : internal::car_knowledge_resources()) {
      if (r.path.starts_with("cars/")) documents.push_back(r);
    }
    // Sorting makes the order independent of how the resources are listed, and with it the choice
    // first_with_id makes between equal ids.
    std::sort(documents.begin(), documents.end(),
              [](const base::Resource& a, const base::Resource& b) { return a.path < b.path; });
    std::vector<std::string_view> texts;
    for (const base::Resource& r : documents) texts.push_back(r.bytes);
    return cars_kb_load(texts);
  }();
  return library;
}

const CarKnowledge* cars_kb_find(std::span<const CarKnowledge> library, snapshot::Sim sim,
                                 std::string_view car_class, std::string_view car_name,
                                 bool season_2026) {
  switch (sim) {
    case snapshot::Sim::lmu: {
      const auto word = knowledge_class_of_car(sim, car_class);
      if (!word) return nullptr;
      const std::string_view id = lmu_document_id(*word);
      return id.empty() ? nullptr : first_with_id(library, id);
    }
    case snapshot::Sim::f1:
      return first_with_id(library, season_2026 ? "f1_2026" : "f1_2025");
    case snapshot::Sim::iracing:
      return iracing_find(library, car_name);
  }
  return nullptr;
}

const CarKnowledge* cars_kb_player_document(std::span<const CarKnowledge> library,
                                            const snapshot::GameSnapshot& snapshot) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr) return nullptr;
  const auto& player = snapshot.player;
  // An empty car_model counts as missing and falls back to the car's vehicle text.
  const std::string_view name =
      player && !player->car_model.empty() ? std::string_view(player->car_model) : me->vehicle;
  const bool season_2026 = player && player->f1_car && player->f1_car->mode_2026.has_value();
  return cars_kb_find(library, snapshot.sim, me->class_, name, season_2026);
}

}  // namespace wendivalo::engine
