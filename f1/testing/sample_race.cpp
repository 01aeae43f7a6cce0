/*
 * Simulates a short race at a fixed step of 0.05 s and turns every step into encoded, time-stamped
 * packets. Race::run drives it: step moves each car, ranks the field and raises events, then
 * send_tick builds the packets due on that tick from the same car state, and send encodes them
 * into one growing list. Events from a tick therefore precede its regular packets. The builders
 * only read the state; move, complete_lap and order change it. No clock or random source is used,
 * so the timetable constants and driver paces decide the whole race.
 */
#include "f1/testing/sample_race.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "f1/packet.h"
#include "f1/testing/packet_encoder.h"

namespace wendivalo::f1::testing {
namespace {

// The compressed race: Monaco's length at about three times the real pace.
constexpr double kLapM = 3337.0;
constexpr double kDt = 0.05;  // 20 Hz
constexpr double kLightsOut = 8.0;
constexpr double kYellowStart = 66.0;  // an incident in zone 5 brings the safety car out
constexpr double kScStart = 70.0;
constexpr double kScReturning = 100.0;
constexpr double kScEnd = 105.0;
constexpr double kScPace = 0.55;
constexpr float kSector2M = 1100;
constexpr float kSector3M = 2250;
// The pit lane runs from before the line to just past it.
constexpr double kPitEntryM = 3250;
// Measured from the line in the lap after the one in which the car entered: 3250 m to the line is
// 87 m, then 60 m more to the box.
constexpr double kPitBoxM = 60;
constexpr double kPitExitM = 200;
constexpr std::uint8_t kPitLimitKmh = 80;
// 80 km/h is 22.2 m/s, so the drive to the box takes about 6.6 s and the drive from it to the exit
// about 6.3 s.
constexpr double kPitSpeed = kPitLimitKmh / 3.6;
constexpr double kStopS = 3.0;
constexpr double kFuelPerLapKg = 1.6;
constexpr double kWearPerLapPct = 3.0;
constexpr std::uint8_t kAiPitCar = 9;  // stops under green on lap 4
// Counted from 1, so the car turns in at the end of the lap it is driving with three laps done.
constexpr std::uint8_t kAiPitLap = 4;

struct Compound {
  std::uint8_t actual = 0;
  std::uint8_t visual = 0;
};
constexpr Compound kSoft{18, 16};
constexpr Compound kMedium{19, 17};
constexpr Compound kHard{20, 18};

struct Driver {
  std::string_view name;
  std::uint8_t team = 0;
  std::uint8_t number = 0;
  double pace = 0;  // metres a second on the straight-line average
};

// Grid order; the player starts fourth.
constexpr std::array<Driver, kSampleRaceCars> kDrivers = {{
    {"LINDQVIST", 2, 7, 90.0},
    {"OKAFOR", 1, 12, 89.8},
    {"MORAES", 8, 21, 89.7},
    {"SILVA", 8, 44, 89.9},  // the player
    {"HARTMANN", 0, 5, 89.3},
    {"DUBOIS", 5, 31, 89.1},
    {"TANAKA", 6, 9, 90.3},  // fast from sixth: overtakes
    {"KOWALSKI", 3, 26, 88.8},
    {"BRENNAN", 4, 14, 88.6},
    {"ESPOSITO", 7, 63, 88.5},
    {"NAKAMURA", 9, 3, 88.3},
    {"VARGAS", 3, 88, 88.1},
}};

// The states run one way, from none to done. Since move lets a car in only from none, each car
// stops at most once.
enum class Pit { none, lane_in, box, lane_out, done };

// One car's running state. move and complete_lap advance it, order sets position, and the packet
// builders read it.
struct Car {
  double dist = 0;  // from the start line; negative on the grid
  double v = 0;
  std::uint8_t grid = 0;
  std::uint8_t position = 0;
  int laps_done = 0;
  // Starts at lights out, so the first lap time includes the run from the grid slot to the line.
  double lap_start_t = kLightsOut;
  std::uint32_t last_lap_ms = 0;
  // Sector times of the lap under way. They stay 0 until the sector ends and return to 0 when the
  // lap is completed.
  std::uint32_t s1_ms = 0;
  std::uint32_t s2_ms = 0;
  std::vector<F1LapHistoryEntry> laps;
  // Grows together with laps: entry n is the position recorded when lap n + 1 was completed.
  std::vector<std::uint8_t> lap_end_positions;
  Pit pit = Pit::none;
  double pit_lane_start_t = 0;
  double box_start_t = 0;
  std::uint8_t pit_stops = 0;
  Compound tyres = kSoft;
  int stint_start_lap = 0;
  // Holds only stints ended by a stop. Builders that report stints add the set now on the car
  // themselves.
  std::vector<F1TyreStint> stints_done;
  double fuel_kg = 14;
  bool finished = false;
  double finish_t = 0;
};

// Gives a place in [0, kLapM) once the car has passed the start line, so 3400 m becomes 63 m. Grid
// distances stay negative rather than wrapping to the end of the lap, which would look like a car
// about to finish one.
double lap_distance(const Car& car) {
  if (car.dist < 0) return car.dist;
  return car.dist - std::floor(car.dist / kLapM) * kLapM;
}

// Corners slow every car at the same places, so the order holds unless paces differ.
double corner_factor(double lap_m) {
  // Three sine waves a lap, between 0.78 and 1.22. Slow parts take longer, so the average speed
  // over a lap is about 0.976 of the nominal pace: a 90 m/s car needs about 3337 / 87.8 = 38 s.
  return 1.0 + 0.22 * std::sin(2 * std::numbers::pi * 3 * lap_m / kLapM);
}

// Negative spans become 0, because converting a negative number to the unsigned result would give
// a huge time.
std::uint32_t ms(double s) { return static_cast<std::uint32_t>(std::lround(std::max(0.0, s) * 1000)); }

F1Name name_of(std::string_view text) {
  F1Name n;
  // The text must fit in n.bytes, as its full length is copied.
  std::memcpy(n.bytes.data(), text.data(), text.size());
  n.size = static_cast<std::uint8_t>(text.size());
  return n;
}

F1Event event_of(std::string_view code, F1EventDetail detail) {
  F1Event e;
  // Takes exactly four characters, so code must have at least that many.
  std::copy_n(code.begin(), 4, e.code.begin());
  e.detail = std::move(detail);
  return e;
}

// The Lap Positions kind follows Time Trial in the id numbering.
std::uint8_t packet_id_of(const F1Body& body) {
  // Kinds with an explicit id have to be tested before the fallback. For the rest the id is the
  // index in F1Body, so reordering its alternatives changes the ids sent.
  if (std::holds_alternative<F1LapPositions>(body)) return kLapPositionsId;
  if (std::holds_alternative<F1CarFlags2026>(body)) return kCarFlags2026Id;
  return static_cast<std::uint8_t>(body.index());
}

class Race {
 public:
  Race() {
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) {
      cars_[i].grid = static_cast<std::uint8_t>(i + 1);
      cars_[i].position = cars_[i].grid;
      // Slots are 8 m apart, with pole 8 m behind the line and the fourth car at -32 m.
      cars_[i].dist = -8.0 * static_cast<double>(i + 1);
    }
  }

  // Meant for one call on a fresh Race, since the result is moved out of the object at the end.
  // The loop ends only once every car has finished.
  std::vector<F1TimedDatagram> run() {
    std::optional<double> all_finished_t;
    for (std::uint32_t tick = 0;; ++tick) {
      frame_ = tick;
      // Computed from the tick count rather than summed, so rounding errors do not build up over
      // thousands of steps.
      t_ = tick * kDt;
      sent_in_tick_ = 0;
      if (tick > 0) step();
      // Remembers the first tick on which every car is home; the closing packets are timed from
      // it, at 2, 3 and 5 s.
      if (!all_finished_t && std::all_of(cars_.begin(), cars_.end(), [](const Car& c) { return c.finished; })) {
        all_finished_t = t_;
      }
      send_tick(tick);
      if (all_finished_t) {
        const double after = t_ - *all_finished_t;
        if (!classified_ && after >= 2.0) {
          send(final_classification());
          classified_ = true;
        }
        if (!ended_ && after >= 3.0) {
          send(event_of("SEND", F1EventSessionEnded{}));
          ended_ = true;
        }
        if (after >= 5.0) break;
      }
    }
    return std::move(out_);
  }

 private:
  // The end is excluded, so on the tick that reaches kScEnd the cars already run at full pace and
  // DRS may come back.
  bool safety_car() const { return t_ >= kScStart && t_ < kScEnd; }

  void step() {
    // Must be taken before the cars move: overtakes are found by comparing it with the ranking
    // afterwards.
    const std::array<std::uint8_t, kSampleRaceCars> before = positions();
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) move(i);
    order();
    if (t_ >= kLightsOut) {
      for (std::size_t a = 0; a < kSampleRaceCars; ++a) {
        for (std::size_t b = 0; b < kSampleRaceCars; ++b) {
          // Tests ordered pairs, so a car that goes from fifth to third sends two events, one for
          // each car passed. Cars in the pit lane count as passed too; finished cars do not.
          if (before[a] > before[b] && cars_[a].position < cars_[b].position && !cars_[b].finished) {
            send(event_of("OVTK", F1EventOvertake{static_cast<std::uint8_t>(a),
                                                  static_cast<std::uint8_t>(b)}));
          }
        }
      }
    }
    script_events();
  }

  void script_events() {
    // True on the tick whose step reaches the given time: t_ is at or past it while one step
    // earlier was still short of it.
    const auto at = [&](double when) { return t_ >= when && t_ - kDt < when; };
    if (at(0.2)) send(event_of("SSTA", F1EventSessionStarted{}));
    for (std::uint8_t n = 1; n <= 5; ++n) {
      // The five lights come on at 3, 4, 5, 6 and 7 s, a second apart up to lights out at 8 s.
      if (at(2.0 + n)) send(event_of("STLG", F1EventStartLights{n}));
    }
    if (at(kLightsOut)) send(event_of("LGOT", F1EventLightsOut{}));
    if (at(kScStart)) {
      send(event_of("SCAR", F1EventSafetyCar{1, 0}));  // full safety car deployed
      if (drs_) send(event_of("DRSD", F1EventDrsDisabled{1}));
      drs_ = false;
    }
    if (at(kScReturning)) send(event_of("SCAR", F1EventSafetyCar{1, 1}));
    if (at(kScEnd)) send(event_of("SCAR", F1EventSafetyCar{1, 3}));
    const Car& leader = *std::min_element(cars_.begin(), cars_.end(),
                                          [](const Car& a, const Car& b) { return a.position < b.position; });
    // The drs_ flag makes the event mark a change rather than repeat on every tick. The leader
    // completes lap two behind the safety car, at around 95 s, so DRS waits until the period ends
    // at 105 s.
    if (!drs_ && !safety_car() && leader.laps_done >= 2 && !chequered_) {
      send(event_of("DRSE", F1EventDrsEnabled{}));
      drs_ = true;
    }
  }

  // Moves one car by one step. The place and lap count before the step are kept so that each mark
  // can be detected as a crossing between the old and new place.
  void move(std::size_t i) {
    Car& car = cars_[i];
    if (t_ < kLightsOut) return;
    const double before_lap_m = lap_distance(car);
    // The grid counts as lap -1, so the first pass over the line goes from -1 to 0 and is not
    // taken for a completed lap.
    const int before_laps = car.dist < 0 ? -1 : static_cast<int>(std::floor(car.dist / kLapM));
    // Only grants leave to pit; the car turns in when it next crosses the pit entry. The player
    // gets it at 70 s on lap two and reaches the entry at around 94 s, before the safety car
    // leaves.
    const bool pits_now = !car.finished && car.pit == Pit::none &&
                          ((i == kSampleRacePlayer && safety_car() && car.laps_done >= 1) ||
                           (i == kAiPitCar && car.laps_done + 1 == kAiPitLap));

    // The order of these choices matters, as later ones win: the safety car scales the racing
    // pace, finishing replaces it, and a place in the pit lane overrides both.
    double pace = kDrivers[i].pace * corner_factor(std::max(0.0, before_lap_m));
    if (safety_car()) pace *= kScPace;
    if (car.finished) pace = kDrivers[i].pace * 0.5;  // the cool-down lap
    switch (car.pit) {
      case Pit::lane_in:
      case Pit::lane_out: pace = kPitSpeed; break;
      case Pit::box: pace = 0; break;
      case Pit::none:
      case Pit::done: break;
    }
    car.v = pace;
    car.dist += pace * kDt;
    const double lap_m = lap_distance(car);

    if (pits_now && before_lap_m < kPitEntryM && lap_m >= kPitEntryM) {
      car.pit = Pit::lane_in;
      car.pit_lane_start_t = t_;
    }
    // The upper bound is needed because a car that has just entered, at 3250 m or more, is also
    // beyond 60 m. Only after the line, where the lap distance restarts at 0, can the box be
    // reached.
    if (car.pit == Pit::lane_in && lap_m >= kPitBoxM && lap_m < kPitEntryM) {
      // The step may overshoot by up to 1.1 m. Taking that off the total distance keeps the lap
      // count and the ranking in agreement with the place shown.
      car.dist -= lap_m - kPitBoxM;  // stop on the box
      car.pit = Pit::box;
      car.box_start_t = t_;
    } else if (car.pit == Pit::box && t_ - car.box_start_t >= kStopS) {
      // The box lies past the line, so the lap that led into the pits is already counted. The
      // player, in at the end of lap two, closes the first stint at lap 2 and starts the new set
      // at age 0.
      car.stints_done.push_back({car.tyres.actual, car.tyres.visual, static_cast<std::uint8_t>(car.laps_done)});
      car.tyres = i == kSampleRacePlayer ? kMedium : kHard;
      car.stint_start_lap = car.laps_done;
      car.pit_stops += 1;
      car.pit = Pit::lane_out;
    } else if (car.pit == Pit::lane_out && lap_m >= kPitExitM) {
      car.pit = Pit::done;
    }

    const double now_lap = lap_distance(car);
    const double into_lap_s = t_ - car.lap_start_t;
    if (before_lap_m < kSector2M && now_lap >= kSector2M && car.dist > 0) car.s1_ms = ms(into_lap_s);
    // The elapsed time covers both sectors, so the first is taken off. It relies on s1_ms having
    // been set earlier in the same lap.
    if (before_lap_m < kSector3M && now_lap >= kSector3M && car.dist > 0) car.s2_ms = ms(into_lap_s) - car.s1_ms;

    const int now_laps = car.dist < 0 ? -1 : static_cast<int>(std::floor(car.dist / kLapM));
    if (now_laps > before_laps && now_laps >= 1 && !car.finished) complete_lap(i, now_lap);
  }

  // Books a finished lap: times, fuel, position, and any fastest-lap or finish events. It runs
  // inside move, before order ranks the cars for this tick.
  void complete_lap(std::size_t i, double past_line_m) {
    Car& car = cars_[i];
    // Works back to the moment the line was crossed within the step. A car 3 m past it at 90 m/s
    // crossed 0.033 s ago. The next lap starts from this moment, so lap times are not rounded to
    // 50 ms ticks.
    const double crossed_t = t_ - (car.v > 0 ? past_line_m / car.v : 0);
    const std::uint32_t lap_ms = ms(crossed_t - car.lap_start_t);
    F1LapHistoryEntry entry;
    entry.lap_ms = lap_ms;
    entry.sector1_ms = car.s1_ms;
    entry.sector2_ms = car.s2_ms;
    // The third sector is what remains, so the three add up to the lap: 38000 - (12500 + 13200) =
    // 12300 ms. The min stops the unsigned subtraction from wrapping.
    entry.sector3_ms = lap_ms - std::min(lap_ms, car.s1_ms + car.s2_ms);
    entry.valid_flags = 0x0F;
    car.laps.push_back(entry);
    car.last_lap_ms = lap_ms;
    car.lap_start_t = crossed_t;
    car.s1_ms = 0;
    car.s2_ms = 0;
    car.laps_done += 1;
    car.fuel_kg -= kFuelPerLapKg;
    // This is the rank order gave at the end of the previous tick.
    car.lap_end_positions.push_back(car.position);
    // The first lap completed by any car sets the mark; after that only a strictly faster one
    // does, so an equal time sends nothing.
    if (!best_lap_ms_ || lap_ms < *best_lap_ms_) {
      best_lap_ms_ = lap_ms;
      send(event_of("FTLP", F1EventFastestLap{static_cast<std::uint8_t>(i), static_cast<float>(lap_ms / 1000.0)}));
    }
    if (car.laps_done >= kSampleRaceLaps) {
      car.finished = true;
      car.finish_t = crossed_t;
      // Entered by the first car home only; it also keeps DRS from being enabled again.
      if (!chequered_) {
        chequered_ = true;
        send(event_of("CHQF", F1EventChequeredFlag{}));
        send(event_of("RCWN", F1EventRaceWinner{static_cast<std::uint8_t>(i)}));
      }
    }
  }

  std::array<std::uint8_t, kSampleRaceCars> positions() const {
    std::array<std::uint8_t, kSampleRaceCars> p{};
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) p[i] = cars_[i].position;
    return p;
  }

  // Finished cars in finishing order, then the rest by distance run.
  void order() {
    std::array<std::size_t, kSampleRaceCars> idx{};
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
      const Car& x = cars_[a];
      const Car& y = cars_[b];
      // Finished cars must come first whatever their distance, because they drop to half pace and
      // cars still racing could run further. Cars that finish in the same tick are separated by
      // their interpolated finish times.
      if (x.finished != y.finished) return x.finished;
      if (x.finished) return x.finish_t < y.finish_t;
      return x.dist > y.dist;
    });
    // Hands out each position from 1 up exactly once, which car_at and the points lookup depend
    // on.
    for (std::size_t p = 0; p < kSampleRaceCars; ++p) cars_[idx[p]].position = static_cast<std::uint8_t>(p + 1);
  }

  // The fallback to the first car is reached only for a position outside the field, as the ranking
  // has no gaps.
  const Car& car_at(std::uint8_t position) const {
    for (const Car& c : cars_) {
      if (c.position == position) return c;
    }
    return cars_[0];
  }

  void send(F1Body body) {
    F1Packet packet;
    packet.header.packet_format = kPacketFormat2025;
    packet.header.game_year = 25;
    packet.header.game_major_version = 1;
    packet.header.game_minor_version = 17;
    packet.header.packet_version = 1;
    // Has to be read before the body is moved into the packet below.
    packet.header.packet_id = packet_id_of(body);
    packet.header.session_uid = kSampleRaceSessionUid;
    packet.header.session_time_s = static_cast<float>(t_);
    packet.header.frame_identifier = frame_;
    packet.header.overall_frame_identifier = frame_;
    packet.header.player_car_index = kSampleRacePlayer;
    packet.header.secondary_player_car_index = 255;
    packet.body = std::move(body);
    F1TimedDatagram d;
    // Packets of one tick are spaced 200 µs apart: the third one at 8.0 s is stamped 8,000,400. Up
    // to 250 packets fit before the next tick's first stamp.
    d.time_us = static_cast<std::uint64_t>(std::llround(t_ * 1e6)) + 200u * sent_in_tick_++;
    // Keeps the stamps from running backwards even if a tick sends more than fits in its 50 ms.
    if (!out_.empty()) d.time_us = std::max(d.time_us, out_.back().time_us);
    d.bytes = f1_encode_packet(packet);
    out_.push_back(std::move(d));
  }

  // The remainders differ so that the slower kinds are spread over the ticks instead of all
  // falling on the same one.
  void send_tick(std::uint32_t tick) {
    send(motion());
    send(lap_data());
    send(telemetry());
    send(motion_ex());
    if (tick % 4 == 0) send(car_status());       // 5 Hz
    if (tick % 10 == 0) send(session());         // 2 Hz
    if (tick % 10 == 5) send(car_damage());      // 2 Hz
    // Each odd tick reports the next car: tick 1 sends car 0, tick 3 car 1, and so on round the
    // field. With 12 cars, each one returns every 1.2 s.
    if (tick % 2 == 1) send(history(static_cast<std::uint8_t>((tick / 2) % kSampleRaceCars)));
    if (tick % 100 == 0) send(participants());   // every 5 s
    if (tick % 20 == 7) send(tyre_sets());       // 1 Hz
    if (tick % 40 == 13) send(car_setups());     // every 2 s
    if (tick % 20 == 17) send(lap_positions());  // 1 Hz
  }

  F1Body motion() const {
    F1Motion b;
    // The track is drawn as a circle as long as the lap, with a radius of about 531 m. The heading
    // is its tangent, and grid places give small negative angles just behind the line.
    const double radius = kLapM / (2 * std::numbers::pi);
    for (const Car& car : cars_) {
      const double angle = 2 * std::numbers::pi * lap_distance(car) / kLapM;
      const float fx = static_cast<float>(-std::sin(angle));
      const float fz = static_cast<float>(std::cos(angle));
      F1CarMotion m;
      m.world_position_m = {static_cast<float>(radius * std::cos(angle)), 0.0f,
                            static_cast<float>(radius * std::sin(angle))};
      m.world_velocity_ms = {static_cast<float>(car.v) * fx, 0.0f, static_cast<float>(car.v) * fz};
      // int16 thousandths on the wire: keep to values that survive it.
      m.forward_direction = {std::round(fx * 32767) / 32767, 0.0f, std::round(fz * 32767) / 32767};
      // Centripetal acceleration in g; at 90 m/s it is 8100 / 531 / 9.81, or about 1.55.
      m.g_force_lateral = static_cast<float>(car.v * car.v / radius / 9.81);
      m.g_force_longitudinal = 0;
      m.g_force_vertical = 1;
      m.yaw_rad = static_cast<float>(std::atan2(fx, fz));
      b.cars.push_back(m);
    }
    return b;
  }

  F1Body lap_data() const {
    F1LapData b;
    const Car& leader = car_at(1);
    for (const Car& car : cars_) {
      F1CarLapData lap;
      lap.last_lap_time_ms = car.last_lap_ms;
      lap.current_lap_time_ms = t_ >= kLightsOut && !car.finished ? ms(t_ - car.lap_start_t) : 0;
      lap.sector1_time_ms = car.s1_ms;
      lap.sector2_time_ms = car.s2_ms;
      // Standing cars are left out because the gap is divided by the car's own speed.
      if (car.position > 1 && car.v > 1) {
        const Car& ahead = car_at(static_cast<std::uint8_t>(car.position - 1));
        // Distance turned into time at this car's speed: 45 m at 90 m/s is 500 ms. If the car
        // ranked ahead has covered less distance, as can happen after the finish, ms gives 0.
        lap.delta_to_car_in_front_ms = ms((ahead.dist - car.dist) / car.v);
        lap.delta_to_race_leader_ms = ms((leader.dist - car.dist) / car.v);
      }
      lap.lap_distance_m = static_cast<float>(lap_distance(car));
      lap.total_distance_m = static_cast<float>(car.dist);
      lap.safety_car_delta_s = safety_car() ? 1.5f : 0.0f;
      lap.car_position = car.position;
      // Capped because a finished car has no next lap to be on.
      lap.current_lap_num = static_cast<std::uint8_t>(std::min<int>(car.laps_done + 1, kSampleRaceLaps));
      lap.pit_status = car.pit == Pit::box ? 2 : (car.pit == Pit::lane_in || car.pit == Pit::lane_out) ? 1 : 0;
      lap.num_pit_stops = car.pit_stops;
      lap.sector = lap.lap_distance_m >= kSector3M ? 2 : lap.lap_distance_m >= kSector2M ? 1 : 0;
      lap.grid_position = car.grid;
      lap.driver_status = car.finished ? 2 : car.pit == Pit::none || car.pit == Pit::done ? 4 : 2;
      lap.result_status = car.finished ? 3 : 2;
      const bool in_lane = car.pit == Pit::lane_in || car.pit == Pit::box || car.pit == Pit::lane_out;
      lap.pit_lane_timer_active = in_lane;
      // Sixteen bits hold about 65 s, against roughly 16 s for a full visit: two drives and a 3 s
      // stop.
      lap.pit_lane_time_in_lane_ms = in_lane ? static_cast<std::uint16_t>(ms(t_ - car.pit_lane_start_t)) : 0;
      lap.pit_stop_timer_ms = car.pit == Pit::box ? static_cast<std::uint16_t>(ms(t_ - car.box_start_t)) : 0;
      b.cars.push_back(lap);
    }
    return b;
  }

  F1Body telemetry() const {
    F1CarTelemetry b;
    for (const Car& car : cars_) {
      const double kmh = car.v * 3.6;
      // The cosine of the wave in corner_factor, so its sign tells whether the car is gaining or
      // losing speed. Throttle, brake and DRS follow from it and thus agree with the motion.
      const double slope = std::cos(2 * std::numbers::pi * 3 * std::max(0.0, lap_distance(car)) / kLapM);
      F1CarTelemetryData d;
      d.speed_kmh = static_cast<std::uint16_t>(std::lround(kmh));
      d.throttle = car.v > 0 ? (slope >= 0 ? 1.0f : 0.2f) : 0.0f;
      d.brake = car.v > 0 && slope < -0.6 ? 0.8f : 0.0f;
      d.steer = static_cast<float>(std::sin(2 * std::numbers::pi * lap_distance(car) / 400.0) * 0.3);
      // One gear per 40 km/h: 200 km/h gives sixth, while 324 km/h would give ninth and is capped
      // at eighth.
      d.gear = static_cast<std::int8_t>(car.v > 0 ? std::min(8, 1 + static_cast<int>(kmh / 40)) : 0);
      // The remainder keeps a moving car between 9000 and 11999, below the max_rpm sent in
      // car_status. At 324 km/h it gives 9000 + 2592 = 11592.
      d.engine_rpm = static_cast<std::uint16_t>(car.v > 0 ? 9000 + static_cast<int>(kmh * 8) % 3000 : 4000);
      d.drs = drs_ && slope > 0.9 && car.position > 1;
      d.brakes_temperature_c = {520, 530, 610, 605};
      d.tyres_surface_temperature_c = {94, 95, 92, 93};
      d.tyres_inner_temperature_c = {101, 102, 99, 100};
      d.engine_temperature_c = 108;
      d.tyres_pressure_psi = {22.5f, 22.5f, 24.0f, 24.0f};
      b.cars.push_back(d);
    }
    b.mfd_panel_index = 255;
    return b;
  }

  F1Body motion_ex() const {
    F1MotionEx b;
    const double corner = std::sin(2 * std::numbers::pi * 3 * std::max(0.0, lap_distance(cars_[kSampleRacePlayer])) / kLapM);
    for (std::size_t w = 0; w < 4; ++w) {
      b.wheel_slip_ratio[w] = static_cast<float>(0.02 * corner);
      b.wheel_slip_angle[w] = static_cast<float>(0.03 * corner);
    }
    return b;
  }

  F1Body car_status() const {
    F1CarStatus b;
    for (const Car& car : cars_) {
      F1CarStatusData s;
      s.fuel_mix = 1;
      s.front_brake_bias = 56;
      s.pit_limiter_status = car.pit == Pit::lane_in || car.pit == Pit::box || car.pit == Pit::lane_out;
      s.fuel_in_tank_kg = static_cast<float>(car.fuel_kg);
      s.fuel_capacity_kg = 110;
      // The margin beyond the finish, not the laps the fuel would last: 14 kg is 8.75 laps, less
      // those still to run.
      s.fuel_remaining_laps = static_cast<float>(car.fuel_kg / kFuelPerLapKg - (kSampleRaceLaps - car.laps_done));
      s.max_rpm = 12000;
      s.drs_allowed = drs_;
      s.actual_tyre_compound = car.tyres.actual;
      s.visual_tyre_compound = car.tyres.visual;
      s.tyres_age_laps = static_cast<std::uint8_t>(car.laps_done - car.stint_start_lap);
      s.vehicle_fia_flags = safety_car() ? 3 : 0;
      s.engine_power_ice_kw = 560;
      s.engine_power_mguk_kw = 120;
      s.ers_store_energy_mj = 3.2;
      s.ers_deploy_mode = 1;
      s.ers_harvested_this_lap_mguk_mj = 0.9;
      s.ers_harvested_this_lap_mguh_mj = 0.6;
      s.ers_deployed_this_lap_mj = 1.1;
      b.cars.push_back(s);
    }
    return b;
  }

  F1Body car_damage() const {
    F1CarDamage b;
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) {
      const Car& car = cars_[i];
      // Laps on the current set including the part of the lap under way, so wear rises smoothly
      // between line crossings.
      const double on_set = car.laps_done - car.stint_start_lap + std::max(0.0, lap_distance(car)) / kLapM;
      F1CarDamageData d;
      for (std::size_t w = 0; w < 4; ++w) {
        // After 2.5 laps the first two wheels show 7.5 % and the last two 8.625 %; the damage
        // below drops the fraction, giving 7 and 8.
        d.tyres_wear_pct[w] = static_cast<float>(on_set * kWearPerLapPct * (w < 2 ? 1.0 : 1.15));
        d.tyres_damage_pct[w] = static_cast<std::uint8_t>(d.tyres_wear_pct[w]);
      }
      // The wing damage lasts to the end of the race, while the yellow zone in session clears with
      // the safety car.
      if (i == 7 && t_ >= kYellowStart) d.front_left_wing_damage_pct = 35;  // the incident
      b.cars.push_back(d);
    }
    return b;
  }

  F1Body session() const {
    F1Session s;
    s.weather = 0;
    s.track_temperature_c = 38;
    s.air_temperature_c = 26;
    s.total_laps = kSampleRaceLaps;
    s.track_length_m = static_cast<std::uint16_t>(kLapM);
    s.session_type = 15;  // race
    s.track_id = 5;       // Monaco
    s.formula = 0;
    s.session_duration_s = 3600;
    // Stays in range only while the simulated time is under an hour.
    s.session_time_left_s = static_cast<std::uint16_t>(3600 - std::lround(t_));
    s.pit_speed_limit_kmh = kPitLimitKmh;
    for (std::size_t z = 0; z < 8; ++z) {
      const bool yellow = z == 4 && t_ >= kYellowStart && t_ < kScEnd;
      (void)s.marshal_zones.push_back({static_cast<float>(z) / 8.0f, static_cast<std::int8_t>(yellow ? 3 : 1)});
    }
    s.safety_car_status = safety_car() ? 1 : 0;
    for (std::uint8_t k = 0; k < 3; ++k) {
      F1ForecastRaw f;
      f.session_type = 15;
      f.time_offset_min = static_cast<std::uint8_t>(5 * k);
      f.weather = k == 2 ? 1 : 0;
      f.track_temperature_c = 38;
      f.air_temperature_c = 26;
      f.rain_percentage = static_cast<std::uint8_t>(5 + 5 * k);
      (void)s.weather_forecast_samples.push_back(f);
    }
    s.forecast_accuracy = false;
    s.pit_stop_window_ideal_lap = 2;
    s.pit_stop_window_latest_lap = 3;
    s.pit_stop_rejoin_position = 8;
    // A count of periods so far, so it stays 1 after the safety car has gone in.
    s.num_safety_car_periods = t_ >= kScStart ? 1 : 0;
    s.sector2_lap_distance_start_m = kSector2M;
    s.sector3_lap_distance_start_m = kSector3M;
    return s;
  }

  F1Body participants() const {
    F1Participants b;
    for (std::size_t i = 0; i < kSampleRaceCars; ++i) {
      F1Participant p;
      p.ai_controlled = i != kSampleRacePlayer;
      p.driver_id = static_cast<std::uint16_t>(i == kSampleRacePlayer ? 255 : 100 + i);
      p.team_id = kDrivers[i].team;
      p.race_number = kDrivers[i].number;
      p.name = name_of(kDrivers[i].name);
      p.your_telemetry = true;
      p.platform = 1;
      b.cars.push_back(p);
    }
    return b;
  }

  F1Body history(std::uint8_t index) const {
    const Car& car = cars_[index];
    F1SessionHistory h;
    h.car_idx = index;
    // Zero means no lap compared yet. The search covers completed laps only and runs before the
    // empty entry is added, which would otherwise win with a time of 0.
    std::uint32_t best = 0;
    for (std::size_t l = 0; l < car.laps.size(); ++l) {
      (void)h.laps.push_back(car.laps[l]);
      if (best == 0 || car.laps[l].lap_ms < best) {
        best = car.laps[l].lap_ms;
        h.best_lap_time_lap_num = static_cast<std::uint8_t>(l + 1);
      }
    }
    if (!car.finished && t_ >= kLightsOut) (void)h.laps.push_back(F1LapHistoryEntry{});  // the lap under way
    h.best_sector1_lap_num = h.best_lap_time_lap_num;
    h.best_sector2_lap_num = h.best_lap_time_lap_num;
    h.best_sector3_lap_num = h.best_lap_time_lap_num;
    // Completed stints come first, then the set in use with 255 in place of an end lap. After the
    // player's stop the list is {18, 16, 2}, {19, 17, 255}.
    for (const F1TyreStint& s : car.stints_done) (void)h.tyre_stints.push_back(s);
    (void)h.tyre_stints.push_back({car.tyres.actual, car.tyres.visual, 255});
    // Taken from the filled lists, so the counts match what was stored, including the lap under
    // way.
    h.num_laps = static_cast<std::uint8_t>(h.laps.size());
    h.num_tyre_stints = static_cast<std::uint8_t>(h.tyre_stints.size());
    return h;
  }

  F1Body tyre_sets() const {
    const Car& me = cars_[kSampleRacePlayer];
    F1TyreSets b;
    b.car_idx = kSampleRacePlayer;
    for (std::size_t k = 0; k < kTyreSetSlots; ++k) {
      F1TyreSetData& set = b.tyre_sets[k];
      // Slots 0 to 7 are soft, 8 to 13 medium and the rest hard; the life and lap-time choices
      // below use the same limits.
      const Compound c = k < 8 ? kSoft : k < 14 ? kMedium : kHard;
      set.actual_tyre_compound = c.actual;
      set.visual_tyre_compound = c.visual;
      set.available = true;
      set.recommended_session = 15;
      set.life_span_laps = k < 8 ? 12 : k < 14 ? 20 : 28;
      set.usable_life_laps = set.life_span_laps;
      set.lap_delta_time_ms = static_cast<std::int16_t>(k < 8 ? 0 : k < 14 ? 450 : 900);
    }
    // Slot 8 is the first medium set, matching the medium tyres move fits at the player's stop.
    // Changing that choice or the slot limits means changing this number as well.
    const std::size_t fitted = me.pit_stops == 0 ? 0 : 8;
    b.tyre_sets[fitted].fitted = true;
    b.tyre_sets[fitted].wear_pct = static_cast<std::uint8_t>((me.laps_done - me.stint_start_lap) * kWearPerLapPct);
    if (me.pit_stops > 0) {
      b.tyre_sets[0].available = false;
      // The first set started at lap 0, so the lap on which the second began is also its age: 2
      // laps make 6 %.
      b.tyre_sets[0].wear_pct = static_cast<std::uint8_t>(me.stint_start_lap * kWearPerLapPct);
    }
    b.fitted_idx = static_cast<std::uint8_t>(fitted);
    return b;
  }

  F1Body car_setups() const {
    F1CarSetups b;
    // Stops at the player. The cars before it get default setups so that the player's own lands at
    // its proper index.
    for (std::size_t i = 0; i <= kSampleRacePlayer; ++i) {
      F1CarSetup s;
      // Brake bias, fuel load and tyre pressures repeat the figures used in car_status, Car and
      // telemetry; change them together.
      if (i == kSampleRacePlayer) {
        s.front_wing = 28;
        s.rear_wing = 30;
        s.on_throttle = 60;
        s.off_throttle = 55;
        s.front_camber = -3.5f;
        s.rear_camber = -2.0f;
        s.front_toe = 0.05f;
        s.rear_toe = 0.2f;
        s.front_suspension = 18;
        s.rear_suspension = 7;
        s.front_anti_roll_bar = 10;
        s.rear_anti_roll_bar = 5;
        s.front_suspension_height = 30;
        s.rear_suspension_height = 65;
        s.brake_pressure = 100;
        s.brake_bias = 56;
        s.engine_braking = 50;
        s.rear_left_tyre_pressure_psi = 22.5f;
        s.rear_right_tyre_pressure_psi = 22.5f;
        s.front_left_tyre_pressure_psi = 24.0f;
        s.front_right_tyre_pressure_psi = 24.0f;
        s.fuel_load = 14;
      }
      b.cars.push_back(s);
    }
    return b;
  }

  F1Body lap_positions() const {
    F1LapPositions b;
    std::size_t rows = 0;
    for (const Car& c : cars_) rows = std::max(rows, c.lap_end_positions.size());
    for (std::size_t r = 0; r < rows; ++r) {
      F1LapPositionRow row;
      // Cars that have not completed this lap yet get 0, so every row has a slot for each car in
      // index order.
      for (const Car& c : cars_) row.push_back(r < c.lap_end_positions.size() ? c.lap_end_positions[r] : 0);
      (void)b.rows.push_back(row);
    }
    return b;
  }

  // Sent only after every car has finished, so each finish time and position is final.
  F1Body final_classification() const {
    static constexpr std::array<std::uint8_t, 10> kPoints = {25, 18, 15, 12, 10, 8, 6, 4, 2, 1};
    F1FinalClassification b;
    for (const Car& car : cars_) {
      F1ClassificationData d;
      d.position = car.position;
      d.num_laps = static_cast<std::uint8_t>(car.laps_done);
      d.grid_position = car.grid;
      // Positions start at 1, hence the offset; eleventh and below score nothing.
      d.points = car.position <= kPoints.size() ? kPoints[car.position - 1] : 0;
      d.num_pit_stops = car.pit_stops;
      d.result_status = 3;
      d.result_reason = 0;
      std::uint32_t best = 0;
      for (const F1LapHistoryEntry& l : car.laps) {
        if (best == 0 || l.lap_ms < best) best = l.lap_ms;
      }
      d.best_lap_time_ms = best;
      // Whole milliseconds, which the wire's double keeps exactly enough.
      d.total_race_time_s = std::round((car.finish_t - kLightsOut) * 1000) / 1000;
      for (const F1TyreStint& s : car.stints_done) (void)d.tyre_stints.push_back(s);
      (void)d.tyre_stints.push_back({car.tyres.actual, car.tyres.visual, static_cast<std::uint8_t>(car.laps_done)});
      d.num_tyre_stints = static_cast<std::uint8_t>(d.tyre_stints.size());
      b.cars.push_back(d);
    }
    return b;
  }

  std::array<Car, kSampleRaceCars> cars_{};
  // Kept in sending order with stamps that never decrease.
  std::vector<F1TimedDatagram> out_;
  double t_ = 0;
  std::uint32_t frame_ = 0;
  std::uint32_t sent_in_tick_ = 0;
  std::optional<std::uint32_t> best_lap_ms_;
  bool drs_ = false;
  bool chequered_ = false;
  // This flag and the next stop the closing packets from being repeated, as their time conditions
  // stay true on later ticks.
  bool classified_ = false;
  bool ended_ = false;
};

}  // namespace

std::vector<F1TimedDatagram> f1_sample_race() { return Race().run(); }

}  // namespace wendivalo::f1::testing
