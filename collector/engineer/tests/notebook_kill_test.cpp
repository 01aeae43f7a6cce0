// Kills a process that saves notebook.json in a loop, at random moments, and
// reads what it left: always one whole notebook it saved, the old one or the
// new one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/tests/notebook_child_books.h"
#include "collector/records/notebook_json.h"
#include "collector/testing/temp_folder.h"

extern char** environ;

namespace wendivalo::collector {
namespace {

// The saving child, killed when the test is done with it.
class NotebookChild {
 public:
  explicit NotebookChild(const std::filesystem::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string program = wendivalo::test_paths::notebook_child;
    const std::string arg = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~NotebookChild() {
    if (pid_ > 0) kill_and_wait();
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  // Whether the child said it saved its first notebook within `wait`.
  bool saved_within(std::chrono::milliseconds wait) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buf[16];
    return ::read(out_, buf, sizeof buf) > 0;
  }

  int kill_and_wait() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(killed_notebook_save, leaves_one_whole_notebook) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 200'000);
  for (int kill = 0; kill < 8; ++kill) {
    const int delay = kill == 0 ? 0 : delay_us(random);
    SCOPED_TRACE("killed " + std::to_string(delay) + " us after the first save");
    testing::TempFolder tmp;
    {
      NotebookChild child(tmp.path());
      ASSERT_TRUE(child.started());
      ASSERT_TRUE(child.saved_within(std::chrono::seconds(20))) << "the child never saved";
      ::usleep(static_cast<useconds_t>(delay));
      const int status = child.kill_and_wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    }
    auto text = base::read_file(tmp / "notebook.json");
    ASSERT_TRUE(text) << text.error();
    auto disk = notebook_on_disk_from_json(*text);
    ASSERT_TRUE(disk) << "a saved notebook is whole: " << disk.error();
    const double i = disk->saved_t;
    ASSERT_TRUE(i >= 0 && i == std::floor(i)) << i;
    EXPECT_EQ(*text, testing::child_notebook_text(static_cast<std::uint64_t>(i)));
  }
}

}  // namespace
}  // namespace wendivalo::collector
