/*
 * Tests the bounded log ring, then the process-wide log that stamps lines itself. Ring tests pass
 * their own times, so the windows they expect are exact; the test of applog_line can only compare
 * with the real clock. The last test sets writers against a reader to check that the bound holds
 * throughout.
 */
#include "collector/status/app_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(app_log_ring, keeps_the_last_400_lines) {
  AppLogRing ring;
  for (int i = 1; i <= 401; ++i) ring.push(1000.0 + i, "line " + std::to_string(i));
  const std::vector<AppLogLine> lines = ring.lines();
  ASSERT_EQ(lines.size(), 400u);
  EXPECT_EQ(lines.front().text, "line 2");  // the 401st pushed the first out
  EXPECT_EQ(lines.back().text, "line 401");
}

// "é" takes two bytes and the flag four, so a cut by bytes would shorten these rows too early or
// split a character.
TEST(app_log_ring, cuts_lines_to_400_characters_not_bytes) {
  struct Row {
    std::string text;
    std::string want;
  };
  const Row rows[] = {
      {repeat("a", 500), repeat("a", 400)},
      {repeat("é", 400), repeat("é", 400)},        // 800 bytes, kept whole
      {repeat("é", 401), repeat("é", 400)},        // cut on a character boundary
      {repeat("a", 399) + "🏁x", repeat("a", 399) + "🏁"},  // four bytes counted once
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.size());
    AppLogRing ring;
    ring.push(1.0, row.text);
    EXPECT_EQ(ring.lines().at(0).text, row.want);
  }
}

TEST(app_log_ring, gives_the_lines_of_a_window_with_at_in_tenths) {
  AppLogRing ring;
  ring.push(100.26, "early");
  ring.push(150.0, "middle");
  ring.push(149.0, "clock set back");  // each line is tested on its own
  ring.push(200.0, "late");
  // The window reaches back to 200 - 51 = 149 and includes that edge, so the line at 149.0 stays
  // and the one at 100.26 goes. Lines come in the order they were pushed, not by time.
  EXPECT_EQ(base::json::write_compact(ring.since(200.0, 51.0)),
            R"([{"at":150.0,"line":"middle"},{"at":149.0,"line":"clock set back"},)"
            R"({"at":200.0,"line":"late"}])");
  EXPECT_EQ(base::json::write_compact(ring.since(200.0, 0.0)), R"([{"at":200.0,"line":"late"}])");
  // A window of zero keeps only a line stamped exactly now.
  EXPECT_EQ(base::json::write_compact(ring.since(200.1, 0.0)), "[]");
  // A window longer than the program's age gives the whole ring; 0.26 reads as 0.3.
  const base::json::Value all = ring.since(200.0, 1e9);
  ASSERT_EQ(all.items.size(), 4u);
  EXPECT_EQ(base::json::write_compact(all.items[0]), R"({"at":100.3,"line":"early"})");
}

TEST(applog_line, stamps_lines_with_the_wall_clock) {
  const double before = applog_clock_now();
  applog_line("[test] stamped");
  const base::json::Value recent = applog_since(60.0);
  // The log is shared by the whole process and may hold other lines, so only the last one is
  // examined.
  ASSERT_FALSE(recent.items.empty());
  const base::json::Value& last = recent.items.back();
  EXPECT_EQ(last.find("line")->text, "[test] stamped");
  // The tolerance covers the time between the two clock readings and the rounding of "at" to
  // tenths.
  EXPECT_NEAR(last.find("at")->floating, before, 1.0);
  EXPECT_GT(before, 1.6e9);  // seconds since the Unix epoch
}

// Runs under ThreadSanitizer in the tsan preset.
TEST(app_log_ring, takes_concurrent_writers_and_readers) {
  // 4 writers push 8000 lines into room for 400, so the ring overflows for most of the run.
  AppLogRing ring;
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&ring, w] {
      for (int i = 0; i < 2000; ++i) ring.push(i, "writer " + std::to_string(w));
    });
  }
  std::thread reader([&] {
    while (!done.load()) {
      // This window starts at 0 and so takes in every stamp from 0 to 1999: each read copies the
      // whole ring.
      const base::json::Value v = ring.since(1e9, 1e9);
      EXPECT_LE(v.items.size(), kAppLogMaxLines);
    }
  });
  for (std::thread& t : writers) t.join();
  // Set only after the writers have joined, so the reader keeps reading while they write.
  done.store(true);
  reader.join();
  EXPECT_EQ(ring.lines().size(), kAppLogMaxLines);
}

}  // namespace
}  // namespace wendivalo::collector
