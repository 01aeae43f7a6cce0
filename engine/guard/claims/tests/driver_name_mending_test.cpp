/*
 * Feeds radio lines with misspelt driver names to the mender and compares the whole returned text.
 * Drivers arrive as one full name per line, and the third argument is a second list whose words
 * are left as they stand. Two switches are turned off partway through a test, so the same input is
 * seen under both settings. The last test pins the distance and nearest-word helpers by
 * themselves.
 */
#include "engine/guard/claims/driver_name_mending.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

struct MendRow {
  std::string_view text;
  std::string_view want;
};

TEST(claims_mend_driver_names, stretched_or_doubled_short_surnames_become_the_driver) {
  // Vaskos is a listed name word, so it is not shortened to Vask. Two extra letters are mended
  // (Vaskel), four are not (Vaskovic).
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
  // The list spells the surname in lower case, yet the mended line starts with a capital.
  EXPECT_EQ(claims_mend_driver_names("pereira, is close", "Lia pereira", ""), "Pereira, is close");

  // Only the short-surname rule hangs on this switch: Pereiro, one letter off Pereira, is still
  // mended.
  InstalledSwitches off{{"s3.short_names", false}};
  EXPECT_EQ(claims_mend_driver_names("Vaskel is close", kDrivers, ""), "Vaskel is close");
  EXPECT_EQ(claims_mend_driver_names("Pereiro is close", kDrivers, ""), "Pereira is close");
}

TEST(claims_mend_driver_names, capitalised_words_near_a_long_name_word_become_it) {
  // The allowed distance grows with length: Branhold is two letters off the eight-letter Brenholt
  // and is mended, while Drovok, two off the six-letter Dravik, stays.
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

TEST(claims_name_distance, counts_characters_of_the_lower_cased_texts) {
  // Lower-casing keeps accents, so é against e costs one, while É against é costs nothing.
  EXPECT_EQ(claims_name_distance("Émile", "emile"), 1u);
  EXPECT_EQ(claims_name_distance("ÉMILE", "émile"), 0u);
  EXPECT_EQ(claims_name_distance("Branhold", "Brenholt"), 2u);
  EXPECT_EQ(claims_name_distance("", "abc"), 3u);
  // Dravuk is one letter from all three words, so list order decides.
  const std::string_view words[] = {"Dravak", "Dravik", "Dravok"};
  EXPECT_EQ(claims_nearest_name_word("Dravuk", words), "Dravak");  // first among equals
  EXPECT_EQ(claims_nearest_name_word("Dravoks", words), "Dravok");
}

}  // namespace
}  // namespace wendivalo::engine
