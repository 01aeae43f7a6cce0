#include "platform/processes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace wendivalo::platform {
namespace {

namespace fs = std::filesystem;

// A /proc-like tree in a fresh temporary folder, removed at the end.
class FakeProc {
 public:
  FakeProc() {
    std::string pattern = (fs::temp_directory_path() / "wendivalo-proc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  FakeProc(const FakeProc&) = delete;
  FakeProc& operator=(const FakeProc&) = delete;
  ~FakeProc() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void add(const std::string& folder, std::optional<std::string> cmdline,
           std::optional<std::string> comm, std::optional<std::string> exe) {
    const fs::path dir = root_ / folder;
    fs::create_directories(dir);
    if (cmdline) std::ofstream(dir / "cmdline", std::ios::binary) << *cmdline;
    if (comm) std::ofstream(dir / "comm", std::ios::binary) << *comm;
    if (exe) fs::create_symlink(*exe, dir / "exe");
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

TEST(process_list_from, names_each_process_by_its_executable_file) {
  using namespace std::string_literals;
  FakeProc proc;
  proc.add("4321", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Le Mans Ultimate\\Le Mans Ultimate.exe\0--fullscreen\0"s,
           "Le Mans Ultimat\n", "/usr/lib/wine/wine64-preloader");
  proc.add("77", "/usr/bin/bash\0-l\0"s, "bash\n", "/usr/bin/bash");
  proc.add("2", std::string{}, "kthreadd\n", std::nullopt);
  proc.add("900", "Z:/games/lmu/LMU.EXE\0"s, "LMU.EXE\n", std::nullopt);
  proc.add("10", "python3\0script.py\0"s, "python3\n", std::nullopt);  // path unreadable
  proc.add("11", std::nullopt, std::nullopt, std::nullopt);           // ended meanwhile
  proc.add("self", "/usr/bin/bash\0"s, "bash\n", "/usr/bin/bash");
  proc.add("sys", std::nullopt, std::nullopt, std::nullopt);

  const auto list = process_list_from(proc.root());
  struct Want {
    std::uint32_t pid;
    std::string name;
    std::optional<std::string> exe_path;
  };
  const Want want[] = {
      {2, "kthreadd", std::nullopt},
      {10, "python3", std::nullopt},
      {77, "bash", "/usr/bin/bash"},
      {900, "LMU.EXE", "Z:/games/lmu/LMU.EXE"},
      {4321, "Le Mans Ultimate.exe",
       "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Le Mans Ultimate\\Le Mans Ultimate.exe"},
  };
  ASSERT_EQ(list.size(), std::size(want));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(want[i].pid);
    EXPECT_EQ(list[i].pid, want[i].pid);
    EXPECT_EQ(list[i].name, want[i].name);
    EXPECT_EQ(list[i].exe_path, want[i].exe_path);
  }
}

TEST(process_list_from, reads_only_the_paths_asked_for_and_always_a_wine_path) {
  using namespace std::string_literals;
  FakeProc proc;
  proc.add("77", "/usr/bin/bash\0-l\0"s, "bash\n", "/usr/bin/bash");
  proc.add("78", "/opt/game/game\0"s, "game\n", "/opt/game/game");
  proc.add("900", "Z:/games/lmu/LMU.EXE\0"s, "LMU.EXE\n", "/usr/lib/wine/wine64-preloader");

  const auto list = process_list_from(proc.root(), [](std::string_view name) { return name == "game"; });
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].exe_path, std::nullopt);  // bash: not asked for
  EXPECT_EQ(list[1].exe_path, "/opt/game/game");
  EXPECT_EQ(list[2].exe_path, "Z:/games/lmu/LMU.EXE");
}

TEST(process_list_from, is_empty_for_a_missing_folder) {
  EXPECT_TRUE(process_list_from("/nonexistent/wendivalo-proc").empty());
}

TEST(process_list, includes_this_test_with_its_path) {
  const auto list = process_list();
  const auto self = std::find_if(list.begin(), list.end(), [](const ProcessInfo& p) {
    return p.pid == static_cast<std::uint32_t>(::getpid());
  });
  ASSERT_NE(self, list.end());
  EXPECT_EQ(self->name, "platform_tests");
  ASSERT_TRUE(self->exe_path);
  EXPECT_EQ(fs::path(*self->exe_path).filename(), "platform_tests");
}

}  // namespace
}  // namespace wendivalo::platform
