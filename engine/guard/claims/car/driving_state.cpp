/*
 * Sorts a snapshot into one of five driving states by a chain of tests in which the first match
 * decides, and gives each state its word.
 */
#include "engine/guard/claims/car/driving_state.h"

namespace wendivalo::engine {

std::string_view driving_state_word(DrivingState state) {
  switch (state) {
    case DrivingState::driving: return "driving";
    case DrivingState::stopped: return "stopped";
    case DrivingState::garage: return "garage";
    case DrivingState::over: return "over";
    case DrivingState::menus: return "menus";
  }
  return "menus";
}

DrivingState snapshot_driving_state(const snapshot::GameSnapshot& snapshot) {
  using snapshot::SessionPhase;
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  const SessionPhase phase = snapshot.session.phase;
  // This has to come first, as the tests below read through `me`.
  if (me == nullptr || phase == SessionPhase::unknown) return DrivingState::menus;
  if (me->status != snapshot::CarStatus::running) return DrivingState::over;
  const bool in_car = snapshot.session.in_realtime;
  // Tested before the garage, so that leaving the car after the flag reads as over; a driver still
  // on track stays driving or stopped.
  if (phase == SessionPhase::checkered && (me->in_garage || !in_car)) return DrivingState::over;
  if (me->in_garage || !snapshot.player || !in_car) return DrivingState::garage;
  // A speed that is not a number is not below 5: the comparison is false.
  if (phase == SessionPhase::paused || snapshot.player->speed_kmh < 5.0) return DrivingState::stopped;
  return DrivingState::driving;
}

}  // namespace wendivalo::engine
