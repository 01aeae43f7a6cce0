/*
 * Checks the table that gives a numeric fact key its car, unit, wheel, lap kind, corner and
 * meaning, and the helpers that read a unit word after a number. The first test walks
 * numeric_fact_keys() and key_meanings() side by side and shows that key_meaning() finds the entry
 * of each key. The later tests build on that: they look entries up by literal key, read single
 * fields, and pass the meaning pointer on to is_gap_meaning() and unit_names_meaning(). Meanings
 * are compared by address.
 */
#include "engine/guard/grounding/key_meanings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/grounding/meaning_tables.h"

namespace wendivalo::engine {
namespace {

TEST(key_meanings, name_a_meaning_for_every_numeric_key_in_tie_order) {
  const auto keys = numeric_fact_keys();
  const auto meanings = key_meanings();
  // An assertion, not an expectation: the loop indexes both lists with one counter, so unequal
  // sizes have to end the test here.
  ASSERT_EQ(meanings.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(meanings[i].key, keys[i]);
    // Compares addresses, so the lookup must return the entry inside the table itself. A key
    // listed twice would fail too, as one lookup cannot point at both entries.
    EXPECT_EQ(key_meaning(keys[i]), &meanings[i]);
    // Only the penalties of the results stream have no word of their own.
    EXPECT_EQ(meanings[i].meaning == nullptr, keys[i] == "penalties");
    if (meanings[i].meaning) EXPECT_FALSE(meanings[i].meaning->words.empty());
  }
  // A class place is a fact but has no entry here, so callers must be ready for null.
  EXPECT_EQ(key_meaning("class_place"), nullptr);
  EXPECT_EQ(key_meaning(""), nullptr);
}

TEST(key_meaning, finds_no_key_one_byte_off_a_numeric_key) {
  // Keys of one family share their first and last bytes; a near miss of any
  // numeric key is no key, whatever slot it falls in.
  const auto own_or_none = [](const std::string& key) {
    // Passes when the lookup finds nothing or finds exactly the key asked for. What it rules out
    // is a hit on a neighbouring key.
    const KeyMeaning* meaning = key_meaning(key);
    return meaning == nullptr || meaning->key == key;
  };
  for (const std::string_view key : numeric_fact_keys()) {
    SCOPED_TRACE(key);
    const std::string whole(key);
    EXPECT_EQ(key_meaning(whole + "x"), nullptr);
    EXPECT_EQ(key_meaning("x" + whole), nullptr);
    // Cutting or changing a byte might spell another real key, so these two checks accept an entry
    // of that very name, while the added "x" above must find none.
    EXPECT_TRUE(own_or_none(whole.substr(0, whole.size() - 1)));
    std::string changed = whole;
    // Swaps the middle byte for 'q', or for 'z' where it already is 'q', so the text differs from
    // the key every time: "gap_ahead" becomes "gap_qhead".
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'q' ? 'z' : 'q';
    EXPECT_TRUE(own_or_none(changed));
  }
  // Corner numbers have bounds: 3 and 12 are found in the next test, 0 and 99 are not.
  for (const std::string_view other : {"drivers", "field_gaps", "phase", "corner_0_loss",
                                       "corner_99_loss", "rival_1_best", "a", "ab"})
    EXPECT_EQ(key_meaning(other), nullptr) << other;
}

TEST(key_meanings, carry_the_car_the_unit_and_the_corner) {
  // The lookups are dereferenced directly, so a key added to this list must be one of the numeric
  // keys.
  EXPECT_EQ(key_meaning("gap_behind")->car, FactCar::behind);
  EXPECT_EQ(key_meaning("leader_gap")->car, FactCar::leader);
  EXPECT_EQ(key_meaning("best_lap")->car, FactCar::driver);
  EXPECT_EQ(key_meaning("laps_left")->car, FactCar::none);
  EXPECT_EQ(key_meaning("class_best_lap")->car, FactCar::class_best);
  EXPECT_EQ(key_meaning("water_c")->unit, FactUnit::celsius);
  EXPECT_EQ(key_meaning("box_by_lap")->unit, FactUnit::lap_number);
  EXPECT_EQ(key_meaning("rear_brake_c")->wheel, Wheel::rear);
  EXPECT_EQ(key_meaning("fl_tyre_c")->wheel, Wheel::front_left);
  EXPECT_EQ(key_meaning("last_lap")->lap_kind, LapKind::last);
  EXPECT_EQ(key_meaning("leader_lap")->lap_kind, LapKind::target);
  EXPECT_EQ(key_meaning("corner_3_brake_m")->corner, 3);
  EXPECT_EQ(key_meaning("corner_12_rb_s")->corner, 12);
  // Zero means the key names no corner number.
  EXPECT_EQ(key_meaning("corner_loss")->corner, 0);
  EXPECT_TRUE(key_meaning("close_rate_ahead")->rate);
  EXPECT_FALSE(key_meaning("gap_ahead")->rate);
  // The front tyres, the water and the brakes are three meanings.
  EXPECT_NE(key_meaning("front_tyre_c")->meaning, key_meaning("water_c")->meaning);
  EXPECT_NE(key_meaning("tread_pct")->meaning, key_meaning("brakes_pct")->meaning);
  EXPECT_NE(key_meaning("fuel_laps")->meaning, key_meaning("laps_done")->meaning);
  EXPECT_TRUE(is_gap_meaning(key_meaning("podium_gap")->meaning));
  EXPECT_FALSE(is_gap_meaning(key_meaning("space_ahead_s")->meaning));
}

// The text starts right after the number. "min" is minutes but "minimum" is nothing, since the
// unit must end with the word; likewise "mph" is speed and not metres.
TEST(unit_said_after, reads_the_unit_word_that_ends_where_a_word_ends) {
  struct Case {
    std::string_view rest;
    std::optional<FactUnit> unit;
  };
  const Case cases[] = {
      {"degrees, hot", FactUnit::celsius},
      {"°c", FactUnit::celsius},
      {"c, hot", FactUnit::celsius},
      {"cars behind", FactUnit::cars},
      {"graus", FactUnit::celsius},
      {"laps to go", FactUnit::laps},
      {"voltas", FactUnit::laps},
      {"% a lap", FactUnit::percent},
      {"por cento", FactUnit::percent},
      {"min", FactUnit::minutes},
      {"minutos", FactUnit::minutes},
      {"m ahead", FactUnit::metres},
      {"mph", FactUnit::speed},
      {"km/h", FactUnit::speed},
      {"seconds ahead", FactUnit::seconds},
      {"s behind", FactUnit::seconds},
      {"litros no tanque", FactUnit::litres},
      {"psi", FactUnit::psi},
      {"off pole", FactUnit::pole},
      {"stops", FactUnit::stops},
      {"minimum", std::nullopt},
      {"to go", std::nullopt},
      {"", std::nullopt},
      {"ahead", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rest));
    EXPECT_EQ(unit_said_after(c.rest), c.unit);
  }
  // A number said without a unit fits any fact of this check; seconds also fit a lap time, because
  // 95 seconds can be one.
  EXPECT_TRUE(unit_fits(std::nullopt, FactUnit::celsius));
  EXPECT_TRUE(unit_fits(FactUnit::seconds, FactUnit::lap_time));
  EXPECT_FALSE(unit_fits(FactUnit::percent, FactUnit::celsius));
}

TEST(unit_names_meaning, only_a_unit_of_one_meaning_names_it) {
  EXPECT_TRUE(unit_names_meaning(FactUnit::psi, key_meaning("front_psi")->meaning));
  EXPECT_TRUE(unit_names_meaning(FactUnit::litres, key_meaning("fuel_l")->meaning));
  EXPECT_TRUE(unit_names_meaning(FactUnit::stops, key_meaning("stops_left")->meaning));
  // Degrees, per cent and laps are said of several meanings.
  EXPECT_FALSE(unit_names_meaning(FactUnit::celsius, key_meaning("front_tyre_c")->meaning));
  EXPECT_FALSE(unit_names_meaning(FactUnit::celsius, key_meaning("water_c")->meaning));
  EXPECT_FALSE(unit_names_meaning(FactUnit::percent, key_meaning("tread_pct")->meaning));
  EXPECT_FALSE(unit_names_meaning(FactUnit::laps, key_meaning("fuel_laps")->meaning));
  // A key may have no meaning, as "penalties" shows, so null is a valid argument and is named by
  // no unit.
  EXPECT_FALSE(unit_names_meaning(FactUnit::psi, nullptr));
}

}  // namespace
}  // namespace wendivalo::engine
