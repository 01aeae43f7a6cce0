// How much the radio talks: one overall level and, optionally, a level per
// topic. Outside the engine the choice travels as a LevelsWire (overall word
// and a topic-to-level map); inside it, as RadioLevels, eight bytes that are
// copied, stored and compared as one unit.
//
//   RadioLevels levels = radio_levels_from_wire(wire);
//   if (levels.topics[topic_index(Topic::tyres)] == kNoLevel) ...  // the overall level applies
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

enum class Level : std::uint8_t {
  only_important = 0,
  less = 1,
  normal = 2,
  more = 3,
};

enum class Topic : std::uint8_t {
  near_cars = 0,
  tyres = 1,
  corners = 2,
  pace = 3,
  car = 4,
  strategy = 5,
  race_info = 6,
};

inline constexpr std::size_t kTopicCount = 7;
// A topic byte without a level of its own; as the overall byte, no levels at all.
inline constexpr std::uint8_t kNoLevel = 255;

inline constexpr std::size_t topic_index(Topic t) { return static_cast<std::size_t>(t); }

// The words in code order.
inline constexpr std::array<std::string_view, 4> kLevelWords{"only_important", "less", "normal",
                                                             "more"};
inline constexpr std::array<std::string_view, kTopicCount> kTopicWords{
    "near_cars", "tyres", "corners", "pace", "car", "strategy", "race_info"};

// The words, exactly as written in JSON ("only_important", ..., "near_cars", ...).
std::string_view level_word(Level level);
std::string_view topic_word(Topic topic);
// Exact matches only, case included.
std::optional<Level> level_from_word(std::string_view word);
std::optional<Topic> topic_from_word(std::string_view word);
// A level or topic from its code; none outside the set.
std::optional<Level> level_from_code(std::uint8_t code);
std::optional<Topic> topic_from_code(std::uint64_t code);

struct LevelsWire {
  Level overall = Level::normal;
  std::map<Topic, Level> topics;  // ordered by topic code

  bool operator==(const LevelsWire&) const = default;
};

struct RadioLevels {
  std::uint8_t overall = kNoLevel;  // kNoLevel: unset
  std::array<std::uint8_t, kTopicCount> topics{kNoLevel, kNoLevel, kNoLevel, kNoLevel,
                                                kNoLevel, kNoLevel, kNoLevel};

  bool operator==(const RadioLevels&) const = default;
};

inline constexpr RadioLevels kRadioLevelsUnset{};
// What a driver who never chose has: overall normal, no topic level.
inline constexpr RadioLevels kRadioLevelsDefault{static_cast<std::uint8_t>(Level::normal),
                                                 kRadioLevelsUnset.topics};

inline bool radio_levels_set(const RadioLevels& levels) { return levels.overall != kNoLevel; }

// Where a line or an event stands among the topics.
struct TopicSeverity {
  std::vector<Topic> topics;  // ascending, no repeats; empty: no topic
  bool outside = false;       // said whatever the levels
  std::uint8_t severity = 0;  // 0 praise only, 1 low, 2 medium, 3 high

  bool operator==(const TopicSeverity&) const = default;
};

// Whether a line of these topics and severity falls under the levels: any
// topic (or, without topics, the overall level) asking more than it has. A
// line outside the levels never does; levels never chosen read as normal.
bool topic_severity_under_levels(const TopicSeverity& line, const RadioLevels& levels);

// Whether a line given this record stays above the levels whatever its words
// add: they add topics and may raise its severity, never lower it under the
// record's own, so a record outside the levels, or as severe as the most
// any level asks, is kept without reading the words.
bool topic_severity_kept_whatever_added(const TopicSeverity& given, const RadioLevels& levels);

RadioLevels radio_levels_from_wire(const LevelsWire& wire);
// For a set value; a topic byte that is not a level code counts as no level.
LevelsWire radio_levels_to_wire(const RadioLevels& levels);
// The unset value for exactly the default (overall normal, no topic level),
// anything else unchanged: a driver who never chose sends nothing.
RadioLevels radio_levels_default_as_unset(const RadioLevels& levels);

}  // namespace wendivalo::engine
