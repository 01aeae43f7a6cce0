/*
 * Feeds snapshots to digest_tick one at a time and checks what they leave in the DigestState, from
 * lap completion and stints to fuel use, penalties and runs. Cases on the DigestTick fixture edit
 * a copy of one base snapshot and choose the clock themselves. Longer cases let a ScenarioBuilder
 * drive whole laps in half-second frames. The state carries over between ticks, so the order and
 * the times of the calls are part of what a case tests, and table rows that must not affect each
 * other begin with a new state.
 */
#include "engine/digest/digest_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;

// The snapshot must contain a car marked as the player, because the result of the search is
// dereferenced without a check. The reference points into snap.cars and lasts only as long as
// those elements stay in place.
CarSnapshot& player_of(GameSnapshot& snap) {
  auto it = std::find_if(snap.cars.begin(), snap.cars.end(),
                         [](const CarSnapshot& c) { return c.is_player; });
  return *it;
}

using Edit = std::function<void(GameSnapshot&, CarSnapshot&)>;

// Ticks of one practice snapshot (player and a rival, on the move under
// green) with the fields a case needs edited in.
class DigestTick : public ::testing::Test {
 protected:
  // TEST_F builds the fixture without arguments, so its cases run as Sim::lmu. The F1 notices are
  // tested outside the fixture with a builder of their own.
  explicit DigestTick(Sim sim = Sim::lmu) : builder_(sim) {
    builder_.add_player("Me", {100});
    builder_.add_car("Kim", {101});
    base_ = builder_.step(1).snapshot;
  }

  // Each call starts again from base_, so an edit lasts for one tick and has to be repeated if the
  // next tick should still see it. Only the state remembers. The time `t` goes to digest_tick
  // separately and does not change the session clock in the snapshot.
  void tick(double t, const Edit& edit) {
    GameSnapshot snap = base_;
    edit(snap, player_of(snap));
    digest_tick(*state_, t, snap);
  }
  // A snapshot at `laps` completed laps with the last lap time given.
  void tick_lap(double t, std::int16_t laps, std::optional<double> last_lap_s) {
    // Passing nullopt as the lap time lets a case move the lap count without offering a time.
    tick(t, [&](GameSnapshot&, CarSnapshot& me) {
      me.laps = laps;
      me.last_lap_s = last_lap_s;
    });
  }

  ScenarioBuilder builder_;
  GameSnapshot base_;
  // Cases replace this pointer to start afresh, which ends the life of any reference taken to the
  // old state.
  std::unique_ptr<DigestState> state_ = std::make_unique<DigestState>();
};

// Drives the builder until the player (car 0) has `laps` laps, ticking every
// frame after `edit`.
void drive_until(ScenarioBuilder& b, DigestState& state, int laps, const Edit& edit) {
  // Stops right after the frame in which the count reaches `laps`, and that frame has already been
  // ticked. The player must keep completing laps, or the loop does not end.
  while (b.laps(0) < laps) {
    snapshot::testing::ScenarioFrame f = b.step(0.5);
    edit(f.snapshot, player_of(f.snapshot));
    digest_tick(state, f.t, f.snapshot);
  }
}

void drive_for(ScenarioBuilder& b, DigestState& state, double seconds) {
  // Counts in frames of 0.5 s and rounds up: 40 seconds make 80 ticks, 10.2 seconds would make 21.
  // Halves add up exactly in a double, so no extra frame creeps in.
  for (double done = 0; done < seconds; done += 0.5) {
    snapshot::testing::ScenarioFrame f = b.step(0.5);
    digest_tick(state, f.t, f.snapshot);
  }
}

// A snapshot that lacks the player's car or the telemetry must leave no trace, not even the time
// of the tick. The complete snapshot at 7 is then still treated as the first tick.
TEST_F(DigestTick, without_player_car_or_telemetry_changes_nothing) {
  ScenarioBuilder absent(Sim::lmu);
  absent.add_player("Me", {100});
  absent.player_present(false);
  digest_tick(*state_, 5, absent.step(1).snapshot);
  GameSnapshot no_telemetry = base_;
  no_telemetry.player.reset();
  digest_tick(*state_, 6, no_telemetry);

  const DigestState& s = *state_;
  EXPECT_EQ(s.last_tick_at, 0);
  EXPECT_FALSE(s.first_tick_done);
  EXPECT_EQ(s.lap_follows, kLapFollowsNothingSeen);
  EXPECT_FALSE(s.fuel_lap_use.lap_mark);
  EXPECT_FALSE(s.control_laps.latest);
  EXPECT_EQ(s.latest_temps, LatestTemps{});
  EXPECT_TRUE(s.corners.track.empty());

  digest_tick(*state_, 7, base_);
  EXPECT_EQ(s.last_tick_at, 7);
  EXPECT_TRUE(s.first_tick_done);
}

TEST(DigestTickStart, start_class_place_from_grid_places) {
  struct Row {
    SessionKind kind;
    SessionPhase phase;
    std::array<int, 4> grid;  // me, two of my class, one of another; 0 unknown
    int expected;             // 0: none
  };
  // In the first row the player starts fifth and only the class rival in second is ahead, since
  // the car in first belongs to another class: class place 2. The last two rows show that neither
  // a formation lap nor a practice session yields a start place.
  const Row rows[] = {
      {SessionKind::race, SessionPhase::green, {5, 2, 7, 1}, 2},
      {SessionKind::race, SessionPhase::green, {0, 2, 7, 1}, 3},  // the game's class place
      {SessionKind::race, SessionPhase::formation, {5, 2, 7, 1}, 0},
      {SessionKind::practice, SessionPhase::green, {5, 2, 7, 1}, 0},
  };
  for (const Row& row : rows) {
    ScenarioBuilder b(Sim::lmu);
    // Laps of 110 s against 100 s put the player behind A and B by the time of the snapshot. That
    // is where the third place in the row without a grid place comes from.
    b.add_player("Me", {110});
    b.add_car("A", {100});
    b.add_car("B", {100});
    b.add_car("C", {100}, "LMP2");
    b.session(row.kind, 1).phase(row.phase);
    GameSnapshot snap = b.step(5).snapshot;
    for (CarSnapshot& car : snap.cars) {
      // The car ids serve as indexes into the row, so the cars have to be added in the order of
      // the grid columns. A zero leaves the qualifying place unset.
      const int grid = row.grid[static_cast<std::size_t>(car.car_id)];
      if (grid != 0) car.qualifying_place = static_cast<std::uint8_t>(grid);
    }
    auto state = std::make_unique<DigestState>();
    digest_tick(*state, 1, snap);
    const std::optional<std::uint8_t> expected =
        row.expected ? std::optional<std::uint8_t>(row.expected) : std::nullopt;
    EXPECT_EQ(state->start_class_place, expected) << row.grid[0] << " " << int(row.phase);

    // Taken once; a race stops before the run record.
    player_of(snap).qualifying_place = 1;
    // With a qualifying place of 1 a second evaluation would give class place 1. The first result
    // must stand, including the case where it was none.
    digest_tick(*state, 2, snap);
    EXPECT_EQ(state->start_class_place, expected);
    // Practice goes on to the run record and notes that the next lap follows an out lap. In a race
    // the value remains as it was in a new state.
    EXPECT_EQ(state->lap_follows,
              row.kind == SessionKind::race ? kLapFollowsNothingSeen : kLapFollowsOutLap);
  }
}

TEST_F(DigestTick, lap_completion_and_traffic_verdict) {
  struct Row {
    std::size_t n;
    std::array<double, 5> recent;
    double lap;
    std::uint32_t traffic_cars;
    bool hit_or_off;
    bool slowed;
    bool flag;
    double lost;
  };
  // The time lost is the lap minus the median of the earlier laps, so 104.5 - 102 = 2.5. The flag
  // also needs at least three earlier laps, a car in traffic, no hit or off and no slowing. A
  // large loss is not put down to traffic: 6 s is still flagged, 7.5 s is not.
  const Row rows[] = {
      {2, {100, 101}, 110, 1, false, false, false, 0},
      // Median of four is the upper middle: 102.
      {4, {103, 100, 102, 101}, 104.5, 1, false, false, true, 2.5},
      {4, {103, 100, 102, 101}, 104.5, 0, false, false, false, 2.5},
      {4, {103, 100, 102, 101}, 104.5, 2, true, false, false, 2.5},
      {4, {103, 100, 102, 101}, 104.5, 2, false, true, false, 2.5},
      {4, {103, 100, 102, 101}, 109.5, 1, false, false, false, 7.5},
      {3, {100, 102, 101}, 107, 1, false, false, true, 6},
      {5, {100, 101, 102, 103, 104}, 105, 3, false, false, true, 3},
  };
  for (const Row& row : rows) {
    state_ = std::make_unique<DigestState>();
    DigestState& s = *state_;
    // Only the first n entries count. The arrays have five places, and the unused ones hold zeros
    // that would spoil the median.
    s.recent_laps.assign(row.recent.begin(),
                         row.recent.begin() + static_cast<std::ptrdiff_t>(row.n));
    // Sets the scene of a lap already seen at count 4, so the tick below brings both a new time
    // and a higher count and completes exactly one lap.
    s.last_lap_seen = 1;
    s.laps_at_lap_seen = 4;
    s.traffic_lap_count = row.traffic_cars;
    s.traffic_lap_cars.assign(row.traffic_cars, 1);
    s.hit_or_off_this_lap = row.hit_or_off;
    s.slowed_this_lap = row.slowed;
    tick_lap(50, 5, row.lap);

    SCOPED_TRACE(row.lap);
    EXPECT_EQ(s.traffic_lap.flag, row.flag);
    // Two earlier laps are too few for a median, so in that row only the missing flag and the time
    // of the verdict are checked.
    if (row.n >= 3) {
      EXPECT_DOUBLE_EQ(s.traffic_lap.lost_s, row.lost);
      EXPECT_EQ(s.traffic_lap.cars, row.traffic_cars);
    }
    EXPECT_EQ(s.traffic_lap.at, 50);
    // The verdict must take the number of cars before the counters are cleared for the next lap.
    // Clearing first would leave traffic_lap.cars at 0.
    EXPECT_EQ(s.traffic_lap_count, 0u);
    EXPECT_TRUE(s.traffic_lap_cars.empty());
    EXPECT_FALSE(s.hit_or_off_this_lap);
    EXPECT_FALSE(s.slowed_this_lap);
    EXPECT_EQ(s.last_lap_seen, row.lap);
    EXPECT_EQ(s.lap_done_at, 50);
    // The new state had no first lap, so this lap becomes it even though recent_laps was filled by
    // hand.
    EXPECT_EQ(s.first_lap_s, row.lap);
    EXPECT_EQ(s.recent_laps.size(), std::min<std::size_t>(row.n + 1, kRecentLapsKept));
    EXPECT_EQ(s.recent_laps.back(), row.lap);
    // The mark holds the slowed flag as it was during the lap, while the flag itself is already
    // back to false.
    EXPECT_EQ(s.recent_lap_marks.back(), (RecentLapMark{50, row.lap, row.slowed}));
  }
}

// Completion can show up as a new lap time, a higher count or both, and the two may arrive ticks
// apart. Each crossing here has to add one lap and no more.
TEST_F(DigestTick, laps_of_the_same_time_complete_on_the_count) {
  const DigestState& s = *state_;
  tick_lap(1, 3, 100);
  EXPECT_EQ(s.recent_laps.size(), 1u);
  // The count rises with the same time: a lap of equal time after the wait.
  tick_lap(100, 4, 100);
  // The count rose at 100 with an unchanged time, and 4.5 s later the lap is still held back in
  // case a new time follows. At 105, after 5 s, it is accepted with the same time.
  tick_lap(104.5, 4, 100);
  EXPECT_EQ(s.recent_laps.size(), 1u);
  tick_lap(105, 4, 100);
  EXPECT_EQ(s.recent_laps.size(), 2u);
  EXPECT_EQ(s.lap_done_at, 105);
  tick_lap(120, 4, 100);
  EXPECT_EQ(s.recent_laps.size(), 2u);

  // The new time comes two ticks after the count: one lap, when it comes.
  tick_lap(200, 5, 100);
  // The new time arrives within the wait and completes the lap at 200.2. The tick at 210 lies past
  // the point where the wait would have ended and must not add a second lap.
  tick_lap(200.2, 5, 99.5);
  EXPECT_EQ(s.recent_laps.size(), 3u);
  EXPECT_EQ(s.lap_done_at, 200.2);
  tick_lap(210, 5, 99.5);
  EXPECT_EQ(s.recent_laps.size(), 3u);

  // The new time comes a tick before the count: still one lap.
  tick_lap(300, 5, 101);
  // The lap was already completed at 300 by its time, so the later rise of the count only updates
  // laps_at_lap_seen. Without that link the tick at 320 would accept the same lap again.
  tick_lap(300.1, 6, 101);
  tick_lap(320, 6, 101);
  EXPECT_EQ(s.recent_laps.size(), 4u);
  EXPECT_EQ(s.lap_done_at, 300);
  EXPECT_EQ(s.laps_at_lap_seen, 6);

  // A restart takes the count back: no lap, and a lap after it again.
  tick_lap(400, 0, 101);
  // The falling count must also move the stored count back. Otherwise it would stay at 6 and the
  // first laps after the restart would look like old ones.
  tick_lap(401, 1, 98);
  EXPECT_EQ(s.recent_laps.size(), 5u);
  EXPECT_EQ(s.laps_at_lap_seen, 1);
}

// A lap the yellow touched is never clean, whenever the game gives its time:
// with the count, some ticks after it or a tick before it.
TEST_F(DigestTick, a_yellow_lap_is_not_clean_whenever_its_time_comes) {
  // Ticks are half a second apart here, so 4 means the time comes two seconds after the count, and
  // -1 half a second before it.
  for (const int after : {0, 1, 4, -1}) {
    SCOPED_TRACE(after);
    state_ = std::make_unique<DigestState>();
    const auto tick_at = [&](double t, std::int16_t laps, double last_lap_s, bool yellow) {
      tick(t, [&](GameSnapshot& snap, CarSnapshot& me) {
        me.laps = laps;
        me.last_lap_s = last_lap_s;
        snap.session.phase = yellow ? SessionPhase::full_course_yellow : SessionPhase::green;
      });
    };
    // The count rises at t; the new time comes `after` ticks later.
    const auto cross = [&](double t, std::int16_t laps, double old_s, double new_s, bool yellow) {
      // The early time is shown with the old count, as the line has not been counted yet. The loop
      // below then repeats the new time together with the raised count.
      if (after < 0) tick_at(t - 0.5, laps - 1, new_s, yellow);
      for (int i = 0; i <= std::max(after, 0); ++i)
        tick_at(t + 0.5 * i, laps, i >= after ? new_s : old_s, yellow);
    };
    tick_at(1, 1, 100, false);
    cross(100, 2, 100, 99, false);
    tick_at(150, 2, 99, true);  // out in the third lap and still out at the line
    // The lap ends under yellow, and the yellow lasts until 220. Both the third lap (98) and the
    // fourth (97) are therefore touched by it, even though the fourth ends under green.
    cross(200, 3, 99, 98, true);
    tick_at(220, 3, 98, false);  // in again early in the fourth
    cross(300, 4, 98, 97, false);
    cross(400, 5, 97, 96, false);

    const DigestState& s = *state_;
    std::vector<bool> clean;
    for (const StintLapEntry& lap : s.stint_laps) clean.push_back(lap.clean_of_yellow);
    // One entry for each of the laps 100, 99, 98, 97 and 96. The first is false because it opens
    // the stint, the third and fourth because of the yellow.
    EXPECT_EQ(clean, (std::vector<bool>{false, true, false, false, true}));
    // This list follows a different rule from the flags above: the opening lap of 100 is kept
    // although it is not marked clean, and only the two yellow laps are left out.
    EXPECT_EQ(s.damage_pace.laps_before.size(), 3u);  // 100, 99 and 96
  }
}

// F1 25 holds the lap count at the flag: the finish completes the last lap,
// with the same time when the game gives no new one, and only once when the
// new time comes with the finish or a moment before it.
TEST_F(DigestTick, the_finish_completes_the_last_lap) {
  // Valid only for the first part of the case. Once state_ is replaced the old state is gone, so
  // the later checks go through state_ itself.
  const DigestState& s = *state_;
  const auto tick_finish = [&](double t, double last_lap_s) {
    tick(t, [&](GameSnapshot&, CarSnapshot& me) {
      me.laps = 4;
      me.last_lap_s = last_lap_s;
      me.status = snapshot::CarStatus::finished;
    });
  };
  tick_lap(1, 4, 100);
  // The finish takes the place of the rising count and starts the same wait: no lap at 100, one at
  // 105, and none again at 200.
  tick_finish(100, 100);
  EXPECT_EQ(s.recent_laps.size(), 1u);
  tick_finish(105, 100);
  EXPECT_EQ(s.recent_laps.size(), 2u);
  tick_finish(200, 100);
  EXPECT_EQ(s.recent_laps.size(), 2u);

  state_ = std::make_unique<DigestState>();
  tick_lap(1, 4, 100);
  // A new time together with the finish completes the lap at once. The tick at 110 is past the
  // wait and shows that the finish is not counted a second time.
  tick_finish(100, 99);
  tick_finish(110, 99);
  EXPECT_EQ(state_->recent_laps.size(), 2u);

  state_ = std::make_unique<DigestState>();
  tick_lap(1, 4, 100);
  // Here the new time completes the lap just before the finish appears, so the finish at 100.1 has
  // nothing left to complete.
  tick_lap(100, 4, 99);
  tick_finish(100.1, 99);
  tick_finish(110, 99);
  EXPECT_EQ(state_->recent_laps.size(), 2u);
}

TEST(DigestTickStint, stints_yellow_laps_and_fuel_use_over_a_run) {
  // Without this switch fuel_lap_use.recent stays empty, and the counts below depend on it.
  const InstalledSwitches switches{{"pe.fuel_use", true}};
  ScenarioBuilder b(Sim::lmu);
  b.add_player("Me", {100, 99});  // equal times would wait for the count
  b.fuel(60, 2.5);
  b.pit(0, 5, 20);
  auto state = std::make_unique<DigestState>();
  DigestState& s = *state;
  const Edit none = [](GameSnapshot&, CarSnapshot&) {};

  drive_until(b, s, 2, none);
  ASSERT_EQ(s.stint_laps.size(), 2u);
  EXPECT_FALSE(s.stint_laps[0].clean_of_yellow);  // the stint's first lap
  EXPECT_TRUE(s.stint_laps[1].clean_of_yellow);
  ASSERT_TRUE(s.stint_started_at);
  // Two laps give one use figure, because the lap under way at the first tick is left out.
  ASSERT_EQ(s.fuel_lap_use.recent.size(), 1u);
  EXPECT_NEAR(*s.fuel_last_lap, 2.5, 1e-6);

  // A yellow during the third lap: its use is left out, and it is not clean.
  drive_for(b, s, 40);
  // Indexing adds an empty row for this driver, so there is someone for the yellow to record in
  // caution_drivers.
  s.car_condition.usage_rows["Ana"];
  b.phase(SessionPhase::full_course_yellow);
  // The yellow begins and ends well inside the third lap. That lap must still be marked at the
  // line, although it is completed under green.
  drive_for(b, s, 10);
  EXPECT_TRUE(s.car_condition.under_caution);
  EXPECT_TRUE(s.car_condition.caution_drivers.contains("Ana"));
  b.phase(SessionPhase::green);
  drive_until(b, s, 3, none);
  EXPECT_FALSE(s.car_condition.under_caution);
  ASSERT_EQ(s.stint_laps.size(), 3u);
  EXPECT_FALSE(s.stint_laps[2].clean_of_yellow);
  // Still the single figure from the second lap, as the third lap's use was dropped. The next
  // green lap brings it to two.
  EXPECT_EQ(s.fuel_lap_use.recent.size(), 1u);

  drive_until(b, s, 4, none);
  EXPECT_TRUE(s.stint_laps[3].clean_of_yellow);
  EXPECT_EQ(s.fuel_lap_use.recent.size(), 2u);

  // The lap into the pit lane is dirty, and the stint ends in the lane.
  drive_until(b, s, 5, none);
  EXPECT_EQ(s.fuel_lap_use.recent.size(), 2u);
  EXPECT_TRUE(s.stint_laps.empty());
  EXPECT_FALSE(s.stint_started_at);
  drive_until(b, s, 6, none);
  // The new stint starts on leaving the lane, so this is its opening lap and is not clean. Its
  // fuel use is left out as well, which keeps the count at two.
  ASSERT_EQ(s.stint_laps.size(), 1u);
  EXPECT_FALSE(s.stint_laps[0].clean_of_yellow);
  EXPECT_TRUE(s.stint_started_at);
  EXPECT_EQ(s.fuel_lap_use.recent.size(), 2u);
}

TEST_F(DigestTick, fuel_energy_and_tread_a_lap) {
  // Both settings of the switch must reach the same figures from these readings. They differ in
  // whether the single uses are kept in `recent`.
  for (const bool median : {false, true}) {
    SCOPED_TRACE(median);
    const InstalledSwitches switches{{"pe.fuel_use", median}};
    state_ = std::make_unique<DigestState>();
    const DigestState& s = *state_;
    struct Reading {
      std::int16_t laps;
      double fuel;
      float energy;
      double tread;
    };
    // The step from 52 to 50 is not counted, because the first tick may fall anywhere in its lap.
    // The steps after it use 2.5 and 3.5, which gives 3.0 a lap.
    const Reading readings[] = {
        {1, 52, 0.9f, 0.95}, {2, 50, 0.8f, 0.9}, {3, 47.5, 0.7f, 0.875}, {4, 44, 0.55f, 0.8}};
    for (const Reading& r : readings) {
      tick(r.laps, [&](GameSnapshot& snap, CarSnapshot& me) {
        me.laps = r.laps;
        me.best_lap_s = 99.5;
        snap.player->fuel = r.fuel;
        snap.player->virtual_energy = r.energy;
        for (auto& wheel : snap.player->wheels) wheel.wear = 0.99;
        // Wheel 2 is the most worn and alone decides the tread figure. It loses 0.025 and then
        // 0.075, which makes 0.05 a lap, whereas a mean over the four wheels would give 0.0125.
        snap.player->wheels[2].wear = r.tread;
      });
    }
    ASSERT_TRUE(s.fuel_lap_use.use_per_lap);
    EXPECT_DOUBLE_EQ(*s.fuel_lap_use.use_per_lap, 3.0);  // 2.5, then 3.5
    EXPECT_DOUBLE_EQ(*s.fuel_last_lap, 3.5);
    EXPECT_EQ(s.fuel_lap_use.recent.size(), median ? 2u : 0u);
    ASSERT_TRUE(s.energy_last_lap);
    // The energy readings are floats, so 0.7 - 0.55 does not come out as exactly 0.15 and needs a
    // tolerance.
    EXPECT_NEAR(*s.energy_last_lap, 0.15, 1e-6);
    EXPECT_TRUE(s.energy_seen);
    ASSERT_TRUE(s.tread_per_lap);
    EXPECT_NEAR(*s.tread_per_lap, 0.05, 1e-12);  // 0.025, then 0.075
    ASSERT_TRUE(s.fuel_memory);
    EXPECT_EQ(s.fuel_memory->key, "Monza|GT3");
    EXPECT_DOUBLE_EQ(s.fuel_memory->fuel_per_lap, 3.0);
    EXPECT_EQ(s.fuel_memory->best_lap, 99.5);
  }
}

TEST_F(DigestTick, control_laps_by_lap) {
  struct Reading {
    double t;
    std::int16_t laps;
    double bias;
    std::uint8_t tc;
    SessionPhase phase;
  };
  const SessionPhase green = SessionPhase::green;
  // Each count from 1 to 4 gets two ticks, so a change within a lap can be seen. The ninth tick
  // only serves to close the fourth lap.
  const Reading readings[] = {
      {1, 1, 0.55, 3, green},  {2, 1, 0.55, 3, green},
      {3, 2, 0.55, 3, green},  {4, 2, 0.55, 4, green},
      {5, 3, 0.55, 4, green},  {6, 3, 0.551, 4, green},
      {7, 4, 0.551, 4, green}, {8, 4, 0.551, 4, SessionPhase::full_course_yellow},
      {9, 5, 0.551, 4, green},
  };
  for (const Reading& r : readings) {
    tick(r.t, [&](GameSnapshot& snap, CarSnapshot& me) {
      me.laps = r.laps;
      snap.session.phase = r.phase;
      snap.player->rear_brake_bias = r.bias;
      snap.player->aids.tc = r.tc;
      snap.player->aids.abs = 2;
    });
  }
  // Refers to the list inside the state, so the checks after the later ticks see its current
  // content.
  const std::vector<ControlLap>& laps = state_->control_laps.laps;
  ASSERT_EQ(laps.size(), 4u);
  EXPECT_EQ(laps[0], (ControlLap{0.55, 3, 2, 0, 0, 0, true}));
  EXPECT_FALSE(laps[1].unchanged);  // TC changed
  // A lap in which a control changed reports the last setting, 4, and not the 3 it began with.
  EXPECT_EQ(laps[1].tc, 4);
  EXPECT_TRUE(laps[2].unchanged);   // the bias moved by less than 0.002
  EXPECT_FALSE(laps[3].unchanged);  // not raced throughout

  // Fourteen more laps, each one count apart, to push the list past its limit and show that it is
  // trimmed.
  for (std::int16_t lap = 6; lap < 20; ++lap) tick_lap(lap + 10, lap, std::nullopt);
  EXPECT_EQ(laps.size(), kControlLapsKept);
  // From 19 to 22 the laps in between were not observed, so the list is emptied instead of being
  // continued with a gap. The new count is still taken over.
  tick_lap(40, 22, std::nullopt);  // a jump of more than one lap
  EXPECT_TRUE(laps.empty());
  EXPECT_EQ(state_->control_laps.lap, 22);
}

TEST_F(DigestTick, pit_box_lap_distance) {
  struct Row {
    double d;
    double lap_distance_m;
    bool in_pit_lane;
    double expected;  // below 0: none
  };
  // The box position is the car's lap distance plus the distance to the box, wrapped at the track
  // length: 5000 + 300 - 5100 = 200, while 1000 + 300 = 1300 needs no wrap. A reading in the pit
  // lane, one as long as the track and one of 0 are rejected.
  const Row rows[] = {
      {300, 5000, false, 200}, {300, 1000, false, 1300}, {300, 5000, true, -1},
      {5100, 10, false, -1},   {0, 10, false, -1},
  };
  for (const Row& row : rows) {
    state_ = std::make_unique<DigestState>();
    state_->pit_box_distance = row.d;
    tick(1, [&](GameSnapshot& snap, CarSnapshot& me) {
      snap.session.track_length_m = 5100;
      me.lap_distance_m = row.lap_distance_m;
      snap.player->in_pit_lane = row.in_pit_lane;
    });
    SCOPED_TRACE(row.lap_distance_m);
    // The distance is consumed by the tick even when it is rejected, so an old reading cannot be
    // combined with a later car position.
    EXPECT_FALSE(state_->pit_box_distance);  // taken
    EXPECT_EQ(state_->pit_box_lap_m,
              row.expected < 0 ? std::nullopt : std::optional<double>(row.expected));
  }
}

TEST_F(DigestTick, penalty_details_from_the_results_lines) {
  tick(1, [](GameSnapshot& snap, CarSnapshot& me) {
    me.penalty_count = 1;
    snap.penalties = {R"(<Penalty Driver="Kim" Penalty="Time" Time="5" Reason="Cutting">)",
                      R"(<Penalty Driver="Me" Penalty="Stop/Go" Time="10" Reason="Speeding">)"};
  });
  // Kim's line comes first and has to be skipped, so the details are matched by driver name and
  // not by position in the list.
  EXPECT_EQ(state_->penalty_details, (PenaltyDetails{"Stop/Go", 10, "Speeding"}));
  EXPECT_FALSE(state_->early_penalty_clock);  // details known at once
  // A count of 0 clears the details.
  tick(2, [](GameSnapshot&, CarSnapshot& me) { me.penalty_count = 0; });
  EXPECT_FALSE(state_->penalty_details);
}

// The stream only grows, so each tick reads its new lines; the outcome is
// that of a scan of every line: the last penalty stands, and a stream
// rewritten from its start is read again whole.
TEST_F(DigestTick, penalty_lines_read_as_they_grow) {
  const std::string first =
      R"(<Penalty Driver="Me" Penalty="Stop/Go" Time="10" Reason="Speeding">)";
  const std::string other = R"(<Penalty Driver="Kim" Penalty="Time" Time="5" Reason="Cutting">)";
  const std::string second = R"(<Penalty Driver="Me" Penalty="Time" Time="5" Reason="Cutting">)";
  const auto tick_lines = [&](double t, std::vector<std::string> lines) {
    tick(t, [&](GameSnapshot& snap, CarSnapshot& me) {
      me.penalty_count = 1;
      snap.penalties = lines;
    });
  };
  tick_lines(1, {first});
  tick_lines(2, {first, other});
  EXPECT_EQ(state_->penalty_details, (PenaltyDetails{"Stop/Go", 10, "Speeding"}));
  // Kim's line counts as read although it changed nothing. The mark follows the lines looked at,
  // not the penalties found.
  EXPECT_EQ(state_->penalty_lines.mark.read_count, 2u);
  tick_lines(3, {first, other, second});
  EXPECT_EQ(state_->penalty_details, (PenaltyDetails{"Time", 5, "Cutting"}));
  // The list is now shorter than the number of lines read, which shows it was rewritten. Reading
  // on from the old mark would miss the only line and leave the second penalty standing.
  tick_lines(4, {first});
  EXPECT_EQ(state_->penalty_details, (PenaltyDetails{"Stop/Go", 10, "Speeding"}));
}

TEST(DigestTickPenalty, penalty_details_from_the_game_notices) {
  ScenarioBuilder b(Sim::f1);
  b.add_player("Me", {100});
  b.add_car("Kim", {101});
  GameSnapshot snap = b.step(1).snapshot;
  CarSnapshot& me = player_of(snap);
  me.penalty_count = 1;
  const auto mine = static_cast<std::uint8_t>(me.car_id);
  // The last value of an entry is the car it concerns. The first belongs to the other car, and the
  // served notice carries no details, so neither may replace the time penalty in the middle.
  snap.penalty_events = {
      {"f1:1", snapshot::F1PenaltyIssued{"Drive Thru", "Speeding", 0}, 1},
      {"f1:2", snapshot::F1PenaltyIssued{"Time Penalty", "Corner cutting", 5}, mine},
      {"f1:3", snapshot::F1PenaltyServed{}, mine},
  };
  auto state = std::make_unique<DigestState>();
  digest_tick(*state, 1, snap);
  EXPECT_EQ(state->penalty_details, (PenaltyDetails{"Time Penalty", 5, "Corner cutting"}));
}

TEST_F(DigestTick, early_penalty_clock) {
  struct Step {
    double session_clock_s;
    std::int16_t penalties;
    bool clock_set;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The clock starts only for a penalty present at the first tick. It is still set after 1.5 s and
  // gone after 2 s, or as soon as the count returns to 0. A penalty that first appears on the
  // second tick does not start it.
  const std::vector<Case> cases = {
      {"held two seconds", {{50, 1, true}, {51.5, 1, true}, {52, 1, false}}},
      {"cleared when served", {{50, 1, true}, {50.5, 0, false}}},
      {"only at the first tick", {{50, 0, false}, {51, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = std::make_unique<DigestState>();
    for (const Step& step : c.steps) {
      tick(step.session_clock_s, [&](GameSnapshot& snap, CarSnapshot& me) {
        // The session clock has to be set by hand, as the tick time alone leaves the snapshot's
        // own clock at the base value.
        snap.session.time_s = step.session_clock_s;
        me.penalty_count = step.penalties;
      });
      EXPECT_EQ(state_->early_penalty_clock.has_value(), step.clock_set) << step.session_clock_s;
    }
  }
  EXPECT_TRUE(state_->first_tick_done);
}

TEST(DigestTickRuns, out_cool_and_push_laps_and_the_run) {
  ScenarioBuilder b(Sim::lmu);
  b.add_player("Me", {100, 99, 101, 98, 100, 97});
  b.pit(0, 5, 20);
  auto state = std::make_unique<DigestState>();
  DigestState& s = *state;
  const Edit tyres = [](GameSnapshot& snap, CarSnapshot& me) {
    snapshot::PlayerSnapshot& p = *snap.player;
    // The first two wheels are the front pair, so the lap pressures come out as means of 171 and
    // 181. In the temperatures below, wheels 2 and 3 share the peak of 90 to test the tie.
    const std::array<double, 4> pressures{170, 172, 180, 182};
    const std::array<double, 4> carcass{80, 85, 90, 90};
    for (std::size_t w = 0; w < 4; ++w) {
      p.wheels[w].pressure_kpa = pressures[w];
      p.wheels[w].carcass_temp_c = carcass[w];
      p.wheels[w].wear = 0.8;
    }
    // Lap 2 runs 2.1 s off the best: a cool lap.
    if (me.laps == 2) p.delta_best_s = 2.1;
  };

  drive_until(b, s, 1, tyres);
  EXPECT_EQ(s.out_lap, 0);
  EXPECT_TRUE(s.run_laps.empty());  // the out lap is no timed lap
  // The out lap is kept out of run_laps but still counts as the best lap seen so far.
  EXPECT_NEAR(*s.best_lap_seen, 100, 1e-6);
  EXPECT_FALSE(s.previous_best_lap);

  drive_until(b, s, 2, tyres);
  ASSERT_EQ(s.run_laps.size(), 1u);
  EXPECT_NEAR(s.run_laps[0], 99, 1e-6);
  ASSERT_TRUE(s.lap_pressures);
  EXPECT_DOUBLE_EQ(s.lap_pressures->front, 171);
  EXPECT_DOUBLE_EQ(s.lap_pressures->rear, 181);
  EXPECT_NEAR(*s.previous_best_lap, 100, 1e-6);
  EXPECT_EQ(s.run_peak_tyre, (RunPeakTyre{90, 3}));  // the higher wheel on a tie

  drive_until(b, s, 3, tyres);
  // Laps are numbered by the count at their start, so this is the third lap, the one for which the
  // edit sets the delta.
  EXPECT_EQ(s.cool_lap, 2);
  EXPECT_EQ(s.run_laps.size(), 1u);  // the cool lap is left out

  drive_until(b, s, 4, tyres);
  ASSERT_EQ(s.run_laps.size(), 2u);
  EXPECT_NEAR(s.run_laps[1], 98, 1e-6);
  EXPECT_NEAR(*s.best_lap_seen, 98, 1e-6);
  // The cool lap of 101 left both marks alone, so 98 replaces 99 as the best and 99 becomes the
  // previous one.
  EXPECT_NEAR(*s.previous_best_lap, 99, 1e-6);

  // A stop: leaving the pits begins a new run, whose out lap is not timed.
  drive_until(b, s, 6, tyres);
  // The stop falls at count 5, and the lap begun there is the new out lap. The laps of the first
  // run must be gone by the time it ends.
  EXPECT_EQ(s.out_lap, 5);
  EXPECT_TRUE(s.run_laps.empty());
  EXPECT_EQ(s.run_start_tread, 0.8);
  EXPECT_TRUE(s.run_peak_tyre);
  drive_until(b, s, 7, tyres);
  ASSERT_EQ(s.run_laps.size(), 1u);
  // The six lap times start over after the last one: the out lap used up the sixth, so the seventh
  // lap is 100 again.
  EXPECT_NEAR(s.run_laps[0], 100, 1e-6);
}

}  // namespace
}  // namespace wendivalo::engine
