/*
 * Pins the claim phrase tables themselves, without reading any claim. The first test compares the
 * length of 49 lists in both languages with fixed numbers, which shows an entry added or lost. A
 * length says nothing about content or order, so the second test looks up chosen entries by
 * position. A deliberate change to a list means changing its expected length here, and any index
 * below that it shifts.
 */
#include "engine/guard/claims/claim_phrase_tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace wendivalo::engine {
namespace {

// Rows are filled by position and the four numbers share one type, so swapped columns still
// compile. The order is the two measured sizes, then the two expected ones, English first in each
// pair.
struct SlotCount {
  // Typed by hand and used only in the failure message, where it is the one clue to which list is
  // wrong.
  std::string_view name;
  // Measured from the tables when the test runs.
  std::size_t en;
  std::size_t pt;
  // Written out as a constant; taking it from the table would make the comparison pass whatever
  // the list holds.
  std::size_t want_en;
  std::size_t want_pt;
};

// The two languages' lists are not translations entry by entry. For example, tyre_warm_phrases has
// 11 entries in English and 4 in Portuguese, so an index valid in one book may be past the end of
// the other.
TEST(claim_phrase_tables, every_list_has_its_length_in_both_languages) {
  // False picks the English tables and true the Portuguese, matching the en and pt columns below.
  const ClaimPhraseTables& w_en = claim_phrase_tables(false);
  const ClaimPhraseTables& w_pt = claim_phrase_tables(true);
  // Both sizes in a row must come from the same member, as the row's single name stands for both.
  const SlotCount slots[] = {
      {"reach_lost_phrases", w_en.reach_lost_phrases.size(), w_pt.reach_lost_phrases.size(), 29,
       38},
      {"reach_kept_phrases", w_en.reach_kept_phrases.size(), w_pt.reach_kept_phrases.size(), 18,
       19},
      {"trend_closing_phrases", w_en.trend_closing_phrases.size(),
       w_pt.trend_closing_phrases.size(), 28, 36},
      {"trend_opening_phrases", w_en.trend_opening_phrases.size(),
       w_pt.trend_opening_phrases.size(), 23, 24},
      {"trend_steady_phrases", w_en.trend_steady_phrases.size(), w_pt.trend_steady_phrases.size(),
       14, 17},
      {"catching_him_phrases", w_en.catching_him_phrases.size(), w_pt.catching_him_phrases.size(),
       8, 9},
      {"object_words", w_en.object_words.size(), w_pt.object_words.size(), 24, 28},
      {"tyre_words", w_en.tyre_words.size(), w_pt.tyre_words.size(), 5, 4},
      {"tyre_cold_phrases", w_en.tyre_cold_phrases.size(), w_pt.tyre_cold_phrases.size(), 5, 11},
      {"tyre_coming_in_phrases", w_en.tyre_coming_in_phrases.size(),
       w_pt.tyre_coming_in_phrases.size(), 8, 11},
      {"tyre_bit_under_phrases", w_en.tyre_bit_under_phrases.size(),
       w_pt.tyre_bit_under_phrases.size(), 12, 15},
      {"tyre_window_phrases", w_en.tyre_window_phrases.size(), w_pt.tyre_window_phrases.size(), 14,
       15},
      {"tyre_warm_phrases", w_en.tyre_warm_phrases.size(), w_pt.tyre_warm_phrases.size(), 11, 4},
      {"tyre_too_hot_phrases", w_en.tyre_too_hot_phrases.size(), w_pt.tyre_too_hot_phrases.size(),
       9, 14},
      {"tyre_cooling_phrases", w_en.tyre_cooling_phrases.size(), w_pt.tyre_cooling_phrases.size(),
       7, 4},
      {"front_words", w_en.front_words.size(), w_pt.front_words.size(), 2, 7},
      {"rear_words", w_en.rear_words.size(), w_pt.rear_words.size(), 3, 6},
      {"left_words", w_en.left_words.size(), w_pt.left_words.size(), 1, 3},
      {"right_words", w_en.right_words.size(), w_pt.right_words.size(), 1, 3},
      {"box_call_phrases", w_en.box_call_phrases.size(), w_pt.box_call_phrases.size(), 29, 44},
      {"attack_phrases", w_en.attack_phrases.size(), w_pt.attack_phrases.size(), 22, 19},
      {"defend_phrases", w_en.defend_phrases.size(), w_pt.defend_phrases.size(), 16, 17},
      {"stay_out_phrases", w_en.stay_out_phrases.size(), w_pt.stay_out_phrases.size(), 16, 18},
      {"condition_words", w_en.condition_words.size(), w_pt.condition_words.size(), 19, 19},
      {"negation_words", w_en.negation_words.size(), w_pt.negation_words.size(), 6, 9},
      {"damage_words", w_en.damage_words.size(), w_pt.damage_words.size(), 13, 18},
      {"fuel_topic_words", w_en.fuel_topic_words.size(), w_pt.fuel_topic_words.size(), 5, 8},
      {"flat_words", w_en.flat_words.size(), w_pt.flat_words.size(), 8, 9},
      {"penalty_words", w_en.penalty_words.size(), w_pt.penalty_words.size(), 8, 10},
      {"strategy_words", w_en.strategy_words.size(), w_pt.strategy_words.size(), 10, 11},
      {"weather_words", w_en.weather_words.size(), w_pt.weather_words.size(), 9, 8},
      {"no_damage_phrases", w_en.no_damage_phrases.size(), w_pt.no_damage_phrases.size(), 9, 14},
      {"car_fine_phrases", w_en.car_fine_phrases.size(), w_pt.car_fine_phrases.size(), 15, 16},
      {"damaged_phrases", w_en.damaged_phrases.size(), w_pt.damaged_phrases.size(), 10, 12},
      {"heavy_damage_words", w_en.heavy_damage_words.size(), w_pt.heavy_damage_words.size(), 9, 11},
      {"light_damage_words", w_en.light_damage_words.size(), w_pt.light_damage_words.size(), 9, 9},
      {"fuel_enough_phrases", w_en.fuel_enough_phrases.size(), w_pt.fuel_enough_phrases.size(), 35,
       36},
      {"fuel_tight_phrases", w_en.fuel_tight_phrases.size(), w_pt.fuel_tight_phrases.size(), 11, 9},
      {"fuel_short_phrases", w_en.fuel_short_phrases.size(), w_pt.fuel_short_phrases.size(), 16,
       19},
      {"fuel_save_phrases", w_en.fuel_save_phrases.size(), w_pt.fuel_save_phrases.size(), 11, 12},
      {"fuel_words", w_en.fuel_words.size(), w_pt.fuel_words.size(), 4, 6},
      {"energy_words", w_en.energy_words.size(), w_pt.energy_words.size(), 4, 4},
      {"finish_words", w_en.finish_words.size(), w_pt.finish_words.size(), 12, 15},
      {"ordinal_words", w_en.ordinal_words.size(), w_pt.ordinal_words.size(), 20, 22},
      {"lap_words", w_en.lap_words.size(), w_pt.lap_words.size(), 2, 2},
      {"remaining_words", w_en.remaining_words.size(), w_pt.remaining_words.size(), 1, 5},
      {"number_words", w_en.number_words.size(), w_pt.number_words.size(), 10, 13},
      {"pronoun_words", w_en.pronoun_words.size(), w_pt.pronoun_words.size(), 9, 12},
      {"unit_words", w_en.unit_words.size(), w_pt.unit_words.size(), 29, 29},
  };
  // Counts the rows above, not the members of the tables: a new list is checked only once it has a
  // row, and this number then rises with it.
  EXPECT_EQ(std::size(slots), 49u);
  // The checks do not stop at the first mismatch, so one run reports the lists that are off in
  // either language.
  for (const SlotCount& slot : slots) {
    EXPECT_EQ(slot.en, slot.want_en) << slot.name;
    EXPECT_EQ(slot.pt, slot.want_pt) << slot.name;
  }
}

// First, last and inner positions are sampled, so an entry slipped in near the front shifts a
// later one and shows up even if another was removed to keep the length.
TEST(claim_phrase_tables, keeps_the_listed_order_and_the_numbers_of_words) {
  const ClaimPhraseTables& en = claim_phrase_tables(false);
  const ClaimPhraseTables& pt = claim_phrase_tables(true);
  EXPECT_EQ(en.reach_lost_phrases.front(), "out of reach");
  EXPECT_EQ(en.reach_lost_phrases.back(), "can't close the gap");
  // The star marks a stem: this one entry covers "não alcança" as well as "não alcançamos".
  EXPECT_EQ(pt.reach_lost_phrases[10], "não alcanç*");
  EXPECT_EQ(pt.box_call_phrases.back(), "box pra cumprir");
  // Starts at the apostrophe, so it can follow any word it is joined to, as in "they're hot".
  EXPECT_EQ(en.tyre_warm_phrases[4], "'re hot");
  // Compared byte by byte, so the accented letter must be encoded in this source just as it is in
  // the table.
  EXPECT_EQ(pt.unit_words[24], "à");
  // Each entry carries its number beside the word. In this list of 20 the last entry happens to
  // hold 20, but position is no guide in general.
  EXPECT_EQ(en.ordinal_words.back(), (WordNumber{"twentieth", 20}));
  // Index 7 is the eighth entry, yet its number is 7. The value must be read from the entry and
  // never worked out from the index.
  EXPECT_EQ(pt.ordinal_words[7], (WordNumber{"setimo", 7}));
  // Likewise index 4 holds 3. Inserting a spelling earlier in the list moves this entry but must
  // not change its number.
  EXPECT_EQ(pt.number_words[4], (WordNumber{"três", 3}));
  EXPECT_EQ(en.number_words.back(), (WordNumber{"ten", 10}));
}

}  // namespace
}  // namespace wendivalo::engine
