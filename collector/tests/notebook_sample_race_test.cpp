// The engineer's notebook over the sample F1 race, stepped as the collector
// steps it: the book follows the race at Monaco, keeps a penalty given to
// the player as a mark, is saved whole on its cadence to notebook.json, and a
// second run of the program within 3 hours of wall clock starts from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/engineer/notebook.h"
#include "collector/records/notebook_json.h"
#include "collector/testing/plain_tick.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/tests/installed_switches.h"
#include "f1/testing/sample_race_steps.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

// 2025-06-15 15:06:40 UTC, the wall clock of the first run.
constexpr double kFirstRunUnix = 1'750'000'000;
constexpr double kPenaltyAt = 40;  // the player's penalty, engineer time
constexpr const char* kPenaltyMark = "5-second time penalty for track limits.";

platform::LocalClock wall_clock_at(double unix_s) {
  const auto at =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(unix_s));
  return platform::local_clock_fixed(platform::Instant(at), std::chrono::seconds(0));
}

struct SampleBookSave {
  double t = 0;
  std::optional<OnDisk> file;  // the file read back right after the save
};

struct SampleBookRun {
  EngineerState engine;
  std::vector<SampleBookSave> saves;
  std::vector<engine::RaceEvent> events;
};

// The sample race at 10 steps a second with the notebook at `book`, the
// wall clock fixed at `unix_s`; `change` may alter each step's snapshot.
SampleBookRun race_with_notebook(
    const std::filesystem::path& book, double unix_s,
    const std::function<void(double, snapshot::GameSnapshot&)>& change = {},
    std::uint64_t step_us = 100'000) {
  SampleBookRun run{engineer_state_new(std::nullopt, "sample", "en"), {}, {}};
  run.engine.local_clock = wall_clock_at(unix_s);
  engineer_load_notebook(run.engine, book);
  double saved_at = run.engine.notebook_saved_at;
  for (f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(step_us)) {
    if (change) change(step.t, step.snapshot);
    EngineerTickOutput out = testing::plain_tick(run.engine, step.t, step.snapshot);
    run.events.insert(run.events.end(), out.events.begin(), out.events.end());
    if (run.engine.notebook_saved_at != saved_at) {
      saved_at = run.engine.notebook_saved_at;
      SampleBookSave save{step.t, std::nullopt};
      if (auto bytes = base::read_file(book)) {
        if (auto disk = notebook_on_disk_from_json(*bytes)) save.file = std::move(*disk);
      }
      run.saves.push_back(std::move(save));
    }
  }
  return run;
}

// The game's notice of a penalty for the player, on the first step at or
// after `at`.
struct PenaltyNotice {
  double at = kPenaltyAt;
  snapshot::F1PenaltyIssued penalty{"Time Penalty", "Track limits", 5};
  bool given = false;

  void operator()(double t, snapshot::GameSnapshot& snap) {
    const snapshot::CarSnapshot* me = snapshot::player_car(snap);
    if (given || t < at || !me) return;
    given = true;
    snap.penalty_events.push_back(snapshot::F1PenaltyEvent{
        "f1:" + std::to_string(at) + ":penalty", penalty, static_cast<std::uint8_t>(me->car_id)});
  }
};

TEST(notebook_sample_race, saves_the_race_whole_on_its_cadence) {
  testing::TempFolder tmp;
  const std::filesystem::path book = tmp / "notebook.json";
  const SampleBookRun run = race_with_notebook(book, kFirstRunUnix, PenaltyNotice{});
  ASSERT_FALSE(run.saves.empty());

  // Every save left one whole notebook, at least 2 s after the one before and
  // never more than 60 s (one step of 0.1 s late at most).
  double before = 0;
  for (const SampleBookSave& save : run.saves) {
    SCOPED_TRACE(save.t);
    ASSERT_TRUE(save.file);
    EXPECT_EQ(save.file->saved_t, save.t);
    EXPECT_EQ(save.file->saved_unix, kFirstRunUnix);
    EXPECT_GE(save.t - before, 2.0 - 1e-9);
    EXPECT_LE(save.t - before, 60.0 + 0.1 + 1e-9);
    before = save.t;
  }
  // The race's start and the penalty each changed the book: saved within 2 s
  // (a step late at most).
  EXPECT_LE(run.saves.front().t, 2.0 + 0.1 + 1e-9);
  const auto after_penalty =
      std::find_if(run.saves.begin(), run.saves.end(),
                   [](const SampleBookSave& s) { return s.t >= kPenaltyAt; });
  ASSERT_NE(after_penalty, run.saves.end());
  const double due = std::max(kPenaltyAt, (after_penalty - 1)->t + 2.0);
  EXPECT_LE(after_penalty->t, due + 0.1 + 1e-9);
  EXPECT_EQ(after_penalty->file->book.now.marks, (std::vector<std::string>{kPenaltyMark}));

  // The file at the end is the book of the last save: the race at Monaco, the
  // driver in it, the penalty its one mark.
  const auto bytes = base::read_file(book);
  ASSERT_TRUE(bytes);
  const auto last = notebook_on_disk_from_json(*bytes);
  ASSERT_TRUE(last) << last.error();
  EXPECT_EQ(last->saved_t, run.saves.back().t);
  ASSERT_TRUE(last->book.track);
  EXPECT_EQ(last->book.track->first, "Monaco");
  ASSERT_TRUE(last->book.driving);
  EXPECT_EQ(last->book.driving->kind, "race");
  EXPECT_EQ(last->book.now.marks, (std::vector<std::string>{kPenaltyMark}));
  ASSERT_EQ(last->book.now.marks_at.size(), 1u);
  EXPECT_NEAR(last->book.now.marks_at[0], kPenaltyAt, 0.05);
  // The mark is the first sentence of the penalty's call.
  const auto penalty = std::find_if(run.events.begin(), run.events.end(),
                                    [](const engine::RaceEvent& e) { return e.kind == "penalty"; });
  ASSERT_NE(penalty, run.events.end());
  EXPECT_TRUE(penalty->say.starts_with(kPenaltyMark)) << penalty->say;
}

// The later tests step four times a second: the cadence is not what they look at.
constexpr std::uint64_t kQuarterS = 250'000;

TEST(notebook_sample_race, a_second_run_within_3_hours_starts_from_the_saved_book) {
  testing::TempFolder tmp;
  const std::filesystem::path first_book = tmp / "first" / "notebook.json";
  std::filesystem::create_directories(first_book.parent_path());
  const SampleBookRun first =
      race_with_notebook(first_book, kFirstRunUnix, PenaltyNotice{}, kQuarterS);
  ASSERT_FALSE(first.saves.empty());

  struct Case {
    const char* name;
    double later_s;  // wall clock from the first run's saves to the second run
    bool carried;
  };
  for (const Case& c :
       {Case{"an hour later", 3600, true}, Case{"four hours later", 14400, false}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path book = tmp / c.name / "notebook.json";
    std::filesystem::create_directories(book.parent_path());
    std::filesystem::copy_file(first_book, book);

    EngineerState loaded = engineer_state_new(std::nullopt, "sample", "en");
    loaded.local_clock = wall_clock_at(kFirstRunUnix + c.later_s);
    engineer_load_notebook(loaded, book);
    EXPECT_EQ(loaded.notebook.from_disk, c.carried);
    if (c.carried) {
      ASSERT_TRUE(loaded.notebook.track);
      // Moved onto the new clock: last driven that long before its time 0.
      EXPECT_NEAR(loaded.notebook.track->second, -c.later_s, 1e-6);
      EXPECT_EQ(loaded.notebook.now.marks, (std::vector<std::string>{kPenaltyMark}));
    } else {
      EXPECT_EQ(loaded.notebook, notebook_empty());
    }

    // The new race at the same track makes the first one an earlier session.
    const SampleBookRun second =
        race_with_notebook(book, kFirstRunUnix + c.later_s,
                           PenaltyNotice{30, {"Drive Thru", "Speeding", 0}}, kQuarterS);
    const Notebook& now = second.engine.notebook;
    if (c.carried) {
      EXPECT_EQ(now.earlier,
                (std::vector<std::string>{std::string("earlier session: ") + kPenaltyMark}));
    } else {
      EXPECT_TRUE(now.earlier.empty());
    }
    ASSERT_EQ(now.now.marks.size(), 1u);
    EXPECT_NE(now.now.marks[0], kPenaltyMark);
  }
}

TEST(notebook_sample_race, a_rewind_takes_back_the_later_marks) {
  testing::TempFolder tmp;
  // A second penalty at 60 s, then at 64 s a flashback of 10 s: the marks
  // made after 54 s are taken back, the one at 40 s stays.
  PenaltyNotice early;
  PenaltyNotice late{60, {"Drive Thru", "Speeding", 0}};
  std::optional<double> from;
  const SampleBookRun run = race_with_notebook(
      tmp / "notebook.json", kFirstRunUnix,
      [&](double t, snapshot::GameSnapshot& snap) {
        early(t, snap);
        late(t, snap);
        if (t < 64) return;
        if (!from) from = snap.session.time_s;
        snap.session.flashback = snapshot::Flashback{*from - 10, *from, 1};
      },
      kQuarterS);
  std::size_t penalties = 0;
  for (const engine::RaceEvent& e : run.events) penalties += e.kind == "penalty";
  EXPECT_EQ(penalties, 2u);
  EXPECT_EQ(run.engine.notebook.now.marks, (std::vector<std::string>{kPenaltyMark}));
  ASSERT_EQ(run.engine.notebook.now.marks_at.size(), 1u);
  EXPECT_NEAR(run.engine.notebook.now.marks_at[0], kPenaltyAt, 0.3);
}

TEST(notebook_sample_race, with_the_disk_switched_off_nothing_is_read_or_written) {
  testing::TempFolder tmp;
  const std::filesystem::path book = tmp / "notebook.json";
  // A fresh book of this track: it would be kept if it were read.
  Notebook saved;
  notebook_set_driving(saved, 100, Driving{"Monaco", "race", 1, 90});
  saved.earlier.push_back("practice: Off at Sainte Devote.");
  ASSERT_TRUE(notebook_save(saved, book, 100, kFirstRunUnix));
  const std::string before = base::read_file(book).value();

  const engine::InstalledSwitches off{{"s2.notebook_on_disk", false}};
  const SampleBookRun run =
      race_with_notebook(book, kFirstRunUnix + 60, PenaltyNotice{}, kQuarterS);
  ASSERT_TRUE(run.engine.notebook_path);
  EXPECT_EQ(*run.engine.notebook_path, book);
  EXPECT_TRUE(run.saves.empty());
  EXPECT_FALSE(run.engine.notebook.from_disk);
  EXPECT_TRUE(run.engine.notebook.earlier.empty());
  // The race itself still went into the book in memory.
  EXPECT_EQ(run.engine.notebook.now.marks, (std::vector<std::string>{kPenaltyMark}));
  EXPECT_EQ(base::read_file(book).value(), before);
}

}  // namespace
}  // namespace wendivalo::collector
