/*
 * Checks which files of a recording folder are uploaded, in what order and under which relative
 * names. upload_folder_walk lists the files, and that list feeds upload_fingerprint and
 * upload_file_list, which pair each relative path with a size, as text lines or as entries. The
 * tests build real files, links and permissions in temporary folders.
 */
#include "collector/server/recording_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collector/server/tests/upload_folders.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::vector<std::string> relative_paths(const fs::path& folder,
                                        const std::vector<fs::path>& files) {
  std::vector<std::string> out;
  for (const fs::path& f : files) out.push_back(upload_folder_files(folder, f));
  return out;
}

std::vector<std::string> walked(const fs::path& folder) {
  auto files = upload_folder_walk(folder);
  // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a function that returns a
  // value; the empty list then fails the caller's comparison too.
  EXPECT_TRUE(files) << (files ? "" : backend_error_text(files.error()));
  if (!files) return {};
  return relative_paths(folder, *files);
}

TEST(upload_fingerprint, one_line_per_file_in_the_order_given) {
  TempFolder dir;
  file_put(dir / "shm.ktf", bytes_of(1000));
  file_put(dir / "meta.json", bytes_of(200));
  // shm.ktf is passed first on purpose: sorted, meta.json would lead, so this shows that the
  // fingerprint does no sorting.
  EXPECT_EQ(upload_fingerprint(dir.path(), {dir / "shm.ktf", dir / "meta.json"}),
            "shm.ktf:1000\nmeta.json:200\n");
  EXPECT_EQ(upload_fingerprint(dir.path(), {}), "");
}

TEST(upload_fingerprint, a_vanished_file_counts_0_and_fails_the_file_list) {
  TempFolder dir;
  file_put(dir / "shm.ktf", bytes_of(1000));
  file_put(dir / "gone.txt", bytes_of(7));
  auto files = upload_folder_walk(dir.path());
  ASSERT_TRUE(files);
  fs::remove(dir / "gone.txt");
  // The list was made while the file was there, so it still names it. The fingerprint has no error
  // to return and writes size 0, whereas the file list below fails and names the path.
  EXPECT_EQ(upload_fingerprint(dir.path(), *files), "gone.txt:0\nshm.ktf:1000\n");
  auto list = upload_file_list(dir.path(), *files);
  ASSERT_FALSE(list);
  EXPECT_TRUE(list.error().root.starts_with("reading the size of " + (dir / "gone.txt").string()))
      << list.error().root;
}

TEST(upload_file_list, relative_paths_and_sizes_in_order) {
  TempFolder dir;
  file_put(dir / "a b" / "x y.json", bytes_of(3));
  file_put(dir / "shm.ktf", bytes_of(10));
  auto files = upload_folder_walk(dir.path());
  ASSERT_TRUE(files);
  auto list = upload_file_list(dir.path(), *files);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].path, "a b/x y.json");
  EXPECT_EQ((*list)[0].size, 3u);
  EXPECT_EQ((*list)[1].path, "shm.ktf");
  EXPECT_EQ((*list)[1].size, 10u);
}

TEST(upload_folder_walk, orders_paths_component_by_component) {
  TempFolder dir;
  // As whole texts "a-b/x" and "a.txt" sort before "a/b" ('-' and '.' are
  // below '/'); by component "a" comes first.
  for (const char* name : {"a-b/x", "a.txt", "a/b", "a/B", "b", "A"}) file_put(dir / name, "1");
  // Within a component the order goes by byte value, where capitals come before small letters: "A"
  // before "a", and "a/B" before "a/b".
  EXPECT_EQ(walked(dir.path()),
            (std::vector<std::string>{"A", "a/B", "a/b", "a-b/x", "a.txt", "b"}));
}

TEST(upload_folder_walk, leaves_out_the_markers_and_the_replay_file_in_any_subfolder) {
  TempFolder dir;
  for (const char* name : {".uploaded", ".not-sent", "engineer-replay.json", "sub/.uploaded",
                           "sub/.not-sent", "sub/deeper/engineer-replay.json"}) {
    file_put(dir / name, "marker");
  }
  file_put(dir / "shm.ktf", "x");
  file_put(dir / "sub" / "deeper" / "kept.txt", "y");
  // Names that only look like them stay.
  file_put(dir / "sub" / ".uploaded.old", "z");
  file_put(dir / "sub" / "engineer-replay.json.bak", "z");
  // A name that is not UTF-8 is kept and travels with U+FFFD.
  file_put(dir / "bad\xff.bin", "w");
  // The byte FF cannot occur in UTF-8, so in the text form the three bytes EF BF BD, which are
  // U+FFFD, stand in its place.
  EXPECT_EQ(walked(dir.path()),
            (std::vector<std::string>{"bad\xEF\xBF\xBD.bin", "shm.ktf", "sub/.uploaded.old",
                                      "sub/deeper/kept.txt", "sub/engineer-replay.json.bak"}));
}

TEST(upload_folder_walk, neither_follows_nor_lists_links) {
  TempFolder outside;
  file_put(outside / "secret.txt", bytes_of(50));
  TempFolder dir;
  file_put(dir / "shm.ktf", bytes_of(5));
  file_put(dir / "sub" / "real.txt", bytes_of(6));
  fs::create_directory_symlink(dir.path(), dir / "sub" / "loop");  // a link loop
  fs::create_directory_symlink(outside.path(), dir / "elsewhere");
  fs::create_symlink(outside / "secret.txt", dir / "secret.txt");
  // A link to a file inside the folder is left out as well; otherwise the same bytes would be
  // listed under two names.
  fs::create_symlink(dir / "shm.ktf", dir / "again.ktf");
  fs::create_symlink(dir / "nothing", dir / "dangling");
  auto files = upload_folder_walk(dir.path());
  ASSERT_TRUE(files);
  EXPECT_EQ(relative_paths(dir.path(), *files),
            (std::vector<std::string>{"shm.ktf", "sub/real.txt"}));
  EXPECT_EQ(upload_fingerprint(dir.path(), *files), "shm.ktf:5\nsub/real.txt:6\n");
}

TEST(upload_folder_walk, a_folder_that_cannot_be_listed_fails) {
  TempFolder dir;
  auto missing = upload_folder_walk(dir / "none");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().root.starts_with("listing " + (dir / "none").string() + ": "))
      << missing.error().root;
  // Permission bits do not keep root out, so the rest could not fail as expected; the missing
  // folder has been checked by then.
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  file_put(dir / "shut" / "f", "1");
  fs::permissions(dir / "shut", fs::perms::none);
  auto shut = upload_folder_walk(dir.path());
  // Restored before the ASSERT, which may return early, so that the folder never stays shut for
  // the cleanup.
  fs::permissions(dir / "shut", fs::perms::owner_all);
  ASSERT_FALSE(shut);
  EXPECT_TRUE(shut.error().root.starts_with("listing " + (dir / "shut").string() + ": "));
}

TEST(upload_folder_files, the_path_below_the_folder_joined_by_slashes) {
  struct Row {
    fs::path folder;
    fs::path file;
    std::string relative;
  };
  // "/rec/10" begins with the text "/rec/1" but is another component, so it must not count as
  // below it. A trailing slash on the folder or a doubled one in the file path makes no
  // difference.
  const std::vector<Row> rows{
      {"/rec/1", "/rec/1/shm.ktf", "shm.ktf"},
      {"/rec/1", "/rec/1/a/shm.ktf", "a/shm.ktf"},
      {"/rec/1/", "/rec/1/a//b c", "a/b c"},
      {"rec", "rec/x", "x"},
      // Not below the folder: the whole path, its root as a backslash.
      {"/rec/1", "/rec/10/x", "\\/rec/10/x"},
      {"/rec/1", "/other/../x", "\\/other/../x"},
      {"/rec/1", "./x", "./x"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(upload_folder_files(row.folder, row.file), row.relative) << row.file;
  }
}

TEST(upload_folder_has_recording, any_of_the_three_frame_recordings) {
  TempFolder dir;
  EXPECT_FALSE(upload_folder_has_recording(dir.path()));
  file_put(dir / "meta.json", "{}");
  file_put(dir / "sub" / "shm.ktf", "x");
  // Neither meta.json nor a frame recording in a subfolder is enough; the recording has to lie
  // directly in the folder.
  EXPECT_FALSE(upload_folder_has_recording(dir.path()));
  for (const char* name : {"iracing.ktf", "f1.ktf", "shm.ktf"}) {
    TempFolder one;
    // An empty file will do: the name decides, not the content.
    file_put(one / name, "");
    EXPECT_TRUE(upload_folder_has_recording(one.path())) << name;
  }
}

}  // namespace
}  // namespace wendivalo::collector
