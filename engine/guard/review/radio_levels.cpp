#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {
std::string_view level_word(Level level) { return kLevelWords[static_cast<std::size_t>(level)]; }
std::string_view topic_word(Topic topic) { return kTopicWords[topic_index(topic)]; }

std::optional<Level> level_from_word(std::string_view word) {
  for (std::size_t i = 0; i < kLevelWords.size(); ++i) {
    if (kLevelWords[i] == word) return static_cast<Level>(i);
  }
  return std::nullopt;
}

std::optional<Topic> topic_from_word(std::string_view word) {
  for (std::size_t i = 0; i < kTopicWords.size(); ++i) {
    if (kTopicWords[i] == word) return static_cast<Topic>(i);
  }
  return std::nullopt;
}

std::optional<Level> level_from_code(std::uint8_t code) {
  if (code >= kLevelWords.size()) return std::nullopt;
  return static_cast<Level>(code);
}

std::optional<Topic> topic_from_code(std::uint64_t code) {
  if (code >= kTopicCount) return std::nullopt;
  return static_cast<Topic>(code);
}

RadioLevels radio_levels_from_wire(const LevelsWire& wire) {
  RadioLevels out;
  out.overall = static_cast<std::uint8_t>(wire.overall);
  for (const auto& [topic, level] : wire.topics) {
    out.topics[topic_index(topic)] = static_cast<std::uint8_t>(level);
  }
  return out;
}

LevelsWire radio_levels_to_wire(const RadioLevels& levels) {
  LevelsWire out;
  out.overall = level_from_code(levels.overall).value_or(Level::normal);
  for (std::size_t i = 0; i < kTopicCount; ++i) {
    if (std::optional<Level> level = level_from_code(levels.topics[i])) {
      out.topics.emplace(static_cast<Topic>(i), *level);
    }
  }
  return out;
}

RadioLevels radio_levels_default_as_unset(const RadioLevels& levels) {
  if (levels == kRadioLevelsDefault) return kRadioLevelsUnset;
  return levels;
}

}  // namespace wendivalo::engine
