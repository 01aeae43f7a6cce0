// The facts of real captures: the game adapters turn the shared test data
// into snapshots, read in place, and the facts builder must say what the
// captures show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/testing/f1_captures.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"
#include "iracing/telemetry_snapshot.h"
#include "iracing/testing/capture_json.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;
using engine::Facts;
using engine::testing::facts_diff;
using snapshot::GameSnapshot;

const fs::path kData = fs::path(wendivalo::test_paths::shared_data);

// What the engineer's step does with a snapshot: one digest tick, then the facts.
Facts facts_of(const GameSnapshot& snap) {
  engine::DigestState digest;
  engine::digest_tick(digest, 0, snap);
  return engine::digest_build_facts(digest, snap);
}

// ---- F1 25: one frame of a race at Melbourne ----

std::optional<GameSnapshot> melbourne_snapshot() {
  const std::optional<f1::F1State> state = collector::testing::f1_melbourne_frame_state();
  if (!state) return std::nullopt;
  std::optional<GameSnapshot> snap = f1::f1_state_to_snapshot(*state);
  EXPECT_TRUE(snap) << "the frame gave no snapshot";
  return snap;
}

// ---- iRacing ----

const fs::path kIracing = kData / "iracing";

// The telemetry file as it stands: its one buffer is the first row.
std::optional<GameSnapshot> test_file_snapshot() {
  const auto file = base::read_file(kIracing / "valid_test_file.ibt");
  if (!file) return std::nullopt;
  iracing::IracingState state = iracing::iracing_state_new(false);
  std::optional<GameSnapshot> snap = iracing::iracing_telemetry_to_snapshot(
      state, std::as_bytes(std::span(file->data(), file->size())));
  EXPECT_TRUE(snap) << "the telemetry file gave no snapshot";
  return snap;
}

// The three-class session is stored parsed; it is written back as the game's
// session text and its one tick as a frame image.
std::optional<GameSnapshot> watkins_glen_snapshot() {
  const auto session = base::read_file(kIracing / "multiclass-watkins-glen.session.json");
  const auto tick = base::read_file(kIracing / "multiclass-watkins-glen.telemetry.json");
  if (!session || !tick) return std::nullopt;
  const auto session_doc = json::parse(*session);
  const auto tick_doc = json::parse(*tick);
  EXPECT_TRUE(session_doc && tick_doc);
  if (!session_doc || !tick_doc) return std::nullopt;
  iracing::IracingState state = iracing::iracing_state_new(false);
  std::vector<std::string> unset;
  std::optional<GameSnapshot> snap = iracing::iracing_telemetry_to_snapshot(
      state,
      iracing::telemetry_image_from_json(
          *tick_doc, iracing::encode_session_info(iracing::session_spec_from_json(*session_doc)),
          &unset));
  EXPECT_TRUE(unset.empty()) << unset.front();
  EXPECT_TRUE(snap) << "the three-class tick gave no snapshot";
  return snap;
}

// Lap 15 of 20 at Melbourne, 15th of 20, on softs; qualified on pole.
TEST(facts_real_data, f1_race_frame_at_melbourne) {
  const std::optional<GameSnapshot> snap = melbourne_snapshot();
  if (!snap) GTEST_SKIP() << "no F1 25 captures under " << (kData / "f1-2025").string();
  const Facts facts = facts_of(*snap);
  EXPECT_EQ(facts_diff(facts,
                       {
                           {"session_kind", "race"},
                           {"phase", "green"},
                           {"elapsed_s", "1314"},  // 1313.594 s
                           {"place", "15"},
                           {"class_place", "15"},
                           {"laps_done", "14"},  // lap 15 under way
                           {"laps_left", "6"},   // of 20
                           {"laps_left_frac", "6.00"},
                           {"start_class_place", "1"},  // grid place 1
                           {"places_from_start", "14"},
                           {"cars_total", "20"},
                           {"cars_class", "20"},
                           {"my_class", "F1"},
                           {"classes", "F1"},
                           {"class_leaders", ""},  // the player's is the only class
                           {"leader_place", "1"},
                           {"leader_driver", "NORRIS"},
                           {"leader_last_lap", "1:23.6"},  // 83.565 s
                           {"podium_driver", "VERSTAPPEN"},
                           {"two_ahead_place", "13"},
                           {"two_ahead_driver", "BORTOLETO"},
                           {"three_ahead_place", "12"},
                           {"three_ahead_driver", "BEARMAN"},
                           {"last_lap", "1:40.0"},  // 100.047 s
                           {"track_c", "27"},
                           {"air_c", "19"},
                           // Carcass temperatures 80, 76, 81, 79 C.
                           {"fl_tyre_c", "80"},
                           {"fr_tyre_c", "76"},
                           {"rl_tyre_c", "81"},
                           {"rr_tyre_c", "79"},
                           {"hottest_tyre_c", "81"},
                           {"front_tyre_c", "78"},
                           {"rear_tyre_c", "80"},
                           {"tread_pct", "95"},  // front left worn 4.80 %
                           // 166.867, 165.153, 147.435 and 146.644 kPa.
                           {"fl_kpa", "167"},
                           {"fr_kpa", "165"},
                           {"rl_kpa", "147"},
                           {"rr_kpa", "147"},
                           {"front_psi", "24.1"},
                           {"rear_psi", "21.3"},
                           {"brake_c", "271"},
                       },
                       {"time_left_min", "rain_pct", "on_wets", "tyres_from_stop", "water_c",
                        "motor_map", "lap_kind"}),
            "");
  // Race number 16 in the Ferrari.
  EXPECT_NE(facts.at("car_classes").find("#16\tF1"), std::string::npos);
}

// The two cars at the back (19th and 20th) have retired. Moved to 18th, the
// player has a car ahead and none behind.
TEST(facts_real_data, f1_retired_cars_are_no_neighbours) {
  std::optional<GameSnapshot> snap = melbourne_snapshot();
  if (!snap) GTEST_SKIP() << "no F1 25 captures under " << (kData / "f1-2025").string();
  for (snapshot::CarSnapshot& car : snap->cars) {
    if (car.place == 18)
      car.place = car.class_place = 15;
    else if (car.is_player)
      car.place = car.class_place = 18;
  }
  const Facts facts = facts_of(*snap);
  EXPECT_EQ(engine::fact_text(facts, "driver_behind"), std::nullopt);
  EXPECT_EQ(engine::fact_text(facts, "driver_ahead"), "LAWSON");
}

// An offline test day at the Red Bull Ring, alone on track, in the pit lane.
TEST(facts_real_data, iracing_test_file) {
  const std::optional<GameSnapshot> snap = test_file_snapshot();
  if (!snap) GTEST_SKIP() << "no iRacing captures under " << kIracing.string();
  EXPECT_EQ(facts_diff(facts_of(*snap),
                       {
                           {"session_kind", "testday"},
                           {"phase", "green"},
                           {"elapsed_s", "932"},
                           {"place", "1"},
                           {"class_place", "1"},
                           {"laps_done", "8"},  // on lap 9
                           {"cars_total", "1"},
                           {"cars_class", "1"},
                           {"my_class", ""},  // the car has no class name
                           {"car_numbers", "#64"},
                           {"class_leaders", ""},
                           {"best_lap", "1:08.7"},  // 68.671 s
                           {"track_c", "36"},       // 35.56 C by the crew
                           {"air_c", "24"},         // 23.89 C
                           {"water_c", "77"},
                           {"oil_c", "77"},
                           // The file's tread is the one read at the last stop.
                           {"tyres_from_stop", "yes"},
                           {"tread_at_stop_pct", "98"},
                       },
                       // No lap count, no session length, and no tyre
                       // temperatures, pressures or brake readings in the file.
                       {"laps_left", "laps_left_frac", "time_left_min", "tread_pct",
                        "hottest_tyre_c", "fl_tyre_c", "front_tyre_c", "tyre_band", "fl_kpa",
                        "front_psi", "brake_c", "leader_driver"}),
            "");
}

// The grid of a three-class race at Watkins Glen before the start: nobody
// holds a place yet.
TEST(facts_real_data, iracing_three_class_grid_at_watkins_glen) {
  const std::optional<GameSnapshot> snap = watkins_glen_snapshot();
  if (!snap) GTEST_SKIP() << "no iRacing captures under " << kIracing.string();
  EXPECT_EQ(
      facts_diff(facts_of(*snap),
                 {
                     {"session_kind", "race"},
                     {"phase", "before_start"},
                     {"elapsed_s", "98"},
                     {"laps_done", "0"},
                     {"cars_total", "22"},  // the pace car is not counted
                     {"cars_class", "20"},
                     {"my_class", "GT3 Class"},
                     {"classes", "Dallara P217\nGT3 Class\nGTP"},
                     {"car_numbers",
                      "#88\n#1\n#2\n#17\n#4\n#93\n#6\n#727\n#8\n#31\n#10\n#11\n#12\n#13\n#07\n"
                      "#218\n#16\n#18\n#19\n#20\n#21\n#22"},
                     {"car_classes",
                      "#88\tGT3 Class\n#1\tGT3 Class\n#2\tGT3 Class\n#17\tGT3 Class\n"
                      "#4\tGT3 Class\n#93\tDallara P217\n#6\tGT3 Class\n#727\tGT3 Class\n"
                      "#8\tGT3 Class\n#31\tGT3 Class\n#10\tGT3 Class\n#11\tGT3 Class\n"
                      "#12\tGT3 Class\n#13\tGT3 Class\n#07\tGT3 Class\n#218\tGT3 Class\n"
                      "#16\tGT3 Class\n#18\tGT3 Class\n#19\tGTP\n#20\tGT3 Class\n"
                      "#21\tGT3 Class\n#22\tGT3 Class"},
                     {"class_leaders", ""},  // no class place 1 before the start
                     {"class_ahead", ""},
                     {"track_c", "34"},  // 34.44 C
                     {"air_c", "22"},    // 21.81 C
                     {"water_c", "78"},  // 77.58 C
                     {"oil_c", "83"},    // 83.34 C
                     {"tc", "2"},
                     {"abs", "3"},
                     {"tyres_from_stop", "yes"},
                     {"tread_at_stop_pct", "92"},  // front left 0.927, 0.919, 0.914
                 },
                 // No place is a place 0, which is no place to speak of; 20 s
                 // of countdown and no lap to divide it by; not green, so no
                 // race maths.
                 {"place", "class_place", "laps_left", "time_left_min", "start_class_place",
                  "leader_driver", "places_from_start", "fl_kpa", "lap_kind"}),
      "");
}

}  // namespace
}  // namespace wendivalo
