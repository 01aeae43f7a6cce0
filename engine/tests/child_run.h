// Runs a built program as a child process and collects its exit status and
// output: for what only a fresh process shows (a stop, an environment
// variable read once per process).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace wendivalo::engine {

struct ChildRun {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// One variable of the child's environment: set to `value`, or removed.
struct ChildEnv {
  std::string name;
  std::optional<std::string> value;
};

inline std::string read_all(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs `program` with this process's environment, each variable of `env`
// replaced or removed. Stderr goes to a file so that neither pipe can fill
// while the other is read.
inline ChildRun run_child(const char* program, const std::vector<ChildEnv>& env) {
  const auto replaced = [&](std::string_view entry) {
    for (const ChildEnv& e : env) {
      if (entry.substr(0, entry.find('=')) == e.name) return true;
    }
    return false;
  };
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) env_text.emplace_back(*e);
  }
  for (const ChildEnv& e : env) {
    if (e.value) env_text.push_back(e.name + "=" + *e.value);
  }
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  int out_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  char err_path[] = "/tmp/wendivalo_stderr_XXXXXX";
  const int err_fd = mkstemp(err_path);
  EXPECT_GE(err_fd, 0);
  unlink(err_path);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  ChildRun result;
  EXPECT_EQ(spawned, 0) << program << ": " << std::strerror(spawned);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_fd);
    return result;
  }
  result.out = read_all(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  lseek(err_fd, 0, SEEK_SET);
  result.err = read_all(err_fd);
  return result;
}

}  // namespace wendivalo::engine
