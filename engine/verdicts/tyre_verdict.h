// Puts each tyre, each axle and the car into a temperature band against the
// car's optimum, from the median carcass temperature of the last 10 s, with
// 2 C of hysteresis at the band limits so a band does not flicker.
//
//   optimum 92, a steady 106 on a tyre: "hot" (14 above) when no band was
//   held, "window" when "window" was held (it must pass 13 + 2).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ring_queue.h"
#include "engine/records/tyre_band.h"

namespace wendivalo::engine {

// Carcass temperatures front-left, front-right, rear-left, rear-right; a
// reading counts only above -100.
struct TyreSample {
  double time_s = 0;
  std::array<double, 4> carcass_c{};
};

// Band words are static texts ("cold" ... "hot"). Without `front` there is no
// verdict and the other fields mean nothing.
struct TyreVerdict {
  std::optional<std::string_view> front;
  std::string_view rear;
  std::array<std::optional<std::string_view>, 4> wheels;
  std::optional<std::string_view> car;  // only when both axles share a band
  double front_c = 0;                   // axle median, whole degrees
  double rear_c = 0;
  double optimal_c = 0;

  bool operator==(const TyreVerdict&) const = default;
};

struct TyreTracker {
  base::RingQueue<TyreSample> samples;  // oldest first, 10 s
  TyreVerdict verdict;
  // The window's values in order, each tyre's then each axle's: a sample's
  // values go in as it comes and out as it leaves, so a tick's six medians
  // are read off without a sort. Only the values a median counts are kept.
  std::array<std::vector<double>, 6> ordered;
  std::array<std::optional<TyreBand>, 4> wheel_bands;  // last band of each tyre
  std::array<std::optional<TyreBand>, 2> axle_bands;   // front, rear
};

// Called with every snapshot. Time going back starts the tracker over; a
// snapshot whose time is not finite is passed over.
void verdict_tyre(TyreTracker& tracker, double time_s, const std::array<double, 4>& carcass_c,
                  double optimal_c);

// The band of a median `d` degrees from the optimum, given the band held
// before (none: the plain limits). Moves as many bands as d has passed.
TyreBand tyre_band_held(double d, std::optional<TyreBand> held);

}  // namespace wendivalo::engine
