// Kills a process that saves notebook.json in a loop, at random moments, and
// reads what it left: always one whole notebook it saved, the old one or the
// new one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/tests/notebook_child_books.h"
#include "collector/records/notebook_json.h"
#include "collector/testing/saving_child.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

TEST(killed_notebook_save, leaves_one_whole_notebook) {
  const unsigned seed = std::random_device{}();
  // The seed differs on each run, so a failure has to print it for the same delays to be drawn
  // again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 200'000);
  for (int kill = 0; kill < 8; ++kill) {
    // The first round kills as soon as the first save is reported; the others wait up to 0.2 s, so
    // the kill can land at any point of a later save.
    const int delay = kill == 0 ? 0 : delay_us(random);
    SCOPED_TRACE("killed " + std::to_string(delay) + " us after the first save");
    testing::TempFolder tmp;
    {
      testing::SavingChild child(wendivalo::test_paths::notebook_child, tmp.path());
      ASSERT_TRUE(child.started());
      ASSERT_TRUE(child.saved_within(std::chrono::seconds(20))) << "the child never saved";
      ::usleep(static_cast<useconds_t>(delay));
      const int status = child.kill_and_wait();
      // A child whose save fails returns 3 and ends without a signal. That must fail here, or the
      // file would be judged without a kill having happened.
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    }
    auto text = base::read_file(tmp / "notebook.json");
    ASSERT_TRUE(text) << text.error();
    auto disk = notebook_on_disk_from_json(*text);
    ASSERT_TRUE(disk) << "a saved notebook is whole: " << disk.error();
    // The child passes its loop counter as the engineer time, so the file itself tells which turn
    // wrote it.
    const double i = disk->saved_t;
    ASSERT_TRUE(i >= 0 && i == std::floor(i)) << i;
    // The expected text is rebuilt from that turn alone and compared byte for byte, so a file that
    // parses but mixes two turns still fails.
    EXPECT_EQ(*text, testing::child_notebook_text(static_cast<std::uint64_t>(i)));
  }
}

}  // namespace
}  // namespace wendivalo::collector
