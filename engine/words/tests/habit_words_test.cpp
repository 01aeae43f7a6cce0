/*
 * Checks the spoken name of a habit key and its reminder in English and Portuguese from one table.
 * A key starting with "off:" builds its texts around whatever follows the prefix, while the other
 * recognised keys have fixed sentences.
 */
#include "engine/words/habit_words.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(habit_words, names_and_reminds_of_each_habit_in_both_languages) {
  struct Row {
    std::string_view key, name, english, portuguese;
  };
  // The prefix ends at the first colon, so "off:a:b" yields the place "a:b", and "off:" yields an
  // empty place that leaves two blanks in the English reminder. An unrecognised key comes back as
  // its own name with empty reminders.
  const Row rows[] = {
      {"off:Eau Rouge", "an off or a spin at Eau Rouge", "You've gone off at Eau Rouge before.",
       "Você já saiu na Eau Rouge antes."},
      {"off:", "an off or a spin at ", "You've gone off at  before.", "Você já saiu na  antes."},
      {"off:a:b", "an off or a spin at a:b", "You've gone off at a:b before.",
       "Você já saiu na a:b antes."},
      {"track_limits", "track-limit warnings", "Watch the track limits here.",
       "Cuidado com os limites de pista aqui."},
      {"red_exit", "leaving the pits under red", "The pit exit stays closed until the green.",
       "A saída do box fica fechada até a verde."},
      {"pit_limiter", "the pit limiter off in the pit lane",
       "Limiter on all the way down the pit lane.", "Limitador ligado no pit lane inteiro."},
      // Keys that begin with "off" but have their first ':' elsewhere.
      {"offs:Eau Rouge", "offs:Eau Rouge", "", ""},
      {"of:f", "of:f", "", ""},
      {"off", "off", "", ""},
      {"kerbs", "kerbs", "", ""},
      {"", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(habit_name(row.key), row.name);
    EXPECT_EQ(habit_reminder_words(row.key, false), row.english);
    EXPECT_EQ(habit_reminder_words(row.key, true), row.portuguese);
  }
}

}  // namespace
}  // namespace wendivalo::engine
