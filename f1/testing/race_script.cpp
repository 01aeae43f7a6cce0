/*
 * Simulates a race in fixed steps of 50 ms and encodes what it computes as a list of timed
 * datagrams. In each tick after the first, step() moves the cars, ranks them and sends the events
 * that fall due; send_tick() then sends the periodic packets, whose builders only read the state
 * that step() left. Both paths end in send(), which adds the header and time stamp and appends to
 * the output. Once the last car has finished, run() adds the classification and the session's end,
 * then stops.
 */
#include "f1/testing/race_script.h"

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

// The step of the motion, the window of at() and the unit behind the tick counts in send_tick(),
// so changing it also changes every packet rate.
constexpr double kDt = 0.05;  // 20 Hz
// Driver 0 starts at -8 m, driver 1 at -16 m, and so on.
constexpr double kGridSlotM = 8;
// Must stay below 1, because corner_factor() takes the root of 1 - swing².
constexpr double kCornerSwing = 0.22;
constexpr double kFuelPerLapKg = 1.6;
constexpr double kStartFuelKg = 12;
constexpr double kWearPerLapPct = 1.5;
constexpr std::uint8_t kPitLimitKmh = 80;
constexpr std::uint8_t kRaceSession = 15;

// Penalty and infringement numbers of the game.
constexpr std::uint8_t kTimePenalty = 4;
constexpr std::uint8_t kWarning = 5;
constexpr std::uint8_t kThisLapInvalidated = 10;
// Equal to kTimePenalty but from another numbering: a penalty event carries the kind of penalty in
// its first field and the infringement in its second.
constexpr std::uint8_t kSmallCollision = 4;
constexpr std::uint8_t kCornerCuttingGainedTime = 7;
constexpr std::uint8_t kLapInvalidatedCornerCutting = 25;
constexpr std::uint8_t kNoCar = 255;

constexpr std::uint8_t kSoftActual = 18;
constexpr std::uint8_t kSoftVisual = 16;

// One car's state between ticks. Its index in cars_ is its driver's index in the script and its
// car index on the wire, and never changes; only `position` does.
struct Car {
  double dist = 0;  // from the start line; negative on the grid
  double v = 0;
  std::uint8_t grid = 0;
  std::uint8_t position = 0;
  int laps_done = 0;
  // The interpolated moment the car crossed the line, not the tick after it; lights out for the
  // first lap.
  double lap_start_t = 0;
  std::uint32_t last_lap_ms = 0;
  // Both sector times are 0 until the car passes the split in the current lap.
  std::uint32_t s1_ms = 0;
  std::uint32_t s2_ms = 0;
  std::vector<F1LapHistoryEntry> laps;
  // Grows together with `laps`, one entry for each completed lap; lap_positions() reads it by lap
  // index.
  std::vector<std::uint8_t> lap_end_positions;
  bool lap_invalid = false;
  std::uint8_t warnings = 0;
  std::uint8_t corner_cutting_warnings = 0;
  // Reported only: penalty seconds change neither finish_t nor the order.
  std::uint8_t penalties_s = 0;
  double fuel_kg = kStartFuelKg;
  bool finished = false;
  // Session time, meaningful only once `finished` is set.
  double finish_t = 0;
};

// Rounds to the nearest millisecond, so 83.4567 s gives 83457. Negative input becomes 0, since the
// cast to unsigned would turn it into a huge value.
std::uint32_t ms(double s) {
  return static_cast<std::uint32_t>(std::lround(std::max(0.0, s) * 1000));
}

// Longer names are cut to one byte less than the name field.
F1Name name_of(std::string_view text) {
  F1Name n;
  const std::size_t size = std::min(text.size(), kNameFieldSize - 1);
  std::memcpy(n.bytes.data(), text.data(), size);
  n.size = static_cast<std::uint8_t>(size);
  return n;
}

// `code` must have at least four characters: exactly four are copied, with no look at its length.
F1Event event_of(std::string_view code, F1EventDetail detail) {
  F1Event e;
  std::copy_n(code.begin(), 4, e.code.begin());
  e.detail = std::move(detail);
  return e;
}

// The Lap Positions kind follows Time Trial in the id numbering.
std::uint8_t packet_id_of(const F1Body& body) {
  if (std::holds_alternative<F1LapPositions>(body)) return kLapPositionsId;
  if (std::holds_alternative<F1CarFlags2026>(body)) return kCarFlags2026Id;
  // Every other kind relies on its place in the F1Body variant being its packet id, so a new
  // alternative in the middle would shift the ids of those after it.
  return static_cast<std::uint8_t>(body.index());
}

// Runs one script once: run() moves the result out and leaves the flags and cars in their final
// state, so each race needs a new object.
class Race {
 public:
  explicit Race(const F1RaceScript& script) : script_(script), cars_(script.drivers.size()) {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      cars_[i].grid = static_cast<std::uint8_t>(i + 1);
      cars_[i].position = cars_[i].grid;
      cars_[i].dist = -kGridSlotM * static_cast<double>(i + 1);
      // The first lap's clock starts at lights out, so that lap's time includes the run from the
      // grid slot to the line.
      cars_[i].lap_start_t = script.lights_out_s;
    }
  }

  std::vector<F1TimedDatagram> run() {
    std::optional<double> all_finished_t;
    for (std::uint32_t tick = 0;; ++tick) {
      frame_ = tick;
      // Computed from the tick count rather than summed up, so rounding errors don't build up over
      // a long race.
      t_ = tick * kDt;
      sent_in_tick_ = 0;
      // Tick 0 shows the cars standing on the grid; nothing moves and no scripted moment is looked
      // at.
      if (tick > 0) step();
      if (!all_finished_t &&
          std::all_of(cars_.begin(), cars_.end(), [](const Car& c) { return c.finished; })) {
        all_finished_t = t_;
      }
      // Comes after step(), so events go out ahead of the periodic packets of their tick and both
      // describe the same state.
      send_tick(tick);
      if (all_finished_t) {
        // If the last car is seen finished at 300 s, the classification goes out at about 302 s,
        // the session's end at 303 s, and the loop stops at 305 s. The flags keep the first two
        // from being sent again in later ticks.
        const double after = t_ - *all_finished_t;
        if (!classified_ && after >= 2.0) {
          send(final_classification());
          classified_ = true;
        }
        if (!ended_ && after >= 3.0) {
          send(event_of("SEND", F1EventSessionEnded{}));
          ended_ = true;
        }
        // The only way out of the loop, so every driver needs a pace that brings the car round all
        // its laps.
        if (after >= 5.0) break;
      }
    }
    // A member is not moved on return by itself; without std::move the whole list would be copied.
    return std::move(out_);
  }

 private:
  // True in the tick whose window from t_ - kDt (excluded) to t_ (included) holds `when`. A moment
  // at 40.02 s fires at 40.05 s, not at 40.00 or 40.10. As tick 0 never asks, moments must lie
  // after 0.
  bool at(double when) const { return t_ >= when && t_ - kDt < when; }

  // Metres since the line in the current lap, from 0 up to but not including lap_m, or the
  // negative grid distance before the first crossing. With a 5793 m lap, 12000 m run gives 12000 -
  // 2 * 5793 = 414.
  double lap_distance(const Car& car) const {
    if (car.dist < 0) return car.dist;
    return car.dist - std::floor(car.dist / script_.lap_m) * script_.lap_m;
  }

  // Corners slow every car at the same places, so the order holds unless paces
  // differ. Scaled so that a lap at one pace takes the lap's length over it:
  // the time a metre averages 1 / sqrt(1 - swing²) over the swing.
  double corner_factor(double lap_m) const {
    const double swing =
        1 + kCornerSwing * std::sin(2 * std::numbers::pi * 3 * lap_m / script_.lap_m);
    // The root is about 0.976, so speeds lie between about 0.80 and 1.25 times the pace.
    return swing / std::sqrt(1 - kCornerSwing * kCornerSwing);
  }

  // Finds the latest change already due for this car, whatever the order of the list; without one
  // the driver's own pace holds. With changes at 30 s and 60 s, the second counts at 70 s. For
  // equal times the later entry wins.
  double pace_of(std::size_t i) const {
    double pace = script_.drivers[i].pace;
    double from = -1;
    for (const F1ScriptPace& change : script_.paces) {
      if (change.car == i && change.at_s <= t_ && change.at_s >= from) {
        pace = change.pace;
        from = change.at_s;
      }
    }
    return pace;
  }

  // Rounded to float like the distances on the wire, so the splits timed in move(), the sector
  // numbers in lap_data() and the boundaries in session() use the same values.
  float sector2_m() const { return static_cast<float>(script_.lap_m / 3); }
  float sector3_m() const { return static_cast<float>(2 * script_.lap_m / 3); }

  // All cars move before any is ranked, so places compare distances at one moment. The old places
  // are copied first because order() overwrites them.
  void step() {
    std::vector<std::uint8_t> before(cars_.size());
    for (std::size_t i = 0; i < cars_.size(); ++i) before[i] = cars_[i].position;
    for (std::size_t i = 0; i < cars_.size(); ++i) move(i);
    order();
    if (t_ >= script_.lights_out_s) {
      for (std::size_t a = 0; a < cars_.size(); ++a) {
        for (std::size_t b = 0; b < cars_.size(); ++b) {
          // Car a was behind car b and is now ahead. One event goes out per pair, so gaining two
          // places in a tick sends two. Nothing is sent once b has finished.
          if (before[a] > before[b] && cars_[a].position < cars_[b].position &&
              !cars_[b].finished) {
            send(event_of("OVTK", F1EventOvertake{static_cast<std::uint8_t>(a),
                                                  static_cast<std::uint8_t>(b)}));
          }
        }
      }
    }
    // Runs after move(), so a cut in the tick that completes a lap counts against the new lap.
    script_events();
  }

  void script_events() {
    if (at(0.2)) send(event_of("SSTA", F1EventSessionStarted{}));
    for (std::uint8_t n = 1; n <= 5; ++n) {
      // With lights out at 8 s the five lights come at 3, 4, 5, 6 and 7 s. Lights out must be
      // later than 5 s for the first one to be sent.
      if (at(script_.lights_out_s - 6 + n)) send(event_of("STLG", F1EventStartLights{n}));
    }
    if (at(script_.lights_out_s)) send(event_of("LGOT", F1EventLightsOut{}));
    Car& me = cars_[script_.player];
    // The number of the lap under way, counted from 1.
    const std::uint8_t lap = static_cast<std::uint8_t>(me.laps_done + 1);
    for (const F1ScriptCornerCut& cut : script_.corner_cuts) {
      if (!at(cut.at_s)) continue;
      me.warnings += 1;
      me.corner_cutting_warnings += 1;
      // Stays set until complete_lap() records and clears it, so a cut deletes one lap only.
      me.lap_invalid = true;
      // One cut sends two penalty events, the warning and then the deleted lap. Their fifth field,
      // which holds the seconds of a time penalty, is 255.
      send(event_of("PENA", F1EventPenalty{kWarning, kCornerCuttingGainedTime, script_.player,
                                           kNoCar, 255, lap, 255}));
      send(event_of("PENA", F1EventPenalty{kThisLapInvalidated, kLapInvalidatedCornerCutting,
                                           script_.player, kNoCar, 255, lap, 255}));
    }
    for (const F1ScriptContact& contact : script_.contacts) {
      if (at(contact.at_s)) {
        send(event_of("COLL", F1EventCollision{script_.player, contact.other, std::nullopt}));
      }
      // Checked apart from the contact because it falls due later: contact at 30 s with a delay of
      // 12 s sends the collision at 30 s and the penalty at 42 s, with the lap number of that
      // later tick.
      if (contact.penalty_s != 0 && at(contact.at_s + contact.penalty_after_s)) {
        me.penalties_s = static_cast<std::uint8_t>(me.penalties_s + contact.penalty_s);
        send(event_of("PENA", F1EventPenalty{kTimePenalty, kSmallCollision, script_.player,
                                             contact.other, contact.penalty_s, lap, 255}));
      }
    }
  }

  // Advances one car by a tick, using the speed for the place where it starts the tick, then looks
  // for the splits and the line between its old and new distance.
  void move(std::size_t i) {
    Car& car = cars_[i];
    if (t_ < script_.lights_out_s) return;
    const double lap_m = script_.lap_m;
    const double before_lap_m = lap_distance(car);
    // The grid counts as lap -1, so the first crossing goes from -1 to 0 and is not taken for a
    // completed lap.
    const int before_laps = car.dist < 0 ? -1 : static_cast<int>(std::floor(car.dist / lap_m));
    // On the grid the distance is negative; the clamp gives the car the factor of the line until
    // it gets there.
    double pace = pace_of(i) * corner_factor(std::max(0.0, before_lap_m));
    if (car.finished) pace = script_.drivers[i].pace * 0.5;  // the cool-down lap
    car.v = pace;
    car.dist += pace * kDt;

    const double now_lap = lap_distance(car);
    const double into_lap_s = t_ - car.lap_start_t;
    // Holds in the one tick that crosses the boundary. The split takes the tick's own time, so it
    // can be up to 50 ms late, while the lap time is interpolated.
    if (before_lap_m < sector2_m() && now_lap >= sector2_m() && car.dist > 0) {
      car.s1_ms = ms(into_lap_s);
    }
    if (before_lap_m < sector3_m() && now_lap >= sector3_m() && car.dist > 0) {
      // Relies on the first split being stored already: 61050 ms into the lap with a first sector
      // of 30000 ms leaves 31050.
      car.s2_ms = ms(into_lap_s) - car.s1_ms;
    }
    const int now_laps = car.dist < 0 ? -1 : static_cast<int>(std::floor(car.dist / lap_m));
    // A finished car drives on over the line during its cool-down lap; without the last test it
    // would collect further laps.
    if (now_laps > before_laps && now_laps >= 1 && !car.finished) complete_lap(i, now_lap);
  }

  void complete_lap(std::size_t i, double past_line_m) {
    Car& car = cars_[i];
    // Goes back from the tick to the moment of crossing. A car at 60 m/s that is 1.5 m past the
    // line at 100.00 s crossed at 99.975 s. The next lap starts from that moment, so no time is
    // lost between laps.
    const double crossed_t = t_ - (car.v > 0 ? past_line_m / car.v : 0);
    const std::uint32_t lap_ms = ms(crossed_t - car.lap_start_t);
    F1LapHistoryEntry entry;
    entry.lap_ms = lap_ms;
    entry.sector1_ms = car.s1_ms;
    entry.sector2_ms = car.s2_ms;
    // The rest of the lap, so the three sectors add up to it: 91975 - (30000 + 31050) = 30925. The
    // min keeps the unsigned subtraction from wrapping.
    entry.sector3_ms = lap_ms - std::min(lap_ms, car.s1_ms + car.s2_ms);
    // Bit 0 stands for the whole lap and is what history() and final_classification() test; a
    // deleted lap keeps the other three bits.
    entry.valid_flags = car.lap_invalid ? 0x0E : 0x0F;
    car.laps.push_back(entry);
    car.last_lap_ms = lap_ms;
    car.lap_start_t = crossed_t;
    car.s1_ms = 0;
    car.s2_ms = 0;
    car.laps_done += 1;
    car.fuel_kg -= kFuelPerLapKg;
    car.lap_end_positions.push_back(car.position);
    // A deleted lap is no fastest lap.
    if (!car.lap_invalid && (!best_lap_ms_ || lap_ms < *best_lap_ms_)) {
      // An equal time does not replace the earlier one, so no second event goes out for it.
      best_lap_ms_ = lap_ms;
      send(event_of("FTLP", F1EventFastestLap{static_cast<std::uint8_t>(i),
                                              static_cast<float>(lap_ms / 1000.0)}));
    }
    // Cleared only after the history entry and the fastest-lap test have read it.
    car.lap_invalid = false;
    // Each car runs the full number of laps, also after the winner is home; only the first to
    // finish sends the flag and winner events.
    if (car.laps_done >= script_.laps) {
      car.finished = true;
      car.finish_t = crossed_t;
      if (!chequered_) {
        chequered_ = true;
        send(event_of("CHQF", F1EventChequeredFlag{}));
        send(event_of("RCWN", F1EventRaceWinner{static_cast<std::uint8_t>(i)}));
      }
    }
  }

  // Finished cars in finishing order, then the rest by distance run.
  void order() {
    std::vector<std::size_t> idx(cars_.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
      const Car& x = cars_[a];
      const Car& y = cars_[b];
      // Finished cars must be ranked ahead first: they roll on at half pace, so distance alone
      // would not keep their finishing order.
      if (x.finished != y.finished) return x.finished;
      if (x.finished) return x.finish_t < y.finish_t;
      return x.dist > y.dist;
    });
    for (std::size_t p = 0; p < idx.size(); ++p) {
      cars_[idx[p]].position = static_cast<std::uint8_t>(p + 1);
    }
  }

  // The constructor and order() give the places 1 to n once each, so a place in that range finds
  // its car; any other number gives car 0.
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
    // Read here because the body is moved into the packet below.
    packet.header.packet_id = packet_id_of(body);
    packet.header.session_uid = script_.session_uid;
    packet.header.session_time_s = static_cast<float>(t_);
    packet.header.frame_identifier = frame_;
    packet.header.overall_frame_identifier = frame_;
    packet.header.player_car_index = script_.player;
    packet.header.secondary_player_car_index = 255;
    packet.body = std::move(body);
    F1TimedDatagram d;
    // Packets of one tick are 200 µs apart: the third one at 1.05 s is stamped 1,050,400 µs.
    d.time_us = static_cast<std::uint64_t>(std::llround(t_ * 1e6)) + 200u * sent_in_tick_++;
    // A tick has room for 250 such steps; beyond that, this keeps the times from running
    // backwards.
    if (!out_.empty()) d.time_us = std::max(d.time_us, out_.back().time_us);
    d.bytes = f1_encode_packet(packet);
    out_.push_back(std::move(d));
  }

  void send_tick(std::uint32_t tick) {
    send(motion());
    send(lap_data());
    send(telemetry());
    send(motion_ex());
    // The remainders used below (0, 5, 7, 17) put most of the slower packets on different ticks.
    if (tick % 4 == 0) send(car_status());   // 5 Hz
    if (tick % 10 == 0) send(session());     // 2 Hz
    if (tick % 10 == 5) send(car_damage());  // 2 Hz
    if (tick % 2 == 1) {
      // One car per odd tick, in turn: tick 1 sends car 0, tick 3 car 1. With 20 cars each one
      // comes round every 2 s.
      send(history(static_cast<std::uint8_t>((tick / 2) % cars_.size())));
    }
    if (tick % 100 == 0) send(participants());   // every 5 s
    if (tick % 20 == 7) send(tyre_sets());       // 1 Hz
    if (tick % 20 == 17) send(lap_positions());  // 1 Hz
  }

  // Lays the lap out as a circle whose circumference is lap_m, so position, heading and lateral
  // force all follow from the distance and speed.
  F1Body motion() const {
    F1Motion b;
    const double radius = script_.lap_m / (2 * std::numbers::pi);
    for (const Car& car : cars_) {
      const double angle = 2 * std::numbers::pi * lap_distance(car) / script_.lap_m;
      // The direction of travel is the derivative of (cos, sin), which is (-sin, cos).
      const float fx = static_cast<float>(-std::sin(angle));
      const float fz = static_cast<float>(std::cos(angle));
      F1CarMotion m;
      m.world_position_m = {static_cast<float>(radius * std::cos(angle)), 0.0f,
                            static_cast<float>(radius * std::sin(angle))};
      m.world_velocity_ms = {static_cast<float>(car.v) * fx, 0.0f, static_cast<float>(car.v) * fz};
      // int16 thousandths on the wire: keep to values that survive it.
      m.forward_direction = {std::round(fx * 32767) / 32767, 0.0f, std::round(fz * 32767) / 32767};
      // v² / r in g: a 5793 m lap has a radius of about 922 m, so 60 m/s gives about 0.4.
      m.g_force_lateral = static_cast<float>(car.v * car.v / radius / 9.81);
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
      lap.current_lap_time_ms =
          t_ >= script_.lights_out_s && !car.finished ? ms(t_ - car.lap_start_t) : 0;
      lap.sector1_time_ms = car.s1_ms;
      lap.sector2_time_ms = car.s2_ms;
      // Cars on the grid stand still, and the gaps below divide by the speed.
      if (car.position > 1 && car.v > 1) {
        const Car& ahead = car_at(static_cast<std::uint8_t>(car.position - 1));
        // The gap in metres over the car's own speed: 30 m at 60 m/s is 500 ms. On the cool-down
        // lap a car can have run further than the one placed ahead; ms() then gives 0.
        lap.delta_to_car_in_front_ms = ms((ahead.dist - car.dist) / car.v);
        lap.delta_to_race_leader_ms = ms((leader.dist - car.dist) / car.v);
      }
      lap.lap_distance_m = static_cast<float>(lap_distance(car));
      lap.total_distance_m = static_cast<float>(car.dist);
      lap.car_position = car.position;
      // Without the cap a finished car in a three-lap race would report lap 4.
      lap.current_lap_num =
          static_cast<std::uint8_t>(std::min<int>(car.laps_done + 1, script_.laps));
      lap.sector = lap.lap_distance_m >= sector3_m()   ? 2
                   : lap.lap_distance_m >= sector2_m() ? 1
                                                       : 0;
      lap.current_lap_invalid = car.lap_invalid;
      lap.penalties_s = car.penalties_s;
      lap.total_warnings = car.warnings;
      lap.corner_cutting_warnings = car.corner_cutting_warnings;
      lap.grid_position = car.grid;
      lap.driver_status = car.finished ? 2 : 4;
      lap.result_status = car.finished ? 3 : 2;
      b.cars.push_back(lap);
    }
    return b;
  }

  F1Body telemetry() const {
    F1CarTelemetry b;
    for (const Car& car : cars_) {
      const double kmh = car.v * 3.6;
      // The cosine that belongs to the sine in corner_factor(): positive while the car gains
      // speed, negative while it loses it.
      const double slope =
          std::cos(2 * std::numbers::pi * 3 * std::max(0.0, lap_distance(car)) / script_.lap_m);
      F1CarTelemetryData d;
      d.speed_kmh = static_cast<std::uint16_t>(std::lround(kmh));
      // On the brakes for about two seconds into each corner.
      const bool braking = car.v > 0 && slope < -0.95;
      d.throttle = car.v > 0 ? (braking ? 0.0f : slope >= 0 ? 1.0f : 0.4f) : 0.0f;
      d.brake = braking ? 0.8f : 0.0f;
      // A weave with a period of 400 m, for show only; it has no effect on the car's path.
      d.steer =
          static_cast<float>(std::sin(2 * std::numbers::pi * lap_distance(car) / 400.0) * 0.3);
      // One gear for every 40 km/h: 250 km/h gives 1 + 6 = 7, and 280 km/h or more gives 8.
      d.gear =
          static_cast<std::int8_t>(car.v > 0 ? std::min(8, 1 + static_cast<int>(kmh / 40)) : 0);
      // Runs from 9000 to 11999 and starts over, staying below the max_rpm that car_status()
      // reports. 250 km/h gives 9000 + 2000 = 11000.
      d.engine_rpm =
          static_cast<std::uint16_t>(car.v > 0 ? 9000 + static_cast<int>(kmh * 8) % 3000 : 4000);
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

  // Describes the player's car alone, with all four wheels slipping alike along the sine of
  // corner_factor().
  F1Body motion_ex() const {
    F1MotionEx b;
    const double corner =
        std::sin(2 * std::numbers::pi * 3 * std::max(0.0, lap_distance(cars_[script_.player])) /
                 script_.lap_m);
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
      s.fuel_in_tank_kg = static_cast<float>(car.fuel_kg);
      s.fuel_capacity_kg = 110;
      // Laps of fuel beyond the distance still to run: 12 / 1.6 - 3 = 4.5 at the start of three
      // laps. It stays there, as fuel is taken off once per completed lap.
      s.fuel_remaining_laps =
          static_cast<float>(car.fuel_kg / kFuelPerLapKg - (script_.laps - car.laps_done));
      s.max_rpm = 12000;
      s.actual_tyre_compound = kSoftActual;
      s.visual_tyre_compound = kSoftVisual;
      s.tyres_age_laps = static_cast<std::uint8_t>(car.laps_done);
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
    for (const Car& car : cars_) {
      // Laps with their fraction, so wear grows smoothly within a lap.
      const double run = car.laps_done + std::max(0.0, lap_distance(car)) / script_.lap_m;
      F1CarDamageData d;
      for (std::size_t w = 0; w < 4; ++w) {
        // The last two wheels wear 15 % faster: after 2.5 laps the wear is 3.75 and about 4.31,
        // and the damage below truncates to 3 and 4.
        d.tyres_wear_pct[w] = static_cast<float>(run * kWearPerLapPct * (w < 2 ? 1.0 : 1.15));
        d.tyres_damage_pct[w] = static_cast<std::uint8_t>(d.tyres_wear_pct[w]);
      }
      b.cars.push_back(d);
    }
    return b;
  }

  F1Body session() const {
    F1Session s;
    s.weather = 0;
    s.track_temperature_c = 34;
    s.air_temperature_c = 24;
    s.total_laps = script_.laps;
    s.track_length_m = static_cast<std::uint16_t>(std::lround(script_.lap_m));
    s.session_type = kRaceSession;
    s.track_id = script_.track_id;
    s.formula = 0;
    s.session_duration_s = 3600;
    // The field is unsigned, so the session must stay under an hour.
    s.session_time_left_s = static_cast<std::uint16_t>(3600 - std::lround(t_));
    s.pit_speed_limit_kmh = kPitLimitKmh;
    for (std::uint8_t z = 0; z < kF1ScriptZones; ++z) {
      bool yellow = false;
      for (const F1ScriptYellow& y : script_.yellows) {
        // Yellow from from_s up to but not including to_s; overlapping entries for one zone simply
        // combine.
        yellow = yellow || (y.zone == z && t_ >= y.from_s && t_ < y.to_s);
      }
      (void)s.marshal_zones.push_back(
          {static_cast<float>(z) / kF1ScriptZones, static_cast<std::int8_t>(yellow ? 3 : 1)});
    }
    for (std::uint8_t k = 0; k < 3; ++k) {
      F1ForecastRaw f;
      f.session_type = kRaceSession;
      f.time_offset_min = static_cast<std::uint8_t>(5 * k);
      f.track_temperature_c = 34;
      f.air_temperature_c = 24;
      f.rain_percentage = 0;
      (void)s.weather_forecast_samples.push_back(f);
    }
    s.sector2_lap_distance_start_m = sector2_m();
    s.sector3_lap_distance_start_m = sector3_m();
    return s;
  }

  F1Body participants() const {
    F1Participants b;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      const F1ScriptDriver& driver = script_.drivers[i];
      F1Participant p;
      p.ai_controlled = i != script_.player;
      // Cars other than the player get 100 plus their index, so car 4 is driver 104.
      p.driver_id = static_cast<std::uint16_t>(i == script_.player ? 255 : 100 + i);
      p.team_id = driver.team;
      p.race_number = driver.race_number;
      p.name = name_of(driver.name);
      p.your_telemetry = true;
      p.platform = 1;
      b.cars.push_back(p);
    }
    return b;
  }

  // `index` must be a valid car; send_tick() ensures this with its remainder.
  F1Body history(std::uint8_t index) const {
    const Car& car = cars_[index];
    F1SessionHistory h;
    h.car_idx = index;
    std::uint32_t best = 0;
    for (std::size_t l = 0; l < car.laps.size(); ++l) {
      (void)h.laps.push_back(car.laps[l]);
      // A deleted lap is never the best.
      if ((car.laps[l].valid_flags & 1) != 0 && (best == 0 || car.laps[l].lap_ms < best)) {
        // A strict comparison, so the earliest of equal laps keeps the number.
        best = car.laps[l].lap_ms;
        h.best_lap_time_lap_num = static_cast<std::uint8_t>(l + 1);
      }
    }
    if (!car.finished && t_ >= script_.lights_out_s) {
      (void)h.laps.push_back(F1LapHistoryEntry{});  // the lap under way
    }
    h.best_sector1_lap_num = h.best_lap_time_lap_num;
    h.best_sector2_lap_num = h.best_lap_time_lap_num;
    h.best_sector3_lap_num = h.best_lap_time_lap_num;
    (void)h.tyre_stints.push_back({kSoftActual, kSoftVisual, 255});
    // Counted after the entries are added, so the lap under way is included: two completed laps
    // give 3 while racing.
    h.num_laps = static_cast<std::uint8_t>(h.laps.size());
    h.num_tyre_stints = static_cast<std::uint8_t>(h.tyre_stints.size());
    return h;
  }

  F1Body tyre_sets() const {
    const Car& me = cars_[script_.player];
    F1TyreSets b;
    b.car_idx = script_.player;
    for (std::size_t k = 0; k < kTyreSetSlots; ++k) {
      F1TyreSetData& set = b.tyre_sets[k];
      set.actual_tyre_compound = kSoftActual;
      set.visual_tyre_compound = kSoftVisual;
      set.available = true;
      set.recommended_session = kRaceSession;
      set.life_span_laps = 12;
      set.usable_life_laps = 12;
    }
    b.tyre_sets[0].fitted = true;
    // Steps once per lap and drops the fraction: three laps at 1.5 % give 4.
    b.tyre_sets[0].wear_pct = static_cast<std::uint8_t>(me.laps_done * kWearPerLapPct);
    b.fitted_idx = 0;
    return b;
  }

  F1Body lap_positions() const {
    F1LapPositions b;
    std::size_t rows = 0;
    // As many rows as the car with the most completed laps has.
    for (const Car& c : cars_) rows = std::max(rows, c.lap_end_positions.size());
    for (std::size_t r = 0; r < rows; ++r) {
      F1LapPositionRow row;
      for (const Car& c : cars_) {
        // Rows are laps and columns are cars; 0 marks a car that has not completed that lap yet.
        row.push_back(r < c.lap_end_positions.size() ? c.lap_end_positions[r] : 0);
      }
      (void)b.rows.push_back(row);
    }
    return b;
  }

  F1Body final_classification() const {
    static constexpr std::array<std::uint8_t, 10> kPoints = {25, 18, 15, 12, 10, 8, 6, 4, 2, 1};
    F1FinalClassification b;
    for (const Car& car : cars_) {
      F1ClassificationData d;
      d.position = car.position;
      d.num_laps = static_cast<std::uint8_t>(car.laps_done);
      d.grid_position = car.grid;
      // Places count from 1 and the table from 0, so 1st reads entry 0; 11th and below get no
      // points.
      d.points = car.position <= kPoints.size() ? kPoints[car.position - 1] : 0;
      d.result_status = 3;
      // Stays 0 for a car whose laps were all deleted.
      std::uint32_t best = 0;
      for (const F1LapHistoryEntry& l : car.laps) {
        if ((l.valid_flags & 1) != 0 && (best == 0 || l.lap_ms < best)) best = l.lap_ms;
      }
      d.best_lap_time_ms = best;
      // Given beside the race time, not added to it.
      d.penalties_time_s = car.penalties_s;
      // Whole milliseconds, which the wire's double keeps exactly enough.
      d.total_race_time_s = std::round((car.finish_t - script_.lights_out_s) * 1000) / 1000;
      (void)d.tyre_stints.push_back(
          {kSoftActual, kSoftVisual, static_cast<std::uint8_t>(car.laps_done)});
      d.num_tyre_stints = static_cast<std::uint8_t>(d.tyre_stints.size());
      b.cars.push_back(d);
    }
    return b;
  }

  // Held by reference, so the script must outlive the Race.
  const F1RaceScript& script_;
  std::vector<Car> cars_;
  std::vector<F1TimedDatagram> out_;
  double t_ = 0;
  std::uint32_t frame_ = 0;
  // Reset by run() at each tick; send() uses it to space out the packets.
  std::uint32_t sent_in_tick_ = 0;
  std::optional<std::uint32_t> best_lap_ms_;
  bool chequered_ = false;
  bool classified_ = false;
  bool ended_ = false;
};

}  // namespace

std::vector<F1TimedDatagram> f1_race_script_datagrams(const F1RaceScript& script) {
  return Race(script).run();
}

}  // namespace wendivalo::f1::testing
