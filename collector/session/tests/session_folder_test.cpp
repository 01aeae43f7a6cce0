/*
 * These tests run the session folder code against temporary directories and compare the files it
 * leaves with exact text. They cover how a folder is named when its second is taken, how timeline
 * lines pass through a buffer to timeline.jsonl and into the shared live status, and how meta.json
 * is built from that same status. Most cases that need a folder on disk take it from one helper
 * with a fixed start time, so the expected bytes stay constant. The last test pins the literal
 * wording of the file errors.
 */
#include "collector/session/session_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/status/app_version.h"
#include "collector/status/file_errors.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using testing::TempFolder;

// Builds the folder by hand instead of through session_folder_make, so started_unix is known and
// meta.json can be compared whole. Creating the timeline here also puts timeline.jsonl on disk,
// which the directory count in the meta.json test includes. A failure is reported with EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::shared_ptr<SessionFolder> folder_at(const std::filesystem::path& path) {
  auto folder = std::make_shared<SessionFolder>();
  folder->path = path;
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<SharedLiveStatus>();
  folder->started_unix = 1'700'000'000;
  auto timeline = TimelineWriter::create(path / "timeline.jsonl");
  EXPECT_TRUE(timeline) << timeline.error();
  folder->timeline = std::move(*timeline);
  return folder;
}

// The marker keeps a file that cannot be read apart from an empty one: a comparison with "" passes
// only if the file exists and holds nothing.
std::string text_or_unreadable(const std::filesystem::path& path) {
  auto text = base::read_file(path);
  return text ? *text : std::string("<unreadable>");
}

// Both kinds of occupied name are skipped: 100-lmu is a directory and 101-lmu a plain file, so a
// request for 100 ends at 102. The start time moves along with the name, and the existing
// recording keeps its content.
TEST(session_folder_make, takes_the_next_free_second) {
  TempFolder tmp;
  const std::filesystem::path root = tmp / "recordings";
  std::filesystem::create_directories(root / "100-lmu");
  std::ofstream(root / "100-lmu" / "shm.ktf") << "another run's";
  std::ofstream(root / "101-lmu") << "a file holds the name too";

  auto made = session_folder_make(root, 100);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->path, root / "102-lmu");
  EXPECT_EQ(made->started_unix, 102u);
  EXPECT_TRUE(std::filesystem::is_directory(root / "102-lmu"));
  EXPECT_EQ(text_or_unreadable(root / "100-lmu" / "shm.ktf"), "another run's");

  auto free_one = session_folder_make(root, 200);  // free: taken as it is
  ASSERT_TRUE(free_one);
  EXPECT_EQ(free_one->path, root / "200-lmu");
}

// A plain file stands where a parent directory is needed, so creation fails whatever rights the
// test runs with. The error must name the full session folder, not the parent that caused the
// failure.
TEST(session_folder_make, names_the_folder_it_could_not_create) {
  TempFolder tmp;
  std::ofstream(tmp / "plain-file") << "x";
  auto made = session_folder_make(tmp / "plain-file" / "recordings", 5);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(),
            file_error_creating(tmp / "plain-file" / "recordings" / "5-lmu", "Not a directory"));
}

TEST(timeline_append, writes_t_ms_event_and_sorted_data) {
  TempFolder tmp;
  auto folder = folder_at(tmp.path());
  // Moving the start back 1234 ms gives t_ms a known lower bound without sleeping; the upper bound
  // below leaves five seconds for a slow machine.
  folder->start = std::chrono::steady_clock::now() - std::chrono::milliseconds(1234);
  // Keys built out of order come out in byte order, at every depth.
  json::Value data = json::make_object(
      {{"synced", json::make_bool(true)},
       {"bytes", json::make_unsigned(330000)},
       {"inner", json::make_object({{"z", json::make_null()}, {"a", json::make_null()}})}});
  ASSERT_TRUE(timeline_append(*folder, "shm_connected", data));
  ASSERT_TRUE(timeline_append(*folder, "collector_stopped", json::make_object()));
  EXPECT_EQ(text_or_unreadable(tmp / "timeline.jsonl"), "") << "lines wait in the buffer";
  ASSERT_TRUE(timeline_flush(*folder));

  const std::string text = text_or_unreadable(tmp / "timeline.jsonl");
  const std::size_t comma = text.find(',');
  ASSERT_NE(comma, std::string::npos);
  // The prefix {"t_ms": is 8 characters long, so the number runs from index 8 to the first comma.
  // The prefix itself is checked at the end of the test.
  const std::uint64_t t_ms = std::stoull(text.substr(8, comma - 8));
  EXPECT_GE(t_ms, 1234u);
  EXPECT_LT(t_ms, 1234u + 5000u);
  const std::string rest = text.substr(comma);
  // The text holds both lines by now; cutting after the first newline compares the first event
  // alone, its line end included.
  EXPECT_EQ(
      rest.substr(0, rest.find('\n') + 1),
      R"(,"event":"shm_connected","data":{"bytes":330000,"inner":{"a":null,"z":null},"synced":true}})"
      "\n");
  EXPECT_NE(text.find(R"(,"event":"collector_stopped","data":{}})"
                      "\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(0, 8), R"({"t_ms":)");
}

TEST(timeline_append, keeps_the_last_30_events_in_the_live_status) {
  TempFolder tmp;
  auto folder = folder_at(tmp.path());
  // One event more than the limit: e1 drops out, leaving e2 to e31, oldest first.
  for (int i = 1; i <= 31; ++i) {
    ASSERT_TRUE(timeline_append(*folder, "e" + std::to_string(i), json::make_object()));
  }
  const LiveStatus s = live_status_snapshot(*folder->status);
  ASSERT_EQ(s.recent_events.size(), 30u);
  EXPECT_EQ(s.recent_events.front().event, "e2");
  EXPECT_EQ(s.recent_events.back().event, "e31");

  // Without a folder the live status still gets the event.
  SessionFolder bare;
  bare.status = std::make_shared<SharedLiveStatus>();
  ASSERT_TRUE(timeline_append(bare, "collector_started", json::make_object()));
  ASSERT_TRUE(timeline_flush(bare));
  EXPECT_EQ(live_status_snapshot(*bare.status).recent_events.size(), 1u);
}

TEST(collector_write_meta, writes_sorted_keys_with_two_blanks) {
  TempFolder tmp;
  auto folder = folder_at(tmp.path());
  folder->status->with([](LiveStatus& s) {
    s.game_exe = "C:\\Games\\Le Mans Ultimate\\Le Mans Ultimate.exe";
    s.shm_mapping_bytes = 324824;
    s.shm_synced = true;
  });
  // The expected text has no newline after the closing brace. Each backslash of the path is
  // doubled once by JSON and again by the C++ literal, hence four in a row.
  ASSERT_TRUE(collector_write_meta(*folder));
  EXPECT_EQ(text_or_unreadable(tmp / "meta.json"),
            "{\n"
            "  \"api\": \"http://127.0.0.1:6397\",\n"
            "  \"collector_version\": \"" + app_version() + "\",\n"
            "  \"game_exe\": \"C:\\\\Games\\\\Le Mans Ultimate\\\\Le Mans Ultimate.exe\",\n"
            "  \"mapping\": \"LMU_Data\",\n"
            "  \"mapping_bytes\": 324824,\n"
            "  \"shm_synced\": true,\n"
            "  \"sim\": \"lmu\",\n"
            "  \"started_unix\": 1700000000\n"
            "}");
  // The two entries are timeline.jsonl, made by the helper, and meta.json.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 2)
      << "no temporary file is left beside meta.json";
}

TEST(collector_meta_json, names_the_sim_that_is_connected) {
  struct Row {
    bool f1 = false, f1_connected = false, iracing = false, iracing_connected = false;
    std::string want;
  };
  // The rows fix the precedence: F1 wins when both are connected, iRacing comes next, and lmu is
  // the fallback. A status that is present but not connected does not count, so the last row still
  // gives lmu.
  const Row rows[] = {
      {false, false, false, false, "lmu"},
      {true, true, true, true, "f1"},
      {true, false, true, true, "iracing"},
      {true, false, true, false, "lmu"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    SessionFolder folder;
    folder.status = std::make_shared<SharedLiveStatus>();
    folder.status->with([&](LiveStatus& s) {
      // Without the flag the optional stays empty, which is a different case from a status present
      // with connected false.
      if (row.f1) {
        s.f1.emplace();
        s.f1->connected = row.f1_connected;
      }
      if (row.iracing) {
        s.iracing.emplace();
        s.iracing->connected = row.iracing_connected;
      }
    });
    const std::string text = collector_meta_json(folder);
    EXPECT_NE(text.find("\"sim\": \"" + row.want + "\""), std::string::npos) << text;
    // No row sets game_exe, so the key must still be written, as null, rather than left out.
    EXPECT_NE(text.find("\"game_exe\": null"), std::string::npos);
  }
  SessionFolder no_path;
  no_path.status = std::make_shared<SharedLiveStatus>();
  // With an empty folder path the call must still report success, as timeline_append does for a
  // folder without a timeline.
  EXPECT_TRUE(collector_write_meta(no_path));
}

// The literals matter here: the folder creation test builds its expected text with
// file_error_creating itself, so a change of wording would pass there unnoticed.
TEST(file_errors, carry_their_context_and_cause) {
  EXPECT_EQ(file_error_creating("/r/1-lmu", "Permission denied"),
            "creating /r/1-lmu: Permission denied");
  EXPECT_EQ(file_error_creating_name("timeline.jsonl", "No space left on device"),
            "creating timeline.jsonl: No space left on device");
  EXPECT_EQ(file_error_writing("/s/session.json.tmp", "Disk quota exceeded"),
            "writing /s/session.json.tmp: Disk quota exceeded");
  EXPECT_EQ(file_error_renaming("/s/a.tmp", "/s/a", "Busy"), "renaming /s/a.tmp to /s/a: Busy");
  EXPECT_EQ(replay_error_missing("shm.ktf", "No such file or directory"),
            "replay: no shm.ktf: No such file or directory");
}

}  // namespace
}  // namespace wendivalo::collector
