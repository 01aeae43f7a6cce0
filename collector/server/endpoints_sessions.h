// The sessions, races and recordings the collector hands to the server: the
// saved sessions and their samples, the race log's events and moment
// bundles, and the addresses and reports of recording uploads.
//
//   auto where = backend_recording_upload_urls(client, "1718000000-lmu", files);
//   if (where && std::holds_alternative<UploadUnavailable>(*where)) send_each_file_directly();
//
// Path values are percent-encoded as one segment each, so an id can never
// reach another endpoint.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "collector/server/backend_client.h"

namespace wendivalo::collector {

// GET /v1/sessions and /v1/sessions/status.
BackendResult<base::json::Value> backend_sessions(const BackendClient& client);
BackendResult<base::json::Value> backend_sessions_status(const BackendClient& client);
// GET /v1/sessions/{id}, then GET /v1/sessions/{id}/samples (not sent when
// the first fails): the session and its samples.
BackendResult<std::pair<base::json::Value, base::json::Value>> backend_session_detail(
    const BackendClient& client, const std::string& id);

// PUT /v1/sessions/{id} and /v1/sessions/{id}/samples with the files' bytes
// unchanged as JSON; no health.
BackendResult<void> backend_put_session(const BackendClient& client, const std::string& id,
                                        std::string bytes);
BackendResult<void> backend_put_session_samples(const BackendClient& client, const std::string& id,
                                                std::string bytes);

// POST /v1/races/events {"events"}.
BackendResult<void> backend_post_race_events(const BackendClient& client,
                                             const std::vector<base::json::Value>& events);
// POST /v1/races/{race}/moments/{seq}/bundle: the gzip bytes as
// application/gzip, 60 s, no health.
BackendResult<void> backend_post_moment_bundle(const BackendClient& client, const std::string& race,
                                               std::uint64_t seq, std::string gzip_bytes);

// One file of a recording as the upload calls name it, {"path", "size"}.
struct UploadFile {
  std::string path;
  std::uint64_t size = 0;
};

// What the server says about uploading a recording.
struct UploadUnavailable {};  // it answered 503: send each file straight to it
struct UploadSkip {};         // it does not want this recording
struct UploadTo {
  base::json::Value urls;  // the reply's "urls" as it came (null without one)
};
using UploadAddress = std::variant<UploadUnavailable, UploadSkip, UploadTo>;

// POST /v1/recordings/{id}/upload {"files"}: a 503 is unavailable, not an
// error; a reply whose "skip" is a string is skip; any other reply is upload
// with its "urls".
BackendResult<UploadAddress> backend_recording_upload_urls(const BackendClient& client,
                                                           const std::string& id,
                                                           const std::vector<UploadFile>& files);
// The outcome of that call from a failure or from the reply's JSON.
BackendResult<UploadAddress> upload_address_from_failure(BackendError error);
UploadAddress upload_address_from_reply(const base::json::Value& reply);

// POST /v1/recordings/{id}/done {"files"}.
BackendResult<void> backend_recording_done(const BackendClient& client, const std::string& id,
                                           const std::vector<UploadFile>& files);
// PUT /v1/uploads {"device", "uploads"}; no health.
BackendResult<void> backend_put_uploads(const BackendClient& client,
                                        const base::json::Value& uploads);

}  // namespace wendivalo::collector
