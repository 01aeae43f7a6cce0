// The sample race replayed in-process through the collector's own replay
// source, as the program runs it: the engineer's digest at the end must hold
// the race the generator scripted. Expected values follow from the script:
// five laps of 3337 m for the player at 89.9 m/s, slowed and sped up by
// ±22 % through the corners (fourth on the grid, 32 m behind the line),
// the safety car from 70 s to 105 s, and the player's stop under it on the
// first pit entry after lap 1: the pit lane runs over the line to the box at
// 60 m and out at 200 m, at 80 km/h, with a 3 s stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/loop/loop_state.h"
#include "collector/records/session_record_json.h"
#include "collector/session/session_folder.h"
#include "collector/sources/replay_source.h"
#include "collector/testing/temp_folder.h"
#include "engine/digest/digest_state.h"

namespace wendivalo {
namespace {

constexpr double kLapM = 3337;
constexpr double kPlayerPace = 89.9;  // metres a second before the corners
constexpr double kCornerSwing = 0.22;
constexpr double kGridBehindM = 32;  // 8 m a grid slot, fourth on the grid
constexpr double kScEnd = 105;
constexpr double kPitExitM = 200;
constexpr double kPitSpeed = 80 / 3.6;
constexpr double kStopS = 3;

// Time over `metres` of the lap: the pace swings sinusoidally through the
// corners, so the time a metre is the mean of 1 / (1 + swing sin).
double green_time_s(double metres) {
  return metres / kPlayerPace / std::sqrt(1 - kCornerSwing * kCornerSwing);
}

// The whole recording through replay passes, at a speed that never waits;
// sessions are saved under `sessions_root` when one is given.
collector::EngineerState replay_sample(
    std::optional<std::filesystem::path> sessions_root = std::nullopt) {
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  collector::LoopState state;
  state.engine = collector::engineer_state_new(std::nullopt, "", "en");
  state.engine.folder = folder;
  state.engine.sessions_root = std::move(sessions_root);
  collector::CollectorConfig config;
  config.replay = collector::ReplayConfig{wendivalo::test_paths::f1_sample, 1e6};
  auto setup = collector::replay_setup_with(state, *folder, config, std::nullopt, {});
  EXPECT_TRUE(setup) << setup.error();
  if (!setup) return std::move(state.engine);
  while (!state.replay->finished) {
    auto pass = collector::replay_pass(state, *folder, config);
    EXPECT_TRUE(pass) << pass.error();
    if (!pass) break;
  }
  return std::move(state.engine);
}

// The one session the replay saved under `root`, once the saves are done.
std::optional<engine::SessionRecord> saved_session(collector::EngineerState& engine,
                                                   const std::filesystem::path& root) {
  collector::session_saves_finish(engine);
  std::optional<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (std::filesystem::exists(entry.path() / "session.json"))
      saved = entry.path() / "session.json";
  }
  EXPECT_TRUE(saved) << "no session saved";
  if (!saved) return std::nullopt;
  auto record = collector::session_record_from_json(base::read_file(*saved).value());
  EXPECT_TRUE(record) << record.error();
  if (!record) return std::nullopt;
  return std::move(*record);
}

TEST(sample_race_replay, leaves_the_race_in_the_digest) {
  const collector::EngineerState engine = replay_sample();
  const engine::DigestState& digest = engine.digest;

  // A green first lap from the grid, two laps slowed by the safety car and
  // the stop, then two green laps from the line. The last two have the same
  // time to the millisecond, and the game holds the lap number at the flag:
  // the finish itself completes the fifth.
  ASSERT_EQ(digest.recent_laps.size(), 5u);
  ASSERT_EQ(digest.recent_lap_marks.size(), 5u);
  ASSERT_TRUE(digest.first_lap_s);
  EXPECT_NEAR(*digest.first_lap_s, green_time_s(kLapM) + kGridBehindM / kPlayerPace, 0.2);
  EXPECT_EQ(digest.first_lap_s, digest.recent_laps[0]);
  EXPECT_GT(digest.recent_laps[1], green_time_s(kLapM) + 5);
  EXPECT_GT(digest.recent_laps[2], green_time_s(kLapM) + 5);
  EXPECT_NEAR(digest.recent_laps[3], green_time_s(kLapM), 0.05);
  EXPECT_NEAR(digest.recent_laps[4], green_time_s(kLapM), 0.05);

  // The pit lane reaches over the line: the player entered it on lap 2 and
  // crossed the line in it, so the last pit visit is at two laps done.
  EXPECT_EQ(digest.last_pit_lap, 2);
  // The stop ended the stint; the new one began at the pit exit, after the
  // safety car had gone in, and holds laps 3 to 5.
  const double line_in_lane = digest.recent_lap_marks[1].at;
  ASSERT_TRUE(digest.stint_started_at);
  EXPECT_NEAR(*digest.stint_started_at, line_in_lane + kPitExitM / kPitSpeed + kStopS, 0.25);
  EXPECT_GT(*digest.stint_started_at, kScEnd);
  EXPECT_EQ(digest.stint_laps.size(), 3u);

  // The safety car was last out while the player had two laps done.
  EXPECT_EQ(digest.fcy_lap, 2);
}

// The saved session of the replayed race: its one attempt holds the race's
// calls in the order they were made, each with its sentence and clip.
TEST(sample_race_replay, saves_the_race_calls_in_the_attempt) {
  collector::testing::TempFolder tmp;
  collector::EngineerState engine = replay_sample(tmp.path());
  const std::optional<engine::SessionRecord> record = saved_session(engine, tmp.path());
  ASSERT_TRUE(record);
  ASSERT_EQ(record->attempts.size(), 1u);
  const std::vector<engine::RaceEvent>& events = record->attempts.front().events;

  // The race's own course, in order: the start, the safety car and its end,
  // the player's stop, the last lap and the flag. Place and lap calls come
  // between them.
  struct Call {
    std::string kind;
    std::string say;
    std::optional<std::string> clip;
    bool operator==(const Call&) const = default;
  };
  const std::vector<std::string> course = {"session_start", "green_flag", "safety_car", "pit_entry",
                                           "pit_exit",      "last_lap",   "checkered"};
  std::vector<Call> calls;
  for (const engine::RaceEvent& e : events) {
    EXPECT_FALSE(e.say.empty()) << e.kind;
    if (std::find(course.begin(), course.end(), e.kind) != course.end())
      calls.push_back({e.kind, e.say, e.clip});
  }
  const std::vector<Call> want = {
      {"session_start", "Race at Monaco.", std::nullopt},
      {"green_flag", "Green, green, green!", "green_flag"},
      {"safety_car", "Safety car, safety car. No overtaking, stay close behind it.", "safety_car"},
      {"pit_entry", "Pit lane. Limiter is on.", "pit_entry"},
      {"green_flag", "Green, green, green!", "green_flag"},
      {"pit_exit", "Out of the pits, P12. Don't cross the exit line. New mediums.", std::nullopt},
      {"last_lap", "Last lap, P12. Bring it home.", std::nullopt},
      {"checkered", "Checkered flag! You finish P11, from P4. Best lap 0:38.1.", std::nullopt},
  };
  EXPECT_EQ(calls, want);

  // The safety car came out at 70 s and went in at 105 s; the flag fell
  // after the fifth lap.
  auto first_at = [&](const std::string& kind, double after) {
    for (const engine::RaceEvent& e : events)
      if (e.kind == kind && e.t_s > after) return e.t_s;
    return -1.0;
  };
  EXPECT_NEAR(first_at("safety_car", 0), 70, 0.5);
  EXPECT_NEAR(first_at("green_flag", 60), kScEnd, 0.5);
  EXPECT_GT(first_at("checkered", 0), first_at("last_lap", 0));
}

// The saved laps keep the game's times: the first from the lights, not from
// the grid, and the fifth, which no sixth follows at the flag, with the place
// at the line.
TEST(sample_race_replay, saves_the_games_lap_times) {
  collector::testing::TempFolder tmp;
  collector::EngineerState engine = replay_sample(tmp.path());
  const std::vector<double> game_laps(engine.digest.recent_laps.begin(),
                                      engine.digest.recent_laps.end());
  const std::optional<engine::SessionRecord> record = saved_session(engine, tmp.path());
  ASSERT_TRUE(record);
  ASSERT_EQ(record->attempts.size(), 1u);
  const engine::Attempt& attempt = record->attempts.front();
  ASSERT_EQ(game_laps.size(), 5u);
  ASSERT_EQ(attempt.laps.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const engine::LapRecord& lap = attempt.laps[i];
    EXPECT_EQ(lap.lap, static_cast<std::int32_t>(i + 1));
    ASSERT_TRUE(lap.time_s);
    EXPECT_NEAR(*lap.time_s, game_laps[i], 0.1);
  }
  // P12 when the fifth lap began, P11 at the flag.
  EXPECT_EQ(attempt.laps.back().class_place, 11);
  EXPECT_EQ(attempt.class_place, 11);
}

}  // namespace
}  // namespace wendivalo
