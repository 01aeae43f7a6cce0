// The built-in track guides and the lookups on them: the guide for a track
// name as a game reports it, the located corners of a measured track, and the
// guide corner a car is in or coming up to.
//
// Corner distances are trusted only when the guide's lap length and the
// track's agree within 2 %. Nothing is cached: every lookup folds the name
// and every alias again.
//
//   const TrackGuide* g = track_guide_for("Circuit de Spa-Francorchamps");
//   auto c = track_guide_corner_at("Spa-Francorchamps", 6982, 6600, 300);
//   // c->name == "Bus Stop chicane", c->approaching == false
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/track_guide.h"

namespace wendivalo::engine {

// A located corner of a guide: its name and where it starts on the lap.
struct GuideCornerStart {
  std::string name;
  double start_m = 0;

  bool operator==(const GuideCornerStart&) const = default;
};

// The guide corner a car is in (up to 150 m past its end) or approaching.
struct GuideCornerAt {
  std::string name;
  std::string turns;  // the corner's raw turn numbers; may be empty
  bool famous = false;
  bool approaching = false;  // false: the car is in the corner

  bool operator==(const GuideCornerAt&) const = default;
};

// The 26 guides of the table, in table order.
std::span<const TrackGuide> track_guide_table();
// Whether `guide` is one of the table's, which live as long as the program:
// what is worked out from one of them may be kept by its address.
bool track_guide_of_table(const TrackGuide& guide);
// The guide of the F1 game's one known track, found only through "f1:" names.
const TrackGuide& track_guide_f1();
// The "Bahrain" guide without lap length and corners, for when the built-in
// guides are switched off for it.
const TrackGuide& track_guide_bahrain_reduced();

// The guide for a track name; null when none fits. Lap lengths are not
// looked at. A name starting "f1:" (case-sensitive) is matched against the
// F1 guide only. Otherwise the longest alias that equals the folded name or
// occurs in it wins, the later one on a tie; an alias of 3 bytes or fewer once
// folded, and an exact alias, must equal the whole name.
const TrackGuide* track_guide_for(std::string_view track_name);

// Whether a track of `lap_m` metres agrees with the guide's lap length within
// 2 %; false for a guide without one.
bool track_guide_lap_matches(const TrackGuide& guide, double lap_m);

// The located corners of the track's guide in guide order, when its lap
// length matches; otherwise empty.
std::vector<GuideCornerStart> track_guide_corners(std::string_view track_name, double lap_m);

// The located corners of a guide in guide order, lap length unchecked.
std::vector<GuideCornerStart> track_guide_corner_list(const TrackGuide& guide);

// The corner the car at `lap_distance_m` is in, else the nearest one starting
// within `look_ahead_m` ahead; distances wrap around the lap of `lap_m`
// metres. None without a guide whose lap length matches.
std::optional<GuideCornerAt> track_guide_corner_at(std::string_view track_name, double lap_m,
                                                   double lap_distance_m, double look_ahead_m);

}  // namespace wendivalo::engine
