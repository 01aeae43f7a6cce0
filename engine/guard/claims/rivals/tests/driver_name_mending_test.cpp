#include "engine/guard/claims/rivals/driver_name_mending.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {
namespace {

struct MendRow {
  std::string_view text;
  std::string_view want;
};

TEST(claims_mend_driver_names, stretched_or_doubled_short_surnames_become_the_driver) {
  constexpr std::string_view kDrivers = "Teodor Vask\nVaskos Amari\nLia Pereira\n";
  const MendRow rows[] = {
      {"Vaskel is close", "Teodor Vask is close"},
      {"behind Vasko, push", "behind Teodor Vask, push"},
      {"Vask Vask pits", "Teodor Vask pits"},
      {"Teodor Vaskel pits", "Teodor Vask pits"},
      {"vaskel pits", "vaskel pits"},
      {"Vaskos pits", "Vaskos pits"},
      {"Vaskovic pits", "Vaskovic pits"},
      {"so  Vaskel", "so  Vask"},  // the empty piece is a prefix of every name
  };
  for (const MendRow& row : rows)
    EXPECT_EQ(claims_mend_driver_names(row.text, kDrivers, ""), row.want) << row.text;
  EXPECT_EQ(claims_mend_driver_names("pereira, is close", "Lia pereira", ""), "Pereira, is close");

  InstalledSwitches off{{"s3.short_names", false}};
  EXPECT_EQ(claims_mend_driver_names("Vaskel is close", kDrivers, ""), "Vaskel is close");
  EXPECT_EQ(claims_mend_driver_names("Pereiro is close", kDrivers, ""), "Pereira is close");
}

TEST(claims_mend_driver_names, capitalised_words_near_a_long_name_word_become_it) {
  constexpr std::string_view kDrivers = "Ilse Brenholt\nNils Dravik\nÉmile Żurawski";
  const MendRow rows[] = {
      {"Branhold is close", "Brenholt is close"},
      {"Dravok pits", "Dravik pits"},
      {"Drovok pits", "Drovok pits"},
      {"Dravok's pace", "Dravik's pace"},
      {"dravok pits", "dravok pits"},
      {"Emile and Żurawsky", "Émile and Żurawski"},  // characters, not bytes
  };
  for (const MendRow& row : rows)
    EXPECT_EQ(claims_mend_driver_names(row.text, kDrivers, "GT3\nHypercars"), row.want) << row.text;
  EXPECT_EQ(claims_mend_driver_names("Hypercar pits", "Ana Hypercars", ""), "Hypercars pits");
  EXPECT_EQ(claims_mend_driver_names("Hypercar pits", "Ana Hypercars", "LMP2\nHypercar"),
            "Hypercar pits");
}

TEST(claims_mend_driver_names, radio_words_are_spared_only_with_the_switch) {
  EXPECT_EQ(claims_mend_driver_names("Pista livre", "Ana Pistal", ""), "Pista livre");
  InstalledSwitches off{{"s3.name_fix_words", false}};
  EXPECT_EQ(claims_mend_driver_names("Pista livre", "Ana Pistal", ""), "Pistal livre");
}

// Mended over the derived facts, whose rows and words are read once for the
// line, a text comes out as it does over the fact texts.
TEST(claims_mend_driver_names, over_the_derived_facts_mends_as_over_the_fact_texts) {
  constexpr std::string_view kDriverLists[] = {
      "Teodor Vask\nVaskos Amari\nLia Pereira\n",
      "  Bo Ekke  \r\nRui  Lind\nLind\n\nAna de Souza",
      "Max\tHolt\nAna\u00a0Lind\nLia Ødeg\nIvo Şen",
      "Ilse Brenholt\nNils Dravik\nÉmile Żurawski\nlia pereira",
      "",
  };
  constexpr std::string_view kTexts[] = {
      "Vaskel is close, Vask Vask pits",      "Lindd and Holtt, then Lind Lind",
      "Ødegg pits, Şenn is close, Ekkel too", "Branhold and Emile, Dravok's pace",
      "pereira and souza, Rui Lindo",         "Hypercar pits",
  };
  for (const std::string_view drivers : kDriverLists) {
    const Facts facts{{"drivers", std::string(drivers)}, {"classes", "GT3\nHypercar"}};
    for (const std::string_view text : kTexts) {
      SCOPED_TRACE(std::string(drivers) + " | " + std::string(text));
      const std::string want = claims_mend_driver_names(text, drivers, "GT3\nHypercar");
      EXPECT_EQ(claims_mend_driver_names(text, DerivedFacts{facts}), want);
    }
  }
  // A tab or a no-break space is no space between a first name and a surname.
  EXPECT_EQ(claims_mend_driver_names("Holtt is close", "Max\tHolt", ""), "Holtt is close");
  EXPECT_EQ(claims_mend_driver_names("Lindd is close", "Ana\u00a0Lind", ""), "Lindd is close");
  EXPECT_EQ(claims_mend_driver_names("Şenn is close", "Ivo Şen", ""), "Ivo Şen is close");
}

// Names of six and of eight letters bent the three usual ways: a letter
// dropped, a letter doubled, two neighbouring letters swapped. Each is one
// edit, and is read back as the name, capitals or not.
TEST(claims_mend_driver_names, one_dropped_doubled_or_swapped_letter_is_the_name) {
  constexpr std::string_view kDrivers = "Kenji Tanaka\nPiotr Kowalski\nAna Reis";
  const MendRow rows[] = {
      {"Tnaka is close", "Tanaka is close"},
      {"Tannaka is close", "Tanaka is close"},
      {"Tnaaka is close", "Tanaka is close"},
      {"TNAAKA is 0.2 seconds behind", "Tanaka is 0.2 seconds behind"},
      {"Kowlski pits", "Kowalski pits"},
      {"Kowallski pits", "Kowalski pits"},
      {"Kowlaski pits", "Kowalski pits"},
      {"Kwolaski pits", "Kowalski pits"},  // two swaps: two edits
      // Two edits are too many for a name of six letters.
      {"Tnaaak is close", "Tnaaak is close"},
      {"Atnaak is close", "Atnaak is close"},
  };
  for (const MendRow& row : rows)
    EXPECT_EQ(claims_mend_driver_names(row.text, kDrivers, ""), row.want) << row.text;
}

// A word is taken for a bent name only where a name stands (all capitals, or
// after the piece's first word) and only near a name of the field.
TEST(claims_piece_has_bent_name, a_word_near_a_name_beyond_mending) {
  const Facts facts{{"drivers", "Kenji Tanaka\nPiotr Kowalski\nOliver Grant"},
                    {"classes", "GT3\nHypercar"}};
  const DerivedFacts derived{facts};
  struct Row {
    std::string_view piece;
    bool bent;
  };
  const Row rows[] = {
      {"TNAAAK is 0.2 seconds behind", true},
      {"keep him behind Tnaaak", true},
      {"Kwolaksi is on him, watch Kwolaksi", true},
      {"Tnaaak is close", false},  // a first word may be any word
      {"Great job, Grant", false},
      {"behind Tanaka and KOWALSKI", false},
      {"Tanaka's car", false},
      {"through Eau Rouge", false},
      {"behind the Hypercar", false},
      {"behind Qwerty", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_piece_has_bent_name(row.piece, derived), row.bent) << row.piece;
  EXPECT_FALSE(claims_piece_has_bent_name("behind Tnaaak", DerivedFacts{Facts{}}));
}

TEST(claims_name_distance, counts_characters_of_the_lower_cased_texts) {
  struct Row {
    std::string_view a, b;
    std::size_t want;
  };
  const Row swaps[] = {
      {"Tanaka", "TNAAKA", 1},
      {"ab", "ba", 1},
      {"abc", "ca", 3},
      {"Kowalski", "Kowlaski", 1},
      {"Kowalski", "Kwolaski", 2},
      {"Żurawski", "żuarwski", 1},
  };
  for (const Row& row : swaps)
    EXPECT_EQ(claims_name_distance(row.a, row.b), row.want) << row.a << " " << row.b;
  EXPECT_EQ(claims_name_distance("Émile", "emile"), 1u);
  EXPECT_EQ(claims_name_distance("ÉMILE", "émile"), 0u);
  EXPECT_EQ(claims_name_distance("Branhold", "Brenholt"), 2u);
  EXPECT_EQ(claims_name_distance("", "abc"), 3u);
  const std::string_view words[] = {"Dravak", "Dravik", "Dravok"};
  EXPECT_EQ(claims_nearest_name_word("Dravuk", words), "Dravak");  // first among equals
  EXPECT_EQ(claims_nearest_name_word("Dravoks", words), "Dravok");
  // Plain ASCII words and others are measured alike, in their order.
  const std::string_view mixed[] = {"Zurawsky", "Żurawski", "ZURAWSKI"};
  EXPECT_EQ(claims_nearest_name_word("Zurawski", mixed), "ZURAWSKI");
  EXPECT_EQ(claims_nearest_name_word("Żurawsky", mixed), "Zurawsky");
  EXPECT_EQ(claims_nearest_name_word("Qwerty", mixed), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
