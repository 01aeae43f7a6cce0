// The saved sessions' copy on the server: each finished session is sent once,
// and again whenever either of its files changes, its folder then marked with
// `.synced`; a delete removes the game session here and on the server
// together; the account's lap-sharing switch; and the sync status the
// pipeline page shows.
//
//   std::lock_guard hold(sync_lock());
//   auto sent = sync_send_session(client, root / entry);   // true, false, or the error
//
// The marker holds "{session bytes}:{samples bytes}:{crc}", crc being the
// CRC-32 of the session text followed by the samples text in 8 lower-case
// hex digits, so a change that keeps both lengths still sends again; an older
// marker of two numbers never matches. Sending and deleting hold the one
// process-wide sync lock; the status map has a mutex of its own, never held
// while a request is out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "collector/server/backend_client.h"

namespace wendivalo::collector {

// The content `.synced` gets after sending these two texts.
std::string sync_marker(std::string_view session_text, std::string_view samples_text);

// Sends the folder's session.json and samples.json ("[]" without one) when the
// session is no longer "in_progress" and differs from what its marker says
// was sent, then writes the marker and logs "[sync] {id}: sent". Not sent,
// without error, when session.json cannot be read or the folder's name is
// not valid UTF-8; the JSON reader's error when it does not parse.
BackendResult<bool> sync_send_session(const BackendClient& client,
                                      const std::filesystem::path& folder);

// Deletes the saved session `id` and every folder of its game session, on the
// server first (each folder's name, or `id` alone without folders) when
// signed in; signed out only a session that never reached the server. How
// many folders were removed. Errors: "bad session id", "this session is
// still going", "sign in to delete it from the server too", the server's
// (a 404 saying "No such session" counts as deleted) or the file system's.
BackendResult<std::uint64_t> sync_delete_session(const Backend& backend,
                                                 const std::filesystem::path& root,
                                                 std::string_view id);

// The account form of a request, as the deletes and the sharing calls send it.
BackendResult<base::json::Value> sync_request(const Backend& backend, std::string method,
                                              std::string_view path,
                                              const std::optional<base::json::Value>& body);

// Removes a saved-session folder's `.synced`; `count` plus one when it went.
std::uint64_t sync_marker_clear(std::uint64_t count, const std::filesystem::path& folder);
// sync_marker_clear over every entry of the root, so the next passes send
// every finished session again. How many were removed.
std::uint64_t sync_forget_sent(const std::filesystem::path& root);

// GET and PUT /v1/me/sharing {"share_laps"}: the reply's `share_laps` when it
// is a boolean, else false.
BackendResult<bool> backend_sharing(const Backend& backend);
BackendResult<bool> backend_sharing_set(const Backend& backend, bool on);

// The lock that keeps sending and deleting apart.
std::mutex& sync_lock();

// Session id -> the full text of its last failed send, ordered by id.
std::map<std::string, std::string> sync_status_snapshot();
// Sets the id's entry, or removes it without an error.
void sync_status_note(const std::string& id, const std::optional<std::string>& error);

// One pass of the history sync loop over the root's entries in path order,
// each sent under the sync lock: a failure is kept in the status and logged
// as "[sync] {id}: {error}", a success or nothing to send clears the entry,
// and a "backend 503" is only kept and ends the pass.
struct SyncPass {
  std::uint64_t sent = 0;
  bool unavailable = false;  // the pass ended on a 503: wait longer before the next
};
SyncPass sync_send_all(const BackendClient& client, const std::filesystem::path& root);

}  // namespace wendivalo::collector
