/*
 * Checks ordinal_word_value, which turns one English or Portuguese ordinal word into its number,
 * and place_ordinals, which finds the ordinals in a running text that state a place. A found place
 * holds byte offsets into the text (from, at, end) and the number. The table tests cut the text by
 * those offsets and compare words; the last test pins the offsets themselves.
 */
#include "engine/guard/text/place_ordinals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(ordinal_word_value, both_languages_and_genders) {
  struct Row {
    std::string_view word;
    std::optional<int> want;
  };
  // The lookup is exact: "Third" has no value because nothing lower-cases it first, while "setima"
  // without its accent still counts as 7.
  const Row rows[] = {
      {"first", 1},   {"twentieth", 20}, {"primeiro", 1},  {"terceira", 3},  {"sétimo", 7},
      {"setima", 7},  {"décimo", 10},    {"vigésimo", 20}, {"vigesima", 20}, {"Third", {}},
      {"twenty", {}}, {"quartos", {}},   {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(ordinal_word_value(row.word), row.want);
  }
}

// The place said, and the words a grounded place replaces: from an article
// before the ordinal to the place noun after it.
TEST(place_ordinals, reads_places_with_the_words_that_say_them) {
  struct Row {
    std::string_view text;
    std::string_view said;  // text.substr(from, end - from)
    int place;
  };
  // Two ordinals in a row add up to one place: "décimo primeiro" is 10 + 1 = 11, reported once.
  // Words such as "agora" or "na classe" help show that a place is meant but stay outside the
  // range.
  const Row rows[] = {
      {"você é terceiro, segura", "terceiro", 3},
      {"você é o terceiro agora", "o terceiro", 3},
      {"tá em quinto lugar na classe", "quinto lugar", 5},
      {"em décimo primeiro lugar", "décimo primeiro lugar", 11},
      {"ela é a décima segunda", "a décima segunda", 12},
      {"subiu pra segundo na classe", "segundo", 2},
      {"you're third", "third", 3},
      {"you’re twentieth now", "twentieth", 20},
      {"the third place car", "the third place", 3},
      {"up to second, great job", "second", 2},
      {"dahl is the fourth behind you", "the fourth", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::vector<PlaceOrdinal> places = place_ordinals(row.text);
    ASSERT_EQ(places.size(), 1u);
    const PlaceOrdinal& p = places[0];
    EXPECT_EQ(row.text.substr(p.from, p.end - p.from), row.said);
    EXPECT_LE(p.from, p.at);
    EXPECT_EQ(p.place, row.place);
  }
}

TEST(place_ordinals, not_an_ordinal_of_something_else) {
  // A bare "third" gives nothing although "you're third" does, so the ordinal alone is not enough.
  for (std::string_view text :
       {"first lap, first corner", "in the second sector", "no segundo setor",
        "na segunda volta abre", "in second gear", "é o segundo mais rápido", "you're a second up",
        "a second stop", "está a um segundo", "third", "décimo", "um quarto do tanque",
        "em segundo plano", "he is the first to pit", "ele é o primeiro a parar", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(place_ordinals(text), std::vector<PlaceOrdinal>{});
  }
}

TEST(place_ordinals, every_place_of_the_text_in_order) {
  const std::string_view text = "you're third, dahl is second";
  const std::vector<PlaceOrdinal> places = place_ordinals(text);
  ASSERT_EQ(places.size(), 2u);
  // The fields are from, at, end, place. Without an article from equals at; in "you're the third
  // now" the article starts at 7 and the ordinal at 11.
  EXPECT_EQ(places[0], (PlaceOrdinal{7, 7, 12, 3}));
  EXPECT_EQ(places[1], (PlaceOrdinal{22, 22, 28, 2}));
  EXPECT_EQ(place_ordinals("you're the third now"), (std::vector<PlaceOrdinal>{{7, 11, 16, 3}}));
  EXPECT_EQ(place_ordinals("em quinto lugar"), (std::vector<PlaceOrdinal>{{3, 3, 15, 5}}));
}

}  // namespace
}  // namespace wendivalo::engine
