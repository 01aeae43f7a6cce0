/*
 * Checks every yellow, slow-car, stopped-car, sector-green, give-back and blue-flag sentence
 * listed here against its full English and Portuguese text. Each case is a row holding a builder
 * call with the language left open; check_yellow_row installs the row's corner switch and then has
 * expect_words call the builder once per language. The first test covers ordinary calls, the
 * second covers distances, sectors, names and enum values at or beyond their normal range.
 */
#include "engine/words/yellow_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

// A WordsRow plus the switch state it needs. The texts are views, so they must outlive the row;
// the string literals used below do.
struct YellowRow {
  const char* what;
  bool corner_known;  // s1.incident_corner_known
  std::function<std::string(bool pt)> say;
  std::string_view en, pt;
};

// The switch must be installed before expect_words runs, because the builder is called in there
// and not when the row is made. The local object has to stay named and alive until both languages
// are checked.
void check_yellow_row(const YellowRow& row) {
  InstalledSwitches switches{{"s1.incident_corner_known", row.corner_known}};
  expect_words({row.what, row.say, row.en, row.pt});
}

// Builds a spot in one expression, so that rows can pass one inline. The arguments follow the
// field order of IncidentSpot, and the two strings are taken by value and moved in.
IncidentSpot spot(std::string corner, std::string turn, bool named, SpotPlacement placement,
                  SpotSide side, bool stopped) {
  return {std::move(corner), std::move(turn), named, placement, side, stopped};
}

// With no placement and no side, sentences fall back to the sector or to the distance alone.
const IncidentSpot kNowhere = spot("", "", false, SpotPlacement::none, SpotSide::none, false);
// Named, so its turn label "3" is not said: the location reads "before Hairpin".
const IncidentSpot kHairpin =
    spot("Hairpin", "3", true, SpotPlacement::before, SpotSide::left, true);
// The same shape on the right side, used around the distance at which a stopped-car call begins to
// name the corner.
const IncidentSpot kBridge =
    spot("Bridge", "9", true, SpotPlacement::before, SpotSide::right, true);

// Distances are said in steps of 50 m: 1230 / 50 = 24.6 gives 25 steps, so 1250. For a stopped
// car, 480 and 520 are both said as 500 without the corner, while 540 becomes 550 and names it. A
// new row must state the corner switch, since an unnamed corner reads differently with it on or
// off.
TEST(yellow_words, say_every_sentence_in_both_languages) {
  const YellowRow rows[] = {
      {"yellow in our sector", true, [](bool pt) { return words_local_yellow(pt, 2, true); },
       "Yellow flag, sector 2. Careful.", "Amarela no setor 2! Cuidado."},
      {"yellow ahead", true, [](bool pt) { return words_local_yellow(pt, 3, false); },
       "Yellow flag ahead, sector 3. Careful.", "Amarela à frente, setor 3! Cuidado."},

      {"slow car ahead, far", true,
       [](bool pt) { return words_yellow_slow_car(pt, 3, false, 1230); },
       "Yellow ahead, sector 3. Slow car 1,250 meters up the road. Careful.",
       "Amarela à frente, setor 3. Carro lento a 1250 metros. Cuidado."},
      {"slow car in our sector", true,
       [](bool pt) { return words_yellow_slow_car(pt, 1, true, 310); },
       "Yellow, sector 1. Slow car 300 meters ahead. Careful.",
       "Amarela no setor 1. Carro lento a 300 metros. Cuidado."},

      {"stopped car before a named corner", true,
       [](bool pt) { return words_yellow_slow_car_at(pt, 2, true, 310, kHairpin); },
       "Yellow, before Hairpin. Car stopped on the left, 300 meters ahead. Careful.",
       "Amarela, antes de Hairpin. Carro parado à esquerda, 300 metros à frente. Cuidado."},
      {"nowhere known, ahead", true,
       [](bool pt) { return words_yellow_slow_car_at(pt, 1, false, 40, kNowhere); },
       "Yellow ahead, sector 1. Slow car, 50 meters up the road. Careful.",
       "Amarela à frente, setor 1. Carro lento, a 50 metros. Cuidado."},
      {"nowhere known, our sector, right side", true,
       [](bool pt) {
         // The side does not depend on the location: with no corner known, the sector is said and
         // "on the right" is still added.
         return words_yellow_slow_car_at(
             pt, 2, true, 100, spot("", "", false, SpotPlacement::none, SpotSide::right, false));
       },
       "Yellow, sector 2. Slow car on the right, 100 meters ahead. Careful.",
       "Amarela no setor 2. Carro lento à direita, 100 metros à frente. Cuidado."},
      {"stopped at a turn, ahead", true,
       [](bool pt) {
         // An unnamed corner is said by its turn label, so "Pouhon" must not appear while the
         // switch is on. The location takes the place of the sector number.
         return words_yellow_slow_car_at(
             pt, 2, false, 1234,
             spot("Pouhon", "5", false, SpotPlacement::at, SpotSide::none, true));
       },
       "Yellow ahead, turn 5. Car stopped, 1,250 meters up the road. Careful.",
       "Amarela à frente, curva 5. Carro parado, a 1250 metros. Cuidado."},
      {"unnamed corner without a turn label", true,
       [](bool pt) {
         // Neither a proper name nor a turn label is left to say, so the sentence goes back to the
         // sector. The 20 m are raised to the 50 m minimum.
         return words_yellow_slow_car_at(
             pt, 2, true, 20, spot("Pouhon", "", false, SpotPlacement::at, SpotSide::none, false));
       },
       "Yellow, sector 2. Slow car, 50 meters ahead. Careful.",
       "Amarela no setor 2. Carro lento, 50 metros à frente. Cuidado."},
      {"unnamed corner, corner switch off", false,
       [](bool pt) {
         // The same spot as in the row before; only the switch differs, and now the unnamed
         // corner's name is said instead of the sector.
         return words_yellow_slow_car_at(
             pt, 2, true, 20, spot("Pouhon", "", false, SpotPlacement::at, SpotSide::none, false));
       },
       "Yellow, Pouhon. Slow car, 50 meters ahead. Careful.",
       "Amarela, Pouhon. Carro lento, 50 metros à frente. Cuidado."},

      {"slow car warning", true, [](bool pt) { return words_slow_car_ahead(pt, 1480); },
       "Slow car ahead, 1500 meters!", "Carro lento à frente, 1500 metros!"},

      {"stopped car at 480 m", true,
       [](bool pt) { return words_stopped_car_ahead(pt, 480, kBridge); },
       "Car stopped ahead, on the right, 500 meters.",
       "Carro parado à frente, à direita, 500 metros."},
      {"stopped car at 520 m", true,
       [](bool pt) { return words_stopped_car_ahead(pt, 520, kBridge); },
       "Car stopped ahead, on the right, 500 meters.",
       "Carro parado à frente, à direita, 500 metros."},
      {"stopped car at 540 m names the corner", true,
       [](bool pt) { return words_stopped_car_ahead(pt, 540, kBridge); },
       "Car stopped ahead, before Bridge, on the right, 550 meters.",
       "Carro parado à frente, antes de Bridge, à direita, 550 metros."},
      {"slow car far away, nowhere known", true,
       [](bool pt) { return words_stopped_car_ahead(pt, 2000, kNowhere); },
       "Slow car ahead, 2,000 meters.", "Carro lento à frente, 2000 metros."},
      {"slow car at a turn, no side", true,
       [](bool pt) {
         // 800 m is far enough for the location to be said, and a side of none leaves no stray
         // comma between turn and distance.
         return words_stopped_car_ahead(
             pt, 800, spot("Pouhon", "5", false, SpotPlacement::at, SpotSide::none, false));
       },
       "Slow car ahead, turn 5, 800 meters.", "Carro lento à frente, curva 5, 800 metros."},

      {"sector green", true, [](bool pt) { return words_sector_green(pt, 2); },
       "Sector 2 is green.", "Acabou a amarela no setor 2."},
      {"give the place back", true,
       [](bool pt) { return words_give_place_back(pt, "Ann de Moss"); },
       "Yellow! Give the place back to Moss.", "Amarela! Devolve a posição pro Moss."},
      {"blue flag", true, words_blue_flag, "Blue flag. Faster car behind.",
       "Bandeira azul. Carro mais rápido atrás."},
  };
  // The checks inside are EXPECT ones, so a failing row does not stop the later ones, and its
  // label is in the failure trace.
  for (const YellowRow& row : rows) check_yellow_row(row);
}

// Distances, sectors and spot fields as the game may send them: every value
// gives a sentence, an unknown side or placement adds no words.
TEST(yellow_words, any_distance_sector_or_spot_keeps_the_sentence) {
  // The rows capture these values by copy. Not a number and minus infinity are both said as 50 m,
  // each by its own path: the first is caught by a test, the second by the lower limit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 255 matches no enumerator but is a valid value of these enums. The placement is therefore not
  // none, and the location is dropped because the spot is unnamed and has no turn label; the side
  // matches no case and gives nothing.
  const IncidentSpot unknown =
      spot("", "", false, static_cast<SpotPlacement>(255), static_cast<SpotSide>(255), false);
  // For the names, the surname rule decides: a blank name has no word and is said whole, spaces
  // included, while "-- ?" splits into two words and the last, "?", is said.
  const YellowRow rows[] = {
      {"distance not a number", true, [=](bool pt) { return words_slow_car_ahead(pt, nan); },
       "Slow car ahead, 50 meters!", "Carro lento à frente, 50 metros!"},
      {"negative distance", true, [=](bool pt) { return words_slow_car_ahead(pt, -inf); },
       "Slow car ahead, 50 meters!", "Carro lento à frente, 50 metros!"},
      {"endless distance", true, [=](bool pt) { return words_yellow_slow_car(pt, 255, true, inf); },
       "Yellow, sector 255. Slow car 4294967,295 meters ahead. Careful.",
       "Amarela no setor 255. Carro lento a 4294967295 metros. Cuidado."},
      {"side and placement out of range", true,
       [=](bool pt) { return words_yellow_slow_car_at(pt, 0, false, nan, unknown); },
       "Yellow ahead, sector 0. Slow car, 50 meters up the road. Careful.",
       "Amarela à frente, setor 0. Carro lento, a 50 metros. Cuidado."},
      {"side out of range, far away", true,
       [=](bool pt) { return words_stopped_car_ahead(pt, 900, unknown); },
       "Slow car ahead, 900 meters.", "Carro lento à frente, 900 metros."},
      {"blank driver name", true, [](bool pt) { return words_give_place_back(pt, "  "); },
       "Yellow! Give the place back to   .", "Amarela! Devolve a posição pro   ."},
      {"punctuation for a name", true, [](bool pt) { return words_give_place_back(pt, "-- ?"); },
       "Yellow! Give the place back to ?.", "Amarela! Devolve a posição pro ?."},
  };
  // Both switch-dependent paths stay fixed here too: each row installs the switch as on, so the
  // unnamed spot is tried by its turn label.
  for (const YellowRow& row : rows) check_yellow_row(row);
}

}  // namespace
}  // namespace wendivalo::engine
