// The upload state of every recording folder the running app has seen, and
// the reporter that tells the server about them. One map per process (tests
// make their own); one lock guards it, taken only for a single update or a
// copy, never during I/O.
//
//   upload_status_set("1718000000-lmu", "recording", 0, total, std::nullopt);
//   for (const UploadStatus& s : upload_status_list()) show(s);
//   upload_report_worker(current_account);  // the reporter thread; never returns
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/records/request_pieces.h"
#include "collector/server/backend_client.h"

namespace wendivalo::collector {

// UploadStatus (collector/records/request_pieces.h): one folder's {name,
// state ("recording", "uploading", "sent", "off" or "failed"), sent, total,
// error (only in "failed")}.
struct UploadStatusMap {
  mutable std::mutex mutex;
  std::map<std::string, UploadStatus> entries;  // by name, iterated in byte order
};

// The process's map, empty at start; entries are replaced, never removed.
UploadStatusMap& upload_status_process_map();

// Replaces the folder's entry whole.
void upload_status_set(UploadStatusMap& map, const std::string& name, std::string state,
                       std::uint64_t sent, std::uint64_t total, std::optional<std::string> error);
void upload_status_set(const std::string& name, std::string state, std::uint64_t sent,
                       std::uint64_t total, std::optional<std::string> error);

// The counting reader's step: `sent` and `total` of the entry change, its
// state stays (an entry not there yet is made "uploading").
void upload_status_progress(UploadStatusMap& map, const std::string& name, std::uint64_t sent,
                            std::uint64_t total);

// The entry's `total`, when there is an entry.
std::optional<std::uint64_t> upload_status_total(const UploadStatusMap& map,
                                                 const std::string& name);

// Copies of every entry in ascending name order.
std::vector<UploadStatus> upload_status_list(const UploadStatusMap& map);
std::vector<UploadStatus> upload_status_list();

// The array of upload_status_to_value of each, in the list's order.
base::json::Value upload_statuses_to_value(const std::vector<UploadStatus>& list);

// What the reporter remembers between wakes: the key of its last report
// that the server took.
struct UploadReport {
  std::optional<std::string> last_key;
};

// One wake of the reporter: PUT /v1/uploads with `list` when the account's
// address (blanks aside) and token are not empty, the list is not empty and
// "{address}|{token}|{compact list}" differs from the last report's key.
// Whether a report was sent and taken; a failure is logged
// "[upload] report: {error}" and its key not kept, so it goes again.
bool upload_report_step(UploadReport& report, const Backend& account,
                        const std::vector<UploadStatus>& list);

// The reporter: waits with `sleep` (5 s in the program; a test's sleeper
// returns false to end the loop), then reports the map with the account
// `account` gives at that moment, forever.
void upload_report_worker(const std::function<Backend()>& account,
                          const std::function<bool()>& sleep, UploadStatusMap& map);
void upload_report_worker(const std::function<Backend()>& account);

}  // namespace wendivalo::collector
