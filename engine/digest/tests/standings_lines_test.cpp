/*
 * Checks the tab-separated text that field_gap_lines makes out of rival rows, class leaders and
 * the player's car. The small builders set just the fields a case depends on, so what a test
 * leaves alone comes out as an empty field or a plain default. Rival lines come first in row
 * order, then one line for each leader of another class.
 */
#include "engine/digest/standings_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

RivalRow rival(const char* driver, const char* rel, std::uint8_t class_place) {
  RivalRow row;
  row.driver = driver;
  row.rel = rel;
  row.class_place = class_place;
  return row;
}

FieldEntry leader(const char* driver, const char* class_, std::int16_t laps) {
  FieldEntry e;
  e.driver = driver;
  e.class_ = class_;
  e.laps = laps;
  return e;
}

snapshot::CarSnapshot player_in(const char* class_) {
  snapshot::CarSnapshot me;
  me.class_ = class_;
  me.is_player = true;
  return me;
}

TEST(field_gap_lines, a_rival_line_has_sixteen_fixed_form_fields) {
  // The rows come rounded as digest_rivals_around makes them.
  RivalRow row = rival("Ana Lima", "behind", 5);
  row.gap_s = 1.3;
  row.laps_apart = 0;
  row.last_lap_s = 91.3;
  row.best_lap_s = 90.812;
  row.stopped_laps_ago = 2;
  row.pit_stops = 1;
  row.last_sectors_s = {30.1, 30.5, 30.6};
  row.sector_deltas_s = {0.1, -0.3, 0.2};
  row.interval_s = 0.8;
  RivalRow never_pitted = rival("Bo", "ahead", 4);
  never_pitted.energy_laps = 7;
  never_pitted.laps_apart = 1;

  // The player's own row gives no line, so three rows make two lines; the others keep their order.
  const std::vector<RivalRow> rows = {never_pitted, rival("Me", "you", 3), row};
  const std::vector<std::string> lines = field_gap_lines(rows, {}, player_in("GT3"));
  ASSERT_EQ(lines.size(), 2u);
  // An unset number leaves its field empty but keeps its tab, so the columns stay in place. The
  // unset pit_stops still prints as 0.
  EXPECT_EQ(lines[0], "Bo\t\t1\t4\t\t\t7.000\t\t0\t\t\t\t\t\t\t");
  // Lap times are padded to three decimals (91.3 becomes 91.300), while gaps and sector times stay
  // short.
  EXPECT_EQ(lines[1],
            "Ana Lima\t1.3\t0\t5\t91.300\t90.812\t\t2\t1\t30.1\t30.5\t30.6\t0.1\t-0.3\t0.2\t0.8");
}

TEST(field_gap_lines, leader_lines_follow_for_the_other_classes_only) {
  FieldEntry lmp2 = leader("Cy", "LMP2", 41);
  lmp2.best_lap_s = 83.4567;
  const std::vector<FieldEntry> leaders = {lmp2, leader("Di", "GT3", 38), leader("Ed", "HY", 44)};

  // A class of one: only the leaders of the two other classes.
  const std::vector<RivalRow> rows = {rival("Me", "you", 1)};
  const std::vector<std::string> lines = field_gap_lines(rows, leaders, player_in("GT3"));
  ASSERT_EQ(lines.size(), 2u);
  // A leader line has a 17th field for the laps, 41 here; 83.4567 is rounded to 83.457.
  EXPECT_EQ(lines[0], "Cy\t\t\t1\t\t83.457\t\t\t\t\t\t\t\t\t\t\t41");
  EXPECT_EQ(lines[1], "Ed\t\t\t1\t\t\t\t\t\t\t\t\t\t\t\t\t44");
  EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), '\t'), 16);

  // The player's class compares byte for byte; nothing at all gives no lines.
  EXPECT_EQ(field_gap_lines(rows, leaders, player_in("gt3")).size(), 3u);
  EXPECT_TRUE(field_gap_lines(rows, {}, player_in("GT3")).empty());
}

}  // namespace
}  // namespace wendivalo::engine
