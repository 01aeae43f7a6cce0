/*
 * Checks how an elapsed time is written as text and what an import leaves behind when it ends. The
 * second test calls recording_import_thread directly with a fake importer and a scripted clock, so
 * the time in the log line is exact. The importer and the function under test share one lock and
 * one optional progress record, which the importer itself may empty halfway. The rows cover a
 * success, a failure and such a dismissal.
 */
#include "app/shell/recording_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/tests/shell_test_support.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(elapsed_text, writes_the_largest_unit_that_is_at_least_one) {
  // The rows sit on both sides of a unit's edge: 999999999ns is one short of a second and stays in
  // milliseconds, while 61s is not turned into minutes.
  const std::pair<std::chrono::nanoseconds, std::string> rows[] = {
      {1250ms, "1.25s"},
      {850ms, "850ms"},
      {1s, "1s"},
      {61s, "61s"},
      {1000000001ns, "1.000000001s"},
      {999999999ns, "999.999999ms"},
      {1500ns, "1.5\u00b5s"},
      {1000ns, "1\u00b5s"},
      {999ns, "999ns"},
      {0ns, "0ns"},
      {2500us, "2.5ms"},
  };
  for (const auto& [taken, text] : rows) EXPECT_EQ(elapsed_text(taken), text) << taken.count();
}

// A clock that reads `start` first and `start + taken` after.
SteadyNow import_clock(std::chrono::nanoseconds taken) {
  // The count is shared, so copies of the returned callable carry on one count instead of each
  // starting again at the first reading.
  auto reads = std::make_shared<int>(0);
  return [reads, taken] {
    const Clock::time_point start{1h};
    return (*reads)++ == 0 ? start : start + taken;
  };
}

TEST(recording_import_thread, leaves_the_result_in_the_progress_and_logs_the_time) {
  struct Row {
    std::string recording;
    std::chrono::nanoseconds taken;
    bool fails;
    bool dismissed;
    std::string line;
  };
  const Row rows[] = {
      {"/rec/imp-two", 1250ms, false, false, "[import] /rec/imp-two: Ok(2) in 1.25s"},
      {"/rec/imp-fails", 850ms, true, false,
       "[import] /rec/imp-fails: Err(no recording file) in 850ms"},
      {"/rec/imp-gone", 3ms, false, true, "[import] /rec/imp-gone: Ok(2) in 3ms"},
  };
  for (const Row& row : rows) {
    std::mutex lock;
    std::optional<ImportProgress> progress = ImportProgress{};
    progress->id = 7;
    progress->recording = row.recording;
    std::vector<double> seen;
    const RecordingImporter importer =
        [&](const std::string& recording, const std::filesystem::path& sessions,
            const std::function<void(double)>& step) -> base::Result<std::vector<std::string>> {
      EXPECT_EQ(recording, row.recording);
      EXPECT_EQ(sessions, "/sessions");
      step(0.5);
      {
        // The importer takes the lock itself, so its caller must not hold it during the call: a
        // std::mutex locked twice by one thread never gets free.
        std::lock_guard hold(lock);
        // The step to 0.5 must have reached the record by the time `step` returns; -1 would show a
        // record already gone.
        seen.push_back(progress ? progress->progress : -1);
        if (row.dismissed) progress.reset();  // the page dismisses it meanwhile
      }
      step(0.75);  // nothing left to move
      if (row.fails) return base::fail("no recording file");
      return std::vector<std::string>{"s1", "s2"};
    };
    recording_import_thread(row.recording, "/sessions", importer, lock, progress,
                         import_clock(row.taken));
    EXPECT_EQ(seen, std::vector<double>{0.5}) << row.recording;
    EXPECT_EQ(shell_log_lines("[import] " + row.recording), std::vector<std::string>{row.line});
    if (row.dismissed) {
      EXPECT_FALSE(progress.has_value());
      continue;
    }
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->id, 7u);
    EXPECT_TRUE(progress->done);
    EXPECT_EQ(progress->progress, 1.0);
    // A failed import also ends as done with progress 1.0, so `error` and the absent count tell it
    // apart. The 2 is the size of the importer's {"s1", "s2"}.
    EXPECT_EQ(progress->sessions, row.fails ? std::nullopt : std::optional<std::uint64_t>(2));
    EXPECT_EQ(progress->error,
              row.fails ? std::optional<std::string>("no recording file") : std::nullopt);
  }
}

}  // namespace
}  // namespace wendivalo::app
