// The engineer's memory as its step keeps it: with a server client (the
// loopback stub) the step asks the history once, sends its laps of the Spa
// race and says its track knowledge, all through the real threads; the
// small pieces the step calls at their places (the save cadence, the
// rewind, the load) on their edges.
#include "collector/engineer/engineer_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "collector/engineer/briefing.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/notebook.h"
#include "collector/engineer/tests/spa_laps.h"
#include "collector/records/notebook_json.h"
#include "collector/server/backend_client.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/guard_state.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;
using testing::StubReply;
using testing::StubServer;

constexpr const char* kSpaHistory =
    R"({"last":{"lap_s":137.3,"car":"Porsche 911 GT3 R","class":"GT3","kind":"race"}})";

// An engineer signed in to the stub, driven round the Spa race; a practice
// by default, whose first minutes are a moment for the track's briefing.
struct SignedInRun {
  StubServer server;
  SpaRace race;
  EngineerState state;
  std::vector<std::string> offered;  // knowledge lines the guard held for the server
  double t = 0;

  explicit SignedInRun(snapshot::SessionKind kind = snapshot::SessionKind::practice)
      : race(kind),
        state(engineer_state_new(backend_client_new(Backend{server.url(), "tok", "en", ""}),
                                 "1700000000", "en")) {
    server.on("GET", "/v1/engineer/history", StubReply::json(kSpaHistory));
    server.on("POST", "/v1/engineer/laps", StubReply::json("{}"));
    server.otherwise(StubReply::json("{}"));
  }

  // `seconds` of the race at 20 steps a second.
  void drive(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      snapshot::testing::ScenarioFrame f = race.step(0.05);
      t = f.t;
      (void)engineer_step(state, t, f.snapshot);
      for (const engine::WaitingCandidate& w : state.guard.waiting_candidates) {
        if (w.candidate.kind == "track_knowledge" &&
            std::find(offered.begin(), offered.end(), w.candidate.say) == offered.end())
          offered.push_back(w.candidate.say);
      }
    }
  }
  std::vector<testing::StubRequest> sent(std::string_view path) const {
    std::vector<testing::StubRequest> out;
    for (const testing::StubRequest& r : server.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  // Until `count` requests to `path` came, or 20 s passed.
  void await(std::string_view path, std::size_t count) const {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (sent(path).size() < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
  }
};

TEST(engineer_step_with_a_client, asks_the_history_sends_its_laps_and_offers_its_track_knowledge) {
  const engine::InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  SignedInRun run;
  run.drive(1);
  // The history is asked at the first step in real time. Its answer is
  // awaited here, so that the steps after take it however fast they run.
  if (run.state.briefing.history_reply)
    ASSERT_TRUE(run.state.briefing.history_reply->wait_for(20s));
  run.drive(399);  // two laps and a half in all
  run.await("/v1/engineer/laps", 2);

  // One history request for the session, with the track's query.
  const std::vector<testing::StubRequest> history = run.sent("/v1/engineer/history");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_NE(history[0].target.find("track=Circuit"), std::string::npos) << history[0].target;
  ASSERT_TRUE(run.state.digest.history);
  ASSERT_TRUE(run.state.digest.history->last);
  EXPECT_EQ(run.state.digest.history->last->lap_s, 137.3);

  // Every lap filed went to the lap book, the first one first.
  const std::vector<testing::StubRequest> laps = run.sent("/v1/engineer/laps");
  ASSERT_GE(laps.size(), 2u);
  for (std::size_t i = 0; i < laps.size(); ++i) {
    SCOPED_TRACE(i);
    auto body = json::parse(laps[i].body);
    ASSERT_TRUE(body) << laps[i].body;
    ASSERT_TRUE(body->find("track"));
    EXPECT_EQ(body->find("track")->text, kSpaTrack);
    const json::Value* filed = body->find("laps");
    ASSERT_TRUE(filed && filed->items.size() == 1u);
  }

  // Track knowledge was given, remembered in the notebook, and reached the
  // guard, which holds it for the server to word.
  ASSERT_FALSE(run.state.briefing.knowledge_said.empty());
  EXPECT_EQ(run.offered, run.state.briefing.knowledge_said);
  EXPECT_TRUE(run.offered[0].starts_with("track knowledge, Spa")) << run.offered[0];
  EXPECT_EQ(run.state.notebook.knowledge, run.state.briefing.knowledge_said);
  EXPECT_EQ(run.state.briefing.knowledge_track, kSpaTrack);
}

TEST(engineer_step_with_a_client, switched_off_it_asks_nothing_and_says_no_knowledge) {
  const engine::InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  SignedInRun run;
  run.state.engineer_on->store(false);
  run.drive(400);
  std::this_thread::sleep_for(200ms);  // a request started would have arrived by now
  EXPECT_TRUE(run.sent("/v1/engineer/history").empty());
  EXPECT_TRUE(run.sent("/v1/engineer/laps").empty());
  EXPECT_TRUE(run.state.briefing.knowledge_said.empty());
  EXPECT_TRUE(run.state.notebook.knowledge.empty());
  // The lap book still follows the car for the digest.
  EXPECT_FALSE(run.state.briefing.items.empty());
}

TEST(engineer_step_without_a_client, keeps_the_lap_book_but_asks_and_says_nothing) {
  const engine::InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
  SpaRace race(snapshot::SessionKind::practice);
  for (int i = 0; i < 400 * 20; ++i) {
    snapshot::testing::ScenarioFrame f = race.step(0.05);
    (void)engineer_step(state, f.t, f.snapshot);
  }
  EXPECT_FALSE(state.briefing.history_reply);
  EXPECT_FALSE(state.digest.history);
  EXPECT_TRUE(state.briefing.knowledge_said.empty());
  EXPECT_FALSE(state.briefing.items.empty());
}

// An engineer with a notebook path in a temporary folder.
EngineerState state_saving_to(const std::filesystem::path& path) {
  EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
  state.local_clock =
      platform::local_clock_fixed(platform::Instant(std::chrono::seconds(1'750'000'000)), 0s);
  state.notebook_path = path;
  return state;
}

TEST(engineer_notebook_save_due, saves_2_s_after_a_change_and_60_s_otherwise) {
  struct Row {
    const char* name;
    double saved_at;
    bool dirty;
    double t;
    bool saves;
  };
  const Row rows[] = {
      {"changed, 1.9 s after the last save", 9.0, true, 10.9, false},
      {"changed, 2 s after", 9.0, true, 11.0, true},
      {"unchanged, 59.9 s after", 0.0, false, 59.9, false},
      {"unchanged, 60 s after", 0.0, false, 60.0, true},
      {"changed, first save of the run at 2 s", 0.0, true, 2.0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempFolder tmp;
    const std::filesystem::path path = tmp / "notebook.json";
    EngineerState state = state_saving_to(path);
    notebook_set_driving(state.notebook, 1, Driving{"Spa", "race", 1, 1});
    state.notebook.dirty = row.dirty;
    state.notebook_saved_at = row.saved_at;
    engineer_notebook_save_due(state, row.t);
    EXPECT_EQ(std::filesystem::exists(path), row.saves);
    EXPECT_EQ(state.notebook_saved_at, row.saves ? row.t : row.saved_at);
    EXPECT_EQ(state.notebook.dirty, row.dirty && !row.saves);
    if (row.saves) {
      auto disk = notebook_on_disk_from_json(base::read_file(path).value());
      ASSERT_TRUE(disk) << disk.error();
      EXPECT_EQ(disk->saved_t, row.t);
      EXPECT_EQ(disk->saved_unix, 1'750'000'000);
    }
  }
}

TEST(engineer_notebook_save_due, a_failed_save_is_logged_and_tried_again_on_the_cadence) {
  testing::TempFolder tmp;
  EngineerState state = state_saving_to(tmp / "missing" / "notebook.json");
  const double logged_from = applog_clock_now();
  state.notebook.dirty = true;
  engineer_notebook_save_due(state, 5);
  EXPECT_EQ(state.notebook_saved_at, 5);
  state.notebook.dirty = true;
  engineer_notebook_save_due(state, 6);  // not yet due again
  engineer_notebook_save_due(state, 7);
  EXPECT_EQ(state.notebook_saved_at, 7);
  std::size_t failures = 0;
  for (const json::Value& line : applog_since(applog_clock_now() - logged_from + 60).items) {
    const json::Value* text = line.find("line");
    if (text && text->text.starts_with("notebook: ")) ++failures;
  }
  EXPECT_EQ(failures, 2u);
}

TEST(engineer_notebook_save_due, nothing_without_a_path_or_with_the_switch_off) {
  testing::TempFolder tmp;
  EngineerState no_path = state_saving_to(tmp / "notebook.json");
  no_path.notebook_path.reset();
  no_path.notebook.dirty = true;
  engineer_notebook_save_due(no_path, 100);
  EXPECT_EQ(no_path.notebook_saved_at, 0);

  const engine::InstalledSwitches off{{"s2.notebook_on_disk", false}};
  EngineerState switched_off = state_saving_to(tmp / "notebook.json");
  switched_off.notebook.dirty = true;
  engineer_notebook_save_due(switched_off, 100);
  EXPECT_EQ(switched_off.notebook_saved_at, 0);
  EXPECT_TRUE(switched_off.notebook.dirty);
  EXPECT_FALSE(std::filesystem::exists(tmp / "notebook.json"));
}

TEST(engineer_memory_rewind, takes_back_the_marks_after_the_rewound_stretch) {
  struct Row {
    const char* name;
    std::vector<double> marks_at;
    std::size_t marks;  // marks given; unequal to the times: left alone
    std::vector<double> kept_at;
    bool dirty;
  };
  // A rewind from 312.5 s to 300 s at t = 1000: marks above 987.5 go.
  const std::vector<Row> rows = {
      {"one before, two after", {950, 987.6, 999}, 3, {950}, true},
      {"exactly at the limit stays", {987.5}, 1, {987.5}, false},
      {"none after", {900, 950}, 2, {900, 950}, false},
      {"lists of unequal length", {950, 999}, 1, {950, 999}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
    state.notebook.now.marks_at = row.marks_at;
    for (std::size_t i = 0; i < row.marks; ++i)
      state.notebook.now.marks.push_back("mark " + std::to_string(i));
    state.briefing.brake_point = 1200;
    state.briefing.previous_sample = LapSample{990, 1200, 2, 0.5};
    engineer_memory_rewind(state, 1000, 312.5 - 300.0);
    EXPECT_EQ(state.notebook.now.marks_at, row.kept_at);
    if (row.marks == row.marks_at.size()) {
      EXPECT_EQ(state.notebook.now.marks.size(), row.kept_at.size());
    } else {
      EXPECT_EQ(state.notebook.now.marks.size(), row.marks);
    }
    EXPECT_EQ(state.notebook.dirty, row.dirty);
    // The lap book forgot the stretch too.
    EXPECT_FALSE(state.briefing.brake_point);
    EXPECT_FALSE(state.briefing.previous_sample);
  }
}

TEST(engineer_memory_new_session, carries_the_notebook_over_unless_a_race_restarts) {
  for (const bool restarted_after_race : {false, true}) {
    SCOPED_TRACE(restarted_after_race);
    EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
    notebook_set_driving(state.notebook, 10, Driving{"Spa", "race", 1, 100});
    notebook_note_question(state.notebook, 10, "fuel?");
    state.notebook.dirty = false;
    engineer_memory_new_session(state, 20, spa_snapshot({}), restarted_after_race);
    // A carried-over book ends the conversation; a restart keeps it.
    EXPECT_EQ(state.notebook.talk.empty(), !restarted_after_race);
    EXPECT_EQ(state.notebook.dirty, !restarted_after_race);
    // Either way the briefing asks the history of the new session.
    EXPECT_TRUE(state.briefing.history_wanted);
  }
}

TEST(engineer_load_notebook, reads_the_book_only_with_the_switch_on_and_keeps_the_path) {
  testing::TempFolder tmp;
  const std::filesystem::path path = tmp / "notebook.json";
  Notebook saved;
  notebook_set_driving(saved, 500, Driving{"Spa", "race", 1, 400});
  saved.earlier.push_back("practice: Off at Eau Rouge.");
  ASSERT_TRUE(notebook_save(saved, path, 500, 1'750'000'000));

  struct Row {
    const char* name;
    bool on;
    double wall_after_s;  // wall clock from the save to the load
    bool kept;
  };
  for (const Row& row :
       {Row{"on, half an hour later", true, 1800, true},
        Row{"on, three hours later", true, 10800, false}, Row{"off", false, 1800, false}}) {
    SCOPED_TRACE(row.name);
    const engine::InstalledSwitches disk{{"s2.notebook_on_disk", row.on}};
    EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
    state.local_clock = platform::local_clock_fixed(
        platform::Instant(std::chrono::seconds(1'750'000'000 + static_cast<int>(row.wall_after_s))),
        0s);
    engineer_load_notebook(state, path);
    ASSERT_TRUE(state.notebook_path);
    EXPECT_EQ(*state.notebook_path, path);
    EXPECT_EQ(state.notebook.from_disk, row.kept);
    EXPECT_EQ(state.notebook.earlier.size(), row.kept ? 1u : 0u);
  }
  // No path: the book made with the state stays, and none is kept.
  EngineerState none = engineer_state_new(std::nullopt, "1700000000", "en");
  notebook_note_question(none.notebook, 1, "gap?");
  engineer_load_notebook(none, std::nullopt);
  EXPECT_FALSE(none.notebook_path);
  EXPECT_EQ(none.notebook.talk.size(), 1u);
}

}  // namespace
}  // namespace wendivalo::collector
