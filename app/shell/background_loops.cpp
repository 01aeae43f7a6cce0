/*
 * Runs three endless jobs on detached threads, which nothing joins. Each thread therefore owns
 * copies of the account source and the folder it needs, and shares only the settings behind the
 * source, read under their lock.
 */
#include "app/shell/background_loops.h"

#include <mutex>
#include <thread>
#include <utility>

#include "app/shell/engine.h"
#include "app/shell/server_connection.h"
#include "collector/server/session_sync.h"
#include "collector/server/upload_status.h"

namespace wendivalo::app {

bool loop_sleep(std::chrono::seconds pause) {
  std::this_thread::sleep_for(pause);
  return true;
}

std::chrono::seconds history_sync_pass(const collector::Backend& account,
                                       const std::filesystem::path& sessions_root) {
  // Signed out, no client is made and the pause stays at 60 s, so a sign-in is noticed within
  // about a minute.
  if (!collector::backend_signed_in(account)) return kLoopPause;
  const collector::BackendClient client = collector::backend_client_new(account);
  return collector::sync_send_all(client, sessions_root).unavailable ? kSyncUnavailablePause
                                                                     : kLoopPause;
}

void history_sync_loop(const AccountSource& account, const std::filesystem::path& sessions_root,
                       const LoopSleeper& sleep) {
  // The pass runs first and its result is the pause: an unavailable server means sleep(600 s),
  // otherwise sleep(60 s).
  while (sleep(history_sync_pass(account(), sessions_root))) {
  }
}

void upload_scan_loop(const AccountSource& account, const std::filesystem::path& recordings_root,
                      const LoopSleeper& sleep, const collector::UploadOptions& options) {
  do {
    collector::upload_scan_pass(account(), recordings_root, options);
  } while (sleep(kLoopPause));
}

void upload_worker_thread(const AccountSource& account) {
  collector::upload_report_worker(account);
}

void background_loops_start(AccountSource account, std::filesystem::path recordings_root,
                            std::filesystem::path sessions_root) {
  std::thread([account] { upload_worker_thread(account); }).detach();
  std::thread([account, recordings_root = std::move(recordings_root)] {
    upload_scan_loop(account, recordings_root);
  }).detach();
  // Only this last thread may move account; moving it earlier would leave an empty function for
  // the threads after it.
  std::thread([account = std::move(account), sessions_root = std::move(sessions_root)] {
    history_sync_loop(account, sessions_root);
  }).detach();
}

AccountSource settings_account_source(std::shared_ptr<SharedSettings> settings) {
  return [settings = std::move(settings)] {
    std::lock_guard<std::mutex> lock(settings->lock);
    // The connection is computed before the lock is released, and the passes do their network work
    // without holding it.
    return engine_backend(settings->settings);
  };
}

void engine_loops_start(Engine& engine) {
  background_loops_start(settings_account_source(engine.settings), engine.recordings_root,
                         engine.sessions_root);
}

}  // namespace wendivalo::app
