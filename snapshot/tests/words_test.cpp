/*
 * Pins the text of the snapshot vocabularies in both directions. expect_words takes rows of
 * enumerator and word plus the two conversion functions, and checks each row to the word and back.
 * The words are written out again here instead of being read from the tables, so two swapped words
 * in words.cpp, which still compile, fail here. Game events are walked by number instead, and the
 * last test feeds near misses that must read back as absent.
 */
#include "snapshot/words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "snapshot/f1_records.h"
#include "snapshot/sim.h"

namespace wendivalo::snapshot {
namespace {

// The braced rows at a call give the compiler nothing to deduce E from, so callers write
// expect_words<Sim> and the like. The array behind the list lives until the call ends, which is
// enough because expect_words keeps no reference to it.
template <class E>
using Rows = std::initializer_list<std::pair<E, std::string_view>>;

// Every enumerator gives its word, and the word reads back to it.
template <class E, class ToWord, class FromWord>
void expect_words(Rows<E> rows, ToWord to_word, FromWord from_word) {
  for (const auto& [value, word] : rows) {
    // The quotes make an empty word, such as that of YellowState::none, show up in a failure
    // message as a pair of quotes instead of nothing.
    SCOPED_TRACE(::testing::Message() << "\"" << word << "\"");
    EXPECT_EQ(to_word(value), word);
    // Comparing whole optionals turns an absent result into an ordinary mismatch; nothing is
    // dereferenced, and the loop goes on to the next row.
    EXPECT_EQ(from_word(word), std::optional<E>{value});
  }
}

TEST(words, are_the_exact_interface_words) {
  expect_words<Sim>({{Sim::lmu, "lmu"}, {Sim::f1, "f1"}, {Sim::iracing, "iracing"}}, sim_word,
                    sim_from_word);
  expect_words<SessionKind>({{SessionKind::testday, "testday"},
                             {SessionKind::practice, "practice"},
                             {SessionKind::qualifying, "qualifying"},
                             {SessionKind::warmup, "warmup"},
                             {SessionKind::race, "race"},
                             {SessionKind::time_trial, "time_trial"},
                             {SessionKind::unknown, "unknown"}},
                            session_kind_word, session_kind_from_word);
  expect_words<SessionPhase>({{SessionPhase::before_start, "before_start"},
                              {SessionPhase::reconnaissance, "reconnaissance"},
                              {SessionPhase::grid_walk, "grid_walk"},
                              {SessionPhase::formation, "formation"},
                              {SessionPhase::countdown, "countdown"},
                              {SessionPhase::green, "green"},
                              {SessionPhase::full_course_yellow, "full_course_yellow"},
                              {SessionPhase::stopped, "stopped"},
                              {SessionPhase::checkered, "checkered"},
                              {SessionPhase::paused, "paused"},
                              {SessionPhase::unknown, "unknown"}},
                             session_phase_word, session_phase_from_word);
  // The none row requires empty text to come back as an optional that holds YellowState::none, not
  // as an absent value.
  expect_words<YellowState>({{YellowState::none, ""},
                             {YellowState::pending, "pending"},
                             {YellowState::pits_closed, "pits_closed"},
                             {YellowState::lead_lap, "lead_lap"},
                             {YellowState::pits_open, "pits_open"},
                             {YellowState::last_lap, "last_lap"},
                             {YellowState::resume, "resume"}},
                            yellow_state_word, yellow_state_from_word);
  expect_words<SafetyCar>({{SafetyCar::full, "full"},
                           {SafetyCar::virtual_, "virtual"},
                           {SafetyCar::formation, "formation"},
                           {SafetyCar::pace, "pace"}},
                          safety_car_word, safety_car_from_word);
  expect_words<CarControl>({{CarControl::player, "player"},
                            {CarControl::ai, "ai"},
                            {CarControl::remote, "remote"},
                            {CarControl::replay, "replay"},
                            {CarControl::none, "none"}},
                           car_control_word, car_control_from_word);
  expect_words<PitState>({{PitState::none, "none"},
                          {PitState::requested, "requested"},
                          {PitState::entering, "entering"},
                          {PitState::stopped, "stopped"},
                          {PitState::exiting, "exiting"}},
                         pit_state_word, pit_state_from_word);
  expect_words<CarStatus>({{CarStatus::running, "running"},
                           {CarStatus::finished, "finished"},
                           {CarStatus::dnf, "dnf"},
                           {CarStatus::dq, "dq"}},
                          car_status_word, car_status_from_word);
  expect_words<CarFlag>(
      {{CarFlag::none, "none"}, {CarFlag::blue, "blue"}, {CarFlag::yellow, "yellow"}},
      car_flag_word, car_flag_from_word);
  expect_words<DeployMode>({{DeployMode::none, "none"},
                            {DeployMode::medium, "medium"},
                            {DeployMode::hotlap, "hotlap"},
                            {DeployMode::overtake, "overtake"},
                            {DeployMode::boost, "boost"}},
                           deploy_mode_word, deploy_mode_from_word);
  expect_words<FuelUnit>({{FuelUnit::kg, "kg"}}, fuel_unit_word, fuel_unit_from_word);
  expect_words<SpotterSide>({{SpotterSide::clear, "clear"},
                             {SpotterSide::car_left, "car_left"},
                             {SpotterSide::car_right, "car_right"},
                             {SpotterSide::cars_both_sides, "cars_both_sides"},
                             {SpotterSide::two_cars_left, "two_cars_left"},
                             {SpotterSide::two_cars_right, "two_cars_right"}},
                            spotter_side_word, spotter_side_from_word);
  expect_words<F1Weather>({{F1Weather::clear, "clear"},
                           {F1Weather::light_cloud, "light_cloud"},
                           {F1Weather::overcast, "overcast"},
                           {F1Weather::light_rain, "light_rain"},
                           {F1Weather::heavy_rain, "heavy_rain"},
                           {F1Weather::storm, "storm"},
                           {F1Weather::unknown, "unknown"}},
                          f1_weather_word, f1_weather_from_word);
  // As with the yellow state, empty text has to read back as a value here: F1FuelMix::none.
  expect_words<F1FuelMix>({{F1FuelMix::none, ""},
                           {F1FuelMix::lean, "lean"},
                           {F1FuelMix::standard, "standard"},
                           {F1FuelMix::rich, "rich"},
                           {F1FuelMix::max, "max"}},
                          f1_fuel_mix_word, f1_fuel_mix_from_word);
}

TEST(words, game_events_carry_the_game_codes) {
  // The position in this array is the numeric code, so a new event goes at the index equal to its
  // code, and the loop bound of 16 has to grow with the list.
  const std::string_view by_code[] = {"enter",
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
  for (std::uint8_t code = 0; code < 16; ++code) {
    // A std::uint8_t would be streamed as a character, and codes below 16 are control characters;
    // int shows the number.
    SCOPED_TRACE(int{code});
    // Casting from the number ties the enumerator values to the codes: 10 must give
    // "update_scoring" and read back as the enumerator whose value is 10. Rows written with
    // enumerator names would still pass if two values were swapped together with their table
    // entries.
    const auto event = static_cast<GameEvent>(code);
    EXPECT_EQ(game_event_word(event), by_code[code]);
    EXPECT_EQ(game_event_from_word(by_code[code]), std::optional<GameEvent>{event});
  }
}

TEST(words, read_back_only_the_exact_word) {
  // Neither letter case nor a trailing space is forgiven; the text has to be exactly "green".
  EXPECT_EQ(session_phase_from_word("Green"), std::nullopt);
  EXPECT_EQ(session_phase_from_word("green "), std::nullopt);
  // Empty text gives no value rather than SessionPhase::unknown, which has the word "unknown" of
  // its own.
  EXPECT_EQ(session_phase_from_word(""), std::nullopt);  // only the yellow state has an empty word
  // An unlisted word does not fall back to CarControl::none; the caller sees that nothing matched.
  EXPECT_EQ(car_control_from_word("human"), std::nullopt);
  EXPECT_EQ(sim_from_word("F1"), std::nullopt);
  // The enumerator's C++ spelling is not its word: "virtual" is what reads back as
  // SafetyCar::virtual_.
  EXPECT_EQ(safety_car_from_word("virtual_"), std::nullopt);
  // The name none is not a word here, although "none" is valid for other enums such as PitState.
  EXPECT_EQ(yellow_state_from_word("none"), std::nullopt);
  // A shared prefix is not enough: "update" begins both "update_scoring" and "update_telemetry"
  // and matches neither.
  EXPECT_EQ(game_event_from_word("update"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::snapshot
