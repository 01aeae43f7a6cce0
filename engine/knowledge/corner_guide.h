// The corners of a track document: how each corner is named and labelled,
// which turns it covers, where it lies on the lap, its braking and lap-time
// notes, the driving line, hazards, class notes and per-class figures; and the
// one wording that turns a corner into a short coaching text.
//
//   corner_tip_text(corner, "gt3")  // class notes, lap-time note, braking note,
//                                   // a line tip: the first two, joined by "; "
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/knowledge/knowledge_text.h"

namespace wendivalo::engine {

// One statement about the line: part is "entry", "apex", "exit",
// "compromise" or "tip".
struct LinePart {
  std::string text;
  char conf = 'U';
  std::string part;

  bool operator==(const LinePart&) const = default;
};

struct BrakingNote {
  std::string level;  // "very_heavy", "heavy", "medium", "light", "none"
  std::optional<std::string> note;
  char conf = 'U';

  bool operator==(const BrakingNote&) const = default;
};

struct CornerLapTime {
  bool key = false;  // the corner decides lap time
  std::optional<std::string> note;
  char conf = 'U';

  bool operator==(const CornerLapTime&) const = default;
};

struct CornerClassNumbers {
  std::optional<std::int64_t> gear;
  std::optional<double> apex_kph;        // the slowest speed, at the apex
  std::optional<double> brake_from_kph;  // the speed at which braking begins
  char conf = 'U';

  bool operator==(const CornerClassNumbers&) const = default;
};

using CornerClassMap = std::map<std::string, CornerClassNumbers, std::less<>>;

struct TrackCorner {
  std::string id;  // "c01"; never empty
  std::vector<std::int64_t> turns;
  std::string label;  // usually "T" and the first turn; may be empty
  std::string kind;   // "fast", "medium", "slow", "hairpin", "chicane", "complex", "kink"
  std::optional<std::string> name;
  bool famous = false;
  std::optional<KnowledgeNumber> distance_m;  // metres from the start line
  std::vector<LinePart> line;
  std::optional<BrakingNote> braking;
  std::optional<CornerLapTime> lap_time;
  std::vector<KnowledgeText> hazards;
  std::vector<ClassNote> class_notes;
  CornerClassMap by_class;  // by class word, as written

  bool operator==(const TrackCorner&) const = default;
};

// One element of a document's "corners"; absent without a non-blank "id".
std::optional<TrackCorner> track_corner_read(const base::json::Value& v);

// A corner's "by_class" object; anything but an object gives an empty map.
CornerClassMap corner_class_numbers_read(const base::json::Value& v);

// The coaching text of a corner, empty when there is nothing to say. With a
// class word, the class notes for it and for "all" come first.
std::string corner_tip_text(const TrackCorner& corner,
                            std::optional<std::string_view> class_word);

// Whether corner_tip_text(corner, nothing) is non-empty, without building it.
bool corner_has_tip(const TrackCorner& corner);

// The spoken form of each note whose class is `class_word` or "all", in order.
std::vector<std::string> corner_class_notes_for(std::span<const ClassNote> notes,
                                                std::string_view class_word);

}  // namespace wendivalo::engine
