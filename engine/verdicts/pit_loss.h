// What a pit stop costs, learned from every car of the session: the lane loss
// beyond standing still, the standing time, and how much quicker the first
// clean lap on fresh tyres is. The digest tick feeds every car each tick; the
// facts read the samples of the player's class (`pit_loss_s` and the rest).
//
//   digest_update_running_cars(learner, now_s, snap.cars, full_course_yellow);
//   median_of_values(facts_pit_loss_by_class(learner, "GT3"))  -> standing time
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

struct PitLossSamples {
  std::vector<double> losses;      // seconds lost beyond standing still, in [5, 80)
  std::vector<double> stationary;  // seconds standing in the lane, at most 90
  std::vector<double> gains;       // first clean lap's gain on normal pace, in [-5, 10)

  bool operator==(const PitLossSamples&) const = default;
};

struct CarPitTracker {
  std::int32_t car_id = 0;
  std::optional<double> last_lap;   // the last lap time seen
  std::vector<double> recent_laps;  // at most 3 clean laps, oldest first
  std::vector<double> pit_laps;     // the laps of the pit cycle under way
  double last_time = 0;             // the previous tick's time
  double stationary = 0;            // standing time in the lane this cycle
  bool in_pit = false;              // the lap under way touched the pit lane
  bool tainted = false;             // garage or full-course yellow in the cycle
  bool yellow = false;              // the lap under way saw a full-course yellow
};

// One per session, inside the digest state; emptied with it.
struct PitLossLearner {
  PitLossSamples session;
  std::vector<CarPitTracker> cars;  // by car id, ascending
  std::map<std::string, PitLossSamples, std::less<>> classes;
  // By place in the last field seen: where its car's tracker was, tried
  // before a search since the field comes in the same order tick after tick.
  std::vector<std::size_t> slots;
};

// Follows every car whose status is running; the others keep their trackers
// as they are.
void digest_update_running_cars(PitLossLearner& learner, double now_s,
                                std::span<const snapshot::CarSnapshot> cars,
                                bool full_course_yellow);

// The tracker of the car, or null when it was never seen running.
const CarPitTracker* pit_tracker_of(const PitLossLearner& learner, std::int32_t car_id);

// With `sk.pit_by_class` on, the named class's samples (empty when none of its
// stops was measured); with it off, the whole session's.
const PitLossSamples& facts_pit_loss_by_class(const PitLossLearner& learner,
                                              std::string_view class_name);

// The upper-middle median of the standing times above 0; nothing when none.
std::optional<double> median_of_values(const PitLossSamples& samples);
// The same, a long list of them gathered in `scratch` (its storage kept).
std::optional<double> median_of_values(const PitLossSamples& samples, std::vector<double>& scratch);

}  // namespace wendivalo::engine
