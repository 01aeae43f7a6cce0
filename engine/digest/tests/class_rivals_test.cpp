#include "engine/digest/class_rivals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/tests/scene_track.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::SessionKind;
using snapshot::Sim;

std::optional<std::string> no_environment(const char*) { return std::nullopt; }

CarSnapshot rival_car(std::int32_t id, std::string class_, std::uint8_t class_place,
                      double lap_m = 0) {
  CarSnapshot c;
  c.car_id = id;
  c.class_ = std::move(class_);
  c.class_place = class_place;
  c.driver = "Driver " + std::to_string(id);
  c.vehicle = "Team " + std::to_string(id) + " #" + std::to_string(10 + id);
  c.laps = 10;
  c.lap_distance_m = lap_m;
  return c;
}

// A race with the player third in GT3 at 1000 m of lap 11; the class P2 car is
// 500 m ahead and the class P4 car 500 m behind. Other cars around them do
// not count: P5 of the class and P2 of another class.
struct RaceFixture {
  DigestState state;
  snapshot::GameSnapshot snap;
  Facts facts;

  RaceFixture() {
    snap.session.session_kind = SessionKind::race;
    snap.session.track_length_m = kLapM;
    CarSnapshot me = rival_car(3, "GT3", 3, 1000);
    me.is_player = true;
    me.best_lap_s = 100.0;
    snap.cars = {rival_car(4, "GT3", 4, 500), rival_car(6, "LMP2", 2, 1200), me,
                 rival_car(2, "GT3", 2, 1500), rival_car(5, "GT3", 5, 100)};
    state.last_tick_at = kNow;
  }
  const CarSnapshot& me() const { return snap.cars[2]; }

  // The trail of car `id` passing `progress` at `at`.
  void trail_passed(std::int32_t id, double progress, double at) {
    Trail& trail = state.trails[id];
    trail.push_back({at - 1, progress - 0.01});
    trail.push_back({at, progress});
    trail.push_back({at + 1, progress + 0.01});
  }
  // The class P2 car measured 9.96 s ahead, the P4 car 10.0 s behind, both
  // from the trails, with a lap of gap samples each shrinking the gap.
  void measured_gaps() {
    trail_passed(2, car_progress(me(), kLapM), kNow - 9.96);
    trail_passed(3, car_progress(snap.cars[0], kLapM), kNow - 10.0);
    state.recent_laps = {100.0};
    state.gap_samples[2] = {{800, 10.5}, {900, 10.2}, {1000, 9.96}};
    state.gap_samples[4] = {{800, -10.6}, {900, -10.3}, {1000, -10.0}};
  }
  std::vector<ClassRival> rivals(std::optional<double> laps_left = 8.0,
                                 EnvironmentReader env = no_environment) const {
    return digest_class_rivals(snap.cars, me(), snap, state, facts, laps_left, env);
  }
};

TEST(digest_class_rivals, the_class_cars_one_place_either_side_in_list_order) {
  RaceFixture f;
  const std::vector<ClassRival> got = f.rivals();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rel, "behind");
  EXPECT_EQ(got[0].driver, "Driver 4");
  EXPECT_EQ(got[0].car, "#14");
  EXPECT_EQ(got[0].team, "Team 4");
  EXPECT_EQ(got[0].relation, "class rival");
  EXPECT_EQ(got[1].rel, "ahead");
  EXPECT_EQ(got[1].driver, "Driver 2");

  // No class neighbour at all: nothing.
  RaceFixture alone;
  alone.snap.cars = {alone.snap.cars[2], alone.snap.cars[1]};
  EXPECT_TRUE(digest_class_rivals(alone.snap.cars, alone.snap.cars[0], alone.snap, alone.state,
                                  alone.facts, 8.0, no_environment)
                  .empty());
}

TEST(digest_class_rivals, a_car_ahead_in_its_garage) {
  struct Row {
    Sim sim;
    SessionKind kind;
    bool kept;
  };
  const Row rows[] = {{Sim::f1, SessionKind::practice, false},
                      {Sim::f1, SessionKind::race, true},
                      {Sim::lmu, SessionKind::practice, true}};
  InstalledSwitches s{{"s3.garage_cars_out", true}};
  for (const Row& row : rows) {
    RaceFixture f;
    f.snap.sim = row.sim;
    f.snap.session.session_kind = row.kind;
    f.snap.cars[3].in_garage = true;
    const std::vector<ClassRival> got = f.rivals();
    SCOPED_TRACE(testing::Message() << "sim " << int(row.sim) << " kind " << int(row.kind));
    EXPECT_EQ(got.size(), row.kept ? 2u : 1u);
  }
}

TEST(digest_class_rivals, gaps_below_ten_seconds_carry_source_and_trend) {
  RaceFixture f;
  f.measured_gaps();
  {
    const std::vector<ClassRival> got = f.rivals();
    ASSERT_EQ(got.size(), 2u);
    const ClassRival& ahead = got[1];
    EXPECT_EQ(ahead.gap_s, 10.0);  // 9.96 rounded
    EXPECT_EQ(ahead.gap_source, "trail");
    EXPECT_FALSE(ahead.out_of_reach);
    EXPECT_TRUE(ahead.gap_trend_s_per_min);
    EXPECT_TRUE(ahead.gap_trend);
    EXPECT_TRUE(ahead.reach);

    // 10.0 s behind: no figure, no source, no trend, out of reach.
    const ClassRival& behind = got[0];
    EXPECT_EQ(behind.gap_s, std::nullopt);
    EXPECT_EQ(behind.gap_source, std::nullopt);
    EXPECT_TRUE(behind.out_of_reach);
    EXPECT_EQ(behind.gap_trend_s_per_min, std::nullopt);
    EXPECT_EQ(behind.gap_trend, std::nullopt);
  }
  {
    InstalledSwitches s{{"pe.gap_source", false}, {"pe.reach", false}};
    const ClassRival ahead = f.rivals()[1];
    EXPECT_EQ(ahead.gap_s, 10.0);
    EXPECT_EQ(ahead.gap_source, std::nullopt);
    EXPECT_EQ(ahead.reach, std::nullopt);
  }
  {
    // Without the trail the distance gives the gap: 0.1 lap of 100 s.
    f.state.trails.clear();
    f.snap.cars[3].lap_distance_m = 1400;  // 0.08 lap ahead
    const ClassRival ahead = f.rivals()[1];
    EXPECT_EQ(ahead.gap_s, 8.0);
    EXPECT_EQ(ahead.gap_source, "distance");
  }
}

TEST(digest_class_rivals, reach_takes_laps_left_frac_when_it_reads_as_a_number) {
  struct Row {
    std::optional<std::string> frac;
    std::optional<double> laps_left;
    std::optional<double> asked;
  };
  const Row rows[] = {{"7.4", 8.0, 7.4},
                      {"seven", 8.0, 8.0},
                      {std::nullopt, 8.0, 8.0},
                      {"7.4", std::nullopt, 7.4},
                      {std::nullopt, std::nullopt, std::nullopt}};
  for (const Row& row : rows) {
    RaceFixture f;
    f.measured_gaps();
    if (row.frac) f.facts.emplace("laps_left_frac", *row.frac);
    SCOPED_TRACE(row.frac.value_or("(none)"));
    const std::optional<ReachVerdict> reach = f.rivals(row.laps_left)[1].reach;
    ASSERT_EQ(reach.has_value(), row.asked.has_value());
    if (reach) {
      EXPECT_EQ(reach->laps_left, *row.asked);
    }
  }
}

int g_shadow_reads = 0;

TEST(digest_class_rivals, game_id_only_under_the_claims_shadow) {
  RaceFixture f;
  EXPECT_EQ(f.rivals(8.0, no_environment)[1].id, std::nullopt);
  EXPECT_EQ(f.rivals(8.0, [](const char*) -> std::optional<std::string> { return "true"; })[1].id,
            std::nullopt);
  EXPECT_EQ(f.rivals(8.0, [](const char*) -> std::optional<std::string> { return " 1"; })[1].id,
            std::nullopt);

  g_shadow_reads = 0;
  const std::vector<ClassRival> got =
      f.rivals(8.0, [](const char* name) -> std::optional<std::string> {
        ++g_shadow_reads;
        if (std::string(name) != "WENDIVALO_CLAIMS_SHADOW") return std::nullopt;
        return "1";
      });
  EXPECT_EQ(got[0].id, 4);
  EXPECT_EQ(got[1].id, 2);
  EXPECT_EQ(g_shadow_reads, 2);  // once for every rival
}

TEST(digest_class_rivals, last_lap_dropped_when_implausible) {
  struct Row {
    double last;
    std::optional<double> best;
    bool plausible_switch;
    std::optional<double> want;
  };
  const Row rows[] = {{600.0, 100.0, true, std::nullopt},
                      {600.0, 100.0, false, 600.0},
                      {400.0, 100.0, true, 400.0},  // exactly four times is kept
                      {600.0, std::nullopt, true, 600.0},
                      {91.25, 90.0, true, 91.3}};  // to 0.1 s, half away from zero
  for (const Row& row : rows) {
    InstalledSwitches s{{"s3.facts_plausible", row.plausible_switch}};
    RaceFixture f;
    f.snap.cars[3].last_lap_s = row.last;
    f.snap.cars[3].best_lap_s = row.best;
    SCOPED_TRACE(testing::Message() << row.last << " switch " << row.plausible_switch);
    const ClassRival ahead = f.rivals()[1];
    EXPECT_EQ(ahead.last_lap_s, row.want);
    EXPECT_EQ(ahead.best_lap_s, row.best);
  }
}

TEST(digest_class_rivals, laps_apart_on_the_road) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double lap_m;
    std::int16_t laps;
    double distance_m;
    std::int32_t want;
  };
  // The player is at 1000 m of his eleventh lap.
  const Row rows[] = {
      {kLapM, 10, 1300, 0},   // 300 m ahead on the same lap
      {kLapM, 11, 1100, 1},   // a lap and 100 m ahead
      {kLapM, 8, 1100, 1},    // 1.98 laps behind
      {kLapM, 10, kNaN, 0},   // no position: 0
      {kNaN, 11, 1000.5, 1},  // no lap length counts as 1 m: 1.5 laps apart
      {0.5, 10, 1002.5, 2},   // nor one of 1 m or less: 2.5 laps
  };
  for (const Row& row : rows) {
    RaceFixture f;
    f.snap.session.track_length_m = row.lap_m;
    f.snap.cars[3].laps = row.laps;
    f.snap.cars[3].lap_distance_m = row.distance_m;
    SCOPED_TRACE(testing::Message()
                 << row.lap_m << " m lap, " << row.laps << " laps + " << row.distance_m << " m");
    EXPECT_EQ(f.rivals()[1].laps_apart, row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
