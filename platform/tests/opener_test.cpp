#include "platform/opener.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/opener_fake.h"
#include "platform/tests/wait_until.h"

namespace wendivalo::platform {
namespace {

namespace fs = std::filesystem;

// A temporary folder holding a stub `xdg-open` that writes what it was
// started with to `args`: its pid, its stdin, its blocked and ignored
// signals (the shell unblocks every signal itself, so only the ignored ones
// tell), its argument count and each argument on a line. While the rig
// lives, PATH begins with the folder (or, with `stub` false, is only the
// folder, which holds no opener).
class OpenerRig {
 public:
  explicit OpenerRig(bool stub = true) {
    std::string pattern = (fs::temp_directory_path() / "wendivalo-open-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    if (const char* path = ::getenv("PATH")) old_path_ = path;
    if (stub) {
      const fs::path script = dir_ / "xdg-open";
      std::ofstream(script) << "#!/bin/sh\n"
                            << "out='" << dir_.string() << "'\n"
                            << "{\n"
                            << "  echo \"$$\"\n"
                            << "  readlink /proc/$$/fd/0\n"
                            << "  grep '^SigBlk' /proc/$$/status\n"
                            << "  grep '^SigIgn' /proc/$$/status\n"
                            << "  echo \"$#\"\n"
                            << "  for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                            << "} > \"$out/args.tmp\"\n"
                            << "mv \"$out/args.tmp\" \"$out/args\"\n";
      fs::permissions(script, fs::perms::owner_all);
      ::setenv("PATH", (dir_.string() + ":" + old_path_.value_or("/usr/bin:/bin")).c_str(), 1);
    } else {
      ::setenv("PATH", dir_.c_str(), 1);
    }
  }
  OpenerRig(const OpenerRig&) = delete;
  OpenerRig& operator=(const OpenerRig&) = delete;
  ~OpenerRig() {
    if (old_path_) {
      ::setenv("PATH", old_path_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }
  // The stub's lines once it has written them; empty after 3 s without.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    if (!wait_until([&] { return fs::exists(dir_ / "args"); })) return out;
    std::ifstream in(dir_ / "args");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  fs::path dir_;
  std::optional<std::string> old_path_;
};

// The signal numbers set in a /proc status mask line ("SigBlk:\t0000...").
std::vector<int> opener_mask_signals(const std::string& line) {
  std::vector<int> out;
  const std::uint64_t mask =
      std::stoull(line.substr(line.find_first_of("0123456789abcdef", 7)), nullptr, 16);
  for (int sig = 1; sig <= 64; ++sig) {
    if (mask & (std::uint64_t{1} << (sig - 1))) out.push_back(sig);
  }
  return out;
}

TEST(opener_xdg_open, hands_the_target_over_verbatim_as_the_only_argument_without_a_shell) {
  OpenerRig rig;
  const std::string target = "/a b/c; touch " + (rig.dir() / "ran").string() + " $(touch " +
                             (rig.dir() / "ran2").string() + ") 'q' \"d\" `id` *";
  ASSERT_TRUE(opener_xdg_open().open(target));
  const std::vector<std::string> lines = rig.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "1");
  EXPECT_EQ(lines[5], target);
  EXPECT_FALSE(fs::exists(rig.dir() / "ran"));
  EXPECT_FALSE(fs::exists(rig.dir() / "ran2"));
}

TEST(opener_xdg_open, starts_the_opener_reading_nothing_and_with_sigpipe_at_its_default) {
  OpenerRig rig;
  // As the program may have them: SIGPIPE ignored, which a child keeps
  // across exec, and a stdin of its own (a pipe here).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe {};
  ::sigaction(SIGPIPE, &ignore, &old_pipe);
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  const int old_stdin = ::dup(0);
  ::dup2(ends[0], 0);
  const auto opened = opener_xdg_open().open("/tmp");
  ::dup2(old_stdin, 0);
  ::close(old_stdin);
  ::close(ends[0]);
  ::close(ends[1]);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  ASSERT_TRUE(opened) << opened.error();

  const std::vector<std::string> lines = rig.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "/dev/null");
  for (const int sig : opener_mask_signals(lines[3])) EXPECT_NE(sig, SIGPIPE) << lines[3];
}

TEST(opener_xdg_open, reaps_the_opener_once_it_ends) {
  OpenerRig rig;
  ASSERT_TRUE(opener_xdg_open().open("/tmp"));
  const std::vector<std::string> lines = rig.lines();
  ASSERT_FALSE(lines.empty());
  // A child that ended and was not waited for keeps its /proc entry as a zombie.
  const fs::path entry = fs::path("/proc") / lines[0];
  EXPECT_TRUE(wait_until([&] { return !fs::exists(entry); })) << entry << " was never reaped";
}

TEST(opener_xdg_open, fails_with_the_system_text_when_there_is_no_opener_and_on_a_nul) {
  {
    OpenerRig rig(false);
    const auto opened = opener_xdg_open().open("/tmp");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "No such file or directory");
  }
  OpenerRig rig;
  const auto cut = opener_xdg_open().open(std::string("/tmp\0/x", 7));
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), "the target holds a NUL byte");
  EXPECT_FALSE(fs::exists(rig.dir() / "args"));
}

TEST(fake_opener, records_the_targets_and_fails_on_demand) {
  FakeOpener fake;
  const Opener opener = fake.opener();
  ASSERT_TRUE(opener.open("/one"));
  fake.fail_with("no desktop");
  const auto failed = opener.open("/two");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no desktop");
  fake.fail_with(std::nullopt);
  ASSERT_TRUE(opener.open("https://x"));
  EXPECT_EQ(fake.opened(), (std::vector<std::string>{"/one", "https://x"}));
}

}  // namespace
}  // namespace wendivalo::platform
