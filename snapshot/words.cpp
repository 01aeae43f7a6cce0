/*
 * Converts the snapshot enums to their words and back through one constant table per enum. Both
 * functions of a pair hand the same table to internal::word_of and internal::from_word, so the two
 * directions share one spelling. A word's position is its enumerator's numeric value, so inserting
 * or moving an enumerator in words.h needs the same change in the table here. The static_asserts
 * stop the build when a count is off; a wrong order still compiles and is caught by
 * words_test.cpp.
 */
#include "snapshot/words.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "snapshot/internal/word_table.h"

namespace wendivalo::snapshot {
namespace {
// The array length comes from the initializer, so a dropped word changes std::size and trips the
// assert below. A fixed length would instead leave an empty entry at the end.
constexpr std::string_view kSessionKindWords[] = {"testday", "practice",   "qualifying", "warmup",
                                                  "race",    "time_trial", "unknown"};
// The index runs on across the rows: "full_course_yellow" opens the second row at index 6, the
// value of its enumerator.
constexpr std::string_view kSessionPhaseWords[] = {
    "before_start",       "reconnaissance", "grid_walk", "formation", "countdown", "green",
    "full_course_yellow", "stopped",        "checkered", "paused",    "unknown"};
// The leading empty string is a real entry, the word of YellowState::none. Without it "pending"
// would move to index 0 and the later words would each be off by one.
constexpr std::string_view kYellowStateWords[] = {
    "", "pending", "pits_closed", "lead_lap", "pits_open", "last_lap", "resume"};
constexpr std::string_view kSafetyCarWords[] = {"full", "virtual", "formation", "pace"};
// Here "none" comes last, at index 4, as CarControl declares it; the pit, flag and deploy tables
// start with it.
constexpr std::string_view kCarControlWords[] = {"player", "ai", "remote", "replay", "none"};
constexpr std::string_view kPitStateWords[] = {"none", "requested", "entering", "stopped",
                                               "exiting"};
constexpr std::string_view kCarStatusWords[] = {"running", "finished", "dnf", "dq"};
constexpr std::string_view kCarFlagWords[] = {"none", "blue", "yellow"};
// The indices are the explicit codes of GameEvent, 0 to 15 without a gap. A code that skipped a
// number would need a filler entry to keep the later words in place.
constexpr std::string_view kGameEventWords[] = {"enter",
                                                "exit",
                                                "startup",
                                                "shutdown",
                                                "load",
                                                "unload",
                                                "start_session",
                                                "end_session",
                                                "enter_realtime",
                                                "exit_realtime",
                                                "update_scoring",
                                                "update_telemetry",
                                                "init_application",
                                                "uninit_application",
                                                "set_environment",
                                                "ffb"};
constexpr std::string_view kDeployModeWords[] = {"none", "medium", "hotlap", "overtake", "boost"};
constexpr std::string_view kFuelUnitWords[] = {"kg"};
constexpr std::string_view kSpotterSideWords[] = {
    "clear", "car_left", "car_right", "cars_both_sides", "two_cars_left", "two_cars_right"};

// The tables list the words in enumerator order.
static_assert(std::size(kSessionKindWords) == static_cast<std::size_t>(SessionKind::unknown) + 1);
// unknown is 10, so 11 words are required. The count is measured against the enumerator named
// here, so a new last enumerator has to be named here as well.
static_assert(std::size(kSessionPhaseWords) == static_cast<std::size_t>(SessionPhase::unknown) + 1);
static_assert(std::size(kYellowStateWords) == static_cast<std::size_t>(YellowState::resume) + 1);
static_assert(std::size(kSafetyCarWords) == static_cast<std::size_t>(SafetyCar::pace) + 1);
static_assert(std::size(kCarControlWords) == static_cast<std::size_t>(CarControl::none) + 1);
static_assert(std::size(kPitStateWords) == static_cast<std::size_t>(PitState::exiting) + 1);
static_assert(std::size(kCarStatusWords) == static_cast<std::size_t>(CarStatus::dq) + 1);
static_assert(std::size(kCarFlagWords) == static_cast<std::size_t>(CarFlag::yellow) + 1);
static_assert(std::size(kGameEventWords) == static_cast<std::size_t>(GameEvent::ffb) + 1);
static_assert(std::size(kDeployModeWords) == static_cast<std::size_t>(DeployMode::boost) + 1);
// Enumerators start at 0, hence the + 1: kg alone is 0 and needs one word.
static_assert(std::size(kFuelUnitWords) == static_cast<std::size_t>(FuelUnit::kg) + 1);
static_assert(std::size(kSpotterSideWords) ==
              static_cast<std::size_t>(SpotterSide::two_cars_right) + 1);
}  // namespace

// The value picks the entry at its own index: SessionKind::race is 4 and gives "race". The other
// pairs below work the same way.
std::string_view session_kind_word(SessionKind kind) {
  return internal::word_of(kind, kSessionKindWords);
}
// The enum type is spelled out because neither the word nor the table carries it. Text outside the
// table gives an empty optional, not SessionKind::unknown, so the caller chooses any fallback.
std::optional<SessionKind> session_kind_from_word(std::string_view word) {
  return internal::from_word<SessionKind>(word, kSessionKindWords);
}

std::string_view session_phase_word(SessionPhase phase) {
  return internal::word_of(phase, kSessionPhaseWords);
}
std::optional<SessionPhase> session_phase_from_word(std::string_view word) {
  return internal::from_word<SessionPhase>(word, kSessionPhaseWords);
}

std::string_view yellow_state_word(YellowState state) {
  return internal::word_of(state, kYellowStateWords);
}
// Empty text is a match here and gives YellowState::none, so it cannot double as a sign of a
// missing value.
std::optional<YellowState> yellow_state_from_word(std::string_view word) {
  return internal::from_word<YellowState>(word, kYellowStateWords);
}

std::string_view safety_car_word(SafetyCar car) { return internal::word_of(car, kSafetyCarWords); }
std::optional<SafetyCar> safety_car_from_word(std::string_view word) {
  return internal::from_word<SafetyCar>(word, kSafetyCarWords);
}

std::string_view car_control_word(CarControl control) {
  return internal::word_of(control, kCarControlWords);
}
std::optional<CarControl> car_control_from_word(std::string_view word) {
  return internal::from_word<CarControl>(word, kCarControlWords);
}

std::string_view pit_state_word(PitState state) { return internal::word_of(state, kPitStateWords); }
// "stopped" is also a session phase; passing the pit table is what makes it read as
// PitState::stopped.
std::optional<PitState> pit_state_from_word(std::string_view word) {
  return internal::from_word<PitState>(word, kPitStateWords);
}

std::string_view car_status_word(CarStatus status) {
  return internal::word_of(status, kCarStatusWords);
}
std::optional<CarStatus> car_status_from_word(std::string_view word) {
  return internal::from_word<CarStatus>(word, kCarStatusWords);
}

std::string_view car_flag_word(CarFlag flag) { return internal::word_of(flag, kCarFlagWords); }
std::optional<CarFlag> car_flag_from_word(std::string_view word) {
  return internal::from_word<CarFlag>(word, kCarFlagWords);
}

std::string_view game_event_word(GameEvent event) {
  return internal::word_of(event, kGameEventWords);
}
std::optional<GameEvent> game_event_from_word(std::string_view word) {
  return internal::from_word<GameEvent>(word, kGameEventWords);
}

std::string_view deploy_mode_word(DeployMode mode) {
  return internal::word_of(mode, kDeployModeWords);
}
std::optional<DeployMode> deploy_mode_from_word(std::string_view word) {
  return internal::from_word<DeployMode>(word, kDeployModeWords);
}

std::string_view fuel_unit_word(FuelUnit unit) { return internal::word_of(unit, kFuelUnitWords); }
// Only "kg" is listed, so a word for litres reads back as absent.
std::optional<FuelUnit> fuel_unit_from_word(std::string_view word) {
  return internal::from_word<FuelUnit>(word, kFuelUnitWords);
}

std::string_view spotter_side_word(SpotterSide side) {
  return internal::word_of(side, kSpotterSideWords);
}
std::optional<SpotterSide> spotter_side_from_word(std::string_view word) {
  return internal::from_word<SpotterSide>(word, kSpotterSideWords);
}

}  // namespace wendivalo::snapshot
