// Kills a process that saves engineer-version.json in a loop, at several
// moments, and reads what it left: always one whole set it saved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/server/tests/feature_set_child_sets.h"
#include "collector/testing/saving_child.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_json.h"

namespace wendivalo::collector {
namespace {

TEST(killed_feature_set_save, leaves_the_old_file_or_the_new_one) {
  // The delays count from the first save, so the kills land at different points of the child's
  // loop.
  for (int delay_ms : {0, 3, 11, 29, 67, 150}) {
    SCOPED_TRACE(delay_ms);
    testing::TempFolder tmp;
    {
      testing::SavingChild child(wendivalo::test_paths::feature_set_child, tmp.path());
      ASSERT_TRUE(child.started());
      // Once the first save is done a whole file exists, so a missing file after the kill is a
      // failure too.
      ASSERT_TRUE(child.saved_within(std::chrono::seconds(20))) << "the child never saved";
      ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
      const int status = child.kill_and_wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    }
    auto text = base::read_file(tmp / "engineer-version.json");
    ASSERT_TRUE(text) << text.error();
    auto set = engine::feature_set_from_json(*text);
    ASSERT_TRUE(set) << "a saved set is whole: " << set.error();
    // The version is the child's loop number, from which the whole expected file is rebuilt.
    // Version "5" means a title of 1 + 39595 % 6000 = 3596 letters 'f', both flags false and a
    // mode of five 'w'.
    const std::uint64_t i = std::stoull(set->version);
    EXPECT_EQ(*text, engine::feature_set_to_json_pretty(testing::child_feature_set(i)));
  }
}

}  // namespace
}  // namespace wendivalo::collector
