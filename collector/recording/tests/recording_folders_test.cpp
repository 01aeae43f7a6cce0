/*
 * Checks how recording folders are found, listed, measured and read, from the search for meta.json
 * down to single log lines. Each test builds its own small tree in a temporary folder and compares
 * what comes back. The functions return plain values and no errors, so missing, cut or mistyped
 * input must show up as absent fields, zeros or shorter lists. Fixed sizes and times in the files
 * make the expected numbers easy to work out by hand.
 */
#include "collector/recording/recording_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_writer.h"
#include "collector/recording/tests/recording_files.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"

namespace wendivalo::collector {
namespace {

using testing::put_file;
using testing::put_lz4_file;
using testing::TempFolder;
namespace fs = std::filesystem;

// Paths are made relative to `root`, so the expected lists do not depend on where the temporary
// folder lies. lexically_relative works on the text alone and resolves no links. The order of the
// list is kept.
std::vector<std::string> paths_of(const std::vector<RecordingListEntry>& list,
                                  const fs::path& root) {
  std::vector<std::string> out;
  for (const RecordingListEntry& r : list)
    out.push_back(fs::path(r.path).lexically_relative(root).string());
  return out;
}

// Folder a is complete but for a cut last line, b holds values of the wrong kind, and c does not
// exist. Each must still give an entry with its path.
TEST(recording_meta_read, reads_each_folder_as_far_as_it_can) {
  TempFolder tmp;
  const auto a = tmp / "1700000000-lmu";
  put_file(a / "meta.json",
           R"({"collector_version": "0.9.0", "started_unix": 1700000000, "sim": "lmu"})");
  put_file(a / "timeline.jsonl",
           "{\"t_ms\":0,\"event\":\"collector_started\",\"data\":{}}\n"
           "{\"t_ms\":61250,\"event\":\"shm_lost\",\"data\":{}}\n"
           "{\"t_ms\":612");  // cut by a kill
  // The content is no real recording: has_game_data depends on the size alone, with 4096 bytes
  // just enough.
  put_file(a / "shm.ktf", std::string(4096, 'x'));
  put_file(a / "results" / "race.xml", std::string(100, 'r'));

  const auto b = tmp / "1700000100-lmu";
  // A version that is a number and a start time with a fraction are both valid JSON of the wrong
  // kind, so the two fields stay absent.
  put_file(b / "meta.json", R"({"collector_version": 9, "started_unix": 1700000100.5})");
  put_file(b / "shm.ktf", std::string(4095, 'x'));

  const auto c = tmp / "gone";
  const RecordingListEntry got_a = recording_meta_read(a);
  EXPECT_EQ(got_a.path, a.string());
  EXPECT_EQ(got_a.started_unix, 1700000000u);
  EXPECT_EQ(got_a.collector_version, "0.9.0");
  // The cut third line is passed over, so the time is that of the shm_lost line: 61250 ms, or
  // 61.25 s.
  EXPECT_DOUBLE_EQ(got_a.duration_s, 61.25);
  // The total takes in the 100 bytes of race.xml, which lies one folder further down.
  EXPECT_EQ(got_a.bytes,
            fs::file_size(a / "meta.json") + fs::file_size(a / "timeline.jsonl") + 4096 + 100);
  EXPECT_TRUE(got_a.has_game_data);

  const RecordingListEntry got_b = recording_meta_read(b);
  EXPECT_FALSE(got_b.started_unix);
  EXPECT_FALSE(got_b.collector_version);
  EXPECT_EQ(got_b.duration_s, 0.0);
  EXPECT_FALSE(got_b.has_game_data) << "4095 bytes hold no game data";

  const RecordingListEntry got_c = recording_meta_read(c);
  EXPECT_EQ(got_c.path, c.string());
  EXPECT_FALSE(got_c.started_unix);
  EXPECT_EQ(got_c.bytes, 0u);
  EXPECT_FALSE(got_c.has_game_data);
}

// A last line that is valid but has no t_ms gives 0 and does not fall back to the 4000 before it.
// In the second text the empty line at the end is skipped, a line needs no event, and the fraction
// counts: 4500.5 ms are 4.5005 s.
TEST(recording_meta_read, duration_is_the_last_valid_line_even_without_a_time) {
  TempFolder tmp;
  put_file(tmp / "timeline.jsonl", "{\"t_ms\":4000,\"event\":\"a\"}\n{\"event\":\"no time\"}\n");
  EXPECT_EQ(recording_meta_read(tmp.path()).duration_s, 0.0);
  put_file(tmp / "timeline.jsonl", "{\"t_ms\":4000,\"event\":\"a\"}\n{\"t_ms\":4500.5}\n\n");
  EXPECT_DOUBLE_EQ(recording_meta_read(tmp.path()).duration_s, 4.5005);
}

// From 4096 bytes on, shm.ktf rules out both other games whatever files lie beside it. Below that
// it is ignored and f1.ktf is asked before iracing.ktf, so the two answers are never both true in
// these rows.
TEST(recording_game, a_large_shm_recording_wins_and_a_small_one_gives_way) {
  struct Row {
    std::string_view what;
    std::optional<std::size_t> shm;  // bytes of shm.ktf, none: no such file
    bool f1_file, iracing_file;
    bool want_f1, want_iracing;
  };
  const Row rows[] = {
      {"4095 bytes of shm.ktf and f1.ktf", 4095, true, false, true, false},
      {"4096 bytes of shm.ktf with both others", 4096, true, true, false, false},
      {"a small shm.ktf and iracing.ktf", 10, false, true, false, true},
      {"f1.ktf outranks iracing.ktf", std::nullopt, true, true, true, false},
      {"only a small shm.ktf", 0, false, false, false, false},
      {"an empty folder", std::nullopt, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder tmp;
    if (row.shm) put_file(tmp / "shm.ktf", std::string(*row.shm, 's'));
    // Both marker files are written empty, since their presence alone decides.
    if (row.f1_file) put_file(tmp / "f1.ktf", "");
    if (row.iracing_file) put_file(tmp / "iracing.ktf", "");
    EXPECT_EQ(recording_is_f1(tmp.path()), row.want_f1);
    EXPECT_EQ(recording_is_iracing(tmp.path()), row.want_iracing);
  }
}

// The search stops at a folder that holds a meta.json file and goes no deeper there. Since
// b/meta.json is itself a folder, b is no recording, and the search goes on to find b/c.
TEST(recordings_list_sorted, finds_folders_with_meta_json_down_to_three_levels) {
  TempFolder tmp;
  const fs::path root = tmp / "recordings";
  put_file(root / "a" / "meta.json", "{}");
  put_file(root / "a" / "inner" / "meta.json", "{}");    // inside a recording: not found
  put_file(root / "x" / "y" / "z" / "meta.json", "{}");  // three levels down
  put_file(root / "x" / "y" / "z" / "w" / "meta.json", "{}");
  put_file(root / "p" / "q" / "r" / "s" / "meta.json", "{}");  // four levels down
  fs::create_directories(root / "b" / "meta.json");            // a folder, not a file
  put_file(root / "b" / "c" / "meta.json", "{}");
  put_file(tmp / "elsewhere" / "meta.json", "{}");
  // If links were followed, `link` would be listed as a recording and `loop` would lead back to
  // the root and list its recordings again.
  fs::create_directory_symlink(tmp / "elsewhere", root / "link");  // not followed
  fs::create_directory_symlink(root, root / "loop");
  // No meta.json here has a start time, so the entries stay in the order in which they were found,
  // which is by name.
  EXPECT_EQ(paths_of(recordings_list_sorted(root), root),
            (std::vector<std::string>{"a", "b/c", "x/y/z"}));

  EXPECT_EQ(paths_of(recordings_list_sorted(root / "a"), root), std::vector<std::string>{"a"})
      << "a root holding meta.json lists only itself";
  EXPECT_TRUE(recordings_list_sorted(tmp / "missing").empty());
}

// The sort must be stable: d and f both start at 200 and keep their order, as do the folders
// without a start.
TEST(recordings_list_sorted, latest_start_first_then_those_without_keeping_found_order) {
  TempFolder tmp;
  // Found in name order: none, 100, 300, then the two equal starts and the
  // other folders without a usable start.
  put_file(tmp / "a" / "meta.json", R"({"collector_version":"0.9.0"})");
  put_file(tmp / "b" / "meta.json", R"({"started_unix":100})");
  put_file(tmp / "c" / "meta.json", R"({"started_unix":300})");
  put_file(tmp / "d" / "meta.json", R"({"started_unix":200})");
  // Only a non-negative whole number is a start time. The 1.5 here, the -1 in g and the list in h
  // therefore rank with a, which has no start at all, behind every folder with one.
  put_file(tmp / "e" / "meta.json", R"({"started_unix":1.5})");
  put_file(tmp / "f" / "meta.json", R"({"started_unix":200})");
  put_file(tmp / "g" / "meta.json", R"({"started_unix":-1})");
  put_file(tmp / "h" / "meta.json", R"([1,2])");
  EXPECT_EQ(paths_of(recordings_list_sorted(tmp.path()), tmp.path()),
            (std::vector<std::string>{"c", "d", "f", "b", "a", "e", "g", "h"}));
}

// The expected total is 10 + 20 + 1000 = 1030. The 5000 bytes outside are reachable through both
// links and must not be added, and the loop must not keep the walk from ending. A missing folder
// counts as 0.
TEST(folder_total_bytes, counts_every_file_below_and_no_link) {
  TempFolder tmp;
  const fs::path folder = tmp / "rec";
  put_file(folder / "ten", std::string(10, 'a'));
  put_file(folder / "twenty", std::string(20, 'b'));
  put_file(folder / "sub" / "thousand", std::string(1000, 'c'));
  put_file(tmp / "outside", std::string(5000, 'd'));
  fs::create_symlink(tmp / "outside", folder / "file-link");
  fs::create_directory_symlink(tmp.path(), folder / "sub" / "loop");
  EXPECT_EQ(folder_total_bytes(folder), 1030u);
  EXPECT_EQ(folder_total_bytes(tmp / "missing"), 0u);
}

// No file, a list and a cut object all give the same empty result, so a caller cannot tell them
// apart.
TEST(session_folder_read_meta, an_object_or_else_empty) {
  TempFolder tmp;
  EXPECT_TRUE(session_folder_read_meta(tmp.path()).empty());
  put_file(tmp / "meta.json", "[1,2]");
  EXPECT_TRUE(session_folder_read_meta(tmp.path()).empty());
  put_file(tmp / "meta.json", "{\"started_unix\":");
  EXPECT_TRUE(session_folder_read_meta(tmp.path()).empty());
  put_file(tmp / "meta.json", R"({"started_unix":5,"sim":"lmu"})");
  const MetaJson meta = session_folder_read_meta(tmp.path());
  ASSERT_EQ(meta.size(), 2u);
  EXPECT_EQ(meta.at("sim").text, "lmu");
}

TEST(session_folder_read_logs, read_both_files_and_nothing_when_they_are_missing) {
  TempFolder tmp;
  EXPECT_TRUE(session_folder_read_timeline(tmp.path()).empty());
  EXPECT_TRUE(session_folder_read_api_log(tmp.path()).empty());

  put_file(tmp / "timeline.jsonl", "{\"t_ms\":1500,\"event\":\"shm_connected\"}\n");
  std::string api;
  for (int i = 0; i < 2000; ++i) {  // several LZ4 blocks
    api += R"({"t_ms":)" + std::to_string(i * 100) +
           R"(,"endpoint":"/rest/watch/sessionInfo","body":{"session":"RACE1","n":)" +
           std::to_string(i) + "}}\n";
  }
  // This last line has no body and a time of 5 ms after one of 199,900 ms. It must still come
  // last, because the log is returned in file order and not sorted by time.
  put_lz4_file(tmp / "api.jsonl.lz4", api + R"({"t_ms":5,"endpoint":"/rest/x"})" + "\n");
  // A further check of the compressed file, made only where the lz4 tool is present; without it
  // the test goes on.
  if (testing::lz4_tool_present()) {
    EXPECT_TRUE(testing::lz4_tool_accepts(tmp / "api.jsonl.lz4"));
  }

  const auto timeline = session_folder_read_timeline(tmp.path());
  ASSERT_EQ(timeline.size(), 1u);
  EXPECT_DOUBLE_EQ(timeline[0].t_s, 1.5);
  EXPECT_EQ(timeline[0].event, "shm_connected");
  // A line without `data` is kept, with null in its place.
  EXPECT_EQ(timeline[0].data.kind, base::json::Kind::null);

  const auto log = session_folder_read_api_log(tmp.path());
  ASSERT_EQ(log.size(), 2001u);
  for (std::size_t i = 0; i < 2000; ++i) {
    ASSERT_EQ(log[i].body.find("n")->unsigned_integer, i) << "in file order";
  }
  EXPECT_EQ(log[2000].endpoint, "/rest/x");
  EXPECT_EQ(log[2000].body.kind, base::json::Kind::null);
}

TEST(session_folder_read_logs, an_api_log_damaged_midway_keeps_what_came_before) {
  TempFolder tmp;
  std::string api;
  for (int i = 0; i < 4000; ++i) {
    // The bodies jump about instead of counting up: 12 gives 95,028, and 13 gives 102,947 -
    // 100,003 = 2,944. That leaves LZ4 less repetition to shorten.
    api += R"({"t_ms":)" + std::to_string(i) + R"(,"endpoint":"/rest/a","body":)" +
           std::to_string(i * 7919 % 100003) + "}\n";
  }
  put_lz4_file(tmp / "api.jsonl.lz4", api);
  const fs::path file = tmp / "api.jsonl.lz4";
  const std::uintmax_t size = fs::file_size(file);
  // Cutting the compressed file in half leaves its stream without a proper end, as when a run is
  // stopped while writing.
  fs::resize_file(file, size / 2);
  const auto log = session_folder_read_api_log(tmp.path());
  ASSERT_FALSE(log.empty());
  EXPECT_LT(log.size(), 4000u);
  // Line i was written with i ms, so this shows that the surviving lines are an unbroken run from
  // the start: entry 250 must read 0.25 s.
  for (std::size_t i = 0; i < log.size(); ++i) ASSERT_DOUBLE_EQ(log[i].t_s, i / 1000.0);
}

}  // namespace
}  // namespace wendivalo::collector
