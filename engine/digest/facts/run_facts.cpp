/*
 * Turns the player's laps into facts: what kind of lap this is, how the last one compares with the
 * personal and class best, who is near on the road, how many laps the clock still allows, and what
 * a run showed. The comparisons take the last entry of recent_laps as the lap just driven. The
 * cold-tyre fact belongs to the time on track and the run summary to the time in the pits, both
 * split by was_in_pits, so one tick never writes both.
 */
#include "engine/digest/facts/run_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/lap_facts.h"
#include "engine/digest/racing_now.h"
#include "engine/digest/tick_laps.h"
#include "engine/records/field_readings.h"
#include "engine/records/tyre_band.h"
#include "engine/verdicts/lap_wrap.h"
#include "engine/verdicts/stats.h"
#include "engine/words/wheel_words.h"

namespace wendivalo::engine {
namespace {

// Two lap times this close, in seconds, count as the same lap; a plain equality could miss on
// rounding.
constexpr double kBestLapSame = 0.001;
// A lap driven at 170 km/h, in metres a second: the pace when no lap is known.
constexpr double kFallbackPaceMps = 47.22222222222222;
// A time left at or above this gives no lap count.
constexpr double kClockLimitS = 21600;

// The return after the switch answers for a value outside the listed bands.
std::string_view run_band_words(TyreBand band) {
  switch (band) {
    case TyreBand::cold:
      return "still cold";
    case TyreBand::coming_in:
      return "still coming in";
    case TyreBand::little_under:
      return "a little under LMU's optimal";
    case TyreBand::window:
      return "in the working window";
    case TyreBand::hot:
      return "overheating";
  }
  return "in the working window";
}

bool same_lap(double a, double b) { return std::fabs(a - b) <= kBestLapSame; }

// The lap just completed was marked cool.
bool ended_cool(const FactsFrame& frame) {
  // The mark is compared with laps - 1: with 5 laps done, a cool_lap of 4 is the one just
  // finished.
  return frame.digest.cool_lap && *frame.digest.cool_lap == frame.car.laps - 1;
}

// The pace to turn a lap fraction into seconds when no trail answers.
double reference_pace_s(const FactsFrame& frame, double lap_m) {
  // The player's own best comes first, then the median of the class bests, then the track length
  // at the fallback pace: 4722 m gives about 100 s.
  if (frame.car.best_lap_s) return *frame.car.best_lap_s;
  std::vector<double> bests;
  for (const snapshot::CarSnapshot& car : frame.snapshot.cars) {
    if (car.class_ == frame.car.class_ && car.best_lap_s) bests.push_back(*car.best_lap_s);
  }
  if (const auto median = median_value(bests)) return *median;
  return lap_m / kFallbackPaceMps;
}

std::string_view space_lap_word(const FactsFrame& frame, const snapshot::CarSnapshot& car) {
  const auto& pit_laps = frame.digest.rival_pit_laps;
  // A car that pitted on lap 7 is on its out lap while its count is still 7 and flying from 8 on.
  // Without a recorded stop, a car with laps done stays unknown.
  if (const auto it = pit_laps.find(car.car_id); it != pit_laps.end())
    return car.laps == 0 || car.laps == it->second ? "out" : "flying";
  return car.laps == 0 ? "out" : "unknown";
}

// The nearest running cars ahead and behind on the road, for the start of a
// flying lap from the out lap.
void write_space(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::CarSnapshot& me = frame.car;
  const double lap_m = frame.snapshot.session.track_length_m;
  const snapshot::CarSnapshot* ahead = nullptr;
  const snapshot::CarSnapshot* behind = nullptr;
  double ahead_m = std::numeric_limits<double>::infinity();
  double behind_m = ahead_m;
  for (const snapshot::CarSnapshot& car : frame.snapshot.cars) {
    if (car.is_player || car.in_pits || car.status != snapshot::CarStatus::running) continue;
    // Distances are measured round the lap, so the start line does not matter: on a 5000 m track,
    // a car at 100 m is 200 m ahead of a player at 4900 m, and 4800 m behind. A lone other car is
    // therefore both the nearest ahead and the nearest behind.
    const double forward = lap_wrap(car.lap_distance_m - me.lap_distance_m, lap_m);
    const double backward = lap_m - forward;
    // Strictly nearer: ties keep the earlier car; a NaN distance never wins.
    if (forward < ahead_m) ahead_m = forward, ahead = &car;
    if (backward < behind_m) behind_m = backward, behind = &car;
  }
  std::optional<double> pace;
  const auto write = [&](const snapshot::CarSnapshot* car, double distance_m, bool is_ahead) {
    if (!car) return;
    const double f = distance_m / lap_m;
    // Ahead: when that car passed the player's spot; behind: when the player
    // passed that car's spot.
    const std::optional<double> t =
        is_ahead ? digest_trail_time_at(frame.digest, car->car_id, car_progress(*car, lap_m) - f)
                 : digest_trail_time_at(frame.digest, me.car_id, car_progress(me, lap_m) - f);
    double gap = 0;
    if (t) {
      // The time since that spot was passed is the gap; the clamp keeps it from going negative.
      gap = std::max(0.0, frame.digest.last_tick_at - *t);
    } else {
      // The pace is worked out on the first missing trail and reused for the second car. At a pace
      // of 100 s, a distance of 0.04 of a lap gives 4 s.
      if (!pace) pace = reference_pace_s(frame, lap_m);
      gap = *pace * f;
    }
    if (!std::isfinite(gap)) return;
    // Gaps under a second are given as 1, so the fact never reads 0.
    fact_fixed(facts, is_ahead ? "space_ahead_s" : "space_behind_s", std::max(gap, 1.0), 0);
    fact_set(facts, is_ahead ? "space_ahead" : "space_behind", car->driver);
    fact_set(facts, is_ahead ? "space_ahead_lap" : "space_behind_lap",
             std::string(space_lap_word(frame, *car)));
  };
  write(ahead, ahead_m, true);
  write(behind, behind_m, false);
}

// How many laps can still be started before the clock runs out.
void write_clock(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  std::optional<double> lap = frame.car.best_lap_s;
  if (!lap && !frame.digest.recent_laps.empty()) lap = frame.digest.recent_laps.back();
  // A lap of 0 or less (or NaN) gives no count.
  if (!lap || !(*lap > 0)) return;
  const double left = session.time_left_s;
  const double lap_m = session.track_length_m;
  // The conditions are written as negated comparisons so that a NaN fails them too.
  if (!(left > 0 && left < kClockLimitS) || !(session.end_time_s > 0) || !(lap_m > 0)) return;
  const double to_line = *lap * std::clamp(1 - frame.car.lap_distance_m / lap_m, 0.0, 1.0);
  if (std::isnan(to_line)) return;
  // The lap under way must reach the line before a new one can start. With a 100 s lap, a quarter
  // of it driven and 200 s left, the line is 75 s away; (200 - 75) / 100 = 1.25 rounds up to 2,
  // the laps starting at 75 s and 175 s.
  const std::int32_t n =
      left > to_line ? base::saturating_cast<std::int32_t>(std::ceil((left - to_line) / *lap)) : 0;
  fact_whole(facts, "timed_laps", n);
  // For the last lap that can start, this is the time left on the clock when the player reaches
  // the line, given as at least 1 s.
  if (n == 1) fact_fixed(facts, "line_margin_s", std::max(left - to_line, 1.0), 0);
}

void write_tyres_cold(const FactsFrame& frame, const FactsOut& facts) {
  const auto& player = frame.snapshot.player;
  if (!player || frame.digest.was_in_pits || !(player->speed_kmh > 60)) return;
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : player->wheels) {
    const double c = wheel.carcass_temp_c;
    // Readings at or below -100 and NaN are skipped. The hottest wheel decides, so one warm tyre
    // is enough to keep the fact out.
    if (c > -100 && (!hottest || c > *hottest)) hottest = c;
  }
  if (!hottest) return;
  const TyreBand band = tyre_temp_band(*player, *hottest);
  if (band == TyreBand::cold || band == TyreBand::coming_in) fact_yes(facts, "tyres_cold");
}

// Back in the pits: what the run showed.
void write_run_summary(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const auto& player = frame.snapshot.player;
  // Runs under 3 laps report only the peak temperature; longer ones report laps, times, wear and
  // fuel instead.
  const std::vector<double>& laps = digest.run_laps;
  // A NaN peak (no reading the whole run) is no temperature to speak.
  if (laps.size() < 3 && digest.run_peak_tyre && std::isfinite(digest.run_peak_tyre->tyre_c)) {
    const RunPeakTyre& peak = *digest.run_peak_tyre;
    fact_fixed(facts, "run_peak_c", peak.tyre_c, 0);
    if (player)
      fact_set(facts, "run_peak_band",
               std::string(run_band_words(tyre_temp_band(*player, peak.tyre_c))));
    if (peak.wheel < kWheelWords.size())
      fact_set(facts, "run_peak_tyre", std::string(kWheelWords[peak.wheel]));
  }
  // The length check also ensures that min_element and the average below never meet an empty list.
  if (!player || laps.size() < 3 || !digest.run_start_tread) return;
  fact_whole(facts, "run_laps", static_cast<std::int64_t>(laps.size()));
  fact_lap_time(facts, "run_best", *std::min_element(laps.begin(), laps.end()));
  const double sum = std::accumulate(laps.begin(), laps.end(), 0.0);
  fact_lap_time(facts, "run_avg", sum / static_cast<double>(laps.size()));
  // Start tread minus the worst tread now, in percent: 0.95 down to 0.92 gives 3. A worst tread
  // above the start value is written as 0.
  const double used = (*digest.run_start_tread - worst_tread(*player)) * 100;
  fact_fixed(facts, "run_wear_pct", std::max(0.0, used), 0);
  if (digest.fuel_lap_use.use_per_lap)
    fact_fixed(facts, "run_fuel_lap", *digest.fuel_lap_use.use_per_lap, 1);
}

}  // namespace

void facts_runs(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const snapshot::CarSnapshot& me = frame.car;
  const auto& player = frame.snapshot.player;

  const std::optional<std::string_view> kind = digest_lap_kind_now(digest, frame.snapshot);
  if (kind) fact_set(facts, "lap_kind", std::string(*kind));
  if (qualifying_push_lap_now(digest, frame.snapshot)) fact_yes(facts, "push_lap");

  const bool untimed = digest.lap_follows != kLapFollowsLap || ended_cool(frame);
  if (untimed) fact_yes(facts, "untimed_lap");

  const std::optional<double>& best = me.best_lap_s;
  // True when the latest recorded lap is the one that set the best, and so until another lap is
  // recorded.
  const bool best_just_set =
      best && !digest.recent_laps.empty() && same_lap(digest.recent_laps.back(), *best);
  if (best_just_set && !untimed && !digest.previous_best_lap) fact_yes(facts, "first_time");
  if (best_just_set && digest.previous_best_lap) {
    const double gain = *digest.previous_best_lap - *best;
    // From 0.05 the gain rounds to 0.1; anything smaller would be written as 0.0. The gaps below
    // use the same limit.
    if (gain >= 0.05) fact_fixed(facts, "best_gain", gain, 1);
  }

  if (const auto class_best = class_best_lap(frame.snapshot.cars, me.class_); best && class_best) {
    const double d = *best - *class_best;
    if (d >= 0.05)
      fact_fixed(facts, "pole_gap", d, 1);
    else if (d < 0.05)
      fact_yes(facts, "on_pole");  // not for a NaN best
  }

  // An unknown kind never equals "out". The track length must be above 0 because write_space
  // divides by it.
  if (kind == "out" && player && !player->in_pit_lane && player->speed_kmh > 30 &&
      frame.snapshot.session.track_length_m > 0) {
    write_space(frame, facts);
  }

  // Only a timed lap that was not cool is compared, as a slow lap's loss says nothing about pace.
  if (digest.lap_follows == kLapFollowsLap && best && !digest.recent_laps.empty() &&
      !ended_cool(frame)) {
    const double d = digest.recent_laps.back() - *best;
    if (d >= 0.05) fact_fixed(facts, "last_off_best", d, 1);
  }

  write_clock(frame, facts);
  write_tyres_cold(frame, facts);
  if (digest.was_in_pits) write_run_summary(frame, facts);
}

}  // namespace wendivalo::engine
