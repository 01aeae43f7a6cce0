/*
 * Writes small recordings of a simulated drive to a temporary folder, imports them and checks the
 * sessions that get saved. A recording is a meta.json with the start time and a shm.ktf with timed
 * images and resets. The import returns the ids of the saved sessions, and the tests use those ids
 * and the session folder to read back samples, records and folder names. Times in the saved
 * records are the start time from meta.json plus the time of a frame.
 */
#include "collector/recording/recorded_session_rebuild.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/recording/tests/recording_files.h"
#include "collector/records/saved_sessions.h"
#include "collector/testing/temp_folder.h"
#include "lmu/image_layout.h"
#include "lmu/testing/image_encoder.h"

namespace wendivalo::collector {
namespace {

using testing::put_file;
using testing::TempFolder;
namespace fs = std::filesystem;

// The ids expected below show session 10 as race1 and session 5 as qualifying1.
constexpr std::int32_t kRace1 = 10;  // the game's session numbers
constexpr std::int32_t kQualy1 = 5;
// The same moment as `started_unix` in the default meta.json of put_recording. The two must change
// together, because the expected ids and end times are built on it.
constexpr double kStarted = 1'700'000'000;

// One recorded frame: a Le Mans Ultimate image of the player driving alone
// at Monza in session `session`, `size` bytes long; or a reset.
struct RebuildFrame {
  // The tests fill these by position, so {0.05} is a full-size race frame at 0.05 s and {2.2,
  // kRace1, true} is a reset. A field put in between would shift their meaning.
  double t_s = 0;
  std::int32_t session = kRace1;
  bool reset = false;
  std::size_t size = lmu::kImageSize;
};

std::vector<std::byte> driving_image(double t_s, std::int32_t session, std::size_t size) {
  return lmu::testing::lmu_encode_image(lmu::testing::lmu_driving_image(t_s, session), size);
}

// Returns void because the ASSERT macros need it. A failed one leaves only this function: the
// calling test goes on, but is marked as failed.
void put_recording(
    const fs::path& folder, const std::vector<RebuildFrame>& frames,
    std::string_view meta = R"({"started_unix":1700000000,"collector_version":"0.9.0"})") {
  put_file(folder / "meta.json", meta);
  auto file = lz4_file_create(folder / "shm.ktf");
  ASSERT_TRUE(file) << file.error();
  KtfWriter writer = ktf_writer_new(std::move(*file));
  for (const RebuildFrame& f : frames) {
    // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest microsecond.
    // Otherwise a product a hair below 2,200,000 would become 2,199,999.
    const auto time_us = static_cast<std::uint64_t>(f.t_s * 1'000'000 + 0.5);
    if (f.reset) {
      // A reset has a time but no image, so the session and size of its entry go unused.
      ASSERT_TRUE(ktf_writer_reset(writer, time_us));
      continue;
    }
    ASSERT_TRUE(ktf_writer_write_frame(writer, time_us, driving_image(f.t_s, f.session, f.size)));
  }
  ASSERT_TRUE(ktf_writer_finish(writer));
}

// The first column (seconds since the attempt began) of every sample row of
// the session saved as `id`.
std::vector<float> sample_times(const fs::path& root, const std::string& id) {
  // This function returns a value, so it cannot use ASSERT. A failed read is noted as a failure
  // and gives an empty list, which the size checks in the tests then refuse.
  auto samples = session_samples_read(root, id);
  EXPECT_TRUE(samples) << samples.error();
  std::vector<float> out;
  if (!samples) return out;
  for (const engine::SampleRows& rows : *samples) {
    for (const engine::TrackerSample& row : rows) out.push_back(row[0]);
  }
  return out;
}

std::vector<std::string> folders_in(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(root))
    out.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order, so they are sorted to be comparable.
  std::sort(out.begin(), out.end());
  return out;
}

const RebuildProgress kNoProgress = [](double) {};

TEST(recorded_session_open, decodes_one_frame_per_tenth_of_a_second) {
  TempFolder tmp;
  // The frames at 0.05 and 0.15 come only 0.05 s and 0.03 s after a frame that was taken, so they
  // are passed over. That leaves 0.00, 0.12 and 0.25.
  put_recording(tmp / "rec", {{0.00}, {0.05}, {0.12}, {0.15}, {0.25}});
  auto ids = recorded_session_open(tmp / "rec", tmp / "sessions", kNoProgress);
  ASSERT_TRUE(ids) << ids.error();
  ASSERT_EQ(*ids, std::vector<std::string>{"1700000000-race1"});
  const std::vector<float> got = sample_times(tmp / "sessions", (*ids)[0]);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FLOAT_EQ(got[0], 0.0f);
  // Samples are kept as float and measured from the start of the attempt, hence a tolerance
  // instead of equality.
  EXPECT_NEAR(got[1], 0.12f, 1e-4);
  EXPECT_NEAR(got[2], 0.25f, 1e-4);
}

TEST(recorded_session_open, a_short_image_counts_for_the_pace_but_is_not_decoded) {
  TempFolder tmp;
  // Without the short image's share of the pace, the frame at 0.15 s would
  // be decoded.
  put_recording(tmp / "rec", {{0.00}, {0.10, kRace1, false, lmu::kImageSize - 1}, {0.15}, {0.20}});
  auto ids = recorded_session_open(tmp / "rec", tmp / "sessions", kNoProgress);
  ASSERT_TRUE(ids) << ids.error();
  ASSERT_EQ(ids->size(), 1u);
  const std::vector<float> got = sample_times(tmp / "sessions", (*ids)[0]);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[1], 0.20f, 1e-4);
}

TEST(recorded_session_open, takes_the_start_as_any_number_and_names_what_is_missing) {
  struct Row {
    std::string_view what;
    std::string_view meta;  // empty: no meta.json
    bool shm;
    std::string_view error;  // empty: works
  };
  // The start must be a JSON number: the same digits as text count as no start time. A meta.json
  // that parses but holds a list gives that message too, while one that does not parse gives the
  // parser's own error.
  const Row rows[] = {
      {"an integer start", R"({"started_unix":1700000000})", true, ""},
      {"a float start", R"({"started_unix":1700000000.25})", true, ""},
      {"a start given as text", R"({"started_unix":"1700000000"})", true,
       "meta.json has no start time"},
      {"no start", R"({"collector_version":"0.9.0"})", true, "meta.json has no start time"},
      {"meta.json holding a list", "[1700000000]", true, "meta.json has no start time"},
      {"no meta.json", "", true, "no meta.json: "},
      {"meta.json that is not JSON", "{\"started_unix\":", true, "syntax error"},
      {"no shm.ktf", R"({"started_unix":1700000000})", false, "no shm.ktf: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder tmp;
    const fs::path folder = tmp / "rec";
    if (row.shm) put_recording(folder, {{0.0}, {0.5}});
    // put_recording has already written a default meta.json, so it is removed and the row's own
    // put in its place. Without a recording the folder does not exist yet and is made here.
    // Removing a file that is not there is no error.
    fs::create_directories(folder);
    fs::remove(folder / "meta.json");
    if (!row.meta.empty()) put_file(folder / "meta.json", row.meta);
    auto ids = recorded_session_open(folder, tmp / "sessions", kNoProgress);
    if (row.error.empty()) {
      ASSERT_TRUE(ids) << ids.error();
      EXPECT_EQ(ids->size(), 1u);
      continue;
    }
    ASSERT_FALSE(ids);
    // Only part of the message is compared, since further detail may follow the expected words.
    EXPECT_NE(ids.error().find(row.error), std::string::npos) << ids.error();
    // A failed import must not even create the sessions folder.
    EXPECT_FALSE(fs::exists(tmp / "sessions"));
  }
}

TEST(recorded_session_open, a_reset_closes_the_session_and_the_next_is_saved_at_the_end) {
  TempFolder tmp;
  std::vector<RebuildFrame> frames;
  // Steps of 0.25 are exact in binary, so the last frames fall exactly on 1.75 s and 4.75 s, the
  // end times checked below. The second session begins at 3.0 s, which puts 1700000003 in its id.
  for (double t = 0; t < 2.0; t += 0.25) frames.push_back({t, kRace1});
  frames.push_back({2.2, kRace1, true});
  for (double t = 3.0; t < 5.0; t += 0.25) frames.push_back({t, kQualy1});
  put_recording(tmp / "rec", frames);

  auto ids = recorded_session_open(tmp / "rec", tmp / "sessions", kNoProgress);
  ASSERT_TRUE(ids) << ids.error();
  EXPECT_EQ(*ids, (std::vector<std::string>{"1700000000-race1", "1700000003-qualifying1"}));
  EXPECT_EQ(folders_in(tmp / "sessions"),
            (std::vector<std::string>{"1700000000-race1", "1700000003-qualifying1"}));
  const std::vector<engine::SessionRecord> saved = local_sessions_list(tmp / "sessions");
  ASSERT_EQ(saved.size(), 2u);
  for (const engine::SessionRecord& s : saved) {
    // No reset follows the qualifying session, so the end of the recording has to close it.
    EXPECT_NE(s.status, engine::SessionStatus::in_progress) << s.id;
    ASSERT_TRUE(s.ended_unix) << s.id;
    // Closed at the last snapshot before the reset, not when the next
    // session showed; the last session at its own last snapshot.
    EXPECT_DOUBLE_EQ(*s.ended_unix, kStarted + (s.kind == "race" ? 1.75 : 4.75)) << s.id;
  }
}

TEST(recorded_session_open, importing_twice_keeps_one_folder_per_game_session_and_the_ids) {
  TempFolder tmp;
  std::vector<RebuildFrame> frames;
  for (double t = 0; t < 1.0; t += 0.2) frames.push_back({t, kRace1});
  // No reset stands between the two runs here: the change of session number alone must split them.
  for (double t = 2.0; t < 3.0; t += 0.2) frames.push_back({t, kQualy1});
  put_recording(tmp / "rec", frames);
  auto first = recorded_session_open(tmp / "rec", tmp / "sessions", kNoProgress);
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ(first->size(), 2u);
  const std::vector<std::string> folders = folders_in(tmp / "sessions");
  // The second import goes into the same sessions folder. It must arrive at the same ids and reuse
  // their folders, not add copies beside them.
  auto second = recorded_session_open(tmp / "rec", tmp / "sessions", kNoProgress);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(folders_in(tmp / "sessions"), folders);
}

TEST(recorded_session_open, reports_progress_in_steps_of_at_least_one_percent_up_to_one) {
  TempFolder tmp;
  std::vector<RebuildFrame> frames;
  // The frames run from 0 to 39.9 s, far more of them than there can be reports: in steps of at
  // least 0.01 up to 1.0, about a hundred fit.
  for (int i = 0; i < 400; ++i) frames.push_back({i * 0.1, kRace1});
  put_recording(tmp / "rec", frames);
  std::vector<double> seen;
  auto ids =
      recorded_session_open(tmp / "rec", tmp / "sessions", [&](double f) { seen.push_back(f); });
  ASSERT_TRUE(ids) << ids.error();
  ASSERT_GE(seen.size(), 5u);
  EXPECT_LE(seen.back(), 1.0);
  // The last report may fall short of 1.0, because a remainder under one percent is too small a
  // step to be reported.
  EXPECT_GT(seen.back(), 0.9);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The first report is measured from 0, so an opening report of 0 would fail as well.
    EXPECT_GE(seen[i] - (i == 0 ? 0.0 : seen[i - 1]), 0.01) << i;
  }
}

}  // namespace
}  // namespace wendivalo::collector
