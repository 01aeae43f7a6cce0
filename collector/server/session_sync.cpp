/*
 * Keeps the server's copy of saved sessions in step with the folders on disk. sync_send_all walks
 * the root and calls sync_send_session for each entry, which compares a marker made from the two
 * texts with the one on disk and writes it only after both uploads succeeded. sync_delete_session
 * works the other way round, server first and disk last, so a failure leaves folders from which it
 * can be tried again. Both run under sync_lock, and the status map has its own mutex, taken
 * briefly and, in a delete, inside sync_lock.
 */
#include "collector/server/session_sync.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/records/saved_sessions.h"
#include "collector/records/small_files.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {

namespace json = base::json;

namespace {

constexpr std::string_view kMarkerName = ".synced";

// `mutex` guards `errors`; it is reached only through sync_status_note and sync_status_snapshot,
// which lock it.
struct SyncStatus {
  std::mutex mutex;
  std::map<std::string, std::string> errors;
};

// Built on first use; C++ makes that initialisation happen once even when several threads arrive
// together.
SyncStatus& sync_status() {
  static SyncStatus status;
  return status;
}

// Continues a checksum: feeding the result for one text in as `crc` for the next gives the CRC of
// both joined, without building the joined string. 0 is the start value, and empty text leaves
// `crc` as it is.
std::uint32_t crc_append(std::uint32_t crc, std::string_view bytes) {
  // zlib takes at most a uInt at a time.
  while (!bytes.empty()) {
    // Pieces of at most 1 GiB fit a uInt; 1.5 GiB goes in two rounds, 1 GiB and then 0.5 GiB.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
    crc = static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    bytes.remove_prefix(n);
  }
  return crc;
}

// A missing or non-text status gives "", which is not "in_progress", so such a session is sent.
std::string status_of(const json::Value& session) {
  const json::Value* status = session.find("status");
  return status != nullptr && status->kind == json::Kind::string ? status->text : std::string();
}

// A root that cannot be listed gives no entries, and an error midway gives those read so far.
// Sorting makes the order independent of the file system.
std::vector<std::filesystem::path> root_entries(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> entries;
  std::error_code ec;
  std::filesystem::directory_iterator it(root, ec);
  if (ec) return entries;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool share_laps_of(const json::Value& reply) {
  const json::Value* on = reply.find("share_laps");
  return on != nullptr && on->kind == json::Kind::boolean && on->boolean;
}

}  // namespace

// The sizes also tell apart texts whose join is the same: "ab" with "c" and "a" with "bc" share a
// CRC but begin "2:1:" and "1:2:". The CRC is padded, so 0xab is written as "000000ab".
std::string sync_marker(std::string_view session_text, std::string_view samples_text) {
  const std::uint32_t crc = crc_append(crc_append(0, session_text), samples_text);
  return fmt::format("{}:{}:{:08x}", session_text.size(), samples_text.size(), crc);
}

// The caller must hold sync_lock, which this function does not take itself; otherwise a delete
// could remove the folder between the uploads and the marker.
BackendResult<bool> sync_send_session(const BackendClient& client,
                                      const std::filesystem::path& folder) {
  const std::string id = folder.filename().string();
  auto session_text = base::read_file(folder / "session.json");
  if (!session_text || !base::utf8_valid(id)) return false;
  // Without a samples file the text is "[]", which enters the marker with size 2. A samples file
  // that appears later with other content changes the marker and the session is sent again.
  std::string samples_text = base::read_file(folder / "samples.json").value_or(std::string("[]"));
  auto session = json_text_to_value(*session_text);
  if (!session) return backend_error(session.error());
  if (status_of(*session) == "in_progress") return false;

  // Must be computed before the uploads, which move both texts away.
  std::string marker = sync_marker(*session_text, samples_text);
  const std::filesystem::path marker_path = folder / kMarkerName;
  if (auto sent_before = base::read_file(marker_path); sent_before && *sent_before == marker) {
    return false;
  }
  if (auto put = backend_put_session(client, id, std::move(*session_text)); !put) {
    return put.error();
  }
  if (auto put = backend_put_session_samples(client, id, std::move(samples_text)); !put) {
    return put.error();
  }
  // Written last: if either upload or this write fails, the old marker stays, does not match, and
  // the next pass sends both texts again.
  if (auto written = file_write_via_temp(marker_path, marker); !written) {
    return backend_error(written.error());
  }
  log_line("[sync] " + id + ": sent");
  return true;
}

BackendResult<std::uint64_t> sync_delete_session(const Backend& backend,
                                                 const std::filesystem::path& root,
                                                 std::string_view id) {
  // Checked before the id is used to look up folders or to build a request path.
  if (session_id_bad(id)) return backend_error(std::string(kBadSessionId));
  std::lock_guard hold(sync_lock());
  const std::vector<SavedSession> folders = local_sessions_same_game(root, id);
  // All folders are checked before anything is deleted, so one session still going leaves the
  // whole game session untouched.
  for (const SavedSession& entry : folders) {
    if (entry.record.status == engine::SessionStatus::in_progress) {
      return backend_error("this session is still going");
    }
  }
  std::vector<std::string> server_ids;
  for (const SavedSession& entry : folders) server_ids.push_back(entry.folder.filename().string());
  // With no folder here the id itself is still tried on the server, so a session that exists only
  // there can be deleted.
  if (server_ids.empty()) server_ids.emplace_back(id);

  if (backend_signed_in(backend)) {
    for (const std::string& server_id : server_ids) {
      auto deleted = sync_request(backend, "DELETE",
                                  "/v1/me/sessions/" + backend_path_value(server_id), std::nullopt);
      if (deleted) continue;
      const std::string text = backend_error_text(deleted.error());
      // Both texts are required, so a 404 for another reason remains an error. Counting a missing
      // session as deleted lets a retry get past the ids an earlier, interrupted delete already
      // removed.
      const bool gone_already = text.find("backend 404") != std::string::npos &&
                                text.find("No such session") != std::string::npos;
      if (!gone_already) return deleted.error();
    }
  } else {
    // A marker in any of the folders shows that a copy was sent. symlink_status looks at the
    // marker entry itself, not at what a link points to.
    const bool reached_server =
        std::any_of(folders.begin(), folders.end(), [](const SavedSession& entry) {
          std::error_code ec;
          return std::filesystem::exists(
              std::filesystem::symlink_status(entry.folder / kMarkerName, ec));
        });
    // Without folders there is nothing to delete here, so only the server could hold the session,
    // and that needs an account.
    if (folders.empty() || reached_server) {
      return backend_error("sign in to delete it from the server too");
    }
  }

  // Reached only when the server part is settled. A failure stops at that folder; those before it
  // are already gone.
  for (const SavedSession& entry : folders) {
    std::error_code ec;
    std::filesystem::remove_all(entry.folder, ec);
    if (ec) return backend_error("removing " + entry.folder.string() + ": " + ec.message());
  }
  // Clears old send errors, which would otherwise stay in the status for sessions that no longer
  // exist.
  for (const std::string& server_id : server_ids) sync_status_note(server_id, std::nullopt);
  log_line(fmt::format("[sync] {}: deleted ({} folders here)", id, folders.size()));
  return static_cast<std::uint64_t>(folders.size());
}

BackendResult<json::Value> sync_request(const Backend& backend, std::string method,
                                        std::string_view path,
                                        const std::optional<json::Value>& body) {
  return backend_account_request(backend, std::move(method), path, body);
}

std::uint64_t sync_marker_clear(std::uint64_t count, const std::filesystem::path& folder) {
  std::error_code ec;
  // remove is false both when there was no marker and when it could not be removed, so neither is
  // counted.
  return std::filesystem::remove(folder / kMarkerName, ec) ? count + 1 : count;
}

std::uint64_t sync_forget_sent(const std::filesystem::path& root) {
  std::uint64_t removed = 0;
  for (const std::filesystem::path& entry : root_entries(root))
    removed = sync_marker_clear(removed, entry);
  return removed;
}

BackendResult<bool> backend_sharing(const Backend& backend) {
  auto reply = sync_request(backend, "GET", "/v1/me/sharing", std::nullopt);
  if (!reply) return reply.error();
  return share_laps_of(*reply);
}

// Returns the setting the server's reply states, not `on`, so callers should show the result
// rather than what they asked for.
BackendResult<bool> backend_sharing_set(const Backend& backend, bool on) {
  auto reply = sync_request(backend, "PUT", "/v1/me/sharing",
                            json::make_object({{"share_laps", json::make_bool(on)}}));
  if (!reply) return reply.error();
  return share_laps_of(*reply);
}

// Not recursive: sync_send_all and sync_delete_session take it themselves, so calling either while
// holding it would deadlock.
std::mutex& sync_lock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, std::string> sync_status_snapshot() {
  SyncStatus& status = sync_status();
  std::lock_guard hold(status.mutex);
  // The copy is made before the guard is released, so the caller can read it without a lock.
  return status.errors;
}

void sync_status_note(const std::string& id, const std::optional<std::string>& error) {
  SyncStatus& status = sync_status();
  std::lock_guard hold(status.mutex);
  if (error) {
    status.errors.insert_or_assign(id, *error);
  } else {
    status.errors.erase(id);
  }
}

SyncPass sync_send_all(const BackendClient& client, const std::filesystem::path& root) {
  SyncPass pass;
  for (const std::filesystem::path& entry : root_entries(root)) {
    const std::string id = entry.filename().string();
    // The lambda limits the lock to one session, so a waiting delete can get in between two sends.
    // A folder deleted since the listing has no readable session.json and comes back as false, not
    // as an error.
    BackendResult<bool> sent = [&] {
      std::lock_guard hold(sync_lock());
      return sync_send_session(client, entry);
    }();
    if (sent) {
      if (*sent) ++pass.sent;
      sync_status_note(id, std::nullopt);
      continue;
    }
    const std::string text = backend_error_text(sent.error());
    sync_status_note(id, text);
    // The break leaves the remaining entries untried, with whatever status they had before;
    // sessions already sent in this pass stay counted.
    if (backend_error_is_unavailable(sent.error())) {
      pass.unavailable = true;
      break;
    }
    log_line("[sync] " + id + ": " + text);
  }
  return pass;
}

}  // namespace wendivalo::collector
