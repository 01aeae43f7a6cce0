// The fixed vocabularies of a game snapshot. Each enum carries the exact words
// readers compare; `*_word` gives the word and `*_from_word` reads it back
// (absent for any other text, compared byte for byte).
//
//   session.phase == SessionPhase::countdown
//   session_phase_word(SessionPhase::full_course_yellow) == "full_course_yellow"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendivalo::snapshot {

enum class SessionKind : std::uint8_t {
  testday,
  practice,
  qualifying,
  warmup,
  race,
  time_trial,  // F1 25 only
  unknown,
};
std::string_view session_kind_word(SessionKind kind);
std::optional<SessionKind> session_kind_from_word(std::string_view word);

enum class SessionPhase : std::uint8_t {
  before_start,
  reconnaissance,
  grid_walk,
  formation,
  countdown,
  green,
  full_course_yellow,  // also a safety car
  stopped,             // red flag
  checkered,
  paused,
  unknown,
};
std::string_view session_phase_word(SessionPhase phase);
std::optional<SessionPhase> session_phase_from_word(std::string_view word);

// The full-course yellow procedure; `none` is the empty word.
enum class YellowState : std::uint8_t {
  none,
  pending,
  pits_closed,
  lead_lap,
  pits_open,
  last_lap,
  resume,
};
std::string_view yellow_state_word(YellowState state);
std::optional<YellowState> yellow_state_from_word(std::string_view word);

// `virtual_` is the word "virtual", a C++ keyword.
enum class SafetyCar : std::uint8_t {
  full,
  virtual_,
  formation,
  pace,  // iRacing, during a full-course yellow
};
std::string_view safety_car_word(SafetyCar car);
std::optional<SafetyCar> safety_car_from_word(std::string_view word);

// Who drives a car; `none` stands for any value a game gives that is not listed.
enum class CarControl : std::uint8_t {
  player,
  ai,
  remote,
  replay,
  none,
};
std::string_view car_control_word(CarControl control);
std::optional<CarControl> car_control_from_word(std::string_view word);

enum class PitState : std::uint8_t {
  none,
  requested,
  entering,
  stopped,
  exiting,
};
std::string_view pit_state_word(PitState state);
std::optional<PitState> pit_state_from_word(std::string_view word);

enum class CarStatus : std::uint8_t {
  running,
  finished,
  dnf,
  dq,
};
std::string_view car_status_word(CarStatus status);
std::optional<CarStatus> car_status_from_word(std::string_view word);

// Only F1 25 shows yellow to a single car.
enum class CarFlag : std::uint8_t {
  none,
  blue,
  yellow,
};
std::string_view car_flag_word(CarFlag flag);
std::optional<CarFlag> car_flag_from_word(std::string_view word);

// Le Mans Ultimate's event codes; the value is the game's code.
enum class GameEvent : std::uint8_t {
  enter = 0,
  exit = 1,
  startup = 2,
  shutdown = 3,
  load = 4,
  unload = 5,
  start_session = 6,
  end_session = 7,
  enter_realtime = 8,
  exit_realtime = 9,
  update_scoring = 10,
  update_telemetry = 11,
  init_application = 12,
  uninit_application = 13,
  set_environment = 14,
  ffb = 15,
};
std::string_view game_event_word(GameEvent event);
std::optional<GameEvent> game_event_from_word(std::string_view word);

// F1 25's hybrid deployment; "boost" comes only in format-2026 packets.
enum class DeployMode : std::uint8_t {
  none,
  medium,
  hotlap,
  overtake,
  boost,
};
std::string_view deploy_mode_word(DeployMode mode);
std::optional<DeployMode> deploy_mode_from_word(std::string_view word);

// The one non-litre fuel unit; a player block without it counts litres.
enum class FuelUnit : std::uint8_t {
  kg,
};
std::string_view fuel_unit_word(FuelUnit unit);
std::optional<FuelUnit> fuel_unit_from_word(std::string_view word);

// iRacing's spotter reading of cars alongside the player.
enum class SpotterSide : std::uint8_t {
  clear,
  car_left,
  car_right,
  cars_both_sides,
  two_cars_left,
  two_cars_right,
};
std::string_view spotter_side_word(SpotterSide side);
std::optional<SpotterSide> spotter_side_from_word(std::string_view word);

}  // namespace wendivalo::snapshot
