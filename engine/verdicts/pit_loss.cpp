#include "engine/verdicts/pit_loss.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/bounded_history.h"
#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kRecentLaps = 3;
constexpr double kStandingKmh = 2.0;
// A tick adds at most this much standing time, so a stalled feed cannot.
constexpr double kMaxStandingTickS = 1.0;

void record_stop(PitLossSamples& samples, double loss, double stationary, double gain,
                 bool yellow) {
  samples.losses.push_back(loss);
  if (stationary <= 90.0) samples.stationary.push_back(stationary);
  if (!(gain < -5.0 || gain >= 10.0 || yellow)) samples.gains.push_back(gain);
}

// A clean lap that follows a pit cycle: measure the stop when the cycle is
// sound, then start a new cycle whatever the outcome.
void close_pit_cycle(PitLossLearner& learner, CarPitTracker& car, const std::string& class_name,
                     double lap_s, bool yellow) {
  if (car.recent_laps.size() >= 2 && !car.tainted) {
    const double normal = *median_value(car.recent_laps);
    double loss = -car.stationary;
    for (const double pit_lap : car.pit_laps) loss += pit_lap - normal;
    if (loss >= 5.0 && loss < 80.0) {
      const double gain = normal - lap_s;
      record_stop(learner.session, loss, car.stationary, gain, yellow);
      record_stop(learner.classes[class_name], loss, car.stationary, gain, yellow);
    }
  }
  car.pit_laps.clear();
  car.stationary = 0;
  car.tainted = false;
}

// The car's tracker, made when new: the slot its place in the field had last
// tick when that is still the car's, else a search (and the slot kept).
CarPitTracker& tracker_of(PitLossLearner& learner, std::size_t place, std::int32_t car_id) {
  std::size_t& slot = learner.slots[place];
  if (slot < learner.cars.size() && learner.cars[slot].car_id == car_id) return learner.cars[slot];
  auto it =
      std::lower_bound(learner.cars.begin(), learner.cars.end(), car_id,
                       [](const CarPitTracker& car, std::int32_t id) { return car.car_id < id; });
  if (it == learner.cars.end() || it->car_id != car_id)
    it = learner.cars.insert(it, CarPitTracker{.car_id = car_id});
  slot = static_cast<std::size_t>(it - learner.cars.begin());
  return *it;
}

void update_car(PitLossLearner& learner, double now_s, std::size_t place,
                const snapshot::CarSnapshot& snap, bool full_course_yellow) {
  // A sorted vector, no node of its own for each car.
  CarPitTracker& car = tracker_of(learner, place, snap.car_id);
  const double dt = now_s - car.last_time;
  car.last_time = now_s;

  if (snap.in_pits) {
    car.in_pit = true;
    if (snap.speed_kmh < kStandingKmh) {
      car.stationary += base::nan_min(kMaxStandingTickS, base::nan_max(0.0, dt));
    }
  }
  car.tainted = car.tainted || snap.in_garage;
  car.yellow = car.yellow || full_course_yellow;
  const bool yellow = car.yellow;

  if (!snap.last_lap_s || !(*snap.last_lap_s > 0)) return;
  const double lap_s = *snap.last_lap_s;
  if (car.last_lap && *car.last_lap == lap_s) return;
  car.last_lap = lap_s;
  car.yellow = false;

  if (car.in_pit) {
    car.pit_laps.push_back(lap_s);
    car.tainted = car.tainted || yellow;
  } else {
    if (!car.pit_laps.empty()) close_pit_cycle(learner, car, snap.class_, lap_s, yellow);
    if (!yellow) base::bounded_push(car.recent_laps, lap_s, kRecentLaps);
  }
  // A car that crosses the line in the lane starts its out-lap as a pit lap.
  car.in_pit = snap.in_pits;
}

}  // namespace

void digest_update_running_cars(PitLossLearner& learner, double now_s,
                                std::span<const snapshot::CarSnapshot> cars,
                                bool full_course_yellow) {
  learner.cars.reserve(cars.size());
  if (learner.slots.size() < cars.size()) learner.slots.resize(cars.size(), SIZE_MAX);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (cars[i].status != snapshot::CarStatus::running) continue;
    update_car(learner, now_s, i, cars[i], full_course_yellow);
  }
}

const CarPitTracker* pit_tracker_of(const PitLossLearner& learner, std::int32_t car_id) {
  const auto it =
      std::lower_bound(learner.cars.begin(), learner.cars.end(), car_id,
                       [](const CarPitTracker& car, std::int32_t id) { return car.car_id < id; });
  return it != learner.cars.end() && it->car_id == car_id ? &*it : nullptr;
}

const PitLossSamples& facts_pit_loss_by_class(const PitLossLearner& learner,
                                              std::string_view class_name) {
  static const PitLossSamples kNone;
  if (!feature_on("sk.pit_by_class")) return learner.session;
  const auto it = learner.classes.find(class_name);
  return it == learner.classes.end() ? kNone : it->second;
}

std::optional<double> median_of_values(const PitLossSamples& samples,
                                       std::vector<double>& scratch) {
  // A session's stops are mostly few: their times go on the stack.
  std::array<double, 32> few{};
  std::size_t count = 0;
  for (const double s : samples.stationary) {
    if (s > 0 && count < few.size()) few[count] = s;
    if (s > 0) ++count;
  }
  if (count <= few.size()) return median_value(std::span<const double>(few.data(), count));
  scratch.clear();
  for (const double s : samples.stationary) {
    if (s > 0) scratch.push_back(s);
  }
  return median_value_in_place(scratch);
}

std::optional<double> median_of_values(const PitLossSamples& samples) {
  std::vector<double> scratch;
  return median_of_values(samples, scratch);
}

}  // namespace wendivalo::engine
