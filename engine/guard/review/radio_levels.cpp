/*
 * Converts radio levels between words, codes, the wire form and the compact byte form, and decides
 * whether a line is severe enough for them. The rule behind both decisions is that a level L asks
 * for a severity of at least 3 - L. A topic without a valid level of its own falls back to the
 * overall level, and an invalid overall level reads as normal.
 */
#include "engine/guard/review/radio_levels.h"

#include <algorithm>

namespace wendivalo::engine {
// Indexes without a range check, so a Level made from a raw byte must come through
// level_from_code.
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
  // Starts with all bytes at kNoLevel, so topics missing from the map keep following the overall
  // level.
  RadioLevels out;
  out.overall = static_cast<std::uint8_t>(wire.overall);
  for (const auto& [topic, level] : wire.topics) {
    out.topics[topic_index(topic)] = static_cast<std::uint8_t>(level);
  }
  return out;
}

LevelsWire radio_levels_to_wire(const RadioLevels& levels) {
  LevelsWire out;
  // Unset has no wire form: it becomes normal, and reading that back gives the default value, not
  // the unset one.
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

namespace {

int level_for(const RadioLevels& levels, std::optional<Topic> topic) {
  const int overall = levels.overall <= static_cast<std::uint8_t>(Level::more)
                          ? levels.overall
                          : static_cast<int>(Level::normal);
  if (!topic) return overall;
  const std::uint8_t own = levels.topics[topic_index(*topic)];
  return own <= static_cast<std::uint8_t>(Level::more) ? own : overall;
}

}  // namespace

bool topic_severity_under_levels(const TopicSeverity& line, const RadioLevels& levels) {
  if (line.outside) return false;
  const auto under = [&](std::optional<Topic> topic) {
    // At normal (2) a line needs severity 1, so only 0 is under. At only_important (0) it needs 3,
    // and at more (3) nothing is under.
    return line.severity < 3 - level_for(levels, topic);
  };
  if (line.topics.empty()) return under(std::nullopt);
  return std::any_of(line.topics.begin(), line.topics.end(), under);
}

bool topic_severity_kept_whatever_added(const TopicSeverity& given, const RadioLevels& levels) {
  if (given.outside) return true;
  // The lowest level asks for the most severity, so passing it passes whatever topics are added.
  // With overall normal and tyres at less (1), the lowest is 1 and severity 2 is enough.
  int lowest = level_for(levels, std::nullopt);
  for (std::size_t i = 0; i < kTopicCount; ++i)
    lowest = std::min(lowest, level_for(levels, static_cast<Topic>(i)));
  return given.severity >= 3 - lowest;
}

}  // namespace wendivalo::engine
