#include "engine/moments/fact_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/knowledge_offers.h"
#include "engine/verdicts/fact_templates.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using Words = std::vector<std::string_view>;

Words concat(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(fact_group_topics, every_situation_word_has_its_order) {
  struct Row {
    std::string_view situation;
    Words topics;
  };
  const Row rows[] = {
      {"pit", {"car", "session", "fuel", "tyres", "strategy"}},
      {"garage", {"car", "session", "fuel", "tyres", "strategy"}},
      {"start", {"fight"}},
      {"fight", {"fight", "track", "traffic"}},
      {"clear", {"pace", "fight", "track", "session", "fuel", "tyres", "traffic", "strategy"}},
      {"finish", {"result", "pace"}},
      {"caution", {"session", "car", "fuel", "strategy"}},
      {"incident", {"incident", "car"}},
      {"recovery", {"pace", "car", "track", "session", "fuel", "tyres", "traffic", "strategy"}},
      {"pre_race", {"session", "track"}},
      {"practice", {"pace", "track", "car", "tyres", "fuel", "session", "traffic"}},
      {"last_laps", {"fight", "track", "session", "fuel"}},
      {"qualifying", {"pace", "track", "car", "tyres", "session", "traffic"}},
      {"gap_ahead", {"session"}},
      {"gap_behind", {"session"}},
      {"Clear", {"session"}},
      {"", {"session"}},
  };
  for (const Row& row : rows) {
    const auto got = fact_group_topics(row.situation);
    EXPECT_EQ(Words(got.begin(), got.end()), row.topics) << row.situation;
  }
}

TEST(fact_group_sequence, a_push_lap_in_qualifying_cuts_the_topics_to_pace_and_session) {
  const Words qualifying = {"pace", "track", "car", "tyres", "session", "traffic"};
  const Words plain = concat(qualifying, knowledge_offers_for("qualifying"));
  struct Row {
    const char* what;
    bool push_verdict;
    const char* lap_kind;
    bool lap_done;
    Words want;
  };
  const Row rows[] = {
      {"push lap just done", true, "push", true, {"pace", "session"}},
      {"an out lap", true, "out", true, plain},
      {"no lap done this update", true, "push", false, plain},
      {"switch off", false, "push", true, plain},
      {"a word only close to push", true, "Push", true, plain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s3.quali_push_verdict", row.push_verdict}};
    EXPECT_EQ(fact_group_sequence("qualifying", Facts{{"lap_kind", row.lap_kind}}, row.lap_done),
              row.want);
  }
}

TEST(fact_group_sequence, adds_pace_after_a_lap_and_incident_after_an_off_where_missing) {
  const Words fight = concat({"fight", "track", "traffic"}, knowledge_offers_for("fight"));
  const Words clear =
      concat({"pace", "fight", "track", "session", "fuel", "tyres", "traffic", "strategy"},
             knowledge_offers_for("clear"));
  const Words pit =
      concat({"car", "session", "fuel", "tyres", "strategy"}, knowledge_offers_for("pit"));
  const Words incident = concat({"incident", "car"}, knowledge_offers_for("incident"));
  const Words start = concat({"fight"}, knowledge_offers_for("start"));
  struct Row {
    const char* situation;
    Facts facts;
    bool lap_done;
    Words want;
  };
  const Row rows[] = {
      {"clear", {}, true, clear},
      {"fight", {}, true, concat(fight, {"pace"})},
      {"pit", {}, true, pit},
      {"incident", {}, true, incident},
      {"start", {}, false, start},
      {"clear", {{"spin_corner", "Turn 4"}}, false, concat(clear, {"incident"})},
      {"fight", {{"wheels_off", ""}}, true, concat(fight, {"pace", "incident"})},
      {"incident", {{"spin_corner", "Turn 4"}, {"wheels_off", "yes"}}, false, incident},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fact_group_sequence(row.situation, row.facts, row.lap_done), row.want)
        << row.situation << " " << row.facts.size() << " " << row.lap_done;
  }
}

TEST(fact_group_sequence, an_offered_topic_already_in_the_order_comes_twice) {
  InstalledSwitches s{{"sk.tyre_management", true}};
  const Words got = fact_group_sequence("clear", Facts{}, false);
  EXPECT_EQ(std::count(got.begin(), got.end(), "tyres"), 2);
  EXPECT_EQ(got[5], "tyres");
}

TEST(digest_fact_groups, gives_none_without_the_player_car_or_its_telemetry) {
  snapshot::testing::ScenarioBuilder race(snapshot::Sim::lmu);
  race.add_player("Ana Reis", {100.0});
  race.add_car("Kim", {101.0});
  snapshot::GameSnapshot snap = race.step(1).snapshot;
  ASSERT_TRUE(digest_fact_groups(DigestState{}, 1, snap, {"copy"}));
  snapshot::GameSnapshot no_telemetry = snap;
  no_telemetry.player.reset();
  EXPECT_FALSE(digest_fact_groups(DigestState{}, 1, no_telemetry, {"copy"}));
  snapshot::GameSnapshot no_car = snap;
  for (snapshot::CarSnapshot& car : no_car.cars) car.is_player = false;
  EXPECT_FALSE(digest_fact_groups(DigestState{}, 1, no_car, {"copy"}));
}

// A penalty owed in practice: the fact groups add its finding last, under
// the strategy group, when penalties count in every session.
TEST(digest_fact_groups, adds_the_penalty_finding_outside_races) {
  digest_news_gate_forget_all();
  snapshot::testing::ScenarioBuilder practice(snapshot::Sim::lmu);
  practice.add_player("Ana Reis", {100.0});
  DigestState digest;
  snapshot::GameSnapshot snap;
  for (int i = 0; i < 20; ++i) {
    snapshot::testing::ScenarioFrame f = practice.step(0.5);
    digest_tick(digest, f.t, f.snapshot);
    snap = std::move(f.snapshot);
  }
  snap.cars[0].penalty_count = 1;
  const auto is_penalty = [](const Finding& f) {
    return f.note.rfind("a penalty to serve", 0) == 0;
  };
  {
    InstalledSwitches s{{"s1.penalty_everywhere", true}};
    const DigestMoment m = digest_fact_groups(digest, 10, snap, {});
    ASSERT_TRUE(m);
    ASSERT_EQ(m->situation, "practice");
    ASSERT_FALSE(m->findings.empty());
    const Finding& last = m->findings.back();
    ASSERT_TRUE(is_penalty(last)) << last.note;
    EXPECT_EQ(last.skill, "strategy");
    EXPECT_EQ(last.now, facts_placeholder_map(digest_build_facts(digest, snap), last.note));
    EXPECT_FALSE(last.id || last.kind || last.subject || last.verdict);
    EXPECT_EQ(std::count_if(m->findings.begin(), m->findings.end(), is_penalty), 1);
  }
  InstalledSwitches s{{"s1.penalty_everywhere", false}};
  const DigestMoment m = digest_fact_groups(digest, 10, snap, {});
  ASSERT_TRUE(m);
  EXPECT_EQ(std::count_if(m->findings.begin(), m->findings.end(), is_penalty), 0);
}

// The three-class race at its last step: ten seconds after the hit that
// dented two panels, under a full-course yellow with the pits open. The player
// (GT3, laps of 100.0, 100.2 and 99.9 s) has done 6 of 30 laps and runs 7th
// of the 9 GT3 cars, 10 m before the line: Driver 17 (99.85/100.15 s) crossed
// it 0.15 s ago, Driver 20 (100.0/100.3 s) is 35 m behind.
class fact_groups_race : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { race_ = new testing::Race(testing::run_race()); }
  static void TearDownTestSuite() {
    delete race_;
    race_ = nullptr;
  }

  static DigestMoment build() {
    digest_news_gate_forget_all();
    return digest_fact_groups(race_->digest, now(), race_->snapshot, {"box this lap"});
  }
  // The digest keeps its times on the engineer's clock.
  static double now() { return race_->digest.last_tick_at; }

  static testing::Race* race_;
};

testing::Race* fact_groups_race::race_ = nullptr;

TEST_F(fact_groups_race, base_context_of_the_multiclass_race) {
  const DigestMoment m = build();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->t_s, now());
  EXPECT_EQ(m->situation, "caution");
  EXPECT_EQ(m->said_recently, std::vector<std::string>{"box this lap"});

  // Le Mans Ultimate gives no safety-car word, no time left in a race over
  // laps, no rain; Testring has no guide.
  EXPECT_EQ(m->session, (SessionInfo{"race",
                                     true,
                                     "Testring",
                                     "full_course_yellow",
                                     0.0f,
                                     {},
                                     {},
                                     std::nullopt,
                                     std::nullopt,
                                     std::nullopt}));

  const You& you = m->you;
  EXPECT_EQ(you.class_, "GT3");
  EXPECT_EQ(you.class_place, 7);
  // Half a second after the green the six faster GT3 cars are already ahead.
  EXPECT_EQ(you.start_class_place, 7);
  EXPECT_EQ(you.cars_in_class, 9u);
  EXPECT_EQ(you.laps_done, 6);
  EXPECT_EQ(you.last_laps_s, (std::vector<double>{100.2, 99.9, 100.0, 100.2, 99.9}));
  ASSERT_TRUE(you.best_lap_s);
  EXPECT_NEAR(*you.best_lap_s, 99.9, 1e-9);  // as the game gives it: the sum of half-second steps
  // 39.006 L left (60 L less 3 L a lap over 6.998 laps) at the measured use
  // of just over 3 L: 12.99 laps, 12 whole ones, short of the 24 to go.
  const double use = *race_->digest.fuel_lap_use.use_per_lap;
  ASSERT_NEAR(race_->snapshot.player->fuel, 39.006, 1e-9);
  ASSERT_EQ(std::floor(39.006 / use), 12);
  EXPECT_EQ(you.fuel_laps_left, 12.0);
  EXPECT_EQ(you.tank_limit, std::nullopt);
  EXPECT_EQ(you.stops_left, 1) << "12.99 of 24 laps in the tank, a full one holds 19.98";
  EXPECT_EQ(you.laps_left, 24);
  // The script gives no tread and no core reading: both read 0.
  EXPECT_EQ(you.worst_tyre_tread, 0.0);
  EXPECT_EQ(you.hottest_tyre_core_c, 0.0);
  EXPECT_EQ(you.tyre_cores_c, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(you.track_c, 0.0);
  EXPECT_EQ(you.air_c, 0.0);
  EXPECT_EQ(you.damage, "new") << "the hit came 9.5 s ago";
  EXPECT_EQ(you.time_lost_s, std::nullopt);
  EXPECT_FALSE(you.in_pit_lane);
  EXPECT_FALSE(you.car || you.sectors || you.fuel_unit || you.drs || you.ers || you.iracing);
  EXPECT_FALSE(you.tyres_from_stop);
  ASSERT_TRUE(you.tyre_state);
  EXPECT_EQ(you.tyre_state->front, "cold");
  EXPECT_EQ(you.tyre_state->rear, "cold");
  EXPECT_EQ(you.tyre_state->car, "cold");
  EXPECT_EQ(you.tyre_state->optimal_c, 92.0);
  FuelVerdict fuel;
  fuel.fuel_laps = 12;
  fuel.tank = "fuel";
  fuel.laps = 12;
  fuel.state = "short";
  fuel.fuel_state = "short";
  EXPECT_EQ(you.fuel, fuel);
  // Dents alone, no force: a panel badly dented makes the hit heavy.
  EXPECT_EQ(you.impact, (Impact{0, 0, 0, true, 3}));
  // No lap since the hit: no pace loss to weigh yet. A 20 s stop over 24
  // laps breaks even at 0.9 s a lap and pays back in 23 laps.
  EXPECT_EQ(you.repair, (RepairRecord{"unknown", "need_laps", 23, 0.9}));

  // The yellow cleared the gap samples: no trend and no reach.
  ASSERT_EQ(m->around.size(), 2u);
  ClassRival ahead;
  ahead.car = "#18";
  ahead.team = "Driver 17";
  ahead.rel = "ahead";
  ahead.driver = "Driver 17";
  ahead.gap_s = 0.3;  // at our spot 0.35 s ago
  ahead.gap_source = "trail";
  ahead.last_lap_s = 99.9;  // 99.85 to a tenth
  ASSERT_TRUE(m->around[0].best_lap_s);
  EXPECT_NEAR(*m->around[0].best_lap_s, 99.85, 1e-9);
  ahead.best_lap_s = m->around[0].best_lap_s;
  EXPECT_EQ(m->around[0], ahead);
  ClassRival behind;
  behind.car = "#21";
  behind.team = "Driver 20";
  behind.rel = "behind";
  behind.driver = "Driver 20";
  behind.gap_s = 0.7;  // 35 m at 50 m/s
  behind.gap_source = "trail";
  behind.last_lap_s = 100.3;
  ASSERT_TRUE(m->around[1].best_lap_s);
  EXPECT_NEAR(*m->around[1].best_lap_s, 100.0, 1e-9);
  behind.best_lap_s = m->around[1].best_lap_s;
  EXPECT_EQ(m->around[1], behind);

  EXPECT_EQ(m->class_drivers,
            (std::vector<std::string>{"Driver 2", "Driver 5", "Driver 8", "Driver 11", "Driver 14",
                                      "Driver 17", "Driver 20", "Driver 23"}));
  // The nearest other-class car, Driver 12's Hypercar, is 550 m up the road.
  EXPECT_TRUE(m->traffic.empty());

  // Under the yellow only the damage and the yellow's rules are news.
  std::vector<std::string> topics;
  for (const Finding& f : m->findings) topics.push_back(f.skill);
  EXPECT_EQ(topics, (std::vector<std::string>{"car", "rules", "rules", "rules"}));
  std::vector<std::string> keys;
  for (const auto& [key, notes] : m->skills) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"car", "car_controls", "fight", "fuel", "incident", "pace",
                                      "result", "rules", "session", "stint", "strategy", "track",
                                      "track_knowledge", "traffic", "tyres"}));
  EXPECT_EQ(m->field, std::vector<RivalRow>{});
  EXPECT_FALSE(m->race || m->radio || m->routine);
  EXPECT_TRUE(m->candidates.empty() && m->waiting.empty() && m->driver_asked.empty() &&
              m->look.empty());
  EXPECT_TRUE(m->traffic_called);
}

TEST_F(fact_groups_race, rivals_carry_their_id_only_when_the_claims_shadow_is_1) {
  struct Row {
    const char* value;  // null: unset
    bool ids;
  };
  const Row rows[] = {{"1", true}, {"0", false}, {"1 ", false}, {"", false}, {nullptr, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value ? row.value : "unset");
    if (row.value) {
      setenv(kClaimsShadowVariable, row.value, 1);
    } else {
      unsetenv(kClaimsShadowVariable);
    }
    const DigestMoment m = build();
    unsetenv(kClaimsShadowVariable);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->around.size(), 2u);
    EXPECT_EQ(m->around[0].id, row.ids ? std::optional<std::int32_t>(17) : std::nullopt);
    EXPECT_EQ(m->around[1].id, row.ids ? std::optional<std::int32_t>(20) : std::nullopt);
  }
}

}  // namespace
}  // namespace wendivalo::engine
