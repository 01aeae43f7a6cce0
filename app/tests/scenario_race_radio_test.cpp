// A race of our own, written as F1 25 packets and replayed in-process through
// the collector's replay path and the engineer with no server, so the backup
// rules speak: every call the event detector makes must reach the driver, in
// time and in order, or be left out for a reason that is the driver's own.
//
// The detector's calls are the race events the saved session holds; what
// became of each is in the run's timeline: the "radio_line" entries hold what
// the driver heard, the "guard" entries every line dropped, cut or joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/call_fates.h"
#include "base/files.h"
#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/loop/loop_state.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/records/session_record_json.h"
#include "collector/session/session_folder.h"
#include "collector/sources/replay_source.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/events/race_event.h"
#include "engine/session/session_records.h"
#include "f1/testing/race_script.h"

namespace wendivalo {
namespace {

namespace json = base::json;
using f1::testing::F1RaceScript;

// The race: fourteen cars, three laps of Monza from a standing start. Sousa,
// the player, starts eighth; he passes Castro on the first lap as Castro's
// tyres go off, then cuts a corner and the lap is deleted. On the second lap
// Moreau and then Castro come by, and a local yellow stands in sector 3; the
// second lap is his best, reported at the line that starts the last. There
// Moreau checks up in front of him: a touch, a time penalty, and Sousa passes
// him as Moreau fades. The leader takes the flag some fifteen seconds before
// Sousa's own.
constexpr std::uint8_t kPlayer = 7;
constexpr std::uint8_t kCastro = 6;  // passed on lap 1
constexpr std::uint8_t kMoreau = 8;  // by on lap 2, touched and passed on lap 3

F1RaceScript scenario_race_script() {
  F1RaceScript s;
  s.session_uid = 0x5CE7A210F1252603ull;
  s.track_id = 11;  // Monza
  s.lap_m = 5793;
  s.laps = 3;
  s.player = kPlayer;
  s.lights_out_s = 8;
  s.drivers = {
      {"LINDGREN", 2, 4, 93.5}, {"OKONKWO", 1, 11, 92.4}, {"VALENTE", 8, 23, 91.5},
      {"HARTIG", 0, 5, 90.6},   {"DUVAL", 5, 31, 89.7},   {"TAKEDA", 6, 9, 88.8},
      {"CASTRO", 3, 27, 87.6},  {"SOUSA", 8, 17, 86.4},   {"MOREAU", 4, 14, 85.6},
      {"BRENNAN", 7, 63, 84.8}, {"ESPINOZA", 9, 3, 84.0}, {"NOVAK", 3, 88, 83.2},
      {"RASK", 4, 20, 82.4},    {"AMARAL", 9, 42, 81.6},
  };
  s.paces = {
      {20, kCastro, 82.0},  {40, kCastro, 85.0},     // a tyre gone off: the player gets by
      {85, kMoreau, 92.0},  {110, kMoreau, 86.6},    // Moreau comes through
      {85, kCastro, 94.0},  {104, kCastro, 88.0},    // and Castro right behind him
      {150, kMoreau, 76.0}, {157.5, kMoreau, 87.2},  // Moreau checks up: a touch
      {164, kMoreau, 70.0}, {175, kMoreau, 84.0},    // his wing gone, he is passed
  };
  s.corner_cuts = {{40.0}};
  s.yellows = {{121.0, 140.0, 7}};
  s.contacts = {{157.5, kMoreau, 5, 4.0}};
  return s;
}

// The script's recording, in a folder the replay reads.
void write_scenario_recording(const F1RaceScript& script, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto file = collector::lz4_file_create(folder / "f1.ktf");
  ASSERT_TRUE(file) << file.error();
  collector::KtfWriter writer = collector::ktf_writer_new(std::move(*file));
  for (const f1::testing::F1TimedDatagram& d : f1::testing::f1_race_script_datagrams(script)) {
    auto written = collector::ktf_writer_write_frame(writer, d.time_us, d.bytes);
    ASSERT_TRUE(written) << written.error();
  }
  auto done = collector::ktf_writer_finish(writer);
  ASSERT_TRUE(done) << done.error();
}

std::string text_member(const json::Value& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v && v->kind == json::Kind::string ? v->text : std::string();
}

double number_member(const json::Value& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v ? v->floating : 0.0;
}

// The recording replayed through the collector at a speed that never waits.
RaceRadio replay_scenario_race() {
  RaceRadio run;
  collector::testing::TempFolder tmp;
  write_scenario_recording(scenario_race_script(), tmp / "race");

  auto folder = std::make_shared<collector::SessionFolder>();
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  auto timeline = collector::TimelineWriter::create(tmp / "timeline.jsonl");
  EXPECT_TRUE(timeline) << timeline.error();
  if (timeline) folder->timeline = std::move(*timeline);
  collector::LoopState state;
  state.engine = collector::engineer_state_new(std::nullopt, "", "en");
  state.engine.folder = folder;
  state.engine.sessions_root = tmp / "sessions";
  collector::CollectorConfig config;
  config.replay = collector::ReplayConfig{tmp / "race", 1e6};
  auto setup = collector::replay_setup_with(state, *folder, config, std::nullopt, {});
  EXPECT_TRUE(setup) << setup.error();
  if (!setup) return run;
  while (!state.replay->finished) {
    auto pass = collector::replay_pass(state, *folder, config);
    EXPECT_TRUE(pass) << pass.error();
    if (!pass) return run;
  }
  collector::session_saves_finish(state.engine);
  EXPECT_TRUE(collector::timeline_flush(*folder));

  // The saved attempt's events count from the attempt's start, the timeline
  // from the session's: both run on the replay's clock.
  std::optional<engine::SessionRecord> record;
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "sessions")) {
    auto bytes = base::read_file(entry.path() / "session.json");
    if (!bytes) continue;
    auto read = collector::session_record_from_json(*bytes);
    EXPECT_TRUE(read) << read.error();
    if (read) record = std::move(*read);
  }
  EXPECT_TRUE(record && record->attempts.size() == 1u) << "one saved attempt";
  if (!record || record->attempts.size() != 1u) return run;
  const engine::Attempt& attempt = record->attempts.front();
  const double attempt_at = attempt.started_unix - state.replay->started_unix;
  for (const engine::RaceEvent& e : attempt.events) {
    run.calls.push_back({attempt_at + e.t_s, e.kind, e.priority, e.say});
  }

  for (const json::Value& data :
       collector::testing::timeline_entries(tmp / "timeline.jsonl", "radio_line")) {
    run.heard.push_back({number_member(data, "t_s"), text_member(data, "text")});
  }
  for (const json::Value& data :
       collector::testing::timeline_entries(tmp / "timeline.jsonl", "guard")) {
    run.guard.push_back(
        {number_member(data, "t_s"), text_member(data, "what"), text_member(data, "outcome")});
  }
  return run;
}

// One replay serves every case.
const RaceRadio& scenario_run() {
  static const RaceRadio run = replay_scenario_race();
  return run;
}

bool call_says(std::string_view text, std::string_view words) {
  return text.find(words) != std::string_view::npos;
}

const DetectorCall* find_call(const RaceRadio& run, std::string_view kind,
                              std::string_view words = {}) {
  for (const DetectorCall& call : run.calls) {
    if (call.kind == kind && (words.empty() || call_says(call.say, words))) return &call;
  }
  return nullptr;
}

// The race makes the calls it is written for: without them the other cases
// would prove nothing.
TEST(scenario_race_radio, the_race_makes_the_calls_of_its_script) {
  const F1RaceScript script = scenario_race_script();
  EXPECT_GE(script.drivers.size(), 12u);
  EXPECT_EQ(script.laps, 3);
  const RaceRadio& run = scenario_run();
  const std::string table = fates_table(call_fates(run));
  struct Wanted {
    std::string_view what;
    std::string_view kind;
    std::string_view words;
  };
  const Wanted wanted[] = {
      {"the session's start", "session_start", "Race at Monza."},
      {"the radio check", "in_car", "Radio check."},
      {"the standing start", "green_flag", ""},
      {"a pass made", "position_gained", "Passed CASTRO."},
      {"a place lost", "position_lost", "MOREAU got by."},
      {"track limits", "track_limits", ""},
      {"the warning for them", "warning", "track limits"},
      {"the deleted lap", "lap_invalid", ""},
      {"a local yellow", "local_yellow", ""},
      {"a contact", "contact_felt", "MOREAU"},
      {"its penalty", "penalty", "collision"},
      {"a personal best", "lap", "Personal best!"},
      {"the last lap", "last_lap", ""},
      {"the leader's flag", "leader_flag", ""},
      {"the chequered flag", "checkered", ""},
  };
  for (const Wanted& w : wanted) {
    EXPECT_NE(find_call(run, w.kind, w.words), nullptr) << w.what << "\n" << table;
  }
  // Green at lights out, the penalty as the stewards give it, and the best
  // lap, the second, reported at the line that starts the last lap.
  const DetectorCall* green = find_call(run, "green_flag");
  const DetectorCall* penalty = find_call(run, "penalty");
  const DetectorCall* best = find_call(run, "lap", "Personal best!");
  const DetectorCall* last = find_call(run, "last_lap");
  ASSERT_TRUE(green && penalty && best && last) << table;
  EXPECT_NEAR(green->t_s, script.lights_out_s, 0.1);
  const f1::testing::F1ScriptContact& contact = script.contacts.front();
  EXPECT_NEAR(penalty->t_s, contact.at_s + contact.penalty_after_s, 0.1);
  EXPECT_NEAR(best->t_s, last->t_s, kSameStepS);
  EXPECT_TRUE(call_says(best->say, "lap 2.")) << best->say;
}

TEST(scenario_race_radio, every_call_reaches_the_driver_or_is_left_out_for_his_reasons) {
  const std::vector<CallFate> fates = call_fates(scenario_run());
  ASSERT_FALSE(fates.empty());
  const std::string lost = calls_not_reaching(fates);
  EXPECT_TRUE(lost.empty()) << "Calls that never reached the driver:\n"
                            << lost << fates_table(fates);
}

// On the race's own clock, from the detector's call.
TEST(scenario_race_radio, every_call_is_heard_in_time) {
  const std::vector<CallFate> fates = call_fates(scenario_run());
  ASSERT_FALSE(fates.empty());
  const std::string late = calls_heard_late(fates);
  EXPECT_TRUE(late.empty()) << "Calls heard late:\n" << late << fates_table(fates);
}

TEST(scenario_race_radio, the_calls_are_heard_in_the_order_of_their_events) {
  const std::vector<CallFate> fates = call_fates(scenario_run());
  ASSERT_FALSE(fates.empty());
  const std::string out_of_order = calls_out_of_order(fates);
  EXPECT_TRUE(out_of_order.empty()) << "Calls heard out of order:\n"
                                    << out_of_order << fates_table(fates);
}

}  // namespace
}  // namespace wendivalo
