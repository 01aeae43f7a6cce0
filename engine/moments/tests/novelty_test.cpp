/*
 * Checks the note that says what is new since the last stored moment. hashmap_collect_moments
 * stores, for each finding, the values of the facts its text names in braces, and moment_gap_note
 * compares later findings and facts with that snapshot without changing it. The caller owns the
 * snapshot as an optional, and until something is stored in it the answer is "first call". The
 * note tells one change, the first it meets, or nothing.
 */
#include "engine/moments/novelty.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

// The note with its placeholders identifies a finding together with the skill, while now is the
// text quoted when the finding is new. The remaining members stay empty.
Finding novelty_finding(std::string skill, std::string note, std::string now = "now text") {
  return Finding{std::move(skill), std::move(note), std::move(now), {}, {}, {}, {}};
}

// Asking twice before storing gives "first call" both times, even with no findings, so asking
// alone does not fill the snapshot.
TEST(moment_gap_note, says_first_call_then_nothing_while_nothing_changes) {
  const std::vector<Finding> findings = {
      novelty_finding("pace", "Gap {gap_ahead} to {driver_ahead}")};
  const Facts facts = {{"gap_ahead", "1.2"}, {"driver_ahead", "Lima"}, {"fuel_laps", "8"}};
  std::optional<NoveltySnapshot> kept;
  EXPECT_EQ(moment_gap_note(kept, findings, facts), "first call");
  EXPECT_EQ(moment_gap_note(kept, {}, facts), "first call");
  hashmap_collect_moments(kept, findings, facts);
  ASSERT_TRUE(kept);
  // fuel_laps is among the facts but not in the note's braces, so it is not stored.
  const std::map<std::string, std::string> stored = {{"driver_ahead", "Lima"},
                                                     {"gap_ahead", "1.2"}};
  EXPECT_EQ(kept->findings.at({"pace", "Gap {gap_ahead} to {driver_ahead}"}), stored);
  EXPECT_EQ(moment_gap_note(kept, findings, facts), std::nullopt);
  EXPECT_EQ(moment_gap_note(kept, {}, facts), std::nullopt);
  EXPECT_EQ(moment_gap_note(kept, {novelty_finding("pace", "Fuel {fuel_laps}", "Fuel 8")}, facts),
            "new pace: Fuel 8");
  // The same text under another skill is another finding.
  EXPECT_EQ(moment_gap_note(
                kept, {novelty_finding("fight", "Gap {gap_ahead} to {driver_ahead}", "G")}, facts),
            "new fight: G");
}

// For gap-like keys a change of 0.2 is noise and 0.3 counts: 1.2 to 1.4 is silent, 1.2 to 1.5 is
// told. Other keys have no such floor and are compared as text, so even 12 to 12.0 counts. A
// missing or non-finite value of a gap key also falls back to the text comparison.
TEST(moment_gap_note, counts_a_fact_as_moved_past_its_noise_floor) {
  struct Row {
    std::string_view key, before, now;
    std::optional<std::string_view> note;
  };
  const Row rows[] = {
      {"gap_ahead", "1.2", "1.4", std::nullopt},
      {"gap_ahead", "1.2", "1.5", "s gap_ahead 1.2 to 1.5"},
      {"gap_ahead", "1.2", "1.6", "s gap_ahead 1.2 to 1.6"},
      {"gap_ahead", "1.2", "0.8", "s gap_ahead 1.2 to 0.8"},
      {"gap_ahead", "1.2 s", "1.3 s", std::nullopt},  // the first word is the number
      {"gap_ahead", "1.2", "1.20", std::nullopt},
      {"rival_gap_s", "1.2", "1.4", std::nullopt},
      {"space_behind", "10", "10.2", std::nullopt},
      {"lap_vs_best", "0.4", "0.6", std::nullopt},
      {"sector_delta", "0.4", "0.6", std::nullopt},
      {"corner_loss", "0.4", "0.6", std::nullopt},
      {"fuel_laps", "8.1", "8.0", "s fuel_laps 8.1 to 8.0"},
      {"stint_min", "12", "12.0", "s stint_min 12 to 12.0"},
      {"weather", "dry", "wet", "s weather dry to wet"},
      {"gap_ahead", "1.2", "", "s gap_ahead 1.2 to "},  // now missing
      {"gap_ahead", "", "1.2", "s gap_ahead  to 1.2"},  // was missing
      {"gap_ahead", "1.2", "nan", "s gap_ahead 1.2 to nan"},
      {"gap_ahead", "inf", "1e999", "s gap_ahead inf to 1e999"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " " + std::string(row.before) + " -> " +
                 std::string(row.now));
    const std::vector<Finding> findings = {
        novelty_finding("s", "Now {" + std::string(row.key) + "}")};
    Facts before, now;
    // An empty string in the table stands for a fact that is absent, not for one with an empty
    // value.
    if (!row.before.empty()) before.emplace(row.key, row.before);
    if (!row.now.empty()) now.emplace(row.key, row.now);
    std::optional<NoveltySnapshot> kept;
    hashmap_collect_moments(kept, findings, before);
    EXPECT_EQ(moment_gap_note(kept, findings, now), row.note);
  }
}

// In the text z_gap comes first, but the facts are walked by key, so a_fuel is told before b_word
// and z_gap.
TEST(moment_gap_note, walks_findings_in_order_and_facts_in_key_order) {
  const std::vector<Finding> findings = {
      novelty_finding("plain", "No facts here"),
      novelty_finding("pace", "{z_gap} {a_fuel} {b_word} {not a key} {}"),
  };
  Facts facts = {{"z_gap", "1"}, {"a_fuel", "5"}, {"b_word", "x"}, {"not a key", "1"}};
  std::optional<NoveltySnapshot> kept;
  hashmap_collect_moments(kept, findings, facts);
  // Three facts are kept: the name with spaces and the empty braces are not taken as keys, though
  // a fact called "not a key" exists.
  EXPECT_EQ(kept->findings.at({"pace", findings[1].note}).size(), 3u);
  EXPECT_TRUE(kept->findings.at({"plain", "No facts here"}).empty());

  // Every value moves at once; each is then put back in turn, so that the next change in the walk
  // shows.
  facts = {{"z_gap", "3"}, {"a_fuel", "4"}, {"b_word", "y"}, {"not a key", "2"}};
  EXPECT_EQ(moment_gap_note(kept, findings, facts), "pace a_fuel 5 to 4");
  facts["a_fuel"] = "5";
  EXPECT_EQ(moment_gap_note(kept, findings, facts), "pace b_word x to y");
  facts["b_word"] = "x";
  EXPECT_EQ(moment_gap_note(kept, findings, facts), "pace z_gap 1 to 3");
  facts["z_gap"] = "1";
  EXPECT_EQ(moment_gap_note(kept, findings, facts), std::nullopt);  // "not a key" is not tracked

  // A new finding ahead of a moved one speaks first; storing again forgets
  // findings that are gone.
  facts["z_gap"] = "3";
  const std::vector<Finding> next = {novelty_finding("car", "Damage", "Damage now"), findings[1]};
  EXPECT_EQ(moment_gap_note(kept, next, facts), "new car: Damage now");
  // Storing replaces the whole snapshot, so "plain" is dropped here and counts as new when it
  // comes back below.
  hashmap_collect_moments(kept, next, facts);
  EXPECT_EQ(kept->findings.size(), 2u);
  EXPECT_EQ(moment_gap_note(kept, findings, facts), "new plain: now text");
}

// Skill and text form the key, so the two findings share one entry instead of making two.
TEST(hashmap_collect_moments, keeps_the_last_of_findings_that_share_skill_and_text) {
  const std::vector<Finding> findings = {novelty_finding("pace", "Gap {gap_ahead}"),
                                         novelty_finding("pace", "Gap {gap_ahead}")};
  std::optional<NoveltySnapshot> kept;
  hashmap_collect_moments(kept, findings, Facts{{"gap_ahead", "2.0"}});
  ASSERT_EQ(kept->findings.size(), 1u);
  EXPECT_EQ(kept->findings.begin()->second.at("gap_ahead"), "2.0");
}

}  // namespace
}  // namespace wendivalo::engine
