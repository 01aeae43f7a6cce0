// A private X server for the window tests: Xvfb on a display it picks itself
// (-displayfd), a temp XAUTHORITY, and openbox when a test needs a window
// manager. Ends both by their pids.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wendivalo::app {
namespace {

inline pid_t spawn_quiet(const std::vector<std::string>& argv, int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keep_fd) close(fd);
  }
  // Neither the test runner's output pipe nor the X server outlives a test
  // binary that died: a runner waits for that pipe's end.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO && null != keep_fd) close(null);
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  execvp(args[0], args.data());
  _exit(127);
}

// Waits up to `limit` for child `pid` to end, once: `status` keeps its exit
// status (128 + the signal for a killed one) across calls.
inline std::optional<int> child_wait_end(pid_t pid, std::optional<int>& status,
                                         std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!status && std::chrono::steady_clock::now() < end) {
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return status;
}

// xcompmgr on the display for as long as it lives: the box shows only with
// a compositor.
struct Compositor {
  pid_t pid = spawn_quiet({"xcompmgr"});
  Compositor() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  ~Compositor() { stop(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

struct XvfbServer {
  pid_t xvfb = -1;
  pid_t window_manager = -1;
  std::string display;
  std::filesystem::path auth;

  // The display name (":N"), or none when Xvfb cannot start.
  std::optional<std::string> start() {
    char name[] = "/tmp/wendivalo-xauth-XXXXXX";
    const int auth_fd = mkstemp(name);
    if (auth_fd < 0) return std::nullopt;
    close(auth_fd);
    auth = name;
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    xvfb = spawn_quiet({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        "1600x1000x24", "-nolisten", "tcp", "-auth", auth.string(), "-ac"},
                       fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return std::nullopt;
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XAUTHORITY", auth.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return display;
  }

  void start_window_manager() {
    if (window_manager > 0) return;
    window_manager = spawn_quiet({"openbox", "--sm-disable"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }

  void stop() {
    for (pid_t* pid : {&window_manager, &xvfb}) {
      if (*pid <= 0) continue;
      kill(*pid, SIGTERM);
      waitpid(*pid, nullptr, 0);
      *pid = -1;
    }
    if (!auth.empty()) std::filesystem::remove(auth);
  }
};

}  // namespace
}  // namespace wendivalo::app
