/*
 * Checks the radio sentences for pit service, pit exit, box state, fuel and tyre temperature, word
 * for word in English and Portuguese. Most cases are table rows: a label, a lambda that takes the
 * language flag, the English text and the Portuguese text, each handed to expect_words in a loop.
 * The rows share no state, so their order within a table is free. Because whole sentences are
 * compared, the tables also pin rounding, decimal marks, spacing and the fallback for input
 * outside the known values.
 */
#include "engine/words/pit_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

// The first member selects Portuguese and the second adds the class suffix, so both constants are
// English and differ just in "in class".
constexpr WordsContext kSingle{false, false};
constexpr WordsContext kMulti{false, true};

// The optional service summary, with "-" for nothing.
std::string service(bool pt, std::optional<std::string_view> compound, bool repaired) {
  // An empty optional means there is nothing to say. Turning it into "-" lets a row compare it as
  // text and keeps it distinct from a sentence that came back as an empty string.
  return words_pit_service(pt, compound, repaired).value_or("-");
}

// Compound matching ignores case. Words match inside longer text, so "Intermediate" counts as an
// inter, while C-codes must match completely: C5 and C4 are soft, C3 is medium, C2 and C1 are
// hard, and C35 or C6 match nothing. An unmatched compound drops the tyre half of the sentence;
// "Car repaired." then stands alone with a capital, or nothing is said if there was no repair
// either.
TEST(pit_words, service_exit_and_box) {
  const WordsRow rows[] = {
      {"soft, repaired", [](bool pt) { return service(pt, "Soft", true); },
       "New softs, car repaired.", "Pneus macios novos, carro reparado."},
      {"C3, not repaired", [](bool pt) { return service(pt, "C3", false); }, "New mediums.",
       "Pneus médios novos."},
      {"C5 and C4 are softs",
       [](bool pt) { return service(pt, "c5", false) + service(pt, "C4", false); },
       "New softs.New softs.", "Pneus macios novos.Pneus macios novos."},
      {"medium", [](bool pt) { return service(pt, "MEDIUM", true); }, "New mediums, car repaired.",
       "Pneus médios novos, carro reparado."},
      {"hard, C2, C1",
       [](bool pt) {
         // Three results are joined without a separator, so one row covers three spellings of the
         // same compound. A spelling that stopped matching would show up as "-" at its own
         // position in the joined text.
         return service(pt, "Hard", false) + service(pt, "C2", false) + service(pt, "c1", false);
       },
       "New hards.New hards.New hards.", "Pneus duros novos.Pneus duros novos.Pneus duros novos."},
      // "inter" is tested before "wet".
      {"intermediate", [](bool pt) { return service(pt, "Intermediate", false); }, "New inters.",
       "Pneus intermediários novos."},
      {"inter wet", [](bool pt) { return service(pt, "Inter Wet", false); }, "New inters.",
       "Pneus intermediários novos."},
      {"wet", [](bool pt) { return service(pt, "Wet", true); }, "New wets, car repaired.",
       "Pneus de chuva novos, carro reparado."},
      {"rain", [](bool pt) { return service(pt, "Rain", false); }, "New wets.",
       "Pneus de chuva novos."},
      {"C-codes only whole", [](bool pt) { return service(pt, "C35", true); }, "Car repaired.",
       "Carro reparado."},
      {"C6, repaired", [](bool pt) { return service(pt, "C6", true); }, "Car repaired.",
       "Carro reparado."},
      {"slick, repaired", [](bool pt) { return service(pt, "Slick", true); }, "Car repaired.",
       "Carro reparado."},
      {"slick, not repaired", [](bool pt) { return service(pt, "Slick", false); }, "-", "-"},
      {"no compound, repaired", [](bool pt) { return service(pt, std::nullopt, true); },
       "Car repaired.", "Carro reparado."},
      {"no compound, not repaired", [](bool pt) { return service(pt, std::nullopt, false); }, "-",
       "-"},
      {"exit with place",
       [](bool pt) {
         // The inner braces build a WordsContext from the row's language, since a fixed constant
         // could serve just one of the two expected texts.
         return words_pit_exit({pt, false}, true, 7);
       },
       "Out of the pits, P7. Don't cross the exit line.",
       "Saindo dos boxes, P7. Não cruza a linha de saída."},
      {"exit with place in class",
       [](bool pt) {
         // 255 is spoken as an ordinary place, so it must not be used as a marker for an unknown
         // one; the flag before it does that job.
         return words_pit_exit({pt, true}, true, 255);
       },
       "Out of the pits, P255 in class. Don't cross the exit line.",
       "Saindo dos boxes, P255 na classe. Não cruza a linha de saída."},
      {"exit without place",
       [](bool pt) {
         // With the flag false, the place 7 is ignored, and the class suffix goes with it even
         // though the context is multi-class.
         return words_pit_exit({pt, true}, false, 7);
       },
       "Out of the pits. Don't cross the exit line.",
       "Saindo dos boxes. Não cruza a linha de saída."},
      {"box occupied", [](bool pt) { return words_pit_box_state(pt, "Ann Moss"); },
       "Our pit box is occupied, Moss's in it.", "Nosso box tá ocupado, o Moss tá nele."},
      {"box occupied, blank name", [](bool pt) { return words_pit_box_state(pt, " "); },
       "Our pit box is occupied,  's in it.", "Nosso box tá ocupado, o   tá nele."},
      {"box clear", [](bool pt) { return words_pit_box_state(pt, std::nullopt); },
       "Our pit box is clear.", "Nosso box tá livre."},
  };
  for (const WordsRow& row : rows) expect_words(row);
  // First place gets the same sentence as any other place, with no special wording for the lead.
  // The pair of checks differs just in the context, which shows that the suffix comes from there.
  EXPECT_EQ(words_pit_exit(kSingle, true, 1), "Out of the pits, P1. Don't cross the exit line.");
  EXPECT_EQ(words_pit_exit(kMulti, true, 1),
            "Out of the pits, P1 in class. Don't cross the exit line.");
}

TEST(pit_words, fuel_amount_and_critical_fuel) {
  // In words_fuel_amount a flag precedes the minutes, the fuel and the energy, and a false flag
  // silences its value: the 99 in "energy only" is not said. The last argument selects kilos,
  // which keep one decimal (35.26 gives 35.3, or 35,3 in Portuguese), while litres are whole (35).
  // For critical fuel, negative and NaN laps fall into "Less than a lap", and 1e12 is held at
  // 4294967295, the largest unsigned 32-bit count.
  const WordsRow rows[] = {
      {"litres",
       [](bool pt) { return words_fuel_amount(pt, false, 0, 12.4, true, 35.26, false, 0, false); },
       "12 laps: 35 liters.", "12 voltas: 35 litros."},
      {"kilos",
       [](bool pt) { return words_fuel_amount(pt, false, 0, 12.4, true, 35.26, false, 0, true); },
       "12 laps: 35.3 kilos.", "12 voltas: 35,3 quilos."},
      {"minutes, litres and energy",
       [](bool pt) { return words_fuel_amount(pt, true, 20, 11, true, 30, true, 64.5, false); },
       "20 minutes is about 11 laps: 30 liters, 64 percent energy.",
       "20 minutos são 11 voltas: 30 litros e 64 por cento de energia."},
      {"energy only",
       [](bool pt) { return words_fuel_amount(pt, false, 0, 3.5, false, 99, true, 41.7, true); },
       "4 laps: 42 percent energy.", "4 voltas: 42 por cento de energia."},
      {"kilos, ties to even",
       [](bool pt) { return words_fuel_amount(pt, true, 2.5, 0.5, true, 1.25, false, 0, true); },
       "2 minutes is about 0 laps: 1.2 kilos.", "2 minutos são 0 voltas: 1,2 quilos."},
      {"critical, 0.4 laps", [](bool pt) { return words_fuel_critical(pt, 0.4); },
       "Fuel critical. Less than a lap of fuel. Box this lap.",
       "Combustível no limite. Menos de uma volta de combustível. Box nessa volta."},
      {"critical, 0.5 laps rounds away", [](bool pt) { return words_fuel_critical(pt, 0.5); },
       "Fuel critical. One lap of fuel left. Box this lap.",
       "Combustível no limite. Uma volta de combustível. Box nessa volta."},
      {"critical, 1.6 laps", [](bool pt) { return words_fuel_critical(pt, 1.6); },
       "Fuel critical. 2 laps of fuel left. Box this lap.",
       "Combustível no limite. 2 voltas de combustível. Box nessa volta."},
      {"critical, 2.5 laps", [](bool pt) { return words_fuel_critical(pt, 2.5); },
       "Fuel critical. 3 laps of fuel left. Box this lap.",
       "Combustível no limite. 3 voltas de combustível. Box nessa volta."},
      {"critical, negative", [](bool pt) { return words_fuel_critical(pt, -3); },
       "Fuel critical. Less than a lap of fuel. Box this lap.",
       "Combustível no limite. Menos de uma volta de combustível. Box nessa volta."},
      {"critical, NaN", [](bool pt) { return words_fuel_critical(pt, std::nan("")); },
       "Fuel critical. Less than a lap of fuel. Box this lap.",
       "Combustível no limite. Menos de uma volta de combustível. Box nessa volta."},
      {"critical, beyond a 32-bit count", [](bool pt) { return words_fuel_critical(pt, 1e12); },
       "Fuel critical. 4294967295 laps of fuel left. Box this lap.",
       "Combustível no limite. 4294967295 voltas de combustível. Box nessa volta."},
  };
  for (const WordsRow& row : rows) expect_words(row);
}

TEST(pit_words, tyre_temperatures) {
  // words_tyre_temp_band returns a fragment without capital or full stop, for use inside a longer
  // sentence, whereas words_tyres_hot returns complete sentences. Its degrees take ties to even:
  // 104.5 is said as 104, where rounding halves up would give 105.
  const WordsRow rows[] = {
      {"cold", [](bool pt) { return words_tyre_temp_band(pt, TyreBand::cold); }, "still cold",
       "ainda frios"},
      {"coming in", [](bool pt) { return words_tyre_temp_band(pt, TyreBand::coming_in); },
       "still coming in", "ainda esquentando"},
      {"little under", [](bool pt) { return words_tyre_temp_band(pt, TyreBand::little_under); },
       "a little under temperature", "um pouco abaixo da temperatura"},
      {"window", [](bool pt) { return words_tyre_temp_band(pt, TyreBand::window); },
       "in the window", "na janela"},
      {"hot", [](bool pt) { return words_tyre_temp_band(pt, TyreBand::hot); }, "too hot",
       "quentes demais"},
      // A band no build knows is said as the window, like an unknown temperature.
      {"band 255", [](bool pt) { return words_tyre_temp_band(pt, static_cast<TyreBand>(255)); },
       "in the window", "na janela"},
      {"band 5", [](bool pt) { return words_tyre_temp_band(pt, static_cast<TyreBand>(5)); },
       "in the window", "na janela"},
      {"hot tyres", [](bool pt) { return words_tyres_hot(pt, 106.4); },
       "Tires are hot, 106 Celsius. Ease off a little.",
       "Pneus quentes, 106 graus. Alivia um pouco."},
      {"hot tyres, ties to even", [](bool pt) { return words_tyres_hot(pt, 104.5); },
       "Tires are hot, 104 Celsius. Ease off a little.",
       "Pneus quentes, 104 graus. Alivia um pouco."},
  };
  for (const WordsRow& row : rows) expect_words(row);
}

}  // namespace
}  // namespace wendivalo::engine
