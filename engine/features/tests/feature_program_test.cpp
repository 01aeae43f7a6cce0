// The program stops on a broken switch table or a malformed WENDIVALO_FEATURES.
// Only a separate process can show a stop, so these tests run the built
// programs as children and read their output and exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs `program` with this process's environment, WENDIVALO_FEATURES replaced
// by `features` (or removed) and the variables of `extra` ("NAME=value")
// replaced by theirs. Stderr goes to a file so that neither pipe can fill
// while the other is read.
ChildRun run_child(const char* program, std::optional<std::string> features,
                   const std::vector<std::string>& extra = {}) {
  const auto replaced = [&](std::string_view entry) {
    if (entry.starts_with("WENDIVALO_FEATURES=")) return true;
    for (const std::string& e : extra) {
      if (entry.substr(0, entry.find('=') + 1) == std::string_view(e).substr(0, e.find('=') + 1)) return true;
    }
    return false;
  };
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) env_text.emplace_back(*e);
  }
  if (features) env_text.push_back("WENDIVALO_FEATURES=" + *features);
  for (const std::string& e : extra) env_text.push_back(e);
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

// Well-formed switches let the program go on to start the collector, which
// here fails at once on a missing replay folder (and, without a Documents
// folder, writes nothing).
TEST(wendivalo_program, starts_with_well_formed_switches) {
  const std::optional<std::string> rows[] = {std::nullopt, " s14.f1 = on ,, ir.iracing=on, ra.levels=off"};
  for (const auto& features : rows) {
    SCOPED_TRACE(features.value_or("(unset)"));
    const ChildRun r = run_child(WENDIVALO_PROGRAM, features,
                                 {"HOME=", "XDG_DOCUMENTS_DIR=", "WENDIVALO_REPLAY=/nonexistent/wendivalo-replay"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.find("WENDIVALO_FEATURES"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[app] the collector stopped on an error: replay: no shm.ktf"), std::string::npos)
        << r.err;
  }
}

TEST(wendivalo_program, stops_on_a_malformed_environment_variable) {
  struct Row {
    std::string features;
    std::string_view err;
  };
  const Row rows[] = {
      {"s14.f1=ON", "WENDIVALO_FEATURES: s14.f1=ON: not name=on|off\n"},
      {"s14.f1=on,ir.iracing", "WENDIVALO_FEATURES: ir.iracing: not name=value\n"},
      {"s14.f2=on", "WENDIVALO_FEATURES: s14.f2 is not in features.json\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.features);
    const ChildRun r = run_child(WENDIVALO_PROGRAM, row.features);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, "") << "nothing is answered before the stop";
  }
}

TEST(wendivalo_program, stops_on_a_broken_embedded_table) {
  const ChildRun r = run_child(WENDIVALO_BROKEN_TABLE_PROBE, std::nullopt);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err, "features.json: ab.first twice\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
