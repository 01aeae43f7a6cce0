// import_recording and dismiss_import on real Le Mans Ultimate recordings
// (images from the project's encoder, written with the collector's frame
// writer) and the real importer, on a thread of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/import_commands.h"
#include "app/commands/tests/action_rig.h"
#include "app/records/page_records.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "lmu/image_layout.h"
#include "lmu/testing/image_encoder.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;

// A recording of `frames` images a tenth of a second apart: the player alone
// at Monza in a race, each image a little further along.
void action_put_recording(const fs::path& folder, int frames) {
  fs::create_directories(folder);
  std::ofstream(folder / "meta.json")
      << R"({"started_unix":1700000000,"collector_version":"0.9.0"})";
  auto file = collector::lz4_file_create(folder / "shm.ktf");
  ASSERT_TRUE(file) << file.error();
  collector::KtfWriter writer = collector::ktf_writer_new(std::move(*file));
  for (int i = 0; i < frames; ++i) {
    const lmu::testing::LmuImage image = lmu::testing::lmu_driving_image(i * 0.1);
    const auto time_us = static_cast<std::uint64_t>(i) * 100'000;
    ASSERT_TRUE(
        collector::ktf_writer_write_frame(writer, time_us, lmu::testing::lmu_encode_image(image)));
  }
  ASSERT_TRUE(collector::ktf_writer_finish(writer));
}

std::optional<ImportProgress> action_import_now(ActionRig& rig) {
  std::lock_guard<std::mutex> hold(rig.engine.import->lock);
  return rig.engine.import->progress;
}

// The import once it is done; none after 60 s.
std::optional<ImportProgress> action_import_done(ActionRig& rig) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    std::optional<ImportProgress> now = action_import_now(rig);
    if (!now || now->done) return now;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

std::string action_path_args(const fs::path& path) {
  return R"({"path":")" + path.string() + R"("})";
}

// Long enough that an import is still running when the next call comes
// (about a second under the sanitizers).
constexpr int kLongRecording = 600;

TEST(action_import, a_second_import_is_refused_while_the_first_runs_and_the_first_goes_on) {
  ActionRig rig;
  action_put_recording(rig.home / "rec", kLongRecording);
  action_put_recording(rig.home / "other", 10);
  ASSERT_EQ(rig.invoke("import_recording", action_path_args(rig.home / "rec")), "ok:null");
  // Shown at once, before the thread has done anything.
  std::optional<ImportProgress> first = action_import_now(rig);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 1u);
  EXPECT_EQ(first->recording, (rig.home / "rec").string());
  EXPECT_FALSE(first->done);

  EXPECT_EQ(rig.invoke("import_recording", action_path_args(rig.home / "other")),
            "err:An import is already running.");
  std::optional<ImportProgress> after = action_import_now(rig);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->id, 1u);
  EXPECT_EQ(after->recording, (rig.home / "rec").string());
  EXPECT_FALSE(after->done) << "the recording imported before the second call: make it longer";
  EXPECT_GE(after->progress, first->progress);

  std::optional<ImportProgress> done = action_import_done(rig);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->id, 1u);
  EXPECT_EQ(done->recording, (rig.home / "rec").string());
  EXPECT_EQ(done->progress, 1.0);
  EXPECT_EQ(done->sessions, std::optional<std::uint64_t>(1));
  EXPECT_EQ(done->error, std::nullopt);
  EXPECT_EQ(std::distance(fs::directory_iterator(rig.home / "sessions"), fs::directory_iterator()),
            1);

  // Done: the next import is taken, with the next id, without a dismissal.
  ASSERT_EQ(rig.invoke("import_recording", action_path_args(rig.home / "other")), "ok:null");
  done = action_import_done(rig);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->id, 2u);
  EXPECT_EQ(done->recording, (rig.home / "other").string());
}

TEST(action_import, dismissing_a_running_import_changes_nothing_and_its_result_still_arrives) {
  ActionRig rig;
  action_put_recording(rig.home / "rec", kLongRecording);
  ASSERT_EQ(rig.invoke("import_recording", action_path_args(rig.home / "rec")), "ok:null");
  EXPECT_EQ(rig.invoke("dismiss_import"), "ok:null");
  std::optional<ImportProgress> still = action_import_now(rig);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->id, 1u);
  EXPECT_FALSE(still->done) << "the recording imported before the dismissal: make it longer";

  std::optional<ImportProgress> done = action_import_done(rig);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->sessions, std::optional<std::uint64_t>(1));
  // Finished now: the dismissal takes it out.
  EXPECT_EQ(rig.invoke("dismiss_import"), "ok:null");
  EXPECT_EQ(action_import_now(rig), std::nullopt);
  EXPECT_EQ(rig.invoke("dismiss_import"), "ok:null");
  EXPECT_EQ(action_import_now(rig), std::nullopt);
}

TEST(action_import, ids_go_on_after_a_finished_import_and_start_again_after_a_dismissal) {
  ActionRig rig;
  {
    std::lock_guard<std::mutex> hold(rig.engine.import->lock);
    ImportProgress third;
    third.id = 3;
    third.recording = "/earlier";
    third.progress = 1;
    third.done = true;
    third.sessions = 2;
    rig.engine.import->progress = third;
  }
  // A folder that holds no recording: the import ends at once with the reader's error.
  const fs::path missing = rig.home / "not-a-recording";
  ASSERT_EQ(rig.invoke("import_recording", action_path_args(missing)), "ok:null");
  std::optional<ImportProgress> fourth = action_import_done(rig);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->id, 4u);
  EXPECT_EQ(fourth->recording, missing.string());
  EXPECT_EQ(fourth->sessions, std::nullopt);
  ASSERT_TRUE(fourth->error);
  EXPECT_TRUE(fourth->error->starts_with("no meta.json")) << *fourth->error;

  EXPECT_EQ(rig.invoke("dismiss_import"), "ok:null");
  ASSERT_EQ(rig.invoke("import_recording", action_path_args(missing)), "ok:null");
  std::optional<ImportProgress> again = action_import_done(rig);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, 1u);
}

}  // namespace
}  // namespace wendivalo::app
