// Where the car is against the corner book's corners: the corner near, next,
// behind or under the car at a lap distance. The digest asks these every tick.
//
// Every lookup considers only the book's located corners and returns none when
// the book has none. Distances wrap at the lap length `lap_m` as the snapshot
// gives it; equal distances go to the corner that comes first in the book.
//
//   track_corner_name_near(book, 6900, 6982);  // "Bus Stop chicane" at Spa
#pragma once

#include <optional>
#include <string_view>

#include "engine/records/corner_book.h"

namespace wendivalo::engine {

// The corner starting less than 150 m ahead, the nearest such; otherwise the
// corner whose start was passed last. Names point into the book's guide.
std::optional<std::string_view> track_corner_name_near(const CornerBook& book, double lap_distance_m,
                                                       double lap_m);

// The corner with the smallest distance ahead to its start (a start at the
// car counts as 0 m); with `braking_only`, only braking zones. Null for none.
const GuideCorner* track_next_corner(const CornerBook& book, double lap_distance_m, double lap_m,
                                     bool braking_only);

// The smallest distance ahead to any corner's start, in metres.
std::optional<double> track_has_corner_ahead(const CornerBook& book, double lap_distance_m,
                                             double lap_m);

// The corner whose start was passed last, however far back.
std::optional<std::string_view> track_previous_corner(const CornerBook& book, double lap_distance_m,
                                                      double lap_m);

// The corner whose start was passed last, while the car is in it or left it
// less than 150 m ago.
std::optional<std::string_view> track_nearest_corner(const CornerBook& book, double lap_distance_m,
                                                     double lap_m);

// "T" followed by one or more ASCII digits ("T1", "T12").
bool is_turn_label(std::string_view text);

}  // namespace wendivalo::engine
