// Cuts the player's running lap into corner passes, once per snapshot: where
// the driver braked for each measured corner, how slow he got, where full
// throttle came back, how fast he reached the next corner, how long TC and
// ABS worked, and the time from one corner's start line to the next one's.
// The results land in the corner book's per-corner records.
//
//   corner_book_set_track(book, snap.track, snap.lap_length_m);  // inside the call too
//   track_record_corner_passes(book, now_s, track, lap_m, lap, dist_m, racing, clean,
//                              {speed_kmh, brake, throttle, tc, abs});
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/records/corner_book.h"

namespace wendivalo::engine {

// Rebuilds the book when `track` differs from the one it was built for: looks
// the guide up and, when its lap length matches `lap_length_m` within 2 %,
// takes its located corners with empty records. Returns whether it rebuilt.
// A lap length corrected later does not rebuild: only a new name does.
bool corner_book_set_track(CornerBook& book, std::string_view track, double lap_length_m);

// The guide's located corners in guide order, each with empty records.
void corner_book_take_corners(CornerBook& book, const TrackGuide& guide);

// One tick of the pass cutting. `racing` is the digest's racing-under-green
// condition; `clean` is false on a lap that does not count for best times,
// whose passes still become the latest but whose times never the best.
// Travel of 300 m or more, backwards or across a lap-number jump resets the
// cutting (the records survive); a lap number going back clears the latest
// segment times.
void track_record_corner_passes(CornerBook& book, double now_s, std::string_view track,
                                double lap_length_m, std::uint16_t lap, double lap_distance_m,
                                bool racing, bool clean, const PassReadings& readings);

}  // namespace wendivalo::engine
