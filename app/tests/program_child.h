// The program run as a child process for the program tests: its own
// home, configuration and machine, its log and the files it leaves.
//
//   collector::testing::TempFolder home;
//   const ChildRun r = run_program(home, {"WENDIVALO_REPLAY=" + sample + "@1000"});
//   ASSERT_EQ(r.status, 0) << r.err;
//   for (const TimelineEntry& e : read_timeline(session_folders(home).at(0))) ...
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/records/session_record_json.h"
#include "collector/testing/own_machine.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_records.h"

extern char** environ;

namespace wendivalo {
namespace {

// Each test file uses some of these.

struct ChildRun {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  std::string err;
};

[[maybe_unused]] std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with this process's environment stripped of the program's
// own variables, of the display and of the Documents, configuration and
// runtime locations, on a machine of its own (collector/testing/own_machine.h),
// plus `extra` (a bare name there removes that variable).
// With
// `signal_after`, sends `signal` once that time has passed and the program
// has logged its start, after calling `before_signal` with the child's pid. A
// child still running after `limit` is killed.
[[maybe_unused]] ChildRun run_program(
    const collector::testing::TempFolder& home, const std::vector<std::string>& extra,
    std::optional<std::chrono::milliseconds> signal_after = std::nullopt, int signal = SIGTERM,
    const std::function<void(pid_t)>& before_signal = {},
    std::chrono::seconds limit = std::chrono::seconds(30),
    const std::string& program = wendivalo::test_paths::program) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // No display either: the program runs headless, as in CI.
    if (entry.starts_with("WENDIVALO_") || entry.starts_with("HOME=") ||
        entry.starts_with("XDG_DOCUMENTS_DIR=") || entry.starts_with("XDG_CONFIG_HOME=") ||
        entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("DISPLAY=") ||
        entry.starts_with("WAYLAND_DISPLAY=")) {
      continue;
    }
    env_text.emplace_back(entry);
  }
  env_text.push_back("HOME=" + home.path().string());
  env_text.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
  const collector::testing::OwnMachine machine;
  for (const auto& [name, value] : machine.environment()) env_text.push_back(name + ("=" + value));
  for (const std::string& e : extra) {
    // A bare name removes the variable.
    if (e.find('=') == std::string::npos) {
      std::erase_if(env_text, [&](const std::string& t) { return t.starts_with(e + "="); });
      continue;
    }
    env_text.push_back(e);
  }
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  const std::filesystem::path err_path = home / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ChildRun result;
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return result;

  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool signalled = false;
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // The signal waits for the program's first line: before it blocks the
    // signals, one would end it the default way.
    if (signal_after && !signalled && elapsed >= *signal_after &&
        read_file(err_path).find("[app] ") != std::string::npos) {
      if (before_signal) before_signal(pid);
      kill(pid, signal);
      signalled = true;
    }
    if (elapsed > limit) {
      ADD_FAILURE() << "the program did not end within " << limit.count() << " s";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.err = read_file(err_path);
  return result;
}

[[maybe_unused]] std::filesystem::path recordings_of(const collector::testing::TempFolder& home) {
  return home / "Documents" / "Wendivalo" / "recordings";
}

[[maybe_unused]] std::vector<std::filesystem::path> session_folders(
    const collector::testing::TempFolder& home) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(recordings_of(home), ec)) {
    if (entry.is_directory()) found.push_back(entry.path());
  }
  return found;
}

struct TimelineEntry {
  std::string event;
  base::json::Value data;
};

[[maybe_unused]] std::vector<TimelineEntry> read_timeline(const std::filesystem::path& folder) {
  std::vector<TimelineEntry> entries;
  std::istringstream lines(read_file(folder / "timeline.jsonl"));
  std::string line;
  while (std::getline(lines, line)) {
    auto doc = base::json::parse(line);
    EXPECT_TRUE(doc) << line;
    if (!doc) continue;
    const base::json::Value* event = doc->find("event");
    const base::json::Value* data = doc->find("data");
    EXPECT_TRUE(event && data) << line;
    if (!event || !data) continue;
    entries.push_back({event->text, *data});
  }
  return entries;
}

// The one session a replay saved, read back.
[[maybe_unused]] std::optional<engine::SessionRecord> saved_session(
    const collector::testing::TempFolder& home) {
  const std::filesystem::path sessions = recordings_of(home).parent_path() / "sessions";
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sessions, ec))
    found.push_back(entry.path());
  EXPECT_EQ(found.size(), 1u) << sessions;
  if (found.size() != 1) return std::nullopt;
  auto record = collector::session_record_from_json(read_file(found[0] / "session.json"));
  EXPECT_TRUE(record) << record.error();
  if (!record) return std::nullopt;
  return std::move(*record);
}

[[maybe_unused]] std::filesystem::path config_of(const collector::testing::TempFolder& home) {
  return home / "cfg" / "com.wendivalo.app";
}

}  // namespace
}  // namespace wendivalo
