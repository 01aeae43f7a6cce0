/*
 * Simulates a field of cars on a clock and renders each moment as a GameSnapshot. Setters change
 * the session, the track and the cars; step() then moves the cars, advances the clock, saves the
 * moment and returns a frame. specs_ holds what a car is and cars_ how far it has got, both under
 * the same index, which is also the snapshot's car_id. Saved copies of cars_ in history_ let
 * flashback() rewind. Changing the session or restarting puts the phase back to before_start, so
 * phase() must be called again before the cars move.
 */
#include "snapshot/testing/scenario_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

namespace wendivalo::snapshot::testing {
namespace {

constexpr double kPitLane_m = 200;  // in the lane this far either side of the box
constexpr double kHistory_s = 600;  // flashbacks reach back at most this far
// Saved moments lie at least this far apart; flashback() makes up the remainder by moving the cars
// on.
constexpr double kHistoryStep_s = 0.1;

// F1 25's own session type numbers for a kind and its number.
std::uint8_t f1_session_type(SessionKind kind, std::int32_t number) {
  // Numbers outside 1 to 3 take the nearest end. Qualifying 2 gives 6 and race 1 gives 15.
  const int n = std::clamp(number, 1, 3);
  switch (kind) {
    case SessionKind::practice:
      return static_cast<std::uint8_t>(n);
    case SessionKind::qualifying:
      return static_cast<std::uint8_t>(4 + n);
    case SessionKind::race:
      return static_cast<std::uint8_t>(14 + n);
    case SessionKind::time_trial:
      return 18;
    case SessionKind::testday:
    case SessionKind::warmup:
    case SessionKind::unknown:
      return 0;
  }
  return 0;
}

}  // namespace

// The first remember() leaves history_ with an entry, which flashback() needs when it falls back
// to the oldest one.
ScenarioBuilder::ScenarioBuilder(Sim sim, double start_unix) : sim_(sim), now_(start_unix) {
  if (sim_ != Sim::lmu) session_id_ = next_id_++;
  remember();
}

ScenarioBuilder& ScenarioBuilder::track(std::string name, double length_m) {
  track_ = std::move(name);
  length_m_ = length_m;
  // Hands the stretches back to their own setter because stretched_m_ depends on the new length.
  return slow_stretches(std::move(stretches_));
}

// The stretches must be in ascending order without overlap, since pace_at() takes the first that
// fits, and a pace must not be 0, since it is divided by.
ScenarioBuilder& ScenarioBuilder::slow_stretches(std::vector<SlowStretch> stretches) {
  stretches_ = std::move(stretches);
  // A lap of L m with stretches takes as long as L' m at full pace, so a car
  // lapping in T s runs at L' / T m/s off the stretches.
  stretched_m_ = length_m_;
  // With a 5000 m lap and 500 m at pace 0.5 this adds 500 * (2 - 1), giving 5500 m. A 100 s lap
  // then runs at 55 m/s, and at 27.5 m/s on the stretch.
  for (const SlowStretch& s : stretches_) stretched_m_ += (s.to_m - s.from_m) * (1 / s.pace - 1);
  return *this;
}

ScenarioBuilder& ScenarioBuilder::sector_yellow(int sector, bool on) {
  // Sectors count from 1. For any number but 1 to 3, at() throws std::out_of_range; sector 0
  // becomes a huge index and throws too.
  sector_flags_.at(static_cast<std::size_t>(sector - 1)) = on ? 1 : 0;
  return *this;
}

ScenarioBuilder& ScenarioBuilder::session(SessionKind kind, std::int32_t number) {
  kind_ = kind;
  number_ = number;
  if (sim_ != Sim::lmu) session_id_ = next_id_++;
  reset_field();
  return *this;
}

ScenarioBuilder& ScenarioBuilder::phase(SessionPhase phase) {
  // Read before phase_ changes, because moving() looks at phase_.
  const bool was_moving = moving();
  phase_ = phase;
  // The first lap is timed from the moment the field moves off.
  if (!was_moving && moving()) {
    for (CarState& car : cars_) {
      // A car that has already covered some distance keeps its start time, so going on after a
      // pause does not restart its lap.
      if (car.laps == 0 && car.distance_m == 0) car.lap_started_at = clock_s_;
    }
  }
  return *this;
}

ScenarioBuilder& ScenarioBuilder::in_car(bool in_car) {
  in_car_ = in_car;
  return *this;
}

ScenarioBuilder& ScenarioBuilder::player_present(bool there) {
  player_present_ = there;
  return *this;
}

ScenarioBuilder& ScenarioBuilder::first_lap_number(std::int32_t lap) {
  first_lap_ = lap;
  return *this;
}

ScenarioBuilder& ScenarioBuilder::fuel(double litres, double per_lap) {
  fuel_start_ = litres;
  fuel_per_lap_ = per_lap;
  // Cars added later get fuel_start_ in add(), so fuel() may come before or after the player is
  // added.
  if (const int me = player_index(); me >= 0) cars_[me].fuel = litres;
  return *this;
}

int ScenarioBuilder::add_car(std::string driver, std::vector<double> lap_times_s,
                             std::string class_) {
  return add(CarSpec{std::move(driver), std::move(class_), std::move(lap_times_s), "", false});
}

int ScenarioBuilder::add_player(std::string driver, std::vector<double> lap_times_s,
                                std::string class_) {
  return add(CarSpec{std::move(driver), std::move(class_), std::move(lap_times_s), "", true});
}

// Returns the index by which pit() and laps() know the car. An empty lap list becomes one lap time
// of 100 s, as lap_time() takes a remainder by the list's size.
int ScenarioBuilder::add(CarSpec car) {
  car.vehicle = fmt::format("{} #{}", car.driver, specs_.size() + 1);
  if (car.lap_times_s.empty()) car.lap_times_s.push_back(100.0);
  specs_.push_back(std::move(car));
  CarState state;
  state.fuel = fuel_start_;
  cars_.push_back(state);
  // Earlier moments hold a cars_ without the new car; rewinding to one would leave cars_ shorter
  // than specs_.
  history_.clear();
  remember();
  return static_cast<int>(specs_.size()) - 1;
}

// The visit takes effect in cross_line(), when the car's completed laps reach after_lap. The stop
// is therefore made on the line, at distance 0.
ScenarioBuilder& ScenarioBuilder::pit(int car, std::int32_t after_lap, double stop_s) {
  pits_.push_back(PitVisit{car, after_lap, stop_s});
  return *this;
}

ScenarioBuilder& ScenarioBuilder::flashback(double back_s) {
  const double from = clock_s_;
  const double target = std::max(0.0, clock_s_ - back_s);
  // The newest saved moment not after the target, then the rest of the way
  // by moving the cars on, so the field is exactly where it was.
  auto it = std::find_if(history_.rbegin(), history_.rend(),
                         [target](const Saved& s) { return s.clock_s <= target; });
  // With moments saved every 0.1 s, going back 12.35 s from 50 s picks the one at 37.6 s and
  // drives the last 0.05 s. A target before the oldest moment settles for the oldest.
  const Saved& from_saved = it != history_.rend() ? *it : history_.front();
  cars_ = from_saved.cars;
  // Set before move_cars(), which times line crossings from clock_s_.
  clock_s_ = from_saved.clock_s;
  const double rest = target - clock_s_;
  if (rest > 0) move_cars(rest);
  // move_cars() does not advance the clock itself. If the oldest moment is later than the target,
  // the clock stays at that moment.
  clock_s_ = std::max(clock_s_, target);
  while (!history_.empty() && history_.back().clock_s > clock_s_) history_.pop_back();
  remember();
  if (sim_ == Sim::f1) {
    const std::int32_t count = flashback_ ? flashback_->count + 1 : 1;
    flashback_ = Flashback{clock_s_, from, count};
  }
  return *this;
}

ScenarioBuilder& ScenarioBuilder::restart() {
  if (sim_ == Sim::f1) session_id_ = next_id_++;
  reset_field();
  return *this;
}

ScenarioBuilder& ScenarioBuilder::game_event(GameEvent event) {
  pending_events_.push_back(event);
  return *this;
}

ScenarioBuilder& ScenarioBuilder::flashback_reach(double seconds) {
  history_s_ = std::clamp(seconds, 0.0, kHistory_s);
  // One moment is kept even at a reach of 0, so history_.front() stays valid.
  while (history_.size() > 1 && history_.front().clock_s < clock_s_ - history_s_) {
    history_.pop_front();
  }
  return *this;
}

// now_ runs on through a pause while the session clock stands still. Before the start the clock
// runs but the cars stand.
ScenarioFrame ScenarioBuilder::step(double dt_s) {
  now_ += dt_s;
  if (phase_ != SessionPhase::paused) {
    // The cars move first, because move_car() takes clock_s_ as the start of the step.
    if (moving()) move_cars(dt_s);
    clock_s_ += dt_s;
    remember();
  }
  ScenarioFrame out = frame();
  // Cleared only after the frame is built, so an event appears in exactly one step's frame.
  // Calling frame() alone leaves it pending.
  pending_events_.clear();
  return out;
}

std::vector<ScenarioFrame> ScenarioBuilder::run(double seconds, double dt_s) {
  // Rounds to whole steps: 1 s in steps of 0.3 s gives 3 frames, covering 0.9 s.
  const auto count = static_cast<std::int64_t>(std::llround(seconds / dt_s));
  std::vector<ScenarioFrame> frames;
  frames.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  for (std::int64_t i = 0; i < count; ++i) frames.push_back(step(dt_s));
  return frames;
}

ScenarioFrame ScenarioBuilder::frame() const { return ScenarioFrame{now_, snapshot()}; }

std::int16_t ScenarioBuilder::laps(int car) const { return cars_.at(car).laps; }

bool ScenarioBuilder::moving() const {
  return phase_ == SessionPhase::green || phase_ == SessionPhase::full_course_yellow ||
         phase_ == SessionPhase::formation || phase_ == SessionPhase::checkered;
}

double ScenarioBuilder::lap_time(int car) const {
  const std::vector<double>& times = specs_[car].lap_times_s;
  // The list repeats: with times 90 and 92, laps 1, 2 and 3 take 90, 92 and 90 s.
  return times[static_cast<std::size_t>(cars_[car].laps) % times.size()];
}

// Gives the pace at a point and where it next changes. A point exactly on a stretch's end belongs
// to what follows, so move_car() can stop on the edge and still get on.
ScenarioBuilder::Pace ScenarioBuilder::pace_at(double distance_m) const {
  for (const SlowStretch& s : stretches_) {
    if (distance_m < s.from_m) return Pace{1, s.from_m};
    if (distance_m < s.to_m) return Pace{s.pace, s.to_m};
  }
  return Pace{1, length_m_};
}

double ScenarioBuilder::speed(int car) const {
  return stretched_m_ / lap_time(car) * pace_at(cars_[car].distance_m).pace;
}

void ScenarioBuilder::move_cars(double dt_s) {
  for (int i = 0; i < static_cast<int>(cars_.size()); ++i) move_car(i, dt_s);
}

// Moves one car on from clock_s_ by dt_s, stopping exactly on each change of
// pace and each line crossing so lap times come out as given.
void ScenarioBuilder::move_car(int index, double dt_s) {
  CarState& car = cars_[index];
  double left = dt_s;
  double clock = clock_s_;
  while (left > 0 && !car.finished) {
    // Time left over after a stop is driven in the same step: with 0.5 s of stop left, a 2 s step
    // waits 0.5 s and drives 1.5 s.
    if (car.stop_left_s > 0) {
      const double wait = std::min(left, car.stop_left_s);
      car.stop_left_s -= wait;
      left -= wait;
      clock += wait;
      if (car.stop_left_s <= 0) {
        car.stop_left_s = 0;
        ++car.pit_stops;
        if (index == player_index()) car.fuel = fuel_start_;
      }
      continue;
    }
    const Pace pace = pace_at(car.distance_m);
    // Worked out anew on each pass, as crossing the line can bring in the next lap time.
    const double speed = stretched_m_ / lap_time(index) * pace.pace;
    const double to_edge = (pace.until_m - car.distance_m) / speed;
    if (to_edge > left) {
      car.distance_m += speed * left;
      // Fuel burns by distance, not time, so a full lap uses fuel_per_lap_ whatever the pace.
      if (index == player_index()) car.fuel -= fuel_per_lap_ * speed * left / length_m_;
      return;
    }
    if (index == player_index())
      car.fuel -= fuel_per_lap_ * (pace.until_m - car.distance_m) / length_m_;
    left -= to_edge;
    clock += to_edge;
    if (pace.until_m < length_m_) {
      car.distance_m = pace.until_m;
      continue;
    }
    // Gets the exact moment of crossing, since clock_s_ still stands at the start of the step.
    cross_line(index, clock);
  }
}

void ScenarioBuilder::cross_line(int index, double at_clock_s) {
  CarState& car = cars_[index];
  const double lap_s = at_clock_s - car.lap_started_at;
  car.last_lap_s = lap_s;
  if (!car.best_lap_s || lap_s < *car.best_lap_s) car.best_lap_s = lap_s;
  // Counted before the visits are checked, so after_lap 3 stops the car as it completes its third
  // lap.
  ++car.laps;
  car.lap_started_at = at_clock_s;
  car.distance_m = 0;
  // Under the chequered flag a car finishes at its next crossing, and a stop planned for that lap
  // is not made.
  if (phase_ == SessionPhase::checkered) {
    car.finished = true;
    return;
  }
  for (const PitVisit& visit : pits_) {
    if (visit.car == index && visit.after_lap == car.laps) car.stop_left_s = visit.stop_s;
  }
}

void ScenarioBuilder::remember() {
  if (!history_.empty() && clock_s_ - history_.back().clock_s < kHistoryStep_s) return;
  history_.push_back(Saved{clock_s_, cars_});
  while (history_.size() > 1 && history_.front().clock_s < clock_s_ - history_s_) {
    history_.pop_front();
  }
}

// Specs, planned pit visits and sector flags survive, so the same stops come round again in the
// new session.
void ScenarioBuilder::reset_field() {
  clock_s_ = 0;
  phase_ = SessionPhase::before_start;
  flashback_.reset();
  for (CarState& car : cars_) {
    car = CarState{};
    car.fuel = fuel_start_;
  }
  // The old moments are later than clock 0; if they stayed, remember() would save nothing until
  // the clock passed them.
  history_.clear();
  remember();
}

int ScenarioBuilder::player_index() const {
  for (int i = 0; i < static_cast<int>(specs_.size()); ++i) {
    if (specs_[i].is_player) return i;
  }
  return -1;
}

GameSnapshot ScenarioBuilder::snapshot() const {
  GameSnapshot snap;
  snap.sim = sim_;
  SessionSnapshot& s = snap.session;
  s.flashback = flashback_;
  s.track_name = track_;
  s.session_kind = kind_;
  s.session_number = number_;
  s.phase = phase_;
  s.time_s = clock_s_;
  s.track_length_m = length_m_;
  s.session_id = session_id_;
  s.in_realtime = in_car_;
  s.sector_flags = sector_flags_;
  if (sim_ == Sim::f1) s.game_session_type = f1_session_type(kind_, number_);
  snap.events = pending_events_;

  // Order: finished cars first in the order they finished, then by distance run.
  const int n = static_cast<int>(cars_.size());
  auto progress = [this](const CarState& c) { return c.laps * length_m_ + c.distance_m; };
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  // More laps come first; among equal laps, finished cars lead in order of crossing, since
  // lap_started_at holds the finish time. Cars level on everything keep the order they were added
  // in.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const CarState& ca = cars_[a];
    const CarState& cb = cars_[b];
    if (ca.laps != cb.laps) return ca.laps > cb.laps;
    if (ca.finished != cb.finished) return ca.finished;
    if (ca.finished) return ca.lap_started_at < cb.lap_started_at;
    return ca.distance_m > cb.distance_m;
  });
  std::vector<std::uint8_t> place(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> class_place(static_cast<std::size_t>(n));
  for (int rank = 0; rank < n; ++rank) {
    const int i = order[rank];
    place[i] = static_cast<std::uint8_t>(std::min(rank + 1, 255));
    int in_class = 1;
    // Counts the cars of the same class ahead: in the order A, B, A the last car is second in its
    // class.
    for (int r = 0; r < rank; ++r) in_class += specs_[order[r]].class_ == specs_[i].class_;
    class_place[i] = static_cast<std::uint8_t>(std::min(in_class, 255));
  }

  // With the player absent, no car is marked as the player's and no player block is filled.
  const int me = player_present_ ? player_index() : -1;
  const double radius = length_m_ / (2 * std::numbers::pi);
  for (int rank = 0; rank < n; ++rank) {
    const int i = order[rank];
    const CarState& c = cars_[i];
    const CarSpec& spec = specs_[i];
    CarSnapshot car;
    car.car_id = i;
    car.driver = spec.driver;
    car.vehicle = spec.vehicle;
    car.class_ = spec.class_;
    car.is_player = i == me;
    car.control = i == me ? CarControl::player : CarControl::ai;
    car.laps = c.laps;
    car.pit_stops = c.pit_stops;
    car.last_lap_s = c.last_lap_s;
    car.best_lap_s = c.best_lap_s;
    car.lap_distance_m = c.distance_m;
    car.time_into_lap_s = clock_s_ - c.lap_started_at;
    car.status = c.finished ? CarStatus::finished : CarStatus::running;
    const bool stopped = c.stop_left_s > 0;
    // True on the lap that ends in a stop: with 4 laps done, a visit after lap 5 is due, and shows
    // as entering near the lap's end.
    const bool pit_due = std::any_of(pits_.begin(), pits_.end(), [&](const PitVisit& v) {
      return v.car == i && v.after_lap == c.laps + 1;
    });
    const bool just_stopped = std::any_of(pits_.begin(), pits_.end(), [&](const PitVisit& v) {
      return v.car == i && v.after_lap == c.laps;
    });
    if (stopped) {
      car.pit_state = PitState::stopped;
    } else if (pit_due && c.distance_m > length_m_ - kPitLane_m) {
      car.pit_state = PitState::entering;
    } else if (just_stopped && c.distance_m < kPitLane_m) {
      car.pit_state = PitState::exiting;
    }
    car.in_pits = car.pit_state != PitState::none;
    car.speed_kmh = moving() && !stopped && !c.finished ? speed(i) * 3.6 : 0;
    // The track is a circle as long as the lap. Distance 0 lies at (radius, 0, 0) heading along z,
    // and a quarter lap on the car is at (0, 0, radius) heading along negative x.
    const double angle = 2 * std::numbers::pi * c.distance_m / length_m_;
    car.position = {radius * std::cos(angle), 0, radius * std::sin(angle)};
    car.heading = {-std::sin(angle), std::cos(angle)};
    car.place = place[i];
    car.class_place = class_place[i];
    if (rank > 0) {
      const CarState& ahead = cars_[order[rank - 1]];
      const CarState& leader = cars_[order[0]];
      // The car's own average speed turns metres into seconds: 5000 m in 100 s is 50 m/s, so a gap
      // of 200 m is 4 s.
      const double per_s = length_m_ / lap_time(i);
      car.time_behind_next_s = (progress(ahead) - progress(c)) / per_s;
      car.time_behind_leader_s = (progress(leader) - progress(c)) / per_s;
      // Counts full laps only. A car ahead with 5 laps at 100 m leads one with 4 laps at 4800 m of
      // 5000 by 300 m, so the 1 drops to 0.
      car.laps_behind_next = ahead.laps - c.laps - (ahead.distance_m < c.distance_m ? 1 : 0);
      car.laps_behind_leader = leader.laps - c.laps - (leader.distance_m < c.distance_m ? 1 : 0);
    }
    car.sector =
        static_cast<std::uint8_t>(std::min(3, 1 + static_cast<int>(3 * c.distance_m / length_m_)));
    snap.cars.push_back(std::move(car));
  }
  std::set<std::string> classes;
  for (const CarSpec& spec : specs_) classes.insert(spec.class_);
  snap.multi_class = sim_ != Sim::f1 && classes.size() > 1;

  if (me >= 0) {
    const CarState& c = cars_[me];
    // Never null here, since the loop has marked car `me`. The reference is taken after the last
    // push_back, which could have moved the cars.
    const CarSnapshot& car = *player_car(snap);
    PlayerSnapshot p;
    p.vehicle_name = specs_[me].vehicle;
    p.car_model = specs_[me].class_;
    p.elapsed_s = clock_s_;
    p.lap_start_s = c.lap_started_at;
    p.lap_number = first_lap_ + c.laps;
    p.position = car.position;
    p.speed_kmh = car.speed_kmh;
    const bool driving = car.speed_kmh > 0;
    p.throttle = driving ? 1.0 : 0.0;
    p.brake = driving ? 0.0 : 1.0;
    p.steering = driving ? 0.05 : 0.0;
    // At 180 km/h this is 1 + 3, fourth gear, and the engine speed below is 4000 + 100 * 30 =
    // 7000.
    p.gear = driving ? std::clamp(1 + static_cast<int>(car.speed_kmh / 50), 1, 7) : 0;
    p.engine_rpm = driving ? 4000 + 100 * std::fmod(car.speed_kmh, 50.0) : 1000;
    p.fuel = c.fuel;
    p.fuel_capacity = fuel_start_;
    p.sector = car.sector;
    p.in_pit_lane = car.in_pits;
    p.gate_pair = GatePair{static_cast<float>(p.throttle), 0};
    snap.player = std::move(p);
  }
  return snap;
}

}  // namespace wendivalo::snapshot::testing
