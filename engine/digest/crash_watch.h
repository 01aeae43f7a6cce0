// The crash-cause tracker's state inside the digest: a trace of the last 8 s
// of the player's samples and the cause found for the latest spin.
// crash_cause (engine/digest/crash_cause.h) keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ring_queue.h"

namespace wendivalo::engine {

// The car nearest ahead at one sample. The driver's name is an index into
// CrashWatch::names, so a sample costs no allocation.
struct CrashCarAhead {
  std::uint32_t name = 0;
  double distance_m = 0;
};

struct CrashSample {
  // Signed angle from the car's heading to its path in degrees; absent when
  // no slip was measured at this sample.
  std::optional<double> slip_deg;
  std::optional<CrashCarAhead> car_ahead;
  double t = 0;         // the digest step's time, seconds
  double speed = 0;     // km/h
  double throttle = 0;  // 0..1
  double brake = 0;     // 0..1
  double steering = 0;  // -1..1
  double lap_distance = 0;  // metres
  double impact_time = 0;   // the game's time of the last impact; a change is a new hit
};

using CrashTrace = base::RingQueue<CrashSample>;

struct SpinCause {
  std::optional<std::string> car_followed;  // driver name
  std::string corner_name;
  double spin_t = 0;  // time of the sample at which the spin was seen
};

// World position on the ground plane, metres.
struct CrashPosition {
  double x = 0;
  double z = 0;
};

struct CrashWatch {
  std::optional<CrashPosition> last_position;  // at the last slip measurement or first sight
  CrashTrace trace;                            // the last 8 s, oldest first
  std::vector<std::string> names;              // driver names the trace's samples point to
  SpinCause cause;                             // for the latest explained spin
  bool spinning = false;
  bool cause_ready = false;  // `cause` explains the latest spin
};

}  // namespace wendivalo::engine
