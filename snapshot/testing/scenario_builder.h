// Test-only source of scripted snapshot streams: a track, a field of cars
// with their lap times and classes, pit visits, phases, flashbacks, restarts
// and new sessions, on two clocks the test moves by hand: the caller's clock
// (`now`, Unix-like seconds that only go forward) and the game's session
// clock (which a flashback or a restart sends back).
//
//   ScenarioBuilder race(Sim::f1);
//   race.session(SessionKind::race, 1).phase(SessionPhase::green);
//   race.add_player("Me", {90.5});
//   race.add_car("Kim", {91.0, 92.0}, "LMP2");
//   race.pit(1, 3, 25.0);  // Kim stops for 25 s after lap 3
//   for (const ScenarioFrame& f : race.run(300, 0.1)) use(f.t, f.snapshot);
//   race.flashback(8);     // F1 25 also shows the flashback marker
//
// Cars run round a circle of the track's length, at constant speed unless
// slow stretches are set (corners: the straights are faster to keep the lap
// times), and move only in the green, full-course-yellow, formation and
// checkered phases; on the checkered flag each car finishes at its next line
// crossing. A pit stop sits on the line, so the lap after the stop is longer
// by the stop.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/game_snapshot.h"

namespace wendivalo::snapshot::testing {

// A stretch of the lap, [from_m, to_m), driven at `pace` (0..1] of the
// speed on the rest of the lap.
struct SlowStretch {
  double from_m = 0;
  double to_m = 0;
  double pace = 1;
};

struct ScenarioFrame {
  double t = 0;  // the caller's clock
  GameSnapshot snapshot;
};

class ScenarioBuilder {
 public:
  explicit ScenarioBuilder(Sim sim, double start_unix = 1'700'000'000.0);

  // Set-up; each may also be called between steps.
  ScenarioBuilder& track(std::string name, double length_m);
  // Stretches in lap order, inside the lap and not overlapping; lap times
  // stay as given. Set before the field moves off.
  ScenarioBuilder& slow_stretches(std::vector<SlowStretch> stretches);
  // A local yellow in sector 1..3 (session.sector_flags), or its end.
  ScenarioBuilder& sector_yellow(int sector, bool on);
  // Begins a session: clock 0, cars back on the line, phase "before_start",
  // a fresh session id where the game has one. The builder starts in
  // practice 1 at Monza, phase "green".
  ScenarioBuilder& session(SessionKind kind, std::int32_t number);
  ScenarioBuilder& phase(SessionPhase phase);
  ScenarioBuilder& in_car(bool in_car);  // session.in_realtime
  ScenarioBuilder& player_present(
      bool there);  // false: no player part and no car marked as the player's
  // The player's lap number while on the first lap; 1 unless a test needs the
  // out lap counted as lap 0.
  ScenarioBuilder& first_lap_number(std::int32_t lap);
  // The player's tank: fuel now and use per lap; a pit stop fills it again.
  ScenarioBuilder& fuel(double litres, double per_lap);
  // Each returns the car's index, which is also its car_id. Lap k (from 0)
  // takes lap_times_s[k % size]; pit time comes on top. The vehicle is
  // "<driver> #<index + 1>"; the player's car model is the class.
  int add_car(std::string driver, std::vector<double> lap_times_s, std::string class_ = "GT3");
  int add_player(std::string driver, std::vector<double> lap_times_s, std::string class_ = "GT3");

  // Scripted moments.
  ScenarioBuilder& pit(int car, std::int32_t after_lap, double stop_s);
  // The session clock goes back by back_s (not below 0, nor further than
  // flashback_reach) and every car is where it was then; F1 25 also raises
  // the flashback marker. The caller's clock keeps going.
  ScenarioBuilder& flashback(double back_s);
  // The same session from the start: clock 0, cars on the line, phase
  // "before_start"; F1 25 gives it a new session id, as the game does.
  ScenarioBuilder& restart();
  // Carried by the next snapshot only.
  ScenarioBuilder& game_event(GameEvent event);
  // How far back a flashback can reach (10 minutes unless set, never more):
  // the builder keeps the field's state at every tenth of a second that far
  // back, about 45 MB for 100 cars. A long benchmark without flashbacks sets
  // 0 so that its own memory is not counted as the program's.
  ScenarioBuilder& flashback_reach(double seconds);

  // Moves both clocks by dt_s (the session clock stands still while
  // "paused") and gives the snapshot of that moment.
  ScenarioFrame step(double dt_s);
  // round(seconds / dt_s) steps.
  std::vector<ScenarioFrame> run(double seconds, double dt_s);
  ScenarioFrame frame() const;  // the moment now, without moving
  GameSnapshot snapshot() const;

  double now() const { return now_; }
  double session_clock() const { return clock_s_; }
  std::int16_t laps(int car) const;  // completed laps

 private:
  struct CarSpec {
    std::string driver;
    std::string class_;
    std::vector<double> lap_times_s;
    std::string vehicle;
    bool is_player = false;
  };
  struct CarState {
    double distance_m = 0;
    double lap_started_at = 0;  // session clock
    std::optional<double> last_lap_s;
    std::optional<double> best_lap_s;
    double stop_left_s = 0;  // > 0 while stopped in the box
    double fuel = 0;
    std::int16_t laps = 0;
    std::int16_t pit_stops = 0;
    bool finished = false;
  };
  struct PitVisit {
    int car = 0;
    std::int32_t after_lap = 0;
    double stop_s = 0;
  };
  struct Saved {
    double clock_s = 0;
    std::vector<CarState> cars;
  };

  struct Pace {
    double pace = 1;
    double until_m = 0;  // where this pace ends: the next stretch's edge or the line
  };

  int add(CarSpec spec);
  Pace pace_at(double distance_m) const;
  double speed(int car) const;  // m/s where the car is now
  bool moving() const;
  double lap_time(int car) const;
  void move_cars(double dt_s);
  void move_car(int index, double dt_s);
  void cross_line(int index, double at_clock_s);
  void remember();
  void reset_field();
  int player_index() const;

  Sim sim_;
  std::string track_ = "Monza";
  double length_m_ = 5793;
  std::vector<SlowStretch> stretches_;
  double stretched_m_ = 5793;  // the lap's length in full-pace metres
  std::array<std::int8_t, 3> sector_flags_{};
  SessionKind kind_ = SessionKind::practice;
  std::int32_t number_ = 1;
  SessionPhase phase_ = SessionPhase::green;
  bool in_car_ = true;
  bool player_present_ = true;
  std::int32_t first_lap_ = 1;
  double fuel_start_ = 60;
  double fuel_per_lap_ = 2.5;
  std::uint64_t session_id_ = 0;
  std::uint64_t next_id_ = 0x5e551000;
  std::optional<Flashback> flashback_;
  std::vector<GameEvent> pending_events_;
  std::vector<CarSpec> specs_;
  std::vector<CarState> cars_;
  std::vector<PitVisit> pits_;
  std::deque<Saved> history_;
  double history_s_ = 600;
  double now_ = 0;
  double clock_s_ = 0;
};

}  // namespace wendivalo::snapshot::testing
