// The shell's long-lived threads that bring the driver's data to the server
// while an account is signed in: the history sync loop (every saved
// session), the upload scan loop (every recording folder) and the upload
// worker (the report of the upload states). Each pass asks the account
// source afresh, so a sign-in, a sign-out or a dev server reaches the next
// pass; the source takes the settings lock only to compute the connection.
//
//   AccountSource account = settings_account_source(engine.settings);
//   background_loops_start(account, recordings, sessions);   // threads that end with the process
//
// A sleeper is handed the pause after each pass; the program's sleeps and
// returns true, a test's records the pause and returns false to end the loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/settings/settings_file.h"
#include "collector/server/backend_client.h"
#include "collector/server/recording_upload.h"

namespace wendivalo::app {

struct Engine;

using AccountSource = std::function<collector::Backend()>;
using LoopSleeper = std::function<bool(std::chrono::seconds pause)>;

inline constexpr std::chrono::seconds kLoopPause{60};
// After the server said it is unavailable for a moment ("backend 503").
inline constexpr std::chrono::seconds kSyncUnavailablePause{600};

// Sleeps the pause on the calling thread; never ends a loop.
bool loop_sleep(std::chrono::seconds pause);

// One pass of the history sync loop: nothing signed out, else every entry of
// the sessions folder through sync_send_all. The pause that follows it.
std::chrono::seconds history_sync_pass(const collector::Backend& account,
                                       const std::filesystem::path& sessions_root);

// Passes at once and after every pause, until the sleeper returns false.
void history_sync_loop(const AccountSource& account, const std::filesystem::path& sessions_root,
                       const LoopSleeper& sleep = loop_sleep);

// upload_scan_pass with the account of the moment, then 60 s, signed in or not.
void upload_scan_loop(const AccountSource& account, const std::filesystem::path& recordings_root,
                      const LoopSleeper& sleep = loop_sleep,
                      const collector::UploadOptions& options = {});

// The upload worker: upload_report_worker reporting with the account of each wake.
void upload_worker_thread(const AccountSource& account);

// Starts the upload worker and the upload scan loop (the worker first), then
// the history sync loop, each on a detached thread of its own.
void background_loops_start(AccountSource account, std::filesystem::path recordings_root,
                            std::filesystem::path sessions_root);

// The server connection of the moment (engine_backend), computed under the
// shared settings' lock at every call. It holds the settings, never the Engine.
AccountSource settings_account_source(std::shared_ptr<SharedSettings> settings);

// The program's loops for an Engine: background_loops_start with its shared
// settings and copies of its folders, the real clock and sleeper. What the
// program and the test bridge give the set-up step as App::start_loops.
void engine_loops_start(Engine& engine);

}  // namespace wendivalo::app
