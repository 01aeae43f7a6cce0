// What most radio-wording builders take: the language and whether places are
// said in class, and where a slow or stopped car is for the yellow calls.
#pragma once

#include <string>

namespace wendivalo::engine {

struct WordsContext {
  bool language_pt = false;  // Brazilian Portuguese, else English
  bool multiclass = false;   // places are said as places in class
};

// Where the car is against the guide's corner: inside it, the corner begins
// ahead of it, or the guide has no corner there.
enum class SpotPlacement { at, before, none };
enum class SpotSide { left, right, none };

struct IncidentSpot {
  std::string corner;  // the guide's corner name at or ahead of the car
  std::string turn;    // the corner's turn label; may be empty
  bool named = false;  // `corner` is the corner's proper name
  SpotPlacement placement = SpotPlacement::none;
  SpotSide side = SpotSide::none;
  bool stopped = false;  // stopped, not merely slow
};

}  // namespace wendivalo::engine
