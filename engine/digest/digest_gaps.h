// Read-only queries on the digest about the gaps between cars: the time gap
// from the car trails (or an estimate), where a car was at a point of the
// lap, the gap checked against the game's own, its trend and whether a rival
// is within reach. "Now" is the state's `last_tick_at`.
//
//   Gap g = digest_gap_between(digest, *me, rival, snapshot.session.track_length_m);
//   if (g.kind != kGapNone) say(g.value);
//   digest_gap_trend_word(digest, *me, rival, snapshot)  -> "closing"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/verdicts/reach_verdict.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

inline constexpr std::uint8_t kGapMeasured = 0;   // from the car trails
inline constexpr std::uint8_t kGapFromGame = 1;   // the game's own gaps
inline constexpr std::uint8_t kGapEstimated = 2;  // lap fraction times a lap time
inline constexpr std::uint8_t kGapNone = 255;     // a lap or more apart, or contradicted

struct Gap {
  std::uint8_t kind = kGapNone;
  double value = 0;  // seconds; laps apart for kGapNone from digest_gap_between

  bool operator==(const Gap&) const = default;
};

// The lap length to divide by: max(lap_m, 1), an unknown (NaN) length
// counting as 1 m.
double lap_divisor(double lap_m);

// Notes what the race place ring's last 10 s hold at `last_tick_at`
// (state.recent_places), which the gap readers then read instead of the
// ring; the tick calls it once the ring is up to date.
void digest_recent_places_note(DigestState& state);

// Laps completed plus the fraction of the lap in progress.
double car_progress(const snapshot::CarSnapshot& car, double lap_m);

// The player's newest lap time in the digest, if any.
std::optional<double> newest_recent_lap(const DigestState& state);

// The time gap between two cars; the reference lap time is always car a's.
Gap digest_gap_between(const DigestState& state, const snapshot::CarSnapshot& a,
                       const snapshot::CarSnapshot& b, double lap_m);

// When the car's trail passed `progress` (laps), by the first bracketing pair
// of samples from the oldest; none without one.
std::optional<double> digest_trail_time_at(const DigestState& state, std::int32_t car_id,
                                           double progress);

// The gap to a car next to the player in the game's order, checked against the
// game's own figure after something happened (an off, a place change): a
// measured gap the game contradicts by more than 0.2 s becomes kGapNone with
// the game's value, an estimate becomes the game's value. Reads
// `pe.gap_reconcile`.
Gap digest_reconciled_gap(const DigestState& state, const snapshot::CarSnapshot& me,
                          const snapshot::CarSnapshot& other, double lap_m);

// "closing", "steady" or "opening" for a rival less than 10 s away whose gap
// samples give a rate; none otherwise. Reads `sk.gap_interval`.
std::optional<std::string_view> digest_gap_trend_word(const DigestState& state,
                                                      const snapshot::CarSnapshot& me,
                                                      const snapshot::CarSnapshot& rival,
                                                      const snapshot::GameSnapshot& snapshot);
// The same word from the rate a caller worked out already (the gap samples'
// rate a minute, digest_gap_trend_per_min), for a rival less than 10 s away.
std::optional<std::string_view> digest_gap_trend_word_of_rate(const DigestState& state,
                                                              const snapshot::CarSnapshot& me,
                                                              std::optional<double> rate);

// Whether a rival can be caught in the laps left: the reach verdict from the
// gap trend, or "out_of_reach" (numbers 0) when even 2 s a lap would not do.
// Races only. Reads `s4.rate_no_loss` and `sk.gap_per_lap`.
std::optional<ReachVerdict> digest_rival_reach(const DigestState& state,
                                               const snapshot::CarSnapshot& me,
                                               const snapshot::CarSnapshot& rival,
                                               const snapshot::GameSnapshot& snapshot,
                                               std::optional<double> laps_left);

}  // namespace wendivalo::engine
