/*
 * Runs the session sync loop and the recording upload loop against a local stub server and temp
 * folders, with a sleeper that records the pauses instead of waiting. A pass asks the account
 * source who is signed in, works through the folders and hands its pause to the sleeper, which
 * ends the loop after a set number of passes. The tests then compare the pauses, the requests the
 * server saw, the kept statuses and the log lines.
 */
#include "app/shell/background_loops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/tests/shell_test_support.h"
#include "collector/server/session_sync.h"
#include "collector/server/upload_status.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using collector::Backend;
using collector::UploadStatus;
using collector::testing::saved_folder_put;
using collector::testing::saved_record;
using collector::testing::StubReply;
using collector::testing::StubServer;
using collector::testing::TempFolder;

// An empty token stands for signed out; the other fields stay filled, so the token alone makes the
// difference.
Backend loops_account(const StubServer& server, std::string token) {
  return Backend{server.url(), std::move(token), "en", "driver@example.com"};
}

// Signed out for the first `signed_out_passes` calls, signed in after.
AccountSource loops_signing_in(const StubServer& server, int signed_out_passes) {
  // The count sits on the heap because the closure may be copied inside an AccountSource; copies
  // then go on with the same count.
  auto calls = std::make_shared<int>(0);
  // The server is held by reference and must outlive the loop. With signed_out_passes = 1 the
  // first call gives 1 > 1, so an empty token, and the second 2 > 1, so the real one.
  return [&server, calls, signed_out_passes] {
    return loops_account(server, ++*calls > signed_out_passes ? "tok-loops" : "");
  };
}

TEST(history_sync_loop, signed_out_asks_nothing_and_a_sign_in_reaches_the_next_pass) {
  TempFolder sessions;
  StubServer server;
  server.on("PUT", "/v1/sessions/hs-in-1", StubReply::json("{}"));
  server.on("PUT", "/v1/sessions/hs-in-1/samples", StubReply::json("{}"));
  ASSERT_TRUE(saved_folder_put(sessions.path(), saved_record("hs-in-1", "race", 1, 1000.0)));

  PauseLog sleeper{.passes = 2};
  // std::ref lets the loop write into this sleeper; a copy would leave the pauses here empty.
  history_sync_loop(loops_signing_in(server, 1), sessions.path(), std::ref(sleeper));
  EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::seconds>{60s, 60s}));
  // Both requests came in the second pass: the first asked nothing.
  EXPECT_EQ(server.request_count(), 2u);
  EXPECT_TRUE(fs::exists(sessions / "hs-in-1" / ".synced"));

  // A test run's account (no token) never reaches the server either.
  server.forget_requests();
  // With the marker left in place, no requests could simply mean that the session was already
  // sent.
  fs::remove(sessions / "hs-in-1" / ".synced");
  EXPECT_EQ(history_sync_pass(loops_account(server, ""), sessions.path()), 60s);
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(history_sync_pass, a_503_ends_the_pass_quietly_and_another_failure_is_logged) {
  struct Row {
    int status;
    std::chrono::seconds pause;
    bool others_tried;
    bool logged;
  };
  for (const Row& row : {Row{503, 600s, false, false}, Row{500, 60s, true, true}}) {
    // Sync statuses and log lines are read through calls that name no server or folder, so ids
    // that differ by row keep one row's entries out of the other's checks.
    const std::string tag = "hs" + std::to_string(row.status);
    const std::string first = tag + "-a", second = tag + "-b";
    TempFolder sessions;
    StubServer server;
    server.on("PUT", "/v1/sessions/" + first, StubReply::text("down", row.status));
    server.on("PUT", "/v1/sessions/" + second, StubReply::json("{}"));
    server.on("PUT", "/v1/sessions/" + second + "/samples", StubReply::json("{}"));
    for (const std::string& id : {first, second}) {
      ASSERT_TRUE(saved_folder_put(sessions.path(), saved_record(id, "race", 1, 1000.0)));
    }

    PauseLog sleeper;
    history_sync_loop([&] { return loops_account(server, "tok-loops"); }, sessions.path(),
                      std::ref(sleeper));
    EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::seconds>{row.pause})) << row.status;

    const std::string error = server.url() + "/v1/sessions/" + first + ": backend " +
                              std::to_string(row.status) + ": down";
    const auto status = collector::sync_status_snapshot();
    ASSERT_EQ(status.count(first), 1u) << row.status;
    EXPECT_EQ(status.at(first), error);
    EXPECT_EQ(status.count(second), 0u);
    EXPECT_EQ(fs::exists(sessions / second / ".synced"), row.others_tried) << row.status;
    // Three requests are the failed PUT of the first session plus the record and the samples of
    // the second. One is the failed PUT alone, as a 503 ends the pass before the second session.
    EXPECT_EQ(server.request_count(), row.others_tried ? 3u : 1u) << row.status;

    const std::string line = "[sync] " + first + ": " + error;
    const auto lines = shell_log_lines("[sync] " + first);
    EXPECT_EQ(lines, row.logged ? std::vector<std::string>{line} : std::vector<std::string>{})
        << row.status;
  }
}

TEST(upload_scan_loop, uploads_only_signed_in_skips_files_and_keeps_the_previous_total) {
  TempFolder recordings;
  StubServer server;
  server.on("POST", "/v1/recordings/up-fails/upload", StubReply::text("down", 500));
  fs::create_directories(recordings / "up-fails");
  std::ofstream(recordings / "up-fails" / "shm.ktf", std::ios::binary) << std::string(900, 'x');
  std::ofstream(recordings / "shm.ktf", std::ios::binary) << "a file, not a folder";
  collector::UploadStatusMap statuses;
  // The failed upload must overwrite this entry: the state becomes "failed" and the first number
  // goes back to 0, while the total stays 900.
  collector::upload_status_set(statuses, "up-fails", "sent", 900, 900, std::nullopt);
  // Every file is well past the quiet time by this clock.
  const collector::UploadOptions options{
      .now = [] { return std::chrono::system_clock::now() + 1h; }, .statuses = &statuses};

  PauseLog sleeper{.passes = 2};
  upload_scan_loop(loops_signing_in(server, 1), recordings.path(), std::ref(sleeper), options);
  EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::seconds>{60s, 60s}));
  ASSERT_EQ(server.request_count(), 1u);  // the second pass, the folder only
  EXPECT_EQ(server.requests()[0].path, "/v1/recordings/up-fails/upload");

  const std::string error = server.url() + "/v1/recordings/up-fails/upload: backend 500: down";
  EXPECT_EQ(collector::upload_status_list(statuses),
            (std::vector<UploadStatus>{{"up-fails", "failed", 0, 900, error}}));
  const std::string path = (recordings / "up-fails").string();
  EXPECT_EQ(shell_log_lines("[upload] " + path),
            (std::vector<std::string>{"[upload] " + path + ": " + error}));
}

}  // namespace
}  // namespace wendivalo::app
