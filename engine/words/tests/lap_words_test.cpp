/*
 * Checks the sentences about laps: the lap report, time left, the last lap, and the checkered flag
 * with its result. Each row holds a call with the language left open, the two switches it runs
 * under, and the exact text for both languages. The row check installs the switches first and then
 * hands the call and texts to the shared comparison. A second table feeds extreme lap numbers and
 * fuel values, where a sentence must still come out.
 */
#include "engine/words/lap_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/words/tests/words_contexts.h"
#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

// Both switches have no default, so a row must state them even when its sentence does not depend
// on them.
struct LapRow {
  const char* what;
  bool no_labels;      // w2.no_labels
  bool speak_recheck;  // nr.speak_recheck
  // A std::function rather than a plain function pointer, because the lambdas from lap_report
  // carry captured arguments.
  std::function<std::string(bool pt)> say;
  std::string_view en, pt;
};

void check_lap_row(const LapRow& row) {
  // A named local, so the object lives until the function returns and therefore throughout the
  // comparison below. The switches must be set before the sentence is built.
  InstalledSwitches switches{{"w2.no_labels", row.no_labels},
                             {"nr.speak_recheck", row.speak_recheck}};
  // The switch values are left out here; the comparison needs only the label, the call and the two
  // texts.
  expect_words({row.what, row.say, row.en, row.pt});
}

// The lap report with the usual caller's arguments: lap, place (0: none) and
// fuel laps (NaN: no fuel clause).
std::function<std::string(bool)> lap_report(std::int16_t lap, std::uint8_t place, double fuel,
                                            bool personal_best = false, bool multiclass = false) {
  // Captured by value because the lambda outlives this call; references to the parameters would
  // dangle by the time a row is run.
  return [=](bool pt) {
    // Place and fuel each go in as a flag plus a value. Place 0 clears the first flag and NaN
    // clears the second, so this helper cannot ask for a fuel clause with a NaN amount.
    return words_lap_done({pt, multiclass}, lap, "1:32.4", place != 0, place, personal_best,
                          !std::isnan(fuel), fuel);
  };
}

// NaN serves as the "no fuel" mark because zero, negative and infinite amounts are all values that
// a row may want to test. It has to be detected with std::isnan, since NaN compares unequal even
// to itself.
constexpr double kNoFuel = std::numeric_limits<double>::quiet_NaN();

TEST(lap_words, say_every_sentence_in_both_languages) {
  // The wording follows the lap number modulo 3: lap 6 gives "Lap 6, ...", lap 7 "..., lap 7" and
  // lap 8 "Lap 8 in ...". A personal best keeps one form, as laps 6 and 9 show. Fuel rounds halves
  // away from zero, so 0.5 is one lap and 2.5 is three, while time left rounds 2.5 minutes to 2.
  // With nr.speak_recheck on, the minutes remain a placeholder; with it off, the number itself is
  // spoken.
  const LapRow rows[] = {
      // The lap report turns with the lap number; its time keeps the point.
      {"lap 6, labels", false, true, lap_report(6, 0, kNoFuel), "Lap 6: 1:32.4.",
       "Volta 6: 1:32.4."},
      {"lap 6, no labels", true, true, lap_report(6, 0, kNoFuel), "Lap 6, 1:32.4.",
       "Volta 6, 1:32.4."},
      {"lap 7 with place and fuel", true, true, lap_report(7, 3, 12.4),
       "1:32.4, lap 7. P3. Fuel's good for 12 laps.",
       "1:32.4 na volta 7. P3. Combustível pra mais 12 voltas."},
      {"lap 8, under a lap of fuel", true, true, lap_report(8, 0, 0.4),
       "Lap 8 in 1:32.4. Less than a lap of fuel left.",
       "Volta 8 em 1:32.4. Menos de uma volta de combustível."},
      {"lap 8, 2.5 laps of fuel round away", true, true, lap_report(8, 0, 2.5),
       "Lap 8 in 1:32.4. Fuel's good for 3 laps.",
       "Volta 8 em 1:32.4. Combustível pra mais 3 voltas."},
      {"one lap of fuel", true, true, lap_report(10, 0, 0.5),
       "1:32.4, lap 10. One lap of fuel left.", "1:32.4 na volta 10. Combustível pra só 1 volta."},
      {"two laps of fuel", true, true, lap_report(11, 0, 2.49),
       "Lap 11 in 1:32.4. Two laps of fuel left.",
       "Volta 11 em 1:32.4. Combustível pra só 2 voltas."},
      {"lap 12 with a place in class", false, true, lap_report(12, 2, kNoFuel, false, true),
       "Lap 12: 1:32.4. P2 in class.", "Volta 12: 1:32.4. P2 na classe."},
      {"personal best in class", false, true, lap_report(9, 2, kNoFuel, true, true),
       "Personal best! 1:32.4, lap 9. P2 in class.",
       "Melhor volta pessoal! 1:32.4 na volta 9. P2 na classe."},
      {"personal best with fuel", true, true, lap_report(6, 0, 1.2, true),
       "Personal best! 1:32.4, lap 6. One lap of fuel left.",
       "Melhor volta pessoal! 1:32.4 na volta 6. Combustível pra só 1 volta."},

      // Time left.
      {"time left, placeholder", true, true,
       [](bool pt) { return words_time_left(single(pt), 5.0f, 4); },
       "{time_left_min} minutes left. P4.", "Faltam {time_left_min} minutos. P4."},
      {"time left, placeholder in class", true, true,
       [](bool pt) { return words_time_left(multi(pt), 5.0f, 4); },
       "{time_left_min} minutes left. P4 in class.",
       "Faltam {time_left_min} minutos. P4 na classe."},
      {"time left, minutes", true, false,
       [](bool pt) { return words_time_left(single(pt), 5.0f, 4); }, "5 minutes left. P4.",
       "Faltam 5 minutos. P4."},
      {"time left, one minute stays plural", true, false,
       [](bool pt) { return words_time_left(single(pt), 1.0f, 4); }, "1 minutes left. P4.",
       "Faltam 1 minutos. P4."},
      {"time left, 2.5 ties to even", true, false,
       [](bool pt) { return words_time_left(single(pt), 2.5f, 4); }, "2 minutes left. P4.",
       "Faltam 2 minutos. P4."},

      // Last lap.
      {"last lap leading", true, true, [](bool pt) { return words_last_lap(multi(pt), 1); },
       "Last lap, you're leading. Bring it home.",
       "Última volta, você tá na frente. Traz pra casa."},
      {"last lap in class", true, true, [](bool pt) { return words_last_lap(multi(pt), 3); },
       "Last lap, P3 in class. Bring it home.", "Última volta, P3 na classe. Traz pra casa."},
      {"last lap, single class says no place", true, true,
       [](bool pt) { return words_last_lap(single(pt), 2); },
       "Leader has the flag. Last lap, bring it home.",
       "O líder recebeu a bandeirada. Última volta, traz pra casa."},
      {"last lap place", true, true, [](bool pt) { return words_last_lap_place(pt, 5); },
       "Last lap, P5. Bring it home.", "Última volta, P5. Traz pra casa."},

      // Checkered flag and result.
      {"checkered, lap to finish", true, true,
       [](bool pt) { return words_checkered_flag(pt, true); },
       "Checkered flag. Finish this lap, then box.",
       "Bandeira quadriculada. Termina essa volta e vem pro box."},
      {"checkered, session over", true, true,
       [](bool pt) { return words_checkered_flag(pt, false); }, "Checkered flag. Session's over.",
       "Bandeira quadriculada. Acabou a sessão."},
      {"result from P7 with best lap", true, true,
       [](bool pt) { return words_checkered_result(single(pt), 3, true, 7, "1:32.456", "1:33.0"); },
       "Checkered flag! You finish P3, from P7. Best lap 1:32.456.",
       "Bandeira quadriculada! Você terminou em P3, largou em P7. Melhor volta 1:32,456."},
      {"result where the car started", true, true,
       [](bool pt) {
         // Finishing place equals starting place, so "from P5" is left out. With neither a best
         // nor a last lap time, the lap sentence is left out as well.
         return words_checkered_result(single(pt), 5, true, 5, std::nullopt, std::nullopt);
       },
       "Checkered flag! You finish P5.", "Bandeira quadriculada! Você terminou em P5."},
      {"result with the last lap, start unknown", true, true,
       [](bool pt) {
         // The false flag marks the start as unknown, so the 9 after it must not be spoken.
         // Without a best lap, the last lap time takes its place, and Portuguese writes its
         // decimal point as a comma.
         return words_checkered_result(multi(pt), 2, false, 9, std::nullopt, "1:33.0");
       },
       "Checkered flag! You finish P2 in class. Last lap 1:33.0.",
       "Bandeira quadriculada! Você terminou em P2 na classe. Última volta 1:33,0."},
  };
  for (const LapRow& row : rows) check_lap_row(row);
}

// Lap numbers and fuel laps straight from the game: every value picks a row.
TEST(lap_words, any_lap_number_or_fuel_value_picks_a_form) {
  // Infinity checks both ends of the fuel count: the negative one falls under "less than a lap",
  // the positive one stops at 4294967295, the largest 32-bit unsigned value.
  const double inf = std::numeric_limits<double>::infinity();
  // Negative laps need a remainder that is never negative. Lap -1 counts as 2 and shares the form
  // of lap 8, and -32768 counts as 1 and shares that of lap 7. The C++ % operator alone would give
  // -1 and -2. The last row shows that an empty time text still counts as present, unlike
  // std::nullopt, and gives "Best lap .".
  const LapRow rows[] = {
      {"lap 0", false, true, lap_report(0, 0, kNoFuel), "Lap 0: 1:32.4.", "Volta 0: 1:32.4."},
      {"lap -1", false, true, lap_report(-1, 0, kNoFuel), "Lap -1 in 1:32.4.",
       "Volta -1 em 1:32.4."},
      {"lap -3", false, true, lap_report(-3, 0, kNoFuel), "Lap -3: 1:32.4.", "Volta -3: 1:32.4."},
      {"lowest lap", false, true, lap_report(-32768, 0, kNoFuel), "1:32.4, lap -32768.",
       "1:32.4 na volta -32768."},
      {"highest lap", false, true, lap_report(32767, 255, kNoFuel), "1:32.4, lap 32767. P255.",
       "1:32.4 na volta 32767. P255."},
      {"fuel not a number", true, true,
       [](bool pt) {
         // Calls the builder directly, because lap_report would turn NaN into a missing fuel
         // clause. A NaN amount that is asked for reads as less than a lap.
         return words_lap_done({pt, false}, 8, "1:32.4", false, 0, false, true, kNoFuel);
       },
       "Lap 8 in 1:32.4. Less than a lap of fuel left.",
       "Volta 8 em 1:32.4. Menos de uma volta de combustível."},
      {"negative fuel", true, true, lap_report(8, 0, -inf),
       "Lap 8 in 1:32.4. Less than a lap of fuel left.",
       "Volta 8 em 1:32.4. Menos de uma volta de combustível."},
      {"endless fuel", true, true, lap_report(8, 0, inf),
       "Lap 8 in 1:32.4. Fuel's good for 4294967295 laps.",
       "Volta 8 em 1:32.4. Combustível pra mais 4294967295 voltas."},
      {"empty lap time texts", true, true,
       [](bool pt) { return words_checkered_result(single(pt), 1, true, 2, "", std::nullopt); },
       "Checkered flag! You finish P1, from P2. Best lap .",
       "Bandeira quadriculada! Você terminou em P1, largou em P2. Melhor volta ."},
  };
  for (const LapRow& row : rows) check_lap_row(row);
}

}  // namespace
}  // namespace wendivalo::engine
