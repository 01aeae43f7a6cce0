/*
 * Builds recording folders in a temporary directory, one complete with a cut timeline, one with
 * odd metadata and one that does not exist, and summarises them in one call. The results are
 * checked by index, so they must come back in the order the folders were given.
 */
#include "collector/recordings_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(recordings_summarise, reads_each_folder_as_far_as_it_can) {
  testing::TempFolder tmp;
  const auto a = tmp / "1700000000-lmu";
  write(a / "meta.json", R"({"collector_version": "0.9.0", "started_unix": 1700000000, "sim": "lmu"})");
  // The last entry breaks off mid-number, so the duration must come from the last whole one, 61250
  // ms.
  write(a / "timeline.jsonl",
        "{\"t_ms\":0,\"event\":\"collector_started\",\"data\":{}}\n"
        "{\"t_ms\":61250,\"event\":\"shm_lost\",\"data\":{}}\n"
        "{\"t_ms\":612");  // cut by a kill
  write(a / "shm.ktf", std::string(4096, 'x'));
  write(a / "results" / "race.xml", std::string(100, 'r'));

  const auto b = tmp / "1700000100-lmu";
  // A version that is a number and a start time with a fraction must both come out empty rather
  // than converted.
  write(b / "meta.json", R"({"collector_version": 9, "started_unix": 1700000100.5})");
  // One byte below the 4096 that count as game data in the first folder.
  write(b / "shm.ktf", std::string(4095, 'x'));

  // Never created: it must still yield an entry, with its path and zero bytes.
  const auto c = tmp / "gone";
  const std::vector<std::filesystem::path> folders = {a, b, c};
  const std::vector<RecordingMeta> got = recordings_summarise(folders);
  ASSERT_EQ(got.size(), 3u);

  EXPECT_EQ(got[0].path, a.string());
  EXPECT_EQ(got[0].started_unix, 1700000000u);
  EXPECT_EQ(got[0].collector_version, "0.9.0");
  EXPECT_EQ(got[0].duration_ms, 61250u);
  EXPECT_EQ(got[0].bytes, std::filesystem::file_size(a / "meta.json") +
                              std::filesystem::file_size(a / "timeline.jsonl") + 4096 + 100);
  EXPECT_TRUE(got[0].has_game_data);

  EXPECT_FALSE(got[1].started_unix);
  EXPECT_FALSE(got[1].collector_version);
  EXPECT_FALSE(got[1].duration_ms);
  EXPECT_FALSE(got[1].has_game_data) << "4095 bytes hold no game data";

  EXPECT_EQ(got[2].path, c.string());
  EXPECT_FALSE(got[2].started_unix);
  EXPECT_EQ(got[2].bytes, 0u);
  EXPECT_FALSE(got[2].has_game_data);
}

}  // namespace
}  // namespace wendivalo::collector
