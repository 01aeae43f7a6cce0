/*
 * Runs lmu_header_copy and results_copy against a throwaway game install and session folder on
 * disk, and checks both the copied files and what was reported. CopyRig builds the two trees and
 * reads events and the header_found flag back from the shared live status, the place where the
 * copy functions leave their traces. The results tests also hand the same CopiedResults map to
 * successive calls, since the sizes kept in it decide whether a file is copied again.
 */
#include "collector/games/result_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;
using testing::TempFolder;

// Binary mode writes the text byte for byte, which the size comparisons further down rely on. The
// parent folder has to exist already: an ofstream that can't open its file raises nothing by
// default and simply writes nothing.
void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Whole seconds of wall clock time, cut downwards: 100.9 becomes 100. A file written just after
// the rig is built thus does not look older than the run because of a fraction of a second.
std::uint64_t unix_now() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// A session folder (or none) beside a game install tree.
struct CopyRig {
  // Must stay the first member. The paths below are built from it in declaration order, and it is
  // destroyed after them.
  TempFolder tmp;
  std::shared_ptr<SessionFolder> folder = std::make_shared<SessionFolder>();
  fs::path root = tmp / "Le Mans Ultimate";
  fs::path exe = root / "Le Mans Ultimate.exe";
  fs::path results = lmu_results_dir(root);
  fs::path headers = root / "Support" / "SharedMemoryInterface";

  // The results folder is made in both cases, but the header folder is not, so a test that wants
  // headers creates that one itself. With with_folder false, folder->path stays unset and there is
  // no timeline, which is how a run without a session folder looks to the copy functions.
  explicit CopyRig(bool with_folder = true) {
    folder->start = std::chrono::steady_clock::now();
    folder->status = std::make_shared<SharedLiveStatus>();
    folder->started_unix = unix_now();
    fs::create_directories(results);
    if (with_folder) {
      folder->path = tmp / "session";
      fs::create_directories(*folder->path);
      // The timeline file lies inside the session folder, so the folder has to be created first;
      // the result is dereferenced without a check.
      folder->timeline = std::move(*TimelineWriter::create(*folder->path / "timeline.jsonl"));
    }
  }
  std::vector<std::string> events(std::string_view name) const {
    std::vector<std::string> out;
    // The loop range is a member of a temporary snapshot, and binding it keeps the whole snapshot
    // alive until the loop ends.
    for (const TimelineLine& line : live_status_snapshot(*folder->status).recent_events)
      if (line.event == name) out.push_back(json::write_compact(line.data));
    return out;
  }
  // Three states: unset until a header search has reported, then true or false.
  std::optional<bool> header_found() const {
    return live_status_snapshot(*folder->status).header_found;
  }
};

TEST(lmu_results_dir, is_the_results_log_folder_of_the_install) {
  EXPECT_EQ(lmu_results_dir("/games/Le Mans Ultimate"),
            fs::path("/games/Le Mans Ultimate/UserData/Log/Results"));
}

TEST(lmu_header_copy, says_where_it_looked_when_the_interface_folder_is_missing) {
  CopyRig rig;
  struct Row {
    const char* name;
    std::optional<fs::path> root;
  };
  const Row rows[] = {{"no install root", std::nullopt}, {"root without the folder", rig.root}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Missing headers count as a normal outcome: the call succeeds and the flag turns false.
    ASSERT_TRUE(lmu_header_copy(rig.exe, row.root, *rig.folder));
    EXPECT_EQ(rig.header_found(), false);
  }
  const std::string want = R"({"searched_from":")" + rig.exe.string() + R"("})";
  // Both rows use one rig, so the events add up to two equal ones. Each names the exe, even when
  // an install root was given.
  EXPECT_EQ(rig.events("header_not_found"), (std::vector<std::string>{want, want}));
  EXPECT_FALSE(fs::exists(*rig.folder->path / "SharedMemoryInterface"));
}

TEST(lmu_header_copy, copies_the_plain_files_and_names_them) {
  CopyRig rig;
  fs::create_directories(rig.headers / "Old");
  write_text(rig.headers / "Old" / "inner.h", "old");
  write_text(rig.headers / "SharedMemoryMap.hpp", "// map v1\n");
  write_text(rig.headers / "readme.txt", "hello");
  write_text(rig.tmp / "elsewhere.h", "not the game's");
  // The link points to a real file, so a check that follows links would take it for a plain one
  // and copy it.
  fs::create_symlink(rig.tmp / "elsewhere.h", rig.headers / "link.h");
  // A copy from earlier is already in place, which shows that an existing folder is no error and
  // that its files are overwritten.
  fs::create_directories(*rig.folder->path / "SharedMemoryInterface");
  write_text(*rig.folder->path / "SharedMemoryInterface" / "SharedMemoryMap.hpp", "stale");

  ASSERT_TRUE(lmu_header_copy(rig.exe, rig.root, *rig.folder));
  EXPECT_EQ(rig.header_found(), true);
  const fs::path copies = *rig.folder->path / "SharedMemoryInterface";
  EXPECT_EQ(*base::read_file(copies / "SharedMemoryMap.hpp"), "// map v1\n");  // replaced
  EXPECT_EQ(*base::read_file(copies / "readme.txt"), "hello");
  EXPECT_FALSE(fs::exists(copies / "Old"));
  EXPECT_FALSE(fs::exists(copies / "link.h"));

  const auto events = rig.events("header_copied");
  ASSERT_EQ(events.size(), 1u);
  auto data = json::parse(events[0]);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->find("from")->text, rig.headers.string());
  // Collected in a set because a directory listing comes in no fixed order.
  std::set<std::string> files;
  for (const json::Value& f : data->find("files")->items) files.insert(f.text);
  EXPECT_EQ(files, (std::set<std::string>{"SharedMemoryMap.hpp", "readme.txt"}));
}

TEST(lmu_header_copy, without_a_session_folder_only_notes_the_headers) {
  CopyRig rig(false);
  fs::create_directories(rig.headers);
  write_text(rig.headers / "SharedMemoryMap.hpp", "// map\n");
  ASSERT_TRUE(lmu_header_copy(rig.exe, rig.root, *rig.folder));
  EXPECT_EQ(rig.header_found(), true);
  EXPECT_TRUE(rig.events("header_copied").empty());
}

TEST(lmu_header_copy, fails_when_the_copies_cannot_be_made) {
  CopyRig rig;
  fs::create_directories(rig.headers);
  write_text(rig.headers / "SharedMemoryMap.hpp", "// map\n");
  // A plain file under the folder's name makes creating the folder fail.
  write_text(*rig.folder->path / "SharedMemoryInterface", "a file in the way");
  auto r = lmu_header_copy(rig.exe, rig.root, *rig.folder);
  ASSERT_FALSE(r);
  // rfind with position 0 tests for a prefix. The rest of the message is left open, as its wording
  // comes from the system.
  EXPECT_EQ(r.error().rfind(
                "creating " + (*rig.folder->path / "SharedMemoryInterface").string() + ": ", 0),
            0u)
      << r.error();
  EXPECT_TRUE(rig.events("header_copied").empty());
}

TEST(results_copy, copies_results_of_this_run_once_per_size) {
  CopyRig rig;
  CopiedResults copied;
  const fs::path old_race = rig.results / "2024_10_24_22_08_36-94R1.xml";
  write_text(old_race, "<old/>");
  // Two hours back puts the file before started_unix, so it belongs to an earlier run.
  fs::last_write_time(old_race, fs::last_write_time(old_race) - std::chrono::hours(2));
  const fs::path race = rig.results / "race.xml";
  write_text(race, "<race laps='1'/>");
  fs::create_directories(rig.results / "Archive");
  write_text(rig.results / "Archive" / "inner.xml", "<x/>");
  write_text(rig.tmp / "elsewhere.xml", "<elsewhere/>");
  fs::create_symlink(rig.tmp / "elsewhere.xml", rig.results / "link.xml");

  ASSERT_TRUE(results_copy(rig.results, *rig.folder, copied));
  const fs::path copies = *rig.folder->path / "results";
  EXPECT_EQ(rig.events("result_file_copied"), (std::vector<std::string>{R"({"file":"race.xml"})"}));
  EXPECT_EQ(*base::read_file(copies / "race.xml"), "<race laps='1'/>");
  EXPECT_FALSE(fs::exists(copies / "2024_10_24_22_08_36-94R1.xml"));  // written before the run
  EXPECT_FALSE(fs::exists(copies / "Archive"));
  EXPECT_FALSE(fs::exists(copies / "link.xml"));

  // Both texts are 16 bytes long, and the size kept in copied is what is compared, so the changed
  // lap count goes unnoticed. Going from '9' to '12' makes it 17 bytes, which triggers the second
  // copy.
  write_text(race, "<race laps='9'/>");  // same size: not copied again
  ASSERT_TRUE(results_copy(rig.results, *rig.folder, copied));
  EXPECT_EQ(rig.events("result_file_copied").size(), 1u);
  EXPECT_EQ(*base::read_file(copies / "race.xml"), "<race laps='1'/>");

  write_text(race, "<race laps='12'/>");  // grew
  ASSERT_TRUE(results_copy(rig.results, *rig.folder, copied));
  EXPECT_EQ(rig.events("result_file_copied").size(), 2u);
  EXPECT_EQ(*base::read_file(copies / "race.xml"), "<race laps='12'/>");
  // The map is keyed by the full source path and now holds the size of the latest copy.
  EXPECT_EQ(copied.at(race.string()), 17u);
}

TEST(results_copy, does_nothing_without_a_folder_to_read_or_to_fill) {
  struct Row {
    const char* name;
    bool with_folder;
    bool with_results;
    bool results_exist;
  };
  const Row rows[] = {
      {"no session folder", false, true, true},
      {"game not seen yet", true, false, true},
      {"no results folder yet", true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CopyRig rig(row.with_folder);
    // The rig has already made the results folder, so the row without one has to remove it again.
    if (row.results_exist) {
      write_text(rig.results / "race.xml", "<race/>");
    } else {
      fs::remove_all(rig.results);
    }
    CopiedResults copied;
    ASSERT_TRUE(results_copy(row.with_results ? std::optional(rig.results) : std::nullopt,
                             *rig.folder, copied));
    EXPECT_TRUE(copied.empty());
    EXPECT_TRUE(rig.events("result_file_copied").empty());
  }
}

TEST(results_copy, copies_the_games_real_result_files_byte_for_byte) {
  const fs::path data = fs::path(wendivalo::test_paths::shared_data) / "lmu";
  const fs::path name = "2024_10_24_23_04_09-12P1.xml";
  if (!fs::is_regular_file(data / name))
    GTEST_SKIP() << "the shared LMU result files are not here: " << data;
  CopyRig rig;
  fs::copy_file(data / name, rig.results / name);
  // Sets the time to now so that the file counts as written during this run, whatever time the
  // copy gave it.
  fs::last_write_time(rig.results / name, fs::file_time_type::clock::now());
  CopiedResults copied;
  ASSERT_TRUE(results_copy(rig.results, *rig.folder, copied));
  EXPECT_EQ(*base::read_file(*rig.folder->path / "results" / name), *base::read_file(data / name));
}

}  // namespace
}  // namespace wendivalo::collector
