// Kills a process that saves engineer-version.json in a loop, at several
// moments, and reads what it left: always one whole set it saved.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/server/tests/feature_set_child_sets.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_json.h"

extern char** environ;

namespace wendivalo::collector {
namespace {

// The saving child, killed when the test is done with it.
class SavingChild {
 public:
  explicit SavingChild(const std::filesystem::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string program = wendivalo::test_paths::feature_set_child;
    const std::string arg = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~SavingChild() {
    if (pid_ > 0) kill_and_wait();
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  // Whether the child said it saved its first set within `wait`.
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

TEST(killed_feature_set_save, leaves_the_old_file_or_the_new_one) {
  for (int delay_ms : {0, 3, 11, 29, 67, 150}) {
    SCOPED_TRACE(delay_ms);
    testing::TempFolder tmp;
    {
      SavingChild child(tmp.path());
      ASSERT_TRUE(child.started());
      ASSERT_TRUE(child.saved_within(std::chrono::seconds(20))) << "the child never saved";
      ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
      const int status = child.kill_and_wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    }
    auto text = base::read_file(tmp / "engineer-version.json");
    ASSERT_TRUE(text) << text.error();
    auto set = engine::feature_set_from_json(*text);
    ASSERT_TRUE(set) << "a saved set is whole: " << set.error();
    const std::uint64_t i = std::stoull(set->version);
    EXPECT_EQ(*text, engine::feature_set_to_json_pretty(testing::child_feature_set(i)));
  }
}

}  // namespace
}  // namespace wendivalo::collector
