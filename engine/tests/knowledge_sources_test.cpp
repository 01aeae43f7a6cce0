/*
 * Tests reading a folder of knowledge documents, and parsing and sharing the list of guards
 * switched off. The folder tests work on real files in a temporary folder that the fixture makes
 * and removes around each test.
 */
#include "engine/features/knowledge_sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace wendivalo::engine {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder.
class knowledge_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and different tests out of each
    // other's folder.
    dir_ = fs::temp_directory_path() /
           ("wendivalo-kb-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run skips TearDown, and a later process can get the same id, so leftovers are
    // cleared before the folder is made.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  fs::path dir_;
};

// The files are written out of order so that the sorting shows. The extension must be lower case,
// and a bare ".json" is not a document.
TEST_F(knowledge_folder, reads_json_documents_in_file_name_order) {
  put("b.json", "{\"b\":1}");
  put("a.json", "{\"a\":1}");
  put("notes.txt", "ignored");
  put("C.JSON", "{\"capitals\":1}");
  put(".json", "{\"hidden\":1}");
  put("broken.json", std::string("\xff\xfe", 2));  // not UTF-8: skipped
  auto docs = knowledge_folder_read(dir_.string());
  ASSERT_TRUE(docs);
  EXPECT_EQ(*docs, (std::vector<std::string>{"{\"a\":1}", "{\"b\":1}"}));
}

TEST_F(knowledge_folder, a_folder_without_usable_documents_is_empty_not_absent) {
  put("readme.txt", "x");
  put("TRACK.JSON", "{}");
  auto docs = knowledge_folder_read(dir_.string());
  ASSERT_TRUE(docs);
  EXPECT_TRUE(docs->empty());
}

TEST_F(knowledge_folder, unset_or_missing_folder_gives_no_library) {
  EXPECT_FALSE(knowledge_folder_read(std::nullopt));
  EXPECT_FALSE(knowledge_folder_read((dir_ / "nowhere").string()));
  put("file.json", "{}");
  EXPECT_FALSE(knowledge_folder_read((dir_ / "file.json").string()));  // not a folder
}

TEST(guard_off_parse, trims_and_drops_empty_items_in_order) {
  struct Row {
    const char* text;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"", {}},
      {" join , ,far_car,\trecent ", {"join", "far_car", "recent"}},
      {",,", {}},
      {"Taste", {"Taste"}},  // no case folding
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(guard_off_parse(row.text), row.want);
  }
}

// The four threads may make the first call at the same time, and all must get the address of one
// list.
TEST(guard_off_list, is_built_once_for_every_thread) {
  const std::vector<std::string>* seen[4] = {};
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&s] { s = &guard_off_list(); });
  // Joining first makes the slots written by the threads ready to read below.
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
}

}  // namespace
}  // namespace wendivalo::engine
