/*
 * Checks the wording that puts turn numbers in the place of a corner's name, for English and
 * Portuguese, together with the choice of joining word. Each row names the corner as it stands in
 * the sentence, and a helper turns that into the position and length the function wants. Expected
 * texts are whole sentences, so changes to the article, spacing and capitals around the name are
 * checked too.
 */
#include "engine/guard/claims/corners/corner_number_words.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

// `name` must occur in `sentence` exactly as written, accents and case included, since its place
// is found by a plain search.
struct CornerWordsRow {
  std::string sentence;
  std::string name;
  std::string turns;
  bool portuguese = false;
  std::string want;
};

std::string rewritten(const CornerWordsRow& row) {
  // Takes the first occurrence. Position and length are in bytes, so "Junção" counts 8, not 6.
  const std::size_t at = row.sentence.find(row.name);
  return claims_corner_number_words(row.sentence, at, row.name.size(), row.turns, row.portuguese);
}

TEST(claims_corner_number_words, english) {
  // "The" goes with the name, and the number takes a capital where it opens a sentence, also after
  // "Good lap. ". Only numeric ranges can get "to", so "x-9" and "8-8A" are joined by "and". With
  // three pieces or none the sentence stays whole, its article included.
  const CornerWordsRow rows[] = {
      {"Brake later into the Mill.", "Mill", "8", false, "Brake later into turn 8."},
      {"The Mill is where you lose time.", "Mill", "8", false, "Turn 8 is where you lose time."},
      {"Mill: brake later.", "Mill", "8", false, "Turn 8: brake later."},
      {"Good lap. Mill was clean.", "Mill", "8", false, "Good lap. Turn 8 was clean."},
      {"Brake later into the Mill.", "Mill", "4-6", false, "Brake later into turns 4 to 6."},
      {"Brake later into the Mill.", "Mill", "18-19", false, "Brake later into turns 18 and 19."},
      {"Brake later into the Mill.", "Mill", "x-9", false, "Brake later into turns x and 9."},
      {"Brake later into the Mill.", "Mill", "8-8A", false, "Brake later into turns 8 and 8A."},
      {"Brake later into the Mill.", "Mill", "1-2-3", false, "Brake later into the Mill."},
      {"Brake later into the Mill.", "Mill", "", false, "Brake later into the Mill."},
  };
  for (const CornerWordsRow& row : rows) {
    SCOPED_TRACE(row.sentence + " / " + row.turns);
    EXPECT_EQ(rewritten(row), row.want);
  }
}

TEST(claims_corner_number_words, portuguese_articles_agree_with_curva) {
  // The article follows the turns, not the name: "no Moinho" with 4-6 becomes "nas curvas 4 a 6",
  // although the name is singular. Contractions are changed as one word, "ao" to "à", and keep
  // their capital. A name without an article gains one inside a text, as in "Vai, a curva 8!", but
  // "Moinho:" used as a heading does not.
  const CornerWordsRow rows[] = {
      {"Freia mais tarde no Moinho.", "Moinho", "8", true, "Freia mais tarde na curva 8."},
      {"Pelo Moinho, tudo certo.", "Moinho", "8", true, "Pela curva 8, tudo certo."},
      {"Moinho: freia mais tarde.", "Moinho", "8", true, "Curva 8: freia mais tarde."},
      {"Cuidado nos Moinhos.", "Moinhos", "18-19", true, "Cuidado nas curvas 18 e 19."},
      {"Freia no Moinho.", "Moinho", "4-6", true, "Freia nas curvas 4 a 6."},
      {"Chega ao Moinho.", "Moinho", "8", true, "Chega à curva 8."},
      {"Ao Moinho.", "Moinho", "8", true, "À curva 8."},
      {"Saída do  Moinho.", "Moinho", "8", true, "Saída da curva 8."},
      {"Freia num Moinho.", "Moinho", "8", true, "Freia numa curva 8."},
      {"Perde nos Moinho.", "Moinho", "8", true, "Perde nos a curva 8."},  // "nos" is plural only
      {"Perde num Moinho.", "Moinho", "4-5", true, "Perde num as curvas 4 e 5."},
      {"Boa volta. Moinho ficou bom.", "Moinho", "8", true, "Boa volta. A curva 8 ficou bom."},
      {"Freia antes Moinho", "Moinho", "8", true, "Freia antes a curva 8"},
      {"Vai, Moinho!", "Moinho", "8", true, "Vai, a curva 8!"},
      {"Tudo certo na Junção.", "Junção", "12", true, "Tudo certo na curva 12."},
  };
  for (const CornerWordsRow& row : rows) {
    SCOPED_TRACE(row.sentence + " / " + row.turns);
    EXPECT_EQ(rewritten(row), row.want);
  }
}

TEST(claims_turns_join, spans_more_than_two_turns_only) {
  // From 4 to 6 there is a turn in between, so it is a span; 4 and 5 are just two turns.
  EXPECT_EQ(claims_turns_join("4", "6", false), "to");
  EXPECT_EQ(claims_turns_join("4", "6", true), "a");
  EXPECT_EQ(claims_turns_join("4", "5", false), "and");
  // A range written backwards is no span; an unsigned 6 to 4 difference would wrap to a huge one.
  EXPECT_EQ(claims_turns_join("6", "4", true), "e");
  // The largest 32-bit unsigned value: adding 1 to the first piece in that width would wrap to 0
  // and make an equal pair look like a long span.
  EXPECT_EQ(claims_turns_join("4294967295", "4294967295", false), "and");
}

}  // namespace
}  // namespace wendivalo::engine
