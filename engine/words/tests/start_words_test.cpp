/*
 * Checks the sentences spoken around a session start, word for word in English and Portuguese:
 * flags, session opening, radio check, grid slot, return to the car and gap to pole. Some wording
 * depends on two feature switches, so each table row carries their values next to its expected
 * texts. check_start_row installs the switches first and then hands the rest of the row to
 * expect_words, because the sentences must be built while the switches are in place. A second
 * table feeds blank names and extreme numbers through the same path, and a last test calls the
 * neighbour helper directly.
 */
#include "engine/words/start_words.h"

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

// A WordsRow with two switch values added, needed because the same call can have different correct
// texts depending on them. Rows are filled by position, so the order of the members matters: the
// two bools could be swapped without a compile error.
struct StartRow {
  const char* what;
  // When on, a timed practice, qualifying or race opens with its length ("60 minutes of qualifying
  // at Spa."), a race radio check says "Starting P4" or "you're P4", and a class slot puts the
  // place before the row. It also turns the Portuguese "Moss à frente" into "atrás do Moss", while
  // the English stays the same.
  bool start_words;      // w2.start_words
  // In these rows it decides whether a multi-class grid slot adds "overall" to the place. A
  // single-class slot and pole leave the word out even with the switch on.
  bool grid_order_kept;  // s1.grid_order_kept
  // std::function lets a row hold either a lambda or a plain function such as words_green_flag,
  // which already has the right signature.
  std::function<std::string(bool pt)> say;
  // These are views and own no text. The rows pass string literals, which live for the whole
  // program; a view of a temporary string would dangle by the time the row is checked.
  std::string_view en, pt;
};

// Runs one row under its own switch values and checks both languages.
void check_start_row(const StartRow& row) {
  // Both switches are set for each row, so no result depends on a default. The named local keeps
  // the object alive until the function returns, past the check below; an unnamed temporary would
  // be destroyed at the end of its own statement.
  InstalledSwitches switches{{"w2.start_words", row.start_words},
                             {"s1.grid_order_kept", row.grid_order_kept}};
  // Repacks the row as a WordsRow, leaving out the switches, which have done their work by now.
  expect_words({row.what, row.say, row.en, row.pt});
}

// Session kinds are matched with exact case, so "Race" becomes a plain "Session". A session number
// is said from 2 upwards; 0 and 1 are left out. The last argument of words_radio_check marks the
// time before the start and changes just the race line, and that only with start words on. In
// words_back_in_car, 2.5 and 1.5 minutes both give 2 by ties to even, but 0.5 gives 1, not 0, and
// one minute takes the singular "falta" in Portuguese.
TEST(start_words, say_every_sentence_in_both_languages) {
  // Grid slot arguments are place, row, the name beside and the name ahead. On pole the row and
  // the name ahead are dropped, even if one is passed, and a car beside gets its own form, "Bexley
  // beside you". A missing name removes its part together with the comma.
  const StartRow rows[] = {
      {"green flag", true, true, words_green_flag, "Green, green, green!",
       "Bandeira verde! Vai, vai, vai!"},
      {"safety car", true, true, words_safety_car,
       "Safety car, safety car. No overtaking, stay close behind it.",
       "Safety car na pista! Sem ultrapassagem, encosta no pelotão."},
      {"vsc", true, true, words_vsc, "VSC, VSC. Keep the delta positive, no overtaking.",
       "Safety car virtual! Reduz, mantém o delta positivo, sem ultrapassagem."},
      {"pace car", true, true, words_pace_car, "Caution, caution. Pace car's out, no overtaking.",
       "Bandeira amarela! Pace car na pista, sem ultrapassagem."},
      {"pits open", true, true, words_pits_open, "Pits open.", "Box aberto."},
      {"provisional pole", true, true, words_provisional_pole, "Provisional pole!",
       "Pole provisória!"},

      // Session start.
      {"qualifying, 60 minutes", true, true,
       [](bool pt) { return words_session_start(pt, "qualifying", "Spa", true, 60.0f); },
       "60 minutes of qualifying at Spa.", "60 minutos de classificação em Spa."},
      {"race, 45 minutes", true, true,
       [](bool pt) { return words_session_start(pt, "race", "Spa", true, 45.0f); },
       "45 minutes of racing at Spa.", "45 minutos de corrida em Spa."},
      {"practice, 1 minute", true, true,
       [](bool pt) { return words_session_start(pt, "practice", "Spa", true, 1.0f); },
       "1 minute of practice at Spa.", "1 minuto de treino em Spa."},
      {"qualifying, switch off", false, true,
       [](bool pt) { return words_session_start(pt, "qualifying", "Spa", true, 60.0f); },
       "Qualifying at Spa, 60 minutes.", "Classificação em Spa, 60 minutos."},
      {"warm-up, switch on", true, true,
       [](bool pt) { return words_session_start(pt, "warmup", "Spa", true, 15.0f); },
       "Warm-up at Spa, 15 minutes.", "Warm-up em Spa, 15 minutos."},
      {"warm-up, switch off", false, true,
       [](bool pt) { return words_session_start(pt, "warmup", "Spa", true, 15.0f); },
       "Warm-up at Spa, 15 minutes.", "Warm-up em Spa, 15 minutos."},
      {"a capital Race is no race", true, true,
       [](bool pt) { return words_session_start(pt, "Race", "Spa", true, 20.0f); },
       "Session at Spa, 20 minutes.", "Sessão em Spa, 20 minutos."},
      {"no time", true, true,
       [](bool pt) { return words_session_start(pt, "race", "Spa", false, 45.0f); }, "Race at Spa.",
       "Corrida em Spa."},
      {"test day without time", true, true,
       [](bool pt) { return words_session_start(pt, "testday", "Monza", false, 0.0f); },
       "Test day at Monza.", "Dia de testes em Monza."},

      // Radio check.
      {"second practice", true, true,
       [](bool pt) { return words_radio_check(single(pt), "practice", 2, 6, false); },
       "Radio check. Practice 2, P6.", "Rádio ok. Treino 2, P6."},
      {"first practice", true, true,
       [](bool pt) { return words_radio_check(single(pt), "practice", 1, 6, false); },
       "Radio check. Practice, P6.", "Rádio ok. Treino, P6."},
      {"session number 0", true, true,
       [](bool pt) { return words_radio_check(single(pt), "qualifying", 0, 6, true); },
       "Radio check. Qualifying, P6.", "Rádio ok. Classificação, P6."},
      {"race before the start", true, true,
       [](bool pt) { return words_radio_check(multi(pt), "race", 1, 4, true); },
       "Radio check. Starting P4 in class.", "Rádio ok. Você larga em P4 na classe."},
      {"race under way", true, true,
       [](bool pt) { return words_radio_check(single(pt), "race", 1, 4, false); },
       "Radio check. Race, you're P4.", "Rádio ok. Corrida, você tá em P4."},
      {"race, switch off, before the start", false, true,
       [](bool pt) { return words_radio_check(single(pt), "race", 1, 4, true); },
       "Radio check. Race, P4.", "Rádio ok. Corrida, P4."},
      {"third race, switch off", false, true,
       [](bool pt) { return words_radio_check(single(pt), "race", 3, 4, false); },
       "Radio check. Race 3, P4.", "Rádio ok. Corrida 3, P4."},

      // Grid slot.
      {"P3 with both neighbours, start words off", false, true,
       [](bool pt) { return words_grid_slot(single(pt), 3, 2, "Ivo Bexley", "Ann Moss"); },
       "Row 2, P3, beside Bexley, Moss ahead.", "Fila 2, P3, ao lado do Bexley, Moss à frente."},
      {"P3 with both neighbours, start words on", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 3, 2, "Ivo Bexley", "Ann Moss"); },
       "Row 2, P3, beside Bexley, Moss ahead.", "Fila 2, P3, ao lado do Bexley, atrás do Moss."},
      {"P2 alone", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 2, 1, std::nullopt, std::nullopt); },
       "Row 1, P2.", "Fila 1, P2."},
      {"multi-class, overall", true, true,
       [](bool pt) { return words_grid_slot(multi(pt), 5, 3, "Moss", std::nullopt); },
       "Row 3, P5 overall, beside Moss.", "Fila 3, P5 na geral, ao lado do Moss."},
      {"multi-class, order switch off", true, false,
       [](bool pt) { return words_grid_slot(multi(pt), 5, 3, "Moss", std::nullopt); },
       "Row 3, P5, beside Moss.", "Fila 3, P5, ao lado do Moss."},
      {"single class never says overall", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 5, 3, std::nullopt, "Ann Moss"); },
       "Row 3, P5, Moss ahead.", "Fila 3, P5, atrás do Moss."},
      {"pole with only a car ahead", true, true,
       [](bool pt) { return words_grid_slot(multi(pt), 1, 1, std::nullopt, "Ann Moss"); },
       "Pole: you lead the field.", "Pole: você puxa o pelotão."},
      {"pole with a car beside", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 1, 1, "Ivo Bexley", "Ann Moss"); },
       "Pole: you lead the field, Bexley beside you.",
       "Pole: você puxa o pelotão, Bexley ao seu lado."},

      // Class grid slot.
      {"class P4, start words on", true, true,
       [](bool pt) { return words_class_grid_slot(multi(pt), 4, 2, std::nullopt, std::nullopt); },
       "P4 in class, row 2.", "P4 na classe, fila 2."},
      {"class P4, start words off", false, true,
       [](bool pt) { return words_class_grid_slot(multi(pt), 4, 2, std::nullopt, std::nullopt); },
       "Row 2 of your class, P4.", "Fila 2 da classe, P4."},
      {"class P3 with neighbours", true, true,
       [](bool pt) { return words_class_grid_slot(multi(pt), 3, 2, "Ivo Bexley", "Ann Moss"); },
       "P3 in class, row 2, beside Bexley, Moss ahead.",
       "P3 na classe, fila 2, ao lado do Bexley, atrás do Moss."},
      {"class pole with a car beside", false, true,
       [](bool pt) { return words_class_grid_slot(multi(pt), 1, 1, "Ivo Bexley", "Ann Moss"); },
       "Class pole, Bexley beside you.", "Pole da classe, Bexley ao seu lado."},
      {"class pole alone", true, true,
       [](bool pt) { return words_class_grid_slot(multi(pt), 1, 1, std::nullopt, "Ann Moss"); },
       "Class pole.", "Pole da classe."},

      // Back in the car.
      {"back without time", true, true,
       [](bool pt) { return words_back_in_car(single(pt), 4, false, 12.0f); },
       "Back in the car. P4.", "De volta ao carro. P4."},
      {"back, 1.4 minutes", true, true,
       [](bool pt) { return words_back_in_car(single(pt), 4, true, 1.4f); },
       "Back in the car. P4, 1 minute left.", "De volta ao carro. P4, falta 1 minuto."},
      {"back, 0.5 minutes is one", true, true,
       [](bool pt) { return words_back_in_car(single(pt), 4, true, 0.5f); },
       "Back in the car. P4, 1 minute left.", "De volta ao carro. P4, falta 1 minuto."},
      {"back, 2.5 minutes: the number ties to even", true, true,
       [](bool pt) { return words_back_in_car(single(pt), 4, true, 2.5f); },
       "Back in the car. P4, 2 minutes left.", "De volta ao carro. P4, faltam 2 minutos."},
      {"back, 1.5 minutes", true, true,
       [](bool pt) { return words_back_in_car(single(pt), 4, true, 1.5f); },
       "Back in the car. P4, 2 minutes left.", "De volta ao carro. P4, faltam 2 minutos."},
      {"back, multi-class", true, true,
       [](bool pt) { return words_back_in_car(multi(pt), 4, true, 12.0f); },
       "Back in the car. P4 in class, 12 minutes left.",
       "De volta ao carro. P4 na classe, faltam 12 minutos."},

      // Off pole.
      {"off pole 0.349", true, true, [](bool pt) { return words_off_pole(pt, 0.349); },
       "0.3 off pole.", "0,3 da pole."},
      {"off pole 1.25 ties to even", true, true, [](bool pt) { return words_off_pole(pt, 1.25); },
       "1.2 off pole.", "1,2 da pole."},
  };
  // Switches are installed per row and not once for the table, since some neighbouring rows make
  // the same call and differ just in a switch.
  for (const StartRow& row : rows) check_start_row(row);
}

// Names the caller passes blank or as punctuation keep the fixed words; the
// extremes of every number arrive as digits.
TEST(start_words, blank_names_and_extreme_values_keep_the_sentence) {
  // An absent name and a blank one are different input: std::nullopt removes the phrase, while ""
  // or "   " keeps it with the blanks in place. The place 0 row shows that words_class_grid_slot
  // says "in class" even in a single-class context, because the function and not the context
  // supplies it. NaN minutes are spoken as 0, and an empty track name leaves "at ." behind.
  const StartRow rows[] = {
      {"blank beside, punctuation ahead", false, true,
       [](bool pt) { return words_grid_slot(single(pt), 3, 2, "   ", "..."); },
       "Row 2, P3, beside    , ... ahead.", "Fila 2, P3, ao lado do    , ... à frente."},
      {"empty name beside on pole", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 1, 1, "", std::nullopt); },
       "Pole: you lead the field,  beside you.", "Pole: você puxa o pelotão,  ao seu lado."},
      {"largest grid place and row", true, true,
       [](bool pt) { return words_grid_slot(single(pt), 255, 255, std::nullopt, std::nullopt); },
       "Row 255, P255.", "Fila 255, P255."},
      {"grid place 0", true, true,
       [](bool pt) { return words_class_grid_slot(single(pt), 0, 0, std::nullopt, std::nullopt); },
       "P0 in class, row 0.", "P0 na classe, fila 0."},
      {"largest session number", true, true,
       [](bool pt) {
         // The largest 32-bit value must come out as plain digits, without overflow or grouping
         // marks.
         return words_radio_check(single(pt), "practice", std::numeric_limits<std::int32_t>::max(),
                                  255, false);
       },
       "Radio check. Practice 2147483647, P255.", "Rádio ok. Treino 2147483647, P255."},
      {"negative session number", true, true,
       [](bool pt) {
         // A negative number is treated like 0 or 1 and left out, so no minus sign reaches the
         // spoken line.
         return words_radio_check(single(pt), "practice", std::numeric_limits<std::int32_t>::min(),
                                  255, false);
       },
       "Radio check. Practice, P255.", "Rádio ok. Treino, P255."},
      {"session start with minutes not a number", true, true,
       [](bool pt) { return words_session_start(pt, "race", "", true, std::nanf("")); },
       "0 minutes of racing at .", "0 minutos de corrida em ."},
  };
  for (const StartRow& row : rows) check_start_row(row);
}

// The helper takes the start of the sentence ready made and adds the neighbours and the full stop,
// so the caller's text must not end in a full stop. It gets the language as a bool rather than a
// context, as the class wording is already in that text.
TEST(start_words, grid_neighbours_joins_the_names_it_is_given) {
  // The other switch is not set here; it concerns the word "overall", which would belong to the
  // text passed in.
  InstalledSwitches switches{{"w2.start_words", false}};
  // A name of several words is cut to its last one, so "Ana de Souza Lima" is said as "Lima". With
  // nobody beside, the name ahead follows the first comma directly.
  EXPECT_EQ(words_grid_neighbours(false, "Row 4, P7", std::nullopt, "Ana de Souza Lima"),
            "Row 4, P7, Lima ahead.");
  // A one-word name is said as it is. The Portuguese "ao lado do" is the same with start words on
  // or off; the switch changes just the phrase for the car ahead.
  EXPECT_EQ(words_grid_neighbours(true, "Fila 4, P7", "Max", std::nullopt),
            "Fila 4, P7, ao lado do Max.");
}

}  // namespace
}  // namespace wendivalo::engine
