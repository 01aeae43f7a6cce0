#include "engine/records/facts_out.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wendivalo::engine {
namespace {

using KeyOrder = std::vector<std::pair<std::string, std::string>>;

KeyOrder walked(const Facts& facts) { return KeyOrder(facts.begin(), facts.end()); }

// Two builds of the same map: the second writes one key again, leaves one out
// and adds one. Readers see exactly the second build's keys, the rewritten key
// keeps its string and the left-out one waits with the spare nodes.
TEST(facts_out, a_build_sees_only_its_own_keys_and_takes_back_the_old_storage) {
  Facts facts;
  FactsSpare spare;
  facts_out_begin(facts, spare, 16);
  FactsOut out{facts, spare};
  fact_put(out, "drivers", "Ana Reis\nTeo Varnell\nRui Lind");
  fact_put(out, "class_place", "3");
  const std::string* drivers = &facts.at("drivers");
  const char* drivers_text = drivers->data();

  facts_out_begin(facts, spare, 16);
  EXPECT_TRUE(facts.empty());
  EXPECT_FALSE(fact_present(facts, "drivers"));
  std::string& text = fact_slot(out, "drivers");
  EXPECT_EQ(text, "");
  text += "Ana Reis\nTeo Varnell";
  fact_put(out, "gap_ahead", "1.4");

  EXPECT_EQ(walked(facts).size(), 2u);
  EXPECT_EQ(fact_text(facts, "drivers"), "Ana Reis\nTeo Varnell");
  EXPECT_EQ(fact_text(facts, "gap_ahead"), "1.4");
  EXPECT_FALSE(fact_present(facts, "class_place"));
  // The same node and the same characters' storage as the first build's.
  EXPECT_EQ(&facts.at("drivers"), drivers);
  EXPECT_EQ(facts.at("drivers").data(), drivers_text);
  EXPECT_TRUE(facts_spare_holds(spare, "class_place"));
}

TEST(facts_out, writes_in_the_same_order_as_a_fresh_map) {
  // Keys written, erased and written again across builds: every build must
  // walk in the order of a fresh map given the same writes.
  std::vector<std::vector<std::string>> builds = {
      {"a", "b", "c", "d", "e", "f", "g", "h"},
      {"h", "c", "x", "a"},
      {"b", "a", "-a", "c", "a", "y", "f", "-y", "g"},
      {"d", "e", "f", "g", "h", "a", "b", "c", "x", "y", "z"},
      {"d", "e", "f", "g", "h", "a", "b", "c", "x", "y", "z"},
      {"d", "f", "e", "g", "-f", "a", "b", "c", "y", "z", "q"},
  };
  // More keys than the room made for them: the map rehashes mid-build, and
  // the builds after it still fall as fresh ones.
  std::vector<std::string> many;
  for (int i = 0; i < 100; ++i) many.push_back("k" + std::to_string(i));
  builds.push_back(many);
  builds.push_back(many);
  builds.push_back({"k3", "k1", "a", "k2"});
  Facts reused;
  FactsSpare spare;
  for (const std::vector<std::string>& writes : builds) {
    facts_out_begin(reused, spare, 64);
    Facts fresh;
    fresh.reserve(64);
    const FactsOut out{reused, spare};
    for (const std::string& w : writes) {
      if (w.front() == '-') {
        fact_erase(out, w.substr(1));
        fresh.erase(w.substr(1));
      } else {
        fact_put(out, w, "value of " + w);
        fresh.insert_or_assign(w, "value of " + w);
      }
    }
    EXPECT_EQ(walked(reused), walked(fresh));
  }
}

// A key written straight into the map while its old node waits with the spare
// ones: a write through the FactsOut lands on the map's own entry.
TEST(facts_out, a_key_written_past_the_out_is_written_in_place) {
  Facts facts;
  FactsSpare spare;
  const FactsOut out{facts, spare};
  fact_put(out, "gap_ahead", "1.2");
  fact_put(out, "drivers", "Ana Reis");
  facts_out_begin(facts, spare, 16);
  fact_put(out, "class_place", "3");
  facts.insert_or_assign("gap_ahead", "1.4");
  const std::string* gap = &facts.at("gap_ahead");
  fact_put(out, "gap_ahead", "1.6");
  fact_slot(out, "drivers") += "Teo Varnell";
  EXPECT_EQ(&facts.at("gap_ahead"), gap);
  EXPECT_EQ(fact_text(facts, "gap_ahead"), "1.6");
  EXPECT_EQ(fact_text(facts, "drivers"), "Teo Varnell");
  EXPECT_EQ(facts.size(), 3u);
}

// A key erased straight from the map, alone or with another inserted there
// (which leaves the map's size as the build's writes made it): the next
// build must not look for its node where the build before wrote it (it is
// gone), and still walks as a fresh map.
TEST(facts_out, a_key_erased_past_the_out_leaves_the_next_build_whole) {
  enum class Past { nothing, erase, erase_and_insert };
  Facts facts;
  FactsSpare spare;
  const FactsOut out{facts, spare};
  for (const Past past : {Past::erase, Past::nothing, Past::erase_and_insert}) {
    SCOPED_TRACE(static_cast<int>(past));
    facts_out_begin(facts, spare, 16);
    for (const char* key : {"a", "b", "c", "d"}) fact_put(out, key, key);
    if (past != Past::nothing) facts.erase("b");
    if (past == Past::erase_and_insert) facts.emplace("z", "z");
    facts_out_begin(facts, spare, 16);
    Facts fresh;
    fresh.reserve(16);
    for (const char* key : {"a", "b", "c", "d"}) {
      fact_put(out, key, "again");
      fresh.insert_or_assign(key, "again");
    }
    EXPECT_EQ(walked(facts), walked(fresh));
  }
}

TEST(facts_out, a_plain_map_is_written_as_a_map) {
  Facts facts{{"gap_ahead", "1.4"}};
  fact_put(facts, "gap_ahead", "1.6");
  fact_slot(facts, "drivers") += "Ana Reis";
  fact_erase(facts, "gap_ahead");
  fact_erase(facts, "no_such_key");
  EXPECT_EQ(walked(facts), (KeyOrder{{"drivers", "Ana Reis"}}));
}

TEST(facts_out, a_value_may_come_from_the_map_itself) {
  Facts facts{{"driver_ahead", "Teo Varnell"}};
  fact_put(facts, "rejoin_ahead", fact_text(facts, "driver_ahead").value_or(""));
  fact_put(facts, "driver_ahead", fact_text(facts, "driver_ahead")->substr(4));
  EXPECT_EQ(fact_text(facts, "rejoin_ahead"), "Teo Varnell");
  EXPECT_EQ(fact_text(facts, "driver_ahead"), "Varnell");
}

}  // namespace
}  // namespace wendivalo::engine
