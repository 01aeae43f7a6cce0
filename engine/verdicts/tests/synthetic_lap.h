// A synthetic driver at Spa-Francorchamps (6982 m) sampled at 60 Hz: full
// throttle at 250 km/h between corners, a brake pedal that crosses 0.3 exactly
// at each corner's brake point, a linear slow-down in distance to the corner's
// slowest speed and a linear pick-up (0.5 km/h a metre) behind it. Every lap
// can have its own plan, so tests can make one lap slower in one corner.
//
// Expected figures come from the speed profile itself (`synthetic_speed_kmh`,
// `synthetic_time_s`), not from the pass cutting, so tests compare the cutting
// against what the car actually did.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/records/corner_book.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine::testing {

inline constexpr double kSpaLapM = 6982;
inline constexpr const char* kSpaTrack = "Spa-Francorchamps";
inline constexpr double kCruiseKmh = 250;
inline constexpr double kPickUpKmhPerM = 0.5;
inline constexpr double kTickS = 1.0 / 60;
inline constexpr double kFullBrakeAfterM = 14;  // the pedal ramps 0.05 a metre from 0.3

struct SyntheticCorner {
  double start_m = 0;    // the guide corner's start line
  double brake_at_m = 0;  // where the pedal crosses 0.3; after start_m for a late brake
  double apex_m = 0;     // where the slowest speed is reached
  double min_kmh = 0;
  bool abs = false;  // ABS works while the pedal is fully down
  bool tc = false;   // TC works for 40 m behind the apex
};

using SyntheticPlan = std::vector<SyntheticCorner>;

// The seven located corners of the Spa guide, in guide order. Pouhon is
// braked for 20 m after its line.
inline SyntheticPlan spa_plan() {
  return {
      {140, 40, 200, 65, true, false},      // La Source, 100 m before
      {2140, 2040, 2200, 110, false, true},  // Les Combes, 100 m
      {2780, 2700, 2840, 75, false, false},  // Bruxelles, 80 m
      {3580, 3600, 3630, 150, false, false},  // Pouhon, 20 m after the line
      {4240, 4150, 4290, 120, false, false},  // Fagnes, 90 m
      {4730, 4650, 4760, 110, false, false},  // Stavelot, 80 m
      {6380, 6240, 6450, 65, false, false},   // Bus Stop chicane, 140 m
  };
}

inline double synthetic_speed_kmh(const SyntheticPlan& plan, double d) {
  double v = kCruiseKmh;
  for (const SyntheticCorner& c : plan) {
    const double ahead = lap_wrap(c.apex_m - d, kSpaLapM);
    const double behind = lap_wrap(d - c.apex_m, kSpaLapM);
    const double slow_down = (kCruiseKmh - c.min_kmh) / (c.apex_m - c.brake_at_m);
    v = std::min({v, c.min_kmh + ahead * slow_down, c.min_kmh + behind * kPickUpKmhPerM});
  }
  return v;
}

// Metres into the stretch from `from_m` to `to_m` (wrapping), or -1 outside it.
inline double synthetic_into(double d, double from_m, double to_m) {
  const double into = lap_wrap(d - from_m, kSpaLapM);
  return into < lap_wrap(to_m - from_m, kSpaLapM) ? into : -1;
}

inline PassReadings synthetic_readings(const SyntheticPlan& plan, double d) {
  PassReadings r;
  r.speed_kmh = synthetic_speed_kmh(plan, d);
  r.throttle = 1;
  for (const SyntheticCorner& c : plan) {
    const double into = synthetic_into(d, c.brake_at_m - 6, c.apex_m);
    if (into < 0) continue;
    r.brake = std::clamp(0.3 + (into - 6) * 0.05, 0.0, 1.0);
    r.throttle = 0;
    r.abs_active = c.abs && into - 6 >= kFullBrakeAfterM;
  }
  for (const SyntheticCorner& c : plan) {
    if (c.tc && synthetic_into(d, c.apex_m, c.apex_m + 40) >= 0) r.tc_active = true;
  }
  return r;
}

// Seconds the car takes from `from_m` to `to_m` (wrapping) where `on` holds,
// integrated over the speed profile in 1 cm steps.
template <class Pred>
double synthetic_time_s(const SyntheticPlan& plan, double from_m, double to_m, Pred on) {
  const double length = lap_wrap(to_m - from_m, kSpaLapM);
  const double step = 0.01;
  double t = 0;
  for (double x = step / 2; x < length; x += step) {
    const double d = lap_wrap(from_m + x, kSpaLapM);
    if (on(d)) t += step / (synthetic_speed_kmh(plan, d) / 3.6);
  }
  return t;
}

inline double synthetic_time_s(const SyntheticPlan& plan, double from_m, double to_m) {
  return synthetic_time_s(plan, from_m, to_m, [](double) { return true; });
}

struct SyntheticTick {
  double now_s = 0;
  std::uint16_t lap = 0;
  double lap_distance_m = 0;
  PassReadings readings;
};

// 60 Hz ticks from `start_m` on lap `first_lap` until `end_m` on the lap after
// the last plan's; laps[i] drives lap first_lap + i (the last plan also
// drives the final stretch). Distance is integrated with RK4 in tenth-ticks.
inline std::vector<SyntheticTick> synthetic_drive(const std::vector<SyntheticPlan>& laps,
                                                  std::uint16_t first_lap, double start_m,
                                                  double end_m, double start_s = 1000) {
  std::vector<SyntheticTick> ticks;
  std::uint16_t lap = first_lap;
  std::size_t i = 0;
  double d = start_m;
  double t = start_s;
  const auto final_lap = static_cast<std::uint16_t>(first_lap + laps.size());
  const double h = kTickS / 10;
  for (;;) {
    const SyntheticPlan& plan = laps[std::min(i, laps.size() - 1)];
    ticks.push_back({t, lap, d, synthetic_readings(plan, d)});
    if (lap == final_lap && d >= end_m) break;
    for (int s = 0; s < 10; ++s) {
      auto v = [&](double x) { return synthetic_speed_kmh(plan, lap_wrap(x, kSpaLapM)) / 3.6; };
      const double k1 = v(d), k2 = v(d + h / 2 * k1), k3 = v(d + h / 2 * k2), k4 = v(d + h * k3);
      d += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    t += kTickS;
    if (d >= kSpaLapM) {
      d -= kSpaLapM;
      ++lap;
      ++i;
    }
  }
  return ticks;
}

// Feeds the ticks to the book as the digest would.
inline void synthetic_feed(CornerBook& book, const std::vector<SyntheticTick>& ticks,
                           bool racing = true, bool clean = true) {
  for (const SyntheticTick& tick : ticks) {
    track_record_corner_passes(book, tick.now_s, kSpaTrack, kSpaLapM, tick.lap,
                               tick.lap_distance_m, racing, clean, tick.readings);
  }
}

}  // namespace wendivalo::engine::testing
