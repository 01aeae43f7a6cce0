/*
 * Pins the tables that turn the game's numbers into words, with rows chosen at the ends of ranges
 * and just outside them. Each test casts the row's number to the lookup's own parameter type,
 * compares the word and puts the number in the failure trace. The fallback for an unlisted number
 * differs by table, and that is much of what is pinned: empty for teams, compounds and fuel mixes,
 * "unknown" for tracks, sessions, weather, penalties and infringements, and an ordinary word such
 * as "none", "running" or "on_track" for the rest. The infringement table is also swept in full
 * for repeated words.
 */
#include "f1/names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace wendivalo::f1 {
namespace {

// The number is an int so that one row type holds both 65535 for teams and -128 for flags; each
// test narrows it at the call. It also prints as a number in the trace, where an 8-bit type would
// print as a character.
struct Row {
  int number;
  std::string_view want;
};

TEST(f1_team_name, season_ids_share_a_name_and_unlisted_ids_are_empty) {
  // One team can have several ids: 0, 185 and 476 are all Mercedes. Besides the numbers around the
  // ranges, 487 and 488 are a gap between two listed ids, 486 and 489, and must not take the name
  // of either.
  const Row rows[] = {
      {0, "Mercedes"},    {185, "Mercedes"},   {476, "Mercedes"},
      {8, "McLaren"},     {484, "McLaren"},
      {9, "Sauber"},      {194, "Sauber"},     {485, "Audi"},  {486, "Cadillac"},
      {41, "F1 Generic"}, {104, "F1 Custom Team"},
      {129, "Konnersport"}, {155, "Konnersport"}, {142, "APXGP"}, {154, "APXGP"},
      {158, "Art GP"},    {489, "Art GP"},     {168, "Invicta"}, {499, "Invicta"},
      {167, "Van Amersfoort Racing"},
      // Neighbours of the ranges have no team.
      {10, ""}, {184, ""}, {195, ""}, {500, ""}, {487, ""}, {488, ""}, {65535, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(f1_team_name(static_cast<std::uint16_t>(row.number)), row.want);
  }
}

TEST(f1_track_name, keeps_the_holes_inside_the_table) {
  // In a table indexed by the track's number, a hole needs an entry of its own. Were the one for 8
  // left out, Hungaroring would move from 9 to 8 and every later track would be off by one. The
  // rows therefore test both a hole and the name that follows it, and 43 tests the first number
  // after Madrid.
  const Row rows[] = {
      {0, "Melbourne"},  {1, "unknown"},  {2, "Shanghai"},   {7, "Silverstone"},
      {8, "unknown"},    {9, "Hungaroring"}, {14, "Abu Dhabi"}, {18, "unknown"},
      {19, "Mexico"},    {20, "Baku"},    {21, "unknown"},   {25, "unknown"},
      {26, "Zandvoort"}, {27, "Imola"},   {28, "unknown"},   {29, "Jeddah"},
      {31, "Las Vegas"}, {32, "Losail"},  {33, "unknown"},   {38, "unknown"},
      {39, "Silverstone (reverse)"}, {40, "Austria (reverse)"},
      {41, "Zandvoort (reverse)"},   {42, "Madrid"},
      {43, "unknown"},   {255, "unknown"},  // 255 is the game's "no track"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(f1_track_name(static_cast<std::uint8_t>(row.number)), row.want);
  }
}

// One lookup of a byte-indexed table, so rows of every table fit one list.
using ByteLookup = std::string_view (*)(std::uint8_t);

// One row of the combined list. The table's label serves only the failure trace; the function
// pointer picks the lookup, so a table can join the list only if its function takes one byte and
// returns a string_view.
struct TableRow {
  const char* table;
  ByteLookup lookup;
  int number;
  std::string_view want;
};

TEST(f1_word_tables, boundary_rows_and_defaults) {
  // A range is pinned by both its ends: practice is 1 and 4, qualifying 5 and 14, race 15 and 17.
  // The two compound tables give different words for the same number, so their rows must not be
  // merged: 16 is "soft" as visual but "C5" as actual, 22 is "hard" but "C6", and 9 is empty but
  // "dry".
  const TableRow rows[] = {
      {"session", f1_session_kind, 0, "unknown"},
      {"session", f1_session_kind, 1, "practice"},
      {"session", f1_session_kind, 4, "practice"},
      {"session", f1_session_kind, 5, "qualifying"},
      {"session", f1_session_kind, 14, "qualifying"},
      {"session", f1_session_kind, 15, "race"},
      {"session", f1_session_kind, 17, "race"},
      {"session", f1_session_kind, 18, "time_trial"},
      {"session", f1_session_kind, 19, "unknown"},
      {"weather", f1_weather_word, 0, "clear"},
      {"weather", f1_weather_word, 1, "light_cloud"},
      {"weather", f1_weather_word, 3, "light_rain"},
      {"weather", f1_weather_word, 5, "storm"},
      {"weather", f1_weather_word, 6, "unknown"},
      {"pit", f1_pit_status_word, 0, "none"},
      {"pit", f1_pit_status_word, 1, "pitting"},
      {"pit", f1_pit_status_word, 2, "in_pit_area"},
      {"pit", f1_pit_status_word, 3, "none"},
      {"driver", f1_driver_status_word, 0, "garage"},
      {"driver", f1_driver_status_word, 1, "flying_lap"},
      {"driver", f1_driver_status_word, 2, "in_lap"},
      {"driver", f1_driver_status_word, 3, "out_lap"},
      {"driver", f1_driver_status_word, 4, "on_track"},
      {"driver", f1_driver_status_word, 9, "on_track"},
      {"result", f1_result_status_word, 0, "running"},
      {"result", f1_result_status_word, 2, "running"},
      {"result", f1_result_status_word, 3, "finished"},
      {"result", f1_result_status_word, 4, "dnf"},
      {"result", f1_result_status_word, 5, "dq"},
      {"result", f1_result_status_word, 6, "not_classified"},
      {"result", f1_result_status_word, 7, "retired"},
      {"result", f1_result_status_word, 8, "running"},
      {"visual", f1_visual_compound_word, 7, "inter"},
      {"visual", f1_visual_compound_word, 8, "wet"},
      {"visual", f1_visual_compound_word, 9, ""},  // an actual-only number
      {"visual", f1_visual_compound_word, 15, "wet"},
      {"visual", f1_visual_compound_word, 16, "soft"},
      {"visual", f1_visual_compound_word, 19, "super_soft"},
      {"visual", f1_visual_compound_word, 20, "soft"},
      {"visual", f1_visual_compound_word, 22, "hard"},
      {"visual", f1_visual_compound_word, 23, ""},
      {"visual", f1_visual_compound_word, 6, ""},
      {"actual", f1_actual_compound_word, 6, ""},
      {"actual", f1_actual_compound_word, 7, "inter"},
      {"actual", f1_actual_compound_word, 9, "dry"},
      {"actual", f1_actual_compound_word, 10, "wet"},
      {"actual", f1_actual_compound_word, 11, "super_soft"},
      {"actual", f1_actual_compound_word, 14, "hard"},
      {"actual", f1_actual_compound_word, 15, "wet"},
      {"actual", f1_actual_compound_word, 16, "C5"},
      {"actual", f1_actual_compound_word, 20, "C1"},
      {"actual", f1_actual_compound_word, 21, "C0"},
      {"actual", f1_actual_compound_word, 22, "C6"},
      {"actual", f1_actual_compound_word, 23, ""},
      {"fuel", f1_fuel_mix_word, 0, "lean"},
      {"fuel", f1_fuel_mix_word, 1, "standard"},
      {"fuel", f1_fuel_mix_word, 2, "rich"},
      {"fuel", f1_fuel_mix_word, 3, "max"},
      {"fuel", f1_fuel_mix_word, 4, ""},
      {"penalty", f1_penalty_word, 0, "drive_through"},
      {"penalty", f1_penalty_word, 1, "stop_go"},
      {"penalty", f1_penalty_word, 4, "time_penalty"},
      {"penalty", f1_penalty_word, 9, "tyre_regulations"},
      {"penalty", f1_penalty_word, 15, "this_and_previous_lap_invalidated_without_reason"},
      {"penalty", f1_penalty_word, 17, "black_flag_timer"},
      {"penalty", f1_penalty_word, 18, "unknown"},
      {"penalty", f1_penalty_word, 255, "unknown"},
      {"infringement", f1_infringement_word, 0, "blocking_by_slow_driving"},
      {"infringement", f1_infringement_word, 17, "pit_lane_speeding"},
      {"infringement", f1_infringement_word, 27, "corner_cutting_ran_wide_gained_time_minor"},
      {"infringement", f1_infringement_word, 33, "blocking_the_pitlane"},
      {"infringement", f1_infringement_word, 44, "black_flag_timer"},
      {"infringement", f1_infringement_word, 53, "mandatory_pitstop"},
      {"infringement", f1_infringement_word, 54, "attribute_assigned"},
      {"infringement", f1_infringement_word, 55, "unknown"},
      {"infringement", f1_infringement_word, 255, "unknown"},
  };
  for (const TableRow& row : rows) {
    // The same numbers recur in table after table, so the trace needs the label too. It is made a
    // std::string first because two char pointers cannot be added.
    SCOPED_TRACE(std::string(row.table) + " " + std::to_string(row.number));
    EXPECT_EQ(row.lookup(static_cast<std::uint8_t>(row.number)), row.want);
  }
}

// The boundary rows above would miss a word pasted twice in the middle of the table, so this test
// goes through all of it.
TEST(f1_infringement_word, has_a_distinct_word_for_each_of_the_55_types) {
  // Type 44 repeats a penalty word but no other infringement word.
  for (int a = 0; a < 55; ++a) {
    SCOPED_TRACE(a);
    // Two types that both fell back to "unknown" would also fail the pair check; this line tells a
    // missing word from a repeated one.
    EXPECT_NE(f1_infringement_word(static_cast<std::uint8_t>(a)), "unknown");
    // Starts after a, so no type is compared with itself and each pair is checked once: 55 * 54 /
    // 2 = 1485 pairs.
    for (int b = a + 1; b < 55; ++b)
      EXPECT_NE(f1_infringement_word(static_cast<std::uint8_t>(a)),
                f1_infringement_word(static_cast<std::uint8_t>(b)));
  }
}

TEST(f1_fia_flag_word, unknown_and_none_read_none) {
  // The number is signed, and the negative values must read "none" just as 0 and the unlisted 4
  // do. A table index taken from them unchecked would be out of range.
  const Row rows[] = {{-1, "none"}, {0, "none"}, {1, "green"}, {2, "blue"},
                      {3, "yellow"}, {4, "none"}, {-128, "none"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(f1_fia_flag_word(static_cast<std::int8_t>(row.number)), row.want);
  }
}

TEST(f1_ers_mode_word, mode_three_depends_on_the_packet_format) {
  struct ErsRow {
    int mode;
    bool has_2026_energy;
    std::string_view want;
  };
  // Only mode 3 changes with the flag: "overtake" without the 2026 energy data, "boost" with it.
  // Modes 0, 1 and 4 are listed both ways to show that the flag leaves them alone.
  const ErsRow rows[] = {
      {0, false, "none"},     {0, true, "none"},       {1, false, "medium"},
      {1, true, "medium"},    {2, false, "hotlap"},    {3, false, "overtake"},
      {3, true, "boost"},     {4, false, "none"},      {4, true, "none"},
  };
  for (const ErsRow& row : rows) {
    // A mode can appear in two rows, so the trace adds which format the row stands for.
    SCOPED_TRACE(std::to_string(row.mode) + (row.has_2026_energy ? " 2026" : " 2025"));
    EXPECT_EQ(f1_ers_mode_word(static_cast<std::uint8_t>(row.mode), row.has_2026_energy),
              row.want);
  }
}

}  // namespace
}  // namespace wendivalo::f1
