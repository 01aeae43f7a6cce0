// The queue review's few facts against the full build from the same digest
// and snapshot, at every step of a race whose facts come and go (stops, a
// full-course yellow, a hit): the same texts, the same absent keys, and no
// key of their own; the name lists only once asked for, then as the full
// build's too.
#include "engine/digest/facts/review_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"

namespace wendivalo::engine {
namespace {

TEST(review_facts, are_the_full_builds_texts_at_every_step) {
  ReviewFacts few;
  int steps = 0;
  std::map<std::string, int> differing;  // key -> steps
  std::map<std::string_view, int> present;
  testing::run_race([&](const testing::Race& r) {
    ++steps;
    const Facts full = digest_build_facts(r.digest, r.snapshot);
    digest_review_facts_into(few, r.digest, r.snapshot);
    for (const std::string_view key : kReviewNameKeys)
      if (few.facts.contains(key)) ++differing["unasked " + std::string(key)];
    digest_review_names_into(few, r.snapshot);
    const auto check = [&](std::string_view key) {
      const auto text = fact_text(few.facts, key);
      if (text != fact_text(full, key)) ++differing[std::string(key)];
      if (text) ++present[key];
    };
    for (const std::string_view key : kReviewFactKeys) check(key);
    for (const std::string_view key : kReviewNameKeys) check(key);
    for (const auto& [key, value] : few.facts) {
      const bool listed =
          std::find(kReviewFactKeys.begin(), kReviewFactKeys.end(), key) != kReviewFactKeys.end() ||
          std::find(kReviewNameKeys.begin(), kReviewNameKeys.end(), key) != kReviewNameKeys.end();
      if (!listed) ++differing["unlisted " + key];
    }
  });
  EXPECT_GT(steps, 1000);
  EXPECT_TRUE(differing.empty()) << differing.begin()->first;
  // The race brings the facts that come and go.
  for (const std::string_view key : {"class_place", "gap_ahead", "gap_behind", "driver_ahead",
                                     "caution", "damage_t", "rivals", "class_ahead"}) {
    EXPECT_GT(present[key], 0) << key;
  }
  EXPECT_LT(present["caution"], steps);
}

TEST(review_facts, are_none_without_a_players_car) {
  ReviewFacts few;
  few.facts.emplace("class_place", "3");  // a previous build's
  DigestState digest;
  snapshot::GameSnapshot snapshot;
  digest_review_facts_into(few, digest, snapshot);
  digest_review_names_into(few, snapshot);
  EXPECT_TRUE(few.facts.empty());
  EXPECT_TRUE(digest_build_facts(digest, snapshot).empty());
}

}  // namespace
}  // namespace wendivalo::engine
