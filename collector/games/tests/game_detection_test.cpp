/*
 * Checks the detection functions against tables of names, made-up Steam trees in temporary folders
 * and a swapped HOME. The games_list test needs the real environment variable, which ScopedHome
 * sets and puts back; the other tests pass processes, libraries, roots or windows as arguments.
 * FakeHome builds a tree with two roots and a further library for the tests that follow libraries
 * across files. Expecting a game not to be installed also counts on the machine having none in the
 * fixed install folders.
 */
#include "collector/games/game_detection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Binary mode keeps the line ends as given, CRLF included. The temporary stream closes at the end
// of the statement, so the file is complete before it is read.
void write_text_making_folders(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<platform::ProcessInfo> processes(std::initializer_list<const char*> names) {
  std::vector<platform::ProcessInfo> out;
  std::uint32_t pid = 100;
  for (const char* name : names) out.push_back({pid++, name, std::string("C:\\x\\") + name});
  return out;
}

// Sets HOME (or removes it) for one test and puts it back afterwards.
class ScopedHome {
 public:
  // A null value removes HOME. The old value is copied into a string because setenv or unsetenv
  // may invalidate the pointer getenv returned.
  explicit ScopedHome(const char* value) {
    if (const char* old = ::getenv("HOME")) old_ = old;
    if (value)
      ::setenv("HOME", value, 1);
    else
      ::unsetenv("HOME");
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;
  // An empty old_ means HOME was not set, which differs from set to "", so it is removed again.
  // The environment belongs to the whole process, so no other thread may read it meanwhile.
  ~ScopedHome() {
    if (old_)
      ::setenv("HOME", old_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  std::optional<std::string> old_;
};

// Later tests pick games by index, 0 for lmu, 1 for f1_25 and 2 for iracing, so a changed order
// breaks them too.
TEST(known_games, lists_the_three_games_in_their_fixed_order) {
  const auto games = known_games();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].id, "lmu");
  EXPECT_EQ(games[0].name, "Le Mans Ultimate");
  EXPECT_EQ(games[0].steam_app_id, 2399420u);
  EXPECT_TRUE(games[0].supported);
  EXPECT_EQ(games[1].id, "f1_25");
  EXPECT_EQ(games[1].name, "EA SPORTS F1\u00AE 25");
  EXPECT_EQ(games[1].steam_app_id, 3059520u);
  EXPECT_FALSE(games[1].supported);
  EXPECT_EQ(games[2].id, "iracing");
  EXPECT_EQ(games[2].steam_app_id, 266410u);
  EXPECT_FALSE(games[2].supported);
}

// Each row is asked twice, directly and through game_running for the lmu entry, so the two cannot
// drift apart. The short name must match whole while the long one may sit anywhere: "lmu.exe.bak"
// fails where "Le Mans Ultimate Dedicated.exe" passes.
TEST(lmu_process_matches, is_the_one_test_of_every_caller) {
  struct Row {
    std::string name;
    bool lmu;
  };
  const Row rows[] = {
      {"Le Mans Ultimate.exe", true},
      {"LE MANS ULTIMATE", true},
      {"Le Mans Ultimate Dedicated.exe", true},  // a plain substring test
      {"lmu.exe", true},
      {"LMU.EXE", true},
      {"lmu", false},  // the short name counts only whole
      {"lmu.exe.bak", false},
      {"my-lmu.exe", false},
      {"Le Mans Ultimat", false},  // the kernel's 15-byte short name
      {"\xFF"
       "Le Mans Ultimate",
       true},  // a broken byte does not hide the name
      {std::string(64, 'x') + "LE MANS ULTIMATE.exe", true},  // longer than most names
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(lmu_process_matches(row.name), row.lmu);
    EXPECT_EQ(game_running(known_games()[0], processes({row.name.c_str()})), row.lmu);
  }
}

TEST(game_running, matches_each_game_by_a_piece_of_the_file_name_in_any_case) {
  struct Row {
    const char* name;
    bool lmu, f1, iracing;
  };
  const Row rows[] = {
      {"F1_25.exe", false, true, false},
      {"f1_25_trial.exe", false, true, false},
      {"iRacingSim64DX11.exe", false, false, true},
      {"iRacingUI.exe", false, false, false},
      {"bash", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto list = processes({"systemd", row.name});
    EXPECT_EQ(game_running(known_games()[0], list), row.lmu);
    EXPECT_EQ(game_running(known_games()[1], list), row.f1);
    EXPECT_EQ(game_running(known_games()[2], list), row.iracing);
  }
  EXPECT_FALSE(game_running(known_games()[0], {}));
}

TEST(vdf_library_path, reads_only_lines_whose_first_quoted_word_is_path) {
  struct Row {
    std::string line;
    std::optional<std::string> want;
  };
  // The C++ literals double each backslash once more: the first row's line holds two backslashes
  // after "D:" and the wanted folder has one. In the last row, four at the start become the two of
  // a network path. "path" as the second word, or with an empty value, gives nothing.
  const Row rows[] = {
      {"\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"", "D:\\SteamLibrary"},
      {"\t\t\"path\"\t\t\"/home/ana/.local/share/Steam\"", "/home/ana/.local/share/Steam"},
      {"\"path\" \"C:\\\\Program Files (x86)\\\\Steam\" trailing",
       "C:\\Program Files (x86)\\Steam"},
      {"\"path\"\"E:\\\\Games\"", "E:\\Games"},
      {"\"path\"  \"   \"  \"F:\\\\\"", "F:\\"},  // a blank piece is no piece
      {"\t\t\"label\"\t\t\"\"", std::nullopt},
      {"\t\"contentid\"\t\t\"path\"", std::nullopt},
      {"\t\t\"Path\"\t\t\"D:\\\\x\"", std::nullopt},  // case-sensitive
      {"\t\t\"path\"", std::nullopt},
      {"\t\t\"path\"\t\t\"\"", std::nullopt},
      {"path D:\\\\x", std::nullopt},
      {"", std::nullopt},
      {"\"\\\\\\\\server\\\\share\\\\\\\\lib\"", std::nullopt},
      {"\"path\" \"\\\\\\\\server\\\\share\"", "\\\\server\\share"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(vdf_library_path(row.line), row.want);
  }
}

// steam_roots only builds names; the test creates none of these folders, and dropping roots that
// do not exist is left to steam_library_folders_under.
TEST(steam_roots, tries_the_home_folders_only_when_home_is_set) {
  const std::vector<fs::path> windows = {"C:\\Program Files (x86)\\Steam",
                                         "C:\\Program Files\\Steam"};
  EXPECT_EQ(steam_roots(std::nullopt), windows);
  std::vector<fs::path> with_home = windows;
  with_home.push_back("/home/ana/Library/Application Support/Steam");
  with_home.push_back("/home/ana/.steam/steam");
  EXPECT_EQ(steam_roots("/home/ana"), with_home);
}

// A home folder with Steam under .steam/steam whose file names a second
// library, and a second root naming the first one again.
struct FakeHome {
  // The first file has the nested layout with CRLF line ends, the second is two bare lines with
  // LF, and the reader must cope with both. Each names both steam and library, so duplicates are
  // certain. The library folder is not created here, yet the listing must still hold it.
  FakeHome() {
    write_text_making_folders(
        steam / "steamapps" / "libraryfolders.vdf",
        "\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"path\"\t\t\"" + steam.string() +
            "\"\r\n\t\t\"label\"\t\t\"\"\r\n\t}\r\n\t\"1\"\r\n\t{\r\n\t\t\"path\"\t\t\"" +
            library.string() +
            "\"\r\n\t\t\"apps\"\r\n\t\t{\r\n\t\t\t\"2399420\"\t\t\"1\"\r\n"
            "\t\t}\r\n\t}\r\n}\r\n");
    write_text_making_folders(
        other_root / "steamapps" / "libraryfolders.vdf",
        "\"path\" \"" + library.string() + "\"\n\"path\" \"" + steam.string() + "\"\n");
  }
  // Members are initialised in the order declared, and the paths below are built from home, so it
  // must stay first.
  TempFolder home;
  fs::path steam = home / ".steam/steam";
  fs::path other_root = home / "Library/Application Support/Steam";
  fs::path library = home / "games/SteamLibrary";
};

TEST(steam_library_folders_under, lists_every_library_and_root_once) {
  FakeHome fake;
  const auto roots = steam_roots(fake.home.path().string());
  std::vector<fs::path> want = {fake.other_root, fake.steam, fake.library};
  // The result is expected in path order, so the wanted list is sorted before comparing. The two
  // Windows roots are left out because the test counts on them not existing where it runs.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(steam_library_folders_under(roots), want);
}

// Two roots drop out: one that does not exist and one that is a file. A folder without
// libraryfolders.vdf still counts as a library, and so does the one whose file has a broken UTF-8
// byte, but the path in that file is not taken over.
TEST(steam_library_folders_under, takes_a_root_alone_when_its_file_is_missing_or_not_text) {
  TempFolder home;
  const fs::path missing = home / "missing", plain = home / "plain", broken = home / "broken";
  fs::create_directories(plain);
  write_text_making_folders(broken / "steamapps" / "libraryfolders.vdf",
                            "\"path\" \"/elsewhere\xC3\"\n");
  write_text_making_folders(home / "file-root", "not a folder");
  const std::vector<fs::path> roots = {missing, plain, broken, home / "file-root"};
  std::vector<fs::path> want = {plain, broken};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(steam_library_folders_under(roots), want);
}

// The manifest sits in the second library, so the search has to go on past the first. The f1_25
// row shows that running and installed are found independently: F1_25.exe runs while no manifest
// file exists.
TEST(games_list_in, finds_games_by_manifest_file_and_running_process) {
  TempFolder root;
  const fs::path first = root / "lib1", second = root / "lib2";
  write_text_making_folders(second / "steamapps" / "appmanifest_2399420.acf", "\"AppState\" {}");
  // A directory of the manifest's name is no manifest.
  fs::create_directories(first / "steamapps" / "appmanifest_3059520.acf");
  const std::vector<fs::path> libraries = {first, second};

  const auto games = games_list_in(processes({"explorer.exe", "F1_25.exe"}), libraries);
  ASSERT_EQ(games.size(), 3u);
  struct Want {
    const char* id;
    bool supported, installed, running;
  };
  const Want want[] = {
      {"lmu", true, true, false},
      {"f1_25", false, false, true},
      {"iracing", false, false, false},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(games[i].id, want[i].id);
    EXPECT_EQ(games[i].name, known_games()[i].name);
    EXPECT_EQ(games[i].supported, want[i].supported);
    EXPECT_EQ(games[i].installed, want[i].installed);
    EXPECT_EQ(games[i].running, want[i].running);
  }
}

TEST(games_list, reads_the_steam_libraries_under_home) {
  FakeHome fake;
  write_text_making_folders(fake.library / "steamapps" / "appmanifest_2399420.acf", "x");
  write_text_making_folders(fake.other_root / "steamapps" / "appmanifest_266410.acf", "x");
  {
    ScopedHome home(fake.home.path().c_str());
    const auto games = games_list(processes({"Le Mans Ultimate.exe"}));
    ASSERT_EQ(games.size(), 3u);
    EXPECT_TRUE(games[0].installed && games[0].running);
    EXPECT_FALSE(games[1].installed || games[1].running);
    EXPECT_TRUE(games[2].installed);
  }
  {
    // With HOME gone the fake libraries cannot be found, but running still comes from the process
    // list.
    ScopedHome home(nullptr);
    const auto games = games_list(processes({"lmu.exe"}));
    EXPECT_FALSE(games[0].installed);
    EXPECT_TRUE(games[0].running);
  }
}

// The box is position plus size: right 1930 less left 10 gives 1920, bottom 1100 less top 20 gives
// 1080. An inverted rectangle has its negative size raised to 0. In the huge one INT32_MAX less
// INT32_MIN is 4294967295, which does not fit, so the width stops at INT32_MAX.
TEST(games_foreground_sim_of, gives_the_box_of_a_supported_game_in_front) {
  const platform::WindowRect rect{10, 20, 1930, 1100};
  struct Row {
    const char* what;
    std::optional<platform::ForegroundWindow> window;
    bool f1_on;
    std::optional<WindowBox> want;
  };
  using W = platform::ForegroundWindow;
  const WindowBox box{10, 20, 1920, 1080};
  const Row rows[] = {
      {"no window", std::nullopt, true, std::nullopt},
      {"lmu", W{false, "C:\\Games\\Le Mans Ultimate\\Le Mans Ultimate.exe", rect}, false, box},
      {"lmu by its short name", W{false, "Z:\\lmu\\LMU.exe", rect}, false, box},
      {"lmu, native path", W{false, "/opt/Le Mans Ultimate.exe", rect}, false, box},
      {"minimised lmu", W{true, "C:\\LMU\\Le Mans Ultimate.exe", rect}, false, std::nullopt},
      {"process not queried", W{false, std::nullopt, rect}, true, std::nullopt},
      {"no rectangle", W{false, "C:\\Le Mans Ultimate.exe", std::nullopt}, false, std::nullopt},
      {"f1 with its switch on", W{false, "C:\\F1 25\\F1_25.exe", rect}, true, box},
      {"f1 with its switch off", W{false, "C:\\F1 25\\F1_25.exe", rect}, false, std::nullopt},
      {"iracing never", W{false, "C:\\iRacing\\iRacingSim64DX11.exe", rect}, true, std::nullopt},
      {"the folder does not count", W{false, "C:\\Le Mans Ultimate\\launcher.exe", rect}, true,
       std::nullopt},
      {"a desktop", W{false, "/usr/bin/xterm", rect}, true, std::nullopt},
      {"inverted rectangle", W{false, "C:\\lmu.exe", platform::WindowRect{500, 400, 100, 300}},
       false, WindowBox{500, 400, 0, 0}},
      {"huge rectangle", W{false, "C:\\lmu.exe", platform::WindowRect{INT32_MIN, 0, INT32_MAX, 1}},
       false, WindowBox{INT32_MIN, 0, INT32_MAX, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto got = games_foreground_sim_of(row.window, row.f1_on);
    // ASSERT ends the test on a mismatch, so past the next line both optionals hold a value and
    // row.want can be dereferenced.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->left, row.want->left);
    EXPECT_EQ(got->top, row.want->top);
    EXPECT_EQ(got->width, row.want->width);
    EXPECT_EQ(got->height, row.want->height);
  }
}

}  // namespace
}  // namespace wendivalo::collector
