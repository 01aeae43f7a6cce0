/*
 * Checks two lookups over rival rows: one gathers the drivers that are flagged by name and close
 * on the same lap, the other finds a single row by name. The first folds ASCII case while the
 * second wants the exact spelling, so one cannot stand in for the other.
 */
#include "engine/digest/rival_row_picks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

RivalRow row(std::string driver, std::string rel, std::optional<double> gap_s,
             std::int32_t laps_apart = 0) {
  RivalRow r;
  r.driver = std::move(driver);
  r.rel = std::move(rel);
  r.gap_s = gap_s;
  r.laps_apart = laps_apart;
  return r;
}

TEST(facts_entries_collect, finds_flagged_drivers_close_on_the_same_lap) {
  const std::vector<RivalRow> rows = {
      row("ANA SOUZA", "ahead", -1.4),  // ASCII case differs: matches
      row("Rui", "behind", 1.5),        // not below 1.5 s
      row("Lia", "behind", 0.3, 1),     // a lap apart
      row("Ana Souza", "you", 0.0),     // the player's own row
      row("ÉVA", "behind", 0.2),        // accents compare as written
      row("Tom", "behind", std::nullopt), row("Tom", "ahead", 1.0),
  };
  const std::vector<std::string> flagged = {"ana souza", "rui", "lia", "éva", "Tom"};
  // Ana's gap of -1.4 counts by its size, and the name comes back in the row's spelling. Tom's row
  // without a gap is passed over, his 1.0 s row matches.
  EXPECT_EQ(facts_entries_collect(rows, flagged), (std::vector<std::string>{"ANA SOUZA", "Tom"}));
  EXPECT_TRUE(facts_entries_collect(rows, {}).empty());
}

TEST(facts_values_extend, gives_the_first_row_of_the_exact_name) {
  const std::vector<RivalRow> rows = {row("Ana", "ahead", 1), row("Rui", "behind", 2),
                                      row("Rui", "behind", 3)};
  const RivalRow* found = facts_values_extend(rows, "Rui");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->gap_s, 2);
  EXPECT_EQ(facts_values_extend(rows, "rui"), nullptr);
}

}  // namespace
}  // namespace wendivalo::engine
