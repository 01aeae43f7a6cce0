#include "app/shell/background_loops.h"

#include <thread>
#include <utility>

#include "collector/server/session_sync.h"
#include "collector/server/upload_status.h"

namespace wendivalo::app {

bool loop_sleep(std::chrono::seconds pause) {
  std::this_thread::sleep_for(pause);
  return true;
}

std::chrono::seconds history_sync_pass(const collector::Backend& account,
                                       const std::filesystem::path& sessions_root) {
  if (!collector::backend_signed_in(account)) return kLoopPause;
  const collector::BackendClient client = collector::backend_client_new(account);
  return collector::sync_send_all(client, sessions_root).unavailable ? kSyncUnavailablePause
                                                                     : kLoopPause;
}

void history_sync_loop(const AccountSource& account, const std::filesystem::path& sessions_root,
                       const LoopSleeper& sleep) {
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
  std::thread([account = std::move(account), sessions_root = std::move(sessions_root)] {
    history_sync_loop(account, sessions_root);
  }).detach();
}

}  // namespace wendivalo::app
