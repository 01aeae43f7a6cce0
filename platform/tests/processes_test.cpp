/*
 * Checks how processes are listed from a /proc folder, mostly on small trees built by FakeProc and
 * at times on the real one. A listing takes name and path from the cmdline, comm, exe and stat
 * entries of each numbered folder. A ProcessScan kept between listings remembers kernel threads,
 * so several tests list, change the tree and list again with the same scan. The refresh form also
 * reuses the caller's list, and its result has to equal that of a fresh listing.
 */
#include "platform/processes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace wendivalo::platform {
namespace {

namespace fs = std::filesystem;

// A /proc-like tree in a fresh temporary folder, removed at the end.
class FakeProc {
 public:
  // mkdtemp writes the final name into the string it is given, so the pattern has to be a
  // modifiable buffer.
  FakeProc() {
    std::string pattern = (fs::temp_directory_path() / "wendivalo-proc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  // A copy would remove the same folder a second time, or while the other object still uses it.
  FakeProc(const FakeProc&) = delete;
  FakeProc& operator=(const FakeProc&) = delete;
  ~FakeProc() {
    // With an error code remove_all reports failures there and not by a filesystem exception,
    // which must not leave a destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // An absent value makes no file at all, while an empty string makes an empty one. The tests need
  // both: an empty cmdline is what a kernel thread has, a missing one is what a process that has
  // ended leaves.
  void add(const std::string& folder, std::optional<std::string> cmdline,
           std::optional<std::string> comm, std::optional<std::string> exe,
           std::optional<std::string> stat = std::nullopt) {
    const fs::path dir = root_ / folder;
    fs::create_directories(dir);
    if (cmdline) std::ofstream(dir / "cmdline", std::ios::binary) << *cmdline;
    if (comm) std::ofstream(dir / "comm", std::ios::binary) << *comm;
    // The link's target does not have to exist, so any path can stand in for an executable.
    if (exe) fs::create_symlink(*exe, dir / "exe");
    if (stat) std::ofstream(dir / "stat", std::ios::binary) << *stat;
  }
  // Changes the file inside the same folder, so to a kept scan it is still the same process. Use
  // replace for a pid that passes to another process.
  void rewrite(const std::string& folder, const std::string& file, const std::string& text) {
    std::ofstream(root_ / folder / file, std::ios::binary | std::ios::trunc) << text;
  }
  void remove(const std::string& folder) { fs::remove_all(root_ / folder); }
  // The folder made anew, its inode taken while the old one still stands.
  void replace(const std::string& folder, std::optional<std::string> cmdline,
               std::optional<std::string> comm) {
    // Building the new folder before removing the old one keeps the file system from handing out
    // the same inode number again, which would make the two look like one process. No stat file is
    // written for the newcomer.
    add(folder + ".new", std::move(cmdline), std::move(comm), std::nullopt);
    remove(folder);
    fs::rename(root_ / (folder + ".new"), root_ / folder);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

TEST(process_list_from, names_each_process_by_its_executable_file) {
  using namespace std::string_literals;
  FakeProc proc;
  // The literals need their s suffix: a plain C string would end at the first NUL and lose the
  // arguments. Here comm is cut to 15 characters and exe points at Wine's loader, so only the
  // first argument holds the game's real name and path.
  proc.add(
      "4321",
      "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Le Mans Ultimate\\Le Mans Ultimate.exe\0--fullscreen\0"s,
      "Le Mans Ultimat\n", "/usr/lib/wine/wine64-preloader");
  proc.add("77", "/usr/bin/bash\0-l\0"s, "bash\n", "/usr/bin/bash");
  // An empty command line leaves comm as the source of the name, without its newline.
  proc.add("2", std::string{}, "kthreadd\n", std::nullopt);
  proc.add("900", "Z:/games/lmu/LMU.EXE\0"s, "LMU.EXE\n", std::nullopt);
  proc.add("10", "python3\0script.py\0"s, "python3\n", std::nullopt);  // path unreadable
  proc.add("11", std::nullopt, std::nullopt, std::nullopt);            // ended meanwhile
  // Folders whose names are not numbers are no processes and must not show up.
  proc.add("self", "/usr/bin/bash\0"s, "bash\n", "/usr/bin/bash");
  proc.add("sys", std::nullopt, std::nullopt, std::nullopt);

  const auto list = process_list_from(proc.root());
  struct Want {
    std::uint32_t pid;
    std::string name;
    std::optional<std::string> exe_path;
  };
  // The order is by pid as a number, not as text, which would put 10 before 2. Pid 11 is missing
  // because its folder holds nothing to read.
  const Want want[] = {
      {2, "kthreadd", std::nullopt},
      {10, "python3", std::nullopt},
      {77, "bash", "/usr/bin/bash"},
      {900, "LMU.EXE", "Z:/games/lmu/LMU.EXE"},
      {4321, "Le Mans Ultimate.exe",
       "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Le Mans Ultimate\\Le Mans Ultimate.exe"},
  };
  // The loop indexes both lists, so a difference in length has to end the test here.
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

  // The filter is asked by name and accepts only "game". The Wine process is refused too, but its
  // path already came with the command line and costs no extra read.
  const auto list =
      process_list_from(proc.root(), [](std::string_view name) { return name == "game"; });
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].exe_path, std::nullopt);  // bash: not asked for
  EXPECT_EQ(list[1].exe_path, "/opt/game/game");
  EXPECT_EQ(list[2].exe_path, "Z:/games/lmu/LMU.EXE");
}

std::vector<std::string> names_of(const std::vector<ProcessInfo>& list) {
  std::vector<std::string> names;
  for (const ProcessInfo& p : list) names.push_back(std::to_string(p.pid) + " " + p.name);
  return names;
}

TEST(process_list_from, a_kept_scan_reads_kernel_threads_once_and_every_other_process_each_time) {
  using namespace std::string_literals;
  // The flags are the ninth field of stat: 2129984 is 0x208040 and 4194560 is 0x400100.
  FakeProc proc;
  // Flags 0x208040 mark a kernel thread; 0x400100 an ordinary process.
  proc.add("2", std::string{}, "kthreadd\n", std::nullopt,
           "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0\n");
  proc.add("40", std::string{}, "kworker/0:1\n", std::nullopt,
           "40 (kworker/0:1) I 2 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 9 0 0\n");
  // A zombie: no command line, but no kernel thread either.
  proc.add("300", std::string{}, "defunct (x)\n", std::nullopt,
           "300 (defunct (x)) Z 1 300 300 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 9 0 0\n");
  proc.add("500", "/usr/bin/wine-preloader\0"s, "wine-preloader\n", std::nullopt);

  // One scan serves all three listings below; what the first one stores decides what the later
  // ones skip.
  ProcessScan scan;
  EXPECT_EQ(names_of(process_list_from(proc.root(), scan)),
            (std::vector<std::string>{"2 kthreadd", "40 kworker/0:1", "300 defunct (x)",
                                      "500 wine-preloader"}));
  // Only 2 and 40 are kept. The zombie has an empty command line as well, but its flags keep it
  // out.
  EXPECT_EQ(scan.kernel_threads.size(), 2u);

  // Wine names its process after the game once it runs; the zombie's comm
  // changes too; the kernel threads are not read again.
  proc.rewrite("500", "cmdline", "C:\\games\\Le Mans Ultimate.exe\0"s);
  proc.rewrite("300", "comm", "defunct (y)\n");
  // The listing below still has to give the old name, which shows that comm was not read a second
  // time.
  proc.rewrite("40", "comm", "kworker/0:1-events\n");
  EXPECT_EQ(names_of(process_list_from(proc.root(), scan)),
            (std::vector<std::string>{"2 kthreadd", "40 kworker/0:1", "300 defunct (y)",
                                      "500 Le Mans Ultimate.exe"}));

  // A pid given to a new process comes with a new folder: read afresh. A
  // kernel thread gone is forgotten.
  proc.replace("40", "/usr/bin/game\0"s, "game\n");
  proc.remove("2");
  EXPECT_EQ(names_of(process_list_from(proc.root(), scan)),
            (std::vector<std::string>{"40 game", "300 defunct (y)", "500 Le Mans Ultimate.exe"}));
  // Pid 40 is now an ordinary process and pid 2 is gone, so neither may stay in the scan.
  EXPECT_TRUE(scan.kernel_threads.empty());
}

// Puts the path into the text, with "-" for none, so that comparing the strings also catches a
// stale path.
std::vector<std::string> described(const std::vector<ProcessInfo>& list) {
  std::vector<std::string> out;
  for (const ProcessInfo& p : list)
    out.push_back(std::to_string(p.pid) + " " + p.name + " " + p.exe_path.value_or("-"));
  return out;
}

TEST(process_list_refresh_from, leaves_nothing_of_what_the_list_held_before) {
  using namespace std::string_literals;
  FakeProc proc;
  proc.add("2", std::string{}, "kthreadd\n", std::nullopt,
           "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0\n");
  proc.add("77", "/usr/bin/bash\0-l\0"s, "bash\n", "/usr/bin/bash");
  proc.add("900", "C:\\games\\lmu\\Le Mans Ultimate.exe\0"s, "Le Mans Ultimat\n", std::nullopt);
  proc.add("901", "/usr/lib/systemd/systemd-journald\0"s, "systemd-journal\n",
           "/usr/lib/systemd/systemd-journald");

  ProcessScan scan;
  // Entries left from another machine's listing, more of them than processes.
  std::vector<ProcessInfo> list(6, ProcessInfo{1, "a name longer than any here", "/stale/path"});
  process_list_refresh_from(proc.root(), scan, list);
  // The right side uses no scan and no old list, so it serves as the reference.
  EXPECT_EQ(described(list), described(process_list_from(proc.root())));

  // The pids change hands and names grow and shrink: each entry is as a
  // fresh listing has it, paths included.
  proc.remove("77");
  // This entry had a Wine path before and now has none, so the old path has to be cleared and not
  // just left alone.
  proc.replace("900", "/usr/bin/python3\0"s, "python3\n");
  // The exe link still names systemd-journald, yet the .exe path in the command line is the one
  // expected.
  proc.rewrite("901", "cmdline", "/opt/a/much/longer/path/to/Le Mans Ultimate Dedicated.exe\0"s);
  // Sorts after 901 by number. With 77 gone the list again has four entries, but most hold a
  // different pid than before.
  proc.add("1000", "/usr/bin/sh\0"s, "sh\n", std::nullopt);
  process_list_refresh_from(proc.root(), scan, list);
  EXPECT_EQ(described(list),
            (std::vector<std::string>{"2 kthreadd -", "900 python3 -",
                                      "901 Le Mans Ultimate Dedicated.exe "
                                      "/opt/a/much/longer/path/to/Le Mans Ultimate Dedicated.exe",
                                      "1000 sh -"}));
  EXPECT_EQ(described(list), described(process_list_from(proc.root())));
}

TEST(process_list, a_kept_scan_lists_what_a_fresh_one_does) {
  ProcessScan scan;
  (void)process_list(scan);
  // The scan was filled by the call above, so the kernel threads in this listing come from memory.
  const auto kept = process_list(scan);
  const auto fresh = process_list();
  // Processes come and go between the reads: compare the kernel threads both
  // lists hold (a container may show none).
  for (const auto& [pid, thread] : scan.kernel_threads) {
    const auto in_fresh = std::find_if(fresh.begin(), fresh.end(),
                                       [pid = pid](const ProcessInfo& p) { return p.pid == pid; });
    const auto in_kept = std::find_if(kept.begin(), kept.end(),
                                      [pid = pid](const ProcessInfo& p) { return p.pid == pid; });
    // A thread may have ended between the two listings, which is no failure.
    if (in_fresh == fresh.end() || in_kept == kept.end()) continue;
    if (thread.name.rfind("kworker", 0) == 0) continue;  // workers rename themselves
    EXPECT_EQ(in_kept->name, in_fresh->name);
  }
  const auto self = std::find_if(kept.begin(), kept.end(), [](const ProcessInfo& p) {
    return p.pid == static_cast<std::uint32_t>(::getpid());
  });
  // The test process runs throughout, so unlike the threads above it has to be found. The expected
  // name is that of the test binary and changes with it.
  ASSERT_NE(self, kept.end());
  EXPECT_EQ(self->name, "platform_tests");
  EXPECT_FALSE(scan.kernel_threads.count(self->pid));
}

TEST(process_list_from, is_empty_for_a_missing_folder) {
  // A folder that cannot be opened gives an empty list, not an exception.
  EXPECT_TRUE(process_list_from("/nonexistent/wendivalo-proc").empty());
}

TEST(process_list, includes_this_test_with_its_path) {
  const auto list = process_list();
  const auto self = std::find_if(list.begin(), list.end(), [](const ProcessInfo& p) {
    return p.pid == static_cast<std::uint32_t>(::getpid());
  });
  ASSERT_NE(self, list.end());
  EXPECT_EQ(self->name, "platform_tests");
  // Stops before the path is dereferenced. Only the file name is compared below, as the build
  // folder differs between machines.
  ASSERT_TRUE(self->exe_path);
  EXPECT_EQ(fs::path(*self->exe_path).filename(), "platform_tests");
}

}  // namespace
}  // namespace wendivalo::platform
