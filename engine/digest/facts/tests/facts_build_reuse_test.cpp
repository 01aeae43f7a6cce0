// The facts built again and again into one FactsBuild, as the engineer's step
// builds them, against a fresh map built from the same digest and snapshot:
// the same keys and values, walked in the same order, at every step of a race
// whose keys come and go (stops, a full-course yellow, a hit).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/facts_warm_up.h"
#include "engine/digest/facts/tests/strategy_scenario.h"

namespace wendivalo::engine {
namespace {

using WalkedFacts = std::vector<std::pair<std::string, std::string>>;

// Builds the race's step into `build` and tells whether its walk differs
// from a fresh map's built from the same digest and snapshot.
bool build_walks_unlike_fresh(FactsBuild& build, const testing::Race& r) {
  const Facts fresh = digest_build_facts(r.digest, r.snapshot);
  digest_build_facts_into(build, r.digest, r.snapshot);
  return WalkedFacts(build.facts.begin(), build.facts.end()) !=
         WalkedFacts(fresh.begin(), fresh.end());
}

TEST(facts_build_reuse, gives_a_fresh_maps_facts_in_a_fresh_maps_order) {
  FactsBuild build;
  std::set<std::string> before;
  int steps = 0;
  int differing_steps = 0;
  int returned_keys = 0;  // keys that were left out of a build and came back
  std::set<std::string> ever_left;
  const std::string* class_place = nullptr;
  int moved_storage = 0;
  testing::run_race([&](const testing::Race& r) {
    ++steps;
    if (build_walks_unlike_fresh(build, r)) ++differing_steps;
    std::set<std::string> now;
    for (const auto& [key, value] : build.facts) {
      now.insert(key);
      if (!before.contains(key) && ever_left.contains(key)) ++returned_keys;
    }
    for (const std::string& key : before)
      if (!now.contains(key)) ever_left.insert(key);
    before = std::move(now);
    // A key in every build keeps its node.
    const std::string* place = &build.facts.at("class_place");
    if (class_place && place != class_place) ++moved_storage;
    class_place = place;
  });
  EXPECT_GT(steps, 1000);
  EXPECT_EQ(differing_steps, 0);
  EXPECT_GT(returned_keys, 0) << "the race must leave keys out and bring them back";
  EXPECT_EQ(moved_storage, 0);
}

TEST(facts_build_reuse, a_build_made_ready_before_the_race_gives_a_fresh_maps_facts) {
  // The engineer's build holds a made-up race's facts before its first
  // step; what it builds over them must be what a fresh map holds, the
  // first step included, and its builders' own keeping starts afresh.
  FactsBuild build;
  digest_facts_warm_up(build, DigestState{});
  EXPECT_GT(build.facts.size(), 50U) << "the made-up race must make most keys";
  EXPECT_TRUE(build.kept.cars.empty());
  EXPECT_TRUE(build.kept.names.empty());
  int steps = 0;
  int differing_steps = 0;
  testing::run_race([&](const testing::Race& r) {
    ++steps;
    if (build_walks_unlike_fresh(build, r)) ++differing_steps;
  });
  EXPECT_GT(steps, 1000);
  EXPECT_EQ(differing_steps, 0);
}

}  // namespace
}  // namespace wendivalo::engine
