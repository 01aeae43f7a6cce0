// A number binds only to a fact of its own meaning and car: a value that a
// fact of another meaning holds, or a unit that several meanings share, binds
// nothing, and the number is left for line rule 6 to reject.
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

// Tyres at 93 C with the water at 88 C, fuel for 9 laps with 11 done and 9
// left, tread 78 % with the brakes at 100 %, the driver's best 1:47.9 with
// the car ahead's best 1:47.7, the ABS range up to 11, the gap ahead 1.4.
Facts moment_of_the_race() {
  return {{"front_tyre_c", "93"}, {"hottest_tyre_c", "93"},     {"water_c", "88"},
          {"fuel_laps", "9"},     {"laps_done", "11"},          {"laps_left", "9"},
          {"tread_pct", "78"},    {"brakes_pct", "100"},        {"best_lap", "1:47.9"},
          {"last_lap", "1:48.4"}, {"best_lap_ahead", "1:47.7"}, {"abs_max", "11"},
          {"gap_ahead", "1.4"},   {"driver_ahead", "Sven Dahl"}};
}

struct Bound {
  std::string_view line;
  std::string_view grounded;
  bool portuguese = false;
};

void expect_bound(std::span<const Bound> rows, const Facts& facts) {
  for (const Bound& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ground_line_numbers(row.line, facts, phrase_book_for(row.portuguese)), row.grounded);
  }
}

TEST(binding_by_meaning, a_value_of_another_meaning_binds_nothing) {
  const Bound rows[] = {
      // Degrees are the tyres', the brakes', the water's: the words choose.
      {"Front tyres are 88 degrees.", "Front tyres are 88 degrees."},
      {"Pneus dianteiros a 88 graus.", "Pneus dianteiros a 88 graus.", true},
      // Per cent is the tread's and the brakes'.
      {"Tread at 100%.", "Tread at 100%."},
      // Laps are the fuel's, the laps done, the laps left.
      {"Fuel for 11 laps.", "Fuel for 11 laps."},
      {"Combustível pra 11 voltas.", "Combustível pra 11 voltas.", true},
      // A count with a left word is the laps left, whatever follows it.
      {"11 to go, keep it clean.", "11 to go, keep it clean."},
      {"Faltam 11, poupa o pneu.", "Faltam 11, poupa o pneu.", true},
      {"Restam 11, segue firme.", "Restam 11, segue firme.", true},
      // A done word is the laps done only.
      {"9 laps done.", "9 laps done."},
      {"Já foram 9 voltas.", "Já foram 9 voltas.", true},
  };
  expect_bound(rows, moment_of_the_race());
}

TEST(binding_by_meaning, the_true_value_binds_its_own_fact) {
  const Bound rows[] = {
      {"Front tyres are 93 degrees.", "Front tyres are {front_tyre_c} degrees."},
      {"Pneus dianteiros a 93 graus.", "Pneus dianteiros a {front_tyre_c} graus.", true},
      {"Water at 88 degrees.", "Water at {water_c} degrees."},
      {"Tread at 78%.", "Tread at {tread_pct}%."},
      {"Brakes at 100%.", "Brakes at {brakes_pct}%."},
      {"Fuel for 9 laps.", "Fuel for {fuel_laps} laps."},
      {"Combustível pra 9 voltas.", "Combustível pra {fuel_laps} voltas.", true},
      {"9 to go, keep it clean.", "{laps_left} to go, keep it clean."},
      {"Faltam 9, poupa o pneu.", "Faltam {laps_left}, poupa o pneu.", true},
      {"11 laps done.", "{laps_done} laps done."},
      {"Já foram 11 voltas.", "Já foram {laps_done} voltas.", true},
      {"Completou 11 voltas.", "Completou {laps_done} voltas.", true},
      {"ABS range up to 11.", "ABS range up to {abs_max}."},
      {"1.4 to Dahl ahead.", "{gap_ahead} to Dahl ahead."},
      {"O Dahl tá a 1,4.", "O Dahl tá a {gap_ahead}.", true},
  };
  expect_bound(rows, moment_of_the_race());
}

TEST(binding_by_meaning, a_lap_time_is_the_drivers_unless_a_rival_is_named) {
  const Bound rows[] = {
      // No rival named: the driver's, with or without "your".
      {"That lap was a 1:47.7.", "That lap was a 1:47.7."},
      {"Your last lap was 1:48.4, best is 1:47.7.",
       "Your last lap was {last_lap}, best is 1:47.7."},
      {"Your best is 1:47.9.", "Your best is {best_lap}."},
      {"Best lap 1:47.9.", "Best lap {best_lap}."},
      // A last lap is no best lap.
      {"Your last lap was 1:47.9.", "Your last lap was 1:47.9."},
      // The car ahead's, named by name, by placeholder or by "he".
      {"Dahl's best is 1:47.7.", "Dahl's best is {best_lap_ahead}."},
      {"DAHL did a 1:47.7.", "DAHL did a {best_lap_ahead}."},
      {"{driver_ahead} did a 1:47.7.", "{driver_ahead} did a {best_lap_ahead}."},
      {"Dahl is 1.4 ahead. His best is 1:47.7.",
       "Dahl is {gap_ahead} ahead. His best is {best_lap_ahead}."},
      {"Dahl did 1:47.9.", "Dahl did 1:47.9."},
  };
  expect_bound(rows, moment_of_the_race());
}

TEST(binding_by_meaning, the_car_the_clause_is_about_owns_the_gap) {
  Facts facts = moment_of_the_race();
  facts["gap_behind"] = "0.9";
  facts["driver_behind"] = "Caio Teixeira";
  facts["leader_gap"] = "6.2";
  facts["leader_driver"] = "Ana Lind";
  const Bound rows[] = {
      {"Teixeira is 0.9 behind.", "Teixeira is {gap_behind} behind."},
      // Teixeira's gap is not 1.4, whatever the car ahead's is.
      {"Teixeira is 1.4 back.", "Teixeira is 1.4 back."},
      {"The leader is 6.2 up the road.", "The leader is {leader_gap} up the road."},
      // The leader's side word does not make the leader the car ahead.
      {"The leader is 1.4 ahead.", "The leader is 1.4 ahead."},
      {"Lind is 6.2 ahead, Dahl 1.4.", "Lind is {leader_gap} ahead, Dahl {gap_ahead}."},
      // A whole number of seconds against a gap of one decimal.
      {"Dahl is 6 seconds ahead.", "Dahl is 6 seconds ahead."},
  };
  expect_bound(rows, facts);
  facts["gap_ahead"] = "2.0";
  EXPECT_EQ(ground_line_numbers("Dahl is 2 seconds ahead.", facts, kPhraseBookEnglish),
            "Dahl is {gap_ahead} seconds ahead.");
}

// Readings found wrong by the generated lines: a shared word, a side word or
// a unit that let a number take a fact of another meaning or car.
TEST(binding_by_meaning, a_clause_that_leaves_the_meaning_in_doubt_binds_nothing) {
  Facts facts = moment_of_the_race();
  facts["rear_tyre_c"] = "102";
  facts["front_brake_c"] = "610";
  facts["rear_brake_c"] = "530";
  facts["time_left_min"] = "40";
  facts["laps_left"] = "25";
  const Bound rows[] = {
      // The rears of a brakes sentence are the brakes'.
      {"Brakes 610 degrees front, 102 degrees rear.",
       "Brakes {front_brake_c} degrees front, 102 degrees rear."},
      {"Brakes 610 degrees front, 530 degrees rear.",
       "Brakes {front_brake_c} degrees front, {rear_brake_c} degrees rear."},
      {"Freios com 610 graus na frente e 530 graus atrás.",
       "Freios com {front_brake_c} graus na frente e {rear_brake_c} graus atrás.", true},
      // Tread is no temperature; the tread's per cent leaves the tyres' heat.
      {"Tyres are at 93 degrees tread.", "Tyres are at 93 degrees tread."},
      {"Tread 78%, fronts at 93 degrees.", "Tread {tread_pct}%, fronts at {front_tyre_c} degrees."},
      {"Sobra 102 graus de pneu.", "Sobra 102 graus de pneu.", true},
      // Minutes of fuel are no time left, laps of fuel no laps left.
      {"Fuel for 40 minutes.", "Fuel for 40 minutes."},
      {"25 laps of fuel left.", "25 laps of fuel left."},
      {"Faltam 25 voltas, combustível pra 9.",
       "Faltam {laps_left} voltas, combustível pra {fuel_laps}.", true},
      // "da frente" of a tyre is its axle, not the car ahead.
      {"Pneus da frente com 93 graus.", "Pneus da frente com {front_tyre_c} graus.", true},
      // A number said to a car is the gap to it.
      {"1.4 to Dahl now.", "{gap_ahead} to Dahl now."},
      {"1.4 to the next car.", "{gap_ahead} to the next car."},
      {"1,4 pro próximo.", "{gap_ahead} pro próximo.", true},
  };
  expect_bound(rows, facts);
}

TEST(binding_by_meaning, kept_as_it_was) {
  const Facts facts{
      {"tc", "4"},        {"abs", "11"},     {"front_tyre_c", "86.0"}, {"hottest_tyre_c", "88.5"},
      {"sector_no", "2"}, {"wear_pct", "2"}, {"front_brake_c", "630"}};
  const Bound rows[] = {
      // A setting name decides alone.
      {"TC 4, ABS 11.", "TC {tc}, ABS {abs}."},
      // Within a row's tolerance the fact's value is said.
      {"Fronts at 87°.", "Fronts at {front_tyre_c}°."},
      {"Brakes about 600 now.", "Brakes about {front_brake_c} now."},
      // A label binds only the sector numbers.
      {"Sector 2 is slow.", "Sector {sector_no} is slow."},
      // Glued numbers stay.
      {"P2 and car2x.", "P2 and car2x."},
  };
  expect_bound(rows, facts);
}

}  // namespace
}  // namespace wendivalo::engine
