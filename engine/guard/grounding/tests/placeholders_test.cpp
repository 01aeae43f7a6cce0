/*
 * Tables of inputs and wanted results pin how placeholder templates are filled from facts, held to
 * the unit word that follows, listed by name, or stripped. The other tests cover place numbers
 * turned into a placeholder, words that stand for a missing value, and the characters a name may
 * hold. Table rows run under SCOPED_TRACE with non-fatal EXPECTs, so a failure names its input and
 * later rows still run. Switch overrides are local objects made after the checks that need the
 * default.
 */
#include "engine/guard/grounding/placeholders.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

TEST(fill_placeholders_from_facts, fills_facts_and_checks_their_units) {
  const Facts facts{
      {"gap_ahead", "1.4"},      {"places_lost", "2"},       {"time_left_min", "12"},
      {"hottest_tyre_c", "104"}, {"class_place", "3"},       {"front_tyre_c", "95"},
      {"rain_in_min", "8"},      {"damage_pct", "40"},       {"tyre_pressure_psi", "27"},
      {"laps_left", "5"},        {"corner_3_brake_m", "20"}, {"stops_left", "1"}};
  struct Row {
    std::string_view templ;
    // Empty means the whole line is refused; a partly filled text is never wanted.
    std::optional<std::string> want;
  };
  // A key with a unit group refuses a line whose next word belongs to another group: places_lost
  // goes with "places" but not with "laps". Grammar is not checked, so "1 paradas" stands.
  const Row rows[] = {
      {"Gap {gap_ahead}", "Gap 1.4"},
      {"Gap {gap_behind}", std::nullopt},  // a fact not held
      {"Gap {gap_ahead", std::nullopt},    // unclosed
      {"no placeholder } here", "no placeholder } here"},
      {"{places_lost} places", "2 places"},
      {"{places_lost} posições", "2 posições"},  // "posiç" is a prefix
      {"{places_lost} laps", std::nullopt},
      {"{places_lost}", "2"},  // nothing after: no unit to check
      {"{hottest_tyre_c} place", std::nullopt},
      {"{class_place} laps", "3 laps"},  // no list and no temperature ending
      {"{front_tyre_c} laps", std::nullopt},
      {"{tyre_pressure_psi} minutes", std::nullopt},
      {"{time_left_min} minutes", "12 minutes"},    // "min" begins "minutes"
      {"{time_left_min} MIN left", "12 MIN left"},  // lower-cased before the check
      {"{rain_in_min}\u00A0 laps", std::nullopt},   // Unicode blanks skipped first
      {"{gap_ahead} seconds", "1.4 seconds"},       // no group begins "seconds"
      {"{laps_left} voltas", "5 voltas"},
      {"{laps_left} %", std::nullopt},
      {"{damage_pct}% left", "40% left"},  // "_pct" says percent
      {"{damage_pct} laps", std::nullopt},
      {"{corner_3_brake_m} stops", std::nullopt},
      {"{stops_left} paradas", "1 paradas"},
      {"{gap_ahead}{class_place}", "1.43"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templ);
    EXPECT_EQ(fill_placeholders_from_facts(row.templ, facts), row.want);
  }
  EXPECT_EQ(fill_placeholders_from_facts("Gap {gap_ahead}", Facts{}), std::nullopt);
  EXPECT_EQ(fill_placeholders_from_facts("Box now", Facts{}), "Box now");
}

TEST(fill_placeholders_from_facts, says_drivers_by_their_radio_name) {
  // Rivals are separated by newlines. The lower-case "bexley" still shares a surname with
  // "Bexley", so the first name is needed to tell the two apart.
  const Facts facts{{"driver_ahead", "Ivo Bexley"},
                    {"driver_behind", "jorge quintela"},
                    {"rivals", "Ann bexley\nIvo Bexley"}};
  EXPECT_EQ(fill_placeholders_from_facts("{driver_ahead} is 1.2 behind", facts),
            "Ivo Bexley is 1.2 behind");  // Ann bexley is in view too
  EXPECT_EQ(fill_placeholders_from_facts("{driver_behind} closing", facts), "Quintela closing");
  // With this switch off a shared surname no longer brings in the first name. Made any earlier, it
  // would break the "Ivo Bexley" check above.
  const InstalledSwitches off{{"pe.name_said", false}};
  EXPECT_EQ(fill_placeholders_from_facts("{driver_ahead} ahead", facts), "Bexley ahead");
}

TEST(number_unit_after, gives_each_fact_its_unit_words) {
  struct Row {
    std::string_view key;
    std::optional<UnitGroup> want;
  };
  // Corner keys vary in their number and go by their ending, so corner_2_min_kmh is a speed
  // although it holds "min", and corner_2_name has no group. front_tyre_c has none either, yet the
  // fill test refuses "laps" after it: that temperature ending is checked apart from these groups.
  const Row rows[] = {
      {"fuel_laps", UnitGroup::laps},
      {"catch_laps_hi_behind", UnitGroup::laps},
      {"tread_pct", UnitGroup::percent},
      {"fuel_save_pct", UnitGroup::percent},
      {"incident_places", UnitGroup::places},
      {"time_left_min", UnitGroup::min},
      {"pole_gap", UnitGroup::pole},
      {"ref_delta", UnitGroup::speed_and_distance},
      {"stops_left", UnitGroup::stops},
      {"traffic_cars", UnitGroup::cars},
      {"dented_panels", UnitGroup::panels},
      {"corner_3_delta", UnitGroup::speed_and_distance},
      {"corner_5_brake_m", UnitGroup::speed_and_distance},
      {"corner_2_min_kmh", UnitGroup::speed_and_distance},
      {"corner_2_name", std::nullopt},
      {"hottest_tyre_c", UnitGroup::c},
      {"front_tyre_c", std::nullopt},
      {"gap_ahead", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(number_unit_after(row.key), row.want);
  }
  const InstalledSwitches off{{"s3.percent_facts", false}};
  // damage_pct is a percentage only through its "_pct" ending, which this switch governs.
  EXPECT_EQ(number_unit_after("damage_pct"), std::nullopt);
  EXPECT_EQ(number_unit_after("wear_pct"), UnitGroup::percent);  // listed by name
  EXPECT_EQ(unit_words(UnitGroup::speed_and_distance).size(), 9u);
  EXPECT_EQ(unit_words(UnitGroup::pole).front(), "da pole");
}

TEST(text_without_placeholders, counts_nested_braces) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  // Depth rises at '{' and falls at '}', and only text at depth 0 is kept. In "x{{y}z}w" it runs
  // 1, 2, 1, 0, so "z" is still inside and "xw" is left. A '}' at depth 0 is plain text, and an
  // unclosed '{' drops the rest.
  const Row rows[] = {
      {"a}b{c}d", "a}bd"}, {"x{{y}z}w", "xw"}, {"x{y", "x"}, {"gap {gap_ahead} now", "gap  now"},
      {"}}", "}}"},        {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_without_placeholders(row.text), row.want);
  }
}

TEST(place_numbers_to_placeholder, rewrites_word_initial_places) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  // The 'P' must begin a word with a digit right after it; the digits go and the 'P' stays. In
  // "P3P4" the second 'P' follows a digit, so it is left. The number is not compared with any
  // fact: P3 and P12 give the same text.
  const Row rows[] = {
      {"P3, two tenths", "P{class_place}, two tenths"},
      {"GP3", "GP3"},
      {"P", "P"},
      {"P 3", "P 3"},
      {"(P12)", "(P{class_place})"},
      {"PP3", "PP3"},
      {"P3P4", "P{class_place}P4"},
      {"P3rd", "P{class_place}rd"},
      {"p3", "p3"},
      {"éP3 ²P4 -P5", "éP3 ²P4 -P{class_place}"},  // letters and digits beyond ASCII
      {"P²", "P²"},                                // ASCII digits only
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(place_numbers_to_placeholder(row.text), row.want);
  }
}

TEST(text_has_null_placeholder, finds_values_that_never_were) {
  struct Row {
    std::string_view text;
    bool want;
  };
  // "null" and "None" count only as whole words, with "é" and digits as word characters, but
  // "NaNa" is a hit although a letter follows. A match inside a word does not end the search:
  // "xnull null" is found by its second "null".
  const Row rows[] = {
      {"Gap is NaN", true},     {"value: null", true}, {"nullified", false},
      {"Nonetheless", false},   {"N/Avail", false},    {"NaNa", true},
      {"undefined laps", true}, {"-Infinity", true},   {"xnull null", true},
      {"Noneé None2", false},   {"None", true},        {"gap 1.4", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_has_null_placeholder(row.text), row.want);
  }
}

using Map = std::map<std::string, std::string>;

TEST(template_split_at_brace, lists_the_facts_a_template_names) {
  const Facts facts{{"gap_ahead", "1.2"}};
  EXPECT_EQ(
      template_split_at_brace("Box now, {gap_ahead} to {driver_ahead}, {gap_ahead} again", facts),
      (Map{{"gap_ahead", "1.2"}}));
  EXPECT_EQ(template_split_at_brace("no placeholders", facts), Map{});
}

using Map = std::map<std::string, std::string>;

TEST(template_placeholders, both_variants_over_one_table_of_templates) {
  const Facts facts{{"gap_ahead", "1.2"}, {"driver ahead", "Kim"}, {"lap", "7"}};
  // This map lacks "driver ahead", and a missing name that is looked up gives an entry with empty
  // text, as gap_behind does. The empty result wanted for that row therefore shows the name is
  // skipped before any lookup.
  const std::map<std::string, std::string, std::less<>> values{{"gap_ahead", "1.2"}, {"lap", "7"}};
  struct Row {
    const char* templ;
    Map split;   // template_split_at_brace
    Map values;  // template_placeholder_values
  };
  const Row rows[] = {
      {"no placeholders here", {}, {}},
      // Text before the first '{' never counts, even with a '}' in it.
      {"lap} then {lap}", {{"lap", "7"}}, {{"lap", "7"}}},
      // An unclosed placeholder at the end gives nothing.
      {"gap {gap_ahead", {}, {}},
      // A name with a blank is looked up as written by one and skipped by the other.
      {"{driver ahead} leads", {{"driver ahead", "Kim"}}, {}},
      // A missing value: absent from one, empty in the other.
      {"{gap_behind} and {gap_ahead}",
       {{"gap_ahead", "1.2"}},
       {{"gap_ahead", "1.2"}, {"gap_behind", ""}}},
      // Named twice: one entry; empty braces are no name.
      {"{lap} {lap} {}", {{"lap", "7"}}, {{"lap", "7"}}},
      // Nested opening braces: each piece runs to the next '{'.
      {"{{lap}", {{"lap", "7"}}, {{"lap", "7"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templ);
    EXPECT_EQ(template_split_at_brace(row.templ, facts), row.split);
    EXPECT_EQ(template_placeholder_values(row.templ, values), row.values);
  }
}

TEST(is_placeholder_key, takes_ascii_letters_digits_and_underscores) {
  for (std::string_view key : {"gap_ahead", "Gap1", "_", "9"}) EXPECT_TRUE(is_placeholder_key(key)) << key;
  // The empty key needs its own refusal, since it holds no bad character; the last key is two
  // bytes outside ASCII.
  for (std::string_view key : {"", "gap ahead", "gap-ahead", "gap{", "\xC3\xA9"})
    EXPECT_FALSE(is_placeholder_key(key)) << key;
}

}  // namespace
}  // namespace wendivalo::engine
