/*
 * Checks how an engineer state is set up and how it changes from tick to tick, without a backend
 * client. The setup tests go through the environment variable and a saved JSON file, and read the
 * result straight from the state's fields. The tick tests feed hand-made race snapshots to one
 * state; what a tick makes of a snapshot depends on the ones before it, so their order and clocks
 * matter. Values planted in the digest between ticks show what a session change or a rewind clears
 * and what it leaves.
 */
#include "collector/engineer/engineer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/status/app_log.h"
#include "collector/testing/plain_tick.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::collector {
namespace {

// Short so that the expected level lists below read as rows: an N marks a topic with no level of
// its own.
constexpr std::uint8_t N = engine::kNoLevel;

// Sets WENDIVALO_LEVEL for one test and takes it away after.
struct LevelVariable {
  // The 1 overwrites a value already set in the shell. Build this before the engineer state, which
  // takes its levels as it is created.
  explicit LevelVariable(const char* value) { ::setenv("WENDIVALO_LEVEL", value, 1); }
  ~LevelVariable() { ::unsetenv("WENDIVALO_LEVEL"); }
};

TEST(engineer_state_new, takes_the_radio_levels_from_the_environment) {
  LevelVariable set(R"( {"overall": "less", "topics": {"tyres": "more"}} )");
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  // "less" overall gives 1, and "more" for tyres gives 3 in the second slot; the topics not named
  // stay unset. The spaces around the JSON do no harm.
  EXPECT_EQ(state.guard.radio_levels, (engine::RadioLevels{1, {N, 3, N, N, N, N, N}}));
}

TEST(engineer_state_new, logs_a_level_that_does_not_read_and_keeps_the_defaults) {
  LevelVariable set("quiet");
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  // The default is 2 overall with no topic set.
  EXPECT_EQ(state.guard.radio_levels, (engine::RadioLevels{2, {N, N, N, N, N, N, N}}));
  const std::string log = base::json::write_compact(applog_since(60));
  // The match ends after the colon, so the reason that follows may be reworded freely.
  EXPECT_NE(log.find("WENDIVALO_LEVEL=quiet: "), std::string::npos) << log;
}

TEST(engineer_load_dirty_drivers, reads_the_saved_list_and_drops_what_does_not_read) {
  testing::TempFolder tmp;
  struct Row {
    const char* name;
    const char* text;  // nullptr: no file
    std::vector<std::string> want;
  };
  // A list counts only as a whole: in the "null" row one bad entry drops the good name beside it
  // too.
  const std::vector<Row> rows = {
      {"names", R"(["B. Rough", "A. Pusher"])", {"B. Rough", "A. Pusher"}},
      {"empty", "[]", {}},
      {"null", R"(["B. Rough", null])", {}},
      {"object", R"({"driver": "B. Rough"})", {}},
      {"cut", R"(["B. Rough")", {}},
      {"empty object", "{}", {}},
      {"not json", "B. Rough", {}},
      {"missing", nullptr, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path path = tmp / (std::string(row.name) + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    if (row.text) std::ofstream(path) << row.text;
    EngineerState state = engineer_state_new(std::nullopt, "test", "en");
    state.digest.dirty_drivers = {"Old Name"};  // replaced whatever the file holds
    engineer_load_dirty_drivers(state, path);
    EXPECT_EQ(state.digest.dirty_drivers, row.want);
    EXPECT_EQ(state.dirty_drivers, row.want);
    // Kept for the driver's next "dirty", whatever the file held.
    EXPECT_EQ(state.dirty_drivers_path, path);
  }
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  state.digest.dirty_drivers = {"Old Name"};
  // Having no path at all still empties the old list, just as a missing file does.
  engineer_load_dirty_drivers(state, std::nullopt);
  EXPECT_TRUE(state.digest.dirty_drivers.empty());
}

// An F1 25 race at `clock_s` on `track`, the player in the car.
snapshot::GameSnapshot f1_race(double clock_s, std::string track = "Monaco") {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session.track_name = std::move(track);
  snap.session.track_length_m = 3337;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.time_s = clock_s;
  snapshot::CarSnapshot me;
  me.car_id = 0;
  me.is_player = true;
  me.driver = "Me";
  me.laps = 2;
  me.lap_distance_m = 1000;
  snap.cars.push_back(me);
  // The player block is optional and must exist before its speed is written.
  snap.player.emplace();
  snap.player->speed_kmh = 200;
  return snap;
}

TEST(engineer_tick, a_new_session_resets_the_digest_and_keeps_what_the_driver_set) {
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  testing::plain_tick(state, 1.0, f1_race(100));
  // Planted after the first tick, so nothing that tick does to a fresh digest can touch them. The
  // first two belong to the session; the other three must outlive it.
  state.digest.first_lap_s = 88.5;
  state.digest.last_pit_lap = 2;
  state.digest.dirty_drivers = {"B. Rough"};
  state.digest.fuel_memory = engine::FuelMemory{"Monaco|car", 1.6, 30.5};
  state.digest.fuel_margin_laps = 0.5;

  // The same session goes on: nothing is reset.
  EngineerTickOutput same = testing::plain_tick(state, 1.1, f1_race(100.1));
  EXPECT_EQ(same.identity->change, engine::SessionChangeKind::same);
  EXPECT_EQ(state.digest.first_lap_s, 88.5);

  // Both signs of a new session at once: another track, and a clock that falls from 100.1 to 5.
  EngineerTickOutput next = testing::plain_tick(state, 2.0, f1_race(5, "Monza"));
  EXPECT_EQ(next.identity->change, engine::SessionChangeKind::new_);
  EXPECT_EQ(state.digest.first_lap_s, std::nullopt);
  EXPECT_EQ(state.digest.last_pit_lap, std::nullopt);
  EXPECT_EQ(state.digest.dirty_drivers, std::vector<std::string>{"B. Rough"});
  ASSERT_TRUE(state.digest.fuel_memory);
  // The key still names Monaco although the race is now at Monza.
  EXPECT_EQ(state.digest.fuel_memory->key, "Monaco|car");
  EXPECT_EQ(state.digest.fuel_margin_laps, 0.5);
}

TEST(engineer_tick, a_rewind_clears_the_trails_and_keeps_the_laps) {
  for (const bool identity_on : {true, false}) {
    SCOPED_TRACE(identity_on);
    // Installed anew in each pass, before the state's first tick, so both ticks and the rewind run
    // under the same setting.
    engine::InstalledSwitches switches{{"sx.session_identity", identity_on}};
    EngineerState state = engineer_state_new(std::nullopt, "test", "en");
    testing::plain_tick(state, 1.0, f1_race(300));
    testing::plain_tick(state, 2.0, f1_race(312.5));
    // A point the rewind's own tick cannot have made.
    state.digest.trails[0].push_back(engine::TrailPoint{2.5, 2.25});
    state.digest.first_lap_s = 88.5;

    // The session clock drops 12 s, from 312.5 to 300.5, while the tick's own time runs on from 2
    // to 3.
    EngineerTickOutput back = testing::plain_tick(state, 3.0, f1_race(300.5));
    if (identity_on) {
      ASSERT_TRUE(back.identity.has_value());
      EXPECT_EQ(back.identity->change, engine::SessionChangeKind::rewound);
    } else {
      EXPECT_FALSE(back.identity.has_value());
    }
    bool marker_kept = false;
    for (const auto& [id, trail] : state.digest.trails) {
      // 2.25 has an exact binary form, so comparing with == is reliable here.
      for (std::size_t i = 0; i < trail.size(); ++i) marker_kept |= trail[i].progress == 2.25;
    }
    // Without the switch nothing acts on the rewind.
    EXPECT_EQ(marker_kept, !identity_on);
    // Holds with the switch on or off: a rewind is not a new session.
    EXPECT_EQ(state.digest.first_lap_s, 88.5);
  }
}

TEST(engineer_tick, hands_the_road_view_on) {
  EngineerState state = engineer_state_new(std::nullopt, "test", "en");
  snapshot::GameSnapshot snap = f1_race(100);
  snap.cars[0].class_place = 4;
  // Braking at 0.8 is what makes the moment hard; with no other car in the snapshot, nobody can be
  // alongside.
  snap.player->brake = 0.8;
  const EngineerTickOutput out = testing::plain_tick(state, 1.0, snap);
  EXPECT_TRUE(out.road.busy);
  EXPECT_TRUE(out.road.hard);
  EXPECT_FALSE(out.road.side);
  EXPECT_EQ(out.road.place, std::optional<std::uint8_t>(4));
  EXPECT_EQ(out.road.busy, state.road.now.busy);
}

}  // namespace
}  // namespace wendivalo::collector
