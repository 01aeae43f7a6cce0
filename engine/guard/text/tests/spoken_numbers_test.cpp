#include "engine/guard/text/spoken_numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(text_says_number, digits_and_number_words_of_both_languages_but_not_the_idioms) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"One more push, one lap at a time", false},
      {"No one behind you", false},
      {"one more lap, two to go", true},
      {"Box in 3", true},
      {"faltam duas voltas", true},
      {"Faltam TRÊS voltas", true},  // lower-cased beyond ASCII
      {"a tenth off", true},
      {"dois décimos", true},
      {"décimo", true},
      {"um carro atrás", false},  // "um" is also the article
      {"Someone more", false},    // "one more" goes, leaving "some"
      {"This one, that one, the one", false},
      {"Each one counts, every one of them", false},
      {"One thing at a time", false},
      {"One corner at a time, one place at a time", false},
      {"one by one", false},
      {"One move", false},
      {"one", true},
      {"twenty-one", true},
      {"oneself", false},  // a whole word only
      {"cem metros", true},
      {"don't stop", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_says_number(row.text), row.want);
  }
}

// "a", "an", "um" and "uma" count one only before a unit, and "half", "meio"
// and "meia" a half; elsewhere they are articles and adverbs.
TEST(text_says_number, articles_and_halves_before_a_unit) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"Dahl a um segundo e meio à frente.", true},
      {"He's a second behind, push", true},
      {"Box in an hour", true},
      {"A lap to go, bring it home", true},
      {"Falta uma volta.", true},
      {"Você tá a um minuto do fim", true},
      {"Half a second up the road", true},
      {"half a lap of fuel", true},
      {"meio segundo atrás", true},
      {"Meia volta pra parar", true},
      {"a bit more on the brakes", false},
      {"um pouco mais de freio", false},
      {"Uma boa volta, segue assim", false},
      {"One of them is pitting", false},
      {"one of the quickest in sector two", true},  // "two"
      {"one of the quickest out there", false},
      {"Mais uma volta e box", false},  // "one more lap"
      {"Take it a lap at a time", false},
      {"Give me a second, checking", false},
      {"a volta de apresentação", false},    // "a" is the Portuguese article
      {"um carro atrás, uma curva", false},  // no unit after them
      {"We need a second stop", false},      // the ordinal of a stop
      {"um segundo jogo de pneus", false},
      {"half of it, half the field", false},
      {"no meio do pelotão", false},
      {"a traseira tá meio solta", false},
      // "a" read as "per": after a unit, or where a placeholder was taken
      // out and left its blanks.
      {"tyres gain  s a lap", false},
      {"gaining  a lap", false},
      {" a lap on him", false},
      {"litres a lap", false},
      {"once a lap", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_says_number(row.text), row.want);
  }
}

// An ordinal counts where a place can be said, in either language; other
// ordinals ("first lap", "segundo setor") are no numbers.
TEST(text_says_number, ordinals_said_as_places) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"Você é terceiro, segura o ritmo.", true},
      {"Você tá em quinto lugar", true},
      {"Subiu pra segundo na classe.", true},
      {"Ele é o décimo primeiro agora", true},
      {"na terceira posição", true},
      {"You're third, two laps to go", true},
      {"You’re third now", true},
      {"Third place is 2 seconds up", true},
      {"He's in fourth behind you", true},
      {"First lap, take care in the first corner", false},
      {"The second half of the stint", false},
      {"Perdeu no segundo setor", false},
      {"Na segunda volta abre o DRS", false},
      {"Stay in second gear through here", false},
      {"É o segundo mais rápido", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_says_number(row.text), row.want);
  }
}

TEST(number_word_value, exact_lookup_in_the_value_table) {
  struct Row {
    std::string_view word;
    std::optional<int> want;
  };
  const Row rows[] = {
      {"zero", 0},       {"one", 1},       {"duas", 2},        {"três", 3},     {"tres", 3},
      {"catorze", 14},   {"nineteen", 19}, {"vinte", 20},      {"noventa", 90}, {"quatorze", {}},
      {"dezesseis", {}}, {"Two", {}},      {"twenty-one", {}}, {"um", 1},       {"uma", 1},
      {"cem", {}},       {"hundred", {}},  {"tenth", {}},      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(number_word_value(row.word), row.want);
  }
}

TEST(small_number_label_test, one_two_or_three_after_a_sector_word) {
  struct Row {
    std::string_view text;
    std::string_view number;  // its last occurrence in the text is the one tested
    bool want;
  };
  const Row rows[] = {
      {"Sector 2", "2", true},
      {"S2", "2", true},
      {"sectors 1 and 2", "2", true},
      {"setores 1 e 2", "2", true},
      {"S1, S2 and 3", "3", true},
      {"Setor\u00A01", "1", true},
      {"quick in (s 3", "3", true},  // an "s" standing alone
      {"sectors 1, 2", "2", true},
      {"sector 4", "4", false},
      {"P2", "2", false},      // "p" is no sector word
      {"laps 2", "2", false},  // an "s" after a letter
      {"ÅS 2", "2", false},    // after a non-ASCII letter too
      {"sector 12", "12", false},
      {"2", "2", false},  // nothing before it
      {"e 2", "2", false},
      {"and 3", "3", false},
      {"s 2", "2", true},
      // An "s" after an apostrophe ends a word: no sector.
      {"That's 2 laps completed", "2", false},
      {"he's 2 behind", "2", false},
      {"it’s 3 seconds", "3", false},
      {"there's 1 car", "1", false},
      {"What's 2", "2", false},
      {"Dahl's 1", "1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::size_t at = row.text.rfind(row.number);
    EXPECT_EQ(small_number_label_test(row.text, at, row.number), row.want);
  }
  // Only the text before the number counts.
  EXPECT_FALSE(small_number_label_test("2 sectors", 0, "2"));
}

TEST(text_says_overall, overall_or_geral_anywhere) {
  EXPECT_TRUE(text_says_overall("P4 overall"));
  EXPECT_TRUE(text_says_overall("quarto no geral"));
  EXPECT_TRUE(text_says_overall("OVERALL LEAD"));
  EXPECT_FALSE(text_says_overall("P4 in class"));
}

}  // namespace
}  // namespace wendivalo::engine
