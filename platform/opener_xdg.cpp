#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/opener.h"

extern char** environ;

namespace wendivalo::platform {
namespace {

// A program's ignored signals stay ignored across exec and its blocked ones
// stay blocked: the opener and what it starts get the defaults instead.
constexpr int kDefaultSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                   SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2};

void reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

base::Result<void> xdg_open(const std::string& target) {
  // An argument ends at its first NUL: what would start is not what was asked.
  if (target.find('\0') != std::string::npos) return base::fail("the target holds a NUL byte");
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&files);
  ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : kDefaultSignals) sigaddset(&defaults, sig);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&files);
  if (failed != 0) return base::fail(std::system_category().message(failed));
  try {
    std::thread(reap, pid).detach();
  } catch (const std::system_error&) {
    // No thread for the wait: the child is reaped at once if it is done,
    // else it stays a zombie until the program ends. It started either way.
    int status = 0;
    ::waitpid(pid, &status, WNOHANG);
  }
  return base::ok();
}

}  // namespace

Opener opener_xdg_open() { return Opener{&xdg_open}; }

}  // namespace wendivalo::platform
