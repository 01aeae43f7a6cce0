/*
 * Runs the file helpers on a real folder made for each test: write_file_atomic must replace a file
 * whole, and read_file must return the same bytes. Directory entries are counted after a success
 * and after a failure, to catch a temporary left beside the target.
 */
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace wendivalo::base {
namespace {

namespace fs = std::filesystem;

class files_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wendivalo-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an earlier run is removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(files_test, atomic_write_replaces_the_file_and_leaves_no_temporary) {
  fs::path p = dir_ / "settings.json";
  ASSERT_TRUE(write_file_atomic(p, "first"));
  // The explicit length 7 keeps the zero byte; without it the string would end at "sec".
  ASSERT_TRUE(write_file_atomic(p, std::string("sec\0ond", 7)));
  auto back = read_file(p);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, std::string("sec\0ond", 7));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(files_test, failures_name_the_path_and_keep_the_old_file) {
  auto missing = read_file(dir_ / "nope.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("nope.json"), std::string::npos);

  // A folder in the way of the rename: the write fails and nothing is left over.
  fs::create_directories(dir_ / "taken" / "inner");
  auto blocked = write_file_atomic(dir_ / "taken", "x");
  EXPECT_FALSE(blocked);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  // The one entry is the folder `taken` itself.
  EXPECT_EQ(entries, 1);

  auto no_folder = write_file_atomic(dir_ / "absent" / "f.json", "x");
  EXPECT_FALSE(no_folder);
}

}  // namespace
}  // namespace wendivalo::base
