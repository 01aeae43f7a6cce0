/*
 * Keeps the upload state per recording name in a locked map and reports it to the server from a
 * loop. Uploading code writes entries through the set and progress calls; the worker copies the
 * whole list under the lock, then builds and sends the report from that copy with the lock
 * released. A report goes out only when the account or the list differs from the last one the
 * server took, so an idle map causes no traffic.
 */
#include "collector/server/upload_status.h"

#include <chrono>
#include <thread>
#include <utility>

#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {

namespace json = base::json;

namespace {

constexpr std::chrono::seconds kReportEvery{5};

}  // namespace

UploadStatusMap& upload_status_process_map() {
  // Built on the first call, and the language makes that safe when several threads arrive at once.
  static UploadStatusMap map;
  return map;
}

void upload_status_set(UploadStatusMap& map, const std::string& name, std::string state,
                       std::uint64_t sent, std::uint64_t total, std::optional<std::string> error) {
  // Built before the lock is taken, so the lock covers only the map change.
  UploadStatus status{name, std::move(state), sent, total, std::move(error)};
  std::lock_guard lock(map.mutex);
  // Nothing of the old entry survives: an error from an earlier failure goes unless the caller
  // passes it again.
  map.entries.insert_or_assign(name, std::move(status));
}

void upload_status_set(const std::string& name, std::string state, std::uint64_t sent,
                       std::uint64_t total, std::optional<std::string> error) {
  upload_status_set(upload_status_process_map(), name, std::move(state), sent, total,
                    std::move(error));
}

void upload_status_progress(UploadStatusMap& map, const std::string& name, std::uint64_t sent,
                            std::uint64_t total) {
  std::lock_guard lock(map.mutex);
  auto it = map.entries.find(name);
  if (it == map.entries.end()) {
    map.entries.emplace(name, UploadStatus{name, "uploading", sent, total, std::nullopt});
    return;
  }
  // State and error stay as they were, so progress on an entry set to "recording" does not turn it
  // into "uploading".
  it->second.sent = sent;
  it->second.total = total;
}

// Nothing means no entry, which differs from an entry whose total is 0.
std::optional<std::uint64_t> upload_status_total(const UploadStatusMap& map,
                                                 const std::string& name) {
  std::lock_guard lock(map.mutex);
  auto it = map.entries.find(name);
  if (it == map.entries.end()) return std::nullopt;
  return it->second.total;
}

std::vector<UploadStatus> upload_status_list(const UploadStatusMap& map) {
  std::vector<UploadStatus> out;
  std::lock_guard lock(map.mutex);
  out.reserve(map.entries.size());
  for (const auto& [name, status] : map.entries) out.push_back(status);
  return out;
}

std::vector<UploadStatus> upload_status_list() {
  return upload_status_list(upload_status_process_map());
}

json::Value upload_statuses_to_value(const std::vector<UploadStatus>& list) {
  return json::make_list(list, upload_status_to_value);
}

bool upload_report_step(UploadReport& report, const Backend& account,
                        const std::vector<UploadStatus>& list) {
  if (base::trim_white_space(account.url).empty() || account.token.empty() || list.empty()) {
    return false;
  }
  json::Value uploads = upload_statuses_to_value(list);
  // The byte counts are part of the key, so progress from 10 to 20 sent bytes counts as a change,
  // as does a new token with the same list.
  std::string key = account.url + "|" + account.token + "|" + json::write_compact(uploads);
  // An unset key equals no text, so the first usable list is always sent.
  if (report.last_key == key) return false;
  BackendResult<void> sent = backend_put_uploads(backend_client_new(account), uploads);
  if (!sent) {
    log_line("[upload] report: " + backend_error_text(sent.error()));
    return false;
  }
  // Kept only after success; stored before the request, a failed report would look delivered and
  // not be repeated.
  report.last_key = std::move(key);
  return true;
}

void upload_report_worker(const std::function<Backend()>& account,
                          const std::function<bool()>& sleep, UploadStatusMap& map) {
  // Lives as long as the loop, so a restarted worker reports once even if nothing changed.
  UploadReport report;
  while (sleep()) upload_report_step(report, account(), upload_status_list(map));
}

void upload_report_worker(const std::function<Backend()>& account) {
  // This sleeper always returns true, so the loop has no end, and the first report comes after one
  // full wait.
  upload_report_worker(
      account,
      [] {
        std::this_thread::sleep_for(kReportEvery);
        return true;
      },
      upload_status_process_map());
}

}  // namespace wendivalo::collector
