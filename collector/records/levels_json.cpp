/*
 * Converts radio levels between JSON, the LevelsWire form and packed RadioLevels, and reads the
 * environment override. Text passes through json::parse and levels_wire_read, and only a fully
 * read wire is packed by radio_levels_from_wire; writing takes the opposite way. A reading step
 * hands the first error it meets up unchanged, until radio_levels_from_env turns it into a
 * LevelsProblem beside the default levels.
 */
#include "collector/records/levels_json.h"

#include <array>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/utf.h"

namespace wendivalo::collector {
namespace json = base::json;
using engine::Level;
using engine::LevelsWire;
using engine::RadioLevels;
using engine::Topic;

namespace {

using engine::kLevelWords;
using engine::kTopicWords;

base::Result<Level> read_level(const json::Value& v) {
  return json::read_word_as<Level>(v, kLevelWords);
}

// Stops at the first bad topic or level, so no partly filled map gets out.
base::Result<std::map<Topic, Level>> read_topics(const json::Value& v) {
  if (v.kind != json::Kind::object) return base::fail(json::invalid_type(v, "an object"));
  std::map<Topic, Level> out;
  for (const json::Member& m : v.members) {
    // The key is checked as a word of its own, its error placed at its value.
    json::Value key = json::make_text(m.key);
    key.at = m.value.at;
    auto topic = json::read_word_as<Topic>(key, kTopicWords);
    if (!topic) return base::fail(topic.error());
    auto level = read_level(m.value);
    if (!level) return base::fail(level.error());
    out.insert_or_assign(*topic, *level);  // a topic given twice: the later level
  }
  return out;
}

// Packs an untouched LevelsWire by the same conversion as a parsed one, so the defaults equal what
// the text `{}` gives.
RadioLevels default_levels() { return engine::radio_levels_from_wire(LevelsWire{}); }

}  // namespace

base::Result<LevelsWire> levels_wire_read(const json::Value& v) {
  if (v.kind != json::Kind::object) return base::fail(json::invalid_type(v, "an object"));
  LevelsWire wire;
  // These flags are needed because wire.overall holds a value from the start and an empty topics
  // map is legal, so neither member can show whether its key was already met.
  bool seen_overall = false;
  bool seen_topics = false;
  for (const json::Member& m : v.members) {
    if (m.key == "overall") {
      // Tested before the value is read, so a second `overall` is reported as a duplicate even
      // when its word is bad too.
      if (seen_overall) return base::fail(json::error_at(m.value, "duplicate field `overall`"));
      seen_overall = true;
      auto level = read_level(m.value);
      if (!level) return base::fail(level.error());
      wire.overall = *level;
    } else if (m.key == "topics") {
      if (seen_topics) return base::fail(json::error_at(m.value, "duplicate field `topics`"));
      seen_topics = true;
      auto topics = read_topics(m.value);
      if (!topics) return base::fail(topics.error());
      wire.topics = std::move(*topics);
    }
  }
  return wire;
}

base::Result<RadioLevels> levels_wire_from_json(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  auto wire = levels_wire_read(*doc);
  if (!wire) return base::fail(wire.error());
  return engine::radio_levels_from_wire(*wire);
}

json::Value levels_wire_to_json(const LevelsWire& wire) {
  std::vector<json::Member> topics;
  topics.reserve(wire.topics.size());
  // The map is ordered by topic code, the written order.
  for (const auto& [topic, level] : wire.topics) {
    topics.push_back({std::string(engine::topic_word(topic)),
                      json::make_text(std::string(engine::level_word(level)))});
  }
  return json::make_object({
      {"overall", json::make_text(std::string(engine::level_word(wire.overall)))},
      {"topics", json::make_object(std::move(topics))},
  });
}

json::Value radio_levels_to_json(const RadioLevels& levels) {
  if (!engine::radio_levels_set(levels)) return json::make_null();
  return levels_wire_to_json(engine::radio_levels_to_wire(levels));
}

std::string levels_problem_text(const LevelsProblem& problem) {
  return "WENDIVALO_LEVEL=" + problem.value + ": " + problem.reason;
}

LevelsFromEnv radio_levels_from_env(std::optional<std::string_view> raw) {
  if (!raw || !base::utf8_valid(*raw)) return {default_levels(), std::nullopt};
  std::string_view value = base::trim_white_space(*raw);
  if (value.empty()) return {default_levels(), std::nullopt};
  // A plain `less` becomes {"overall": "less"} and takes the same path as the JSON form. Any
  // position in the reason then counts in this built text, whose opening adds 13 characters before
  // the value.
  base::Result<RadioLevels> levels =
      value.front() == '{'
          ? levels_wire_from_json(value)
          : levels_wire_from_json(std::string(R"({"overall": ")") + std::string(value) + "\"}");
  if (!levels) return {default_levels(), LevelsProblem{std::string(value), levels.error()}};
  return {*levels, std::nullopt};
}

LevelsFromEnv radio_levels_from_env() {
  const char* raw = std::getenv("WENDIVALO_LEVEL");
  // A string_view must not be built from a null pointer, so an unset variable has to branch off
  // here.
  if (raw == nullptr) return radio_levels_from_env(std::nullopt);
  return radio_levels_from_env(std::string_view(raw));
}

}  // namespace wendivalo::collector
