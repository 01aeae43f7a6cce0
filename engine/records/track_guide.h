// A built-in track guide: the corners of a track in lap order and, for the
// measured tracks, where each corner starts and ends on the lap. The guides
// are static data; the corner book points into them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {

// Lap distances in metres from the start line.
struct GuideCornerSpan {
  double start_m = 0;
  double end_m = 0;
};

struct GuideCorner {
  std::optional<GuideCornerSpan> at;  // absent: the corner has no place on the lap
  std::string name;
  std::string turns;  // official turn numbers, such as "1", "2-3", "8-8A"; may be empty
  std::string kind;   // "fast", "medium", "slow", "hairpin", "chicane", "kink"
  bool braking = false;
  bool famous = false;
};

struct TrackGuide {
  std::string name;
  std::vector<std::string> aliases;
  std::optional<double> lap_m;  // only guides with a lap length have located corners
  std::vector<GuideCorner> corners;  // lap order
  std::vector<std::string> notes;
  // Names a game gives the track on their own, such as a country: they match
  // only the whole name, never inside a longer one.
  std::vector<std::string> exact_aliases = {};
};

}  // namespace wendivalo::engine
