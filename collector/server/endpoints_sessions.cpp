/*
 * Turns each session, race and recording call into one HTTP request, or two for a session's
 * detail, and hands the outcome back as a BackendResult. GETs and JSON POSTs go through the shared
 * helpers; PUTs and the gzip bundle take a request from backend_request, fill in header and body
 * themselves and pass it to backend_send. Calls with no result of their own end in sent, which
 * leaves success or an error. The upload-address call alone turns one kind of failure into an
 * ordinary outcome. Nothing is kept between calls.
 */
#include "collector/server/endpoints_sessions.h"

#include <chrono>
#include <utility>

#include "base/json_writer.h"
#include "collector/server/internal/endpoint_steps.h"

namespace wendivalo::collector {

namespace json = base::json;
using endpoint_steps::read_value;
using endpoint_steps::sent;

namespace {

// Applies to the moment bundle alone; the other requests here keep the timeout they are built
// with.
constexpr std::chrono::milliseconds kBundleTimeout{60000};

// Shared by the upload and done calls, so both describe a recording's files in the same form: one
// file "a.bin" of 10 bytes gives {"files": [{"path": "a.bin", "size": 10}]}.
json::Value files_body(const std::vector<UploadFile>& files) {
  return json::make_object({{"files", json::make_list(files, [](const UploadFile& f) {
                               return json::make_object({{"path", json::make_text(f.path)},
                                                         {"size", json::make_unsigned(f.size)}});
                             })}});
}

// A PUT of bytes sent unchanged as JSON, outside the request health.
BackendResult<void> put_json_bytes(const BackendClient& client, const std::string& path,
                                   std::string bytes) {
  BackendRequest request = backend_request(client, "PUT", path);
  // The body is raw bytes here, so its type has to be stated by hand. The bytes are not parsed
  // first: malformed JSON would be sent as it is.
  request.request.headers.push_back({"Content-Type", "application/json"});
  request.request.body = platform::HttpBody{.bytes = std::move(bytes)};
  return sent(backend_send(client, std::move(request)));
}

}  // namespace

BackendResult<json::Value> backend_sessions(const BackendClient& client) {
  return backend_get_json(client, "/v1/sessions");
}

BackendResult<json::Value> backend_sessions_status(const BackendClient& client) {
  return backend_get_json(client, "/v1/sessions/status");
}

BackendResult<std::pair<json::Value, json::Value>> backend_session_detail(
    const BackendClient& client, const std::string& id) {
  // Only the id is encoded. "/samples" is appended afterwards, so its slash stays a separator
  // while a slash inside the id does not become one.
  const std::string path = "/v1/sessions/" + backend_path_value(id);
  BackendResult<json::Value> session = backend_get_json(client, path);
  if (!session) return session.error();
  BackendResult<json::Value> samples = backend_get_json(client, path + "/samples");
  if (!samples) return samples.error();
  // Reached only when both replies arrived, so a caller never gets a session without its samples.
  return std::make_pair(std::move(*session), std::move(*samples));
}

BackendResult<void> backend_put_session(const BackendClient& client, const std::string& id,
                                        std::string bytes) {
  return put_json_bytes(client, "/v1/sessions/" + backend_path_value(id), std::move(bytes));
}

BackendResult<void> backend_put_session_samples(const BackendClient& client, const std::string& id,
                                                std::string bytes) {
  return put_json_bytes(client, "/v1/sessions/" + backend_path_value(id) + "/samples",
                        std::move(bytes));
}

BackendResult<void> backend_post_race_events(const BackendClient& client,
                                             const std::vector<json::Value>& events) {
  return sent(backend_post_json(client, "/v1/races/events",
                                json::make_object({{"events", json::make_array(events)}})));
}

BackendResult<void> backend_post_moment_bundle(const BackendClient& client, const std::string& race,
                                               std::uint64_t seq, std::string gzip_bytes) {
  // The sequence number is written as plain decimal digits and needs no encoding, unlike the race:
  // race "r1" with seq 7 goes to /v1/races/r1/moments/7/bundle.
  BackendRequest request = backend_request(
      client, "POST",
      "/v1/races/" + backend_path_value(race) + "/moments/" + std::to_string(seq) + "/bundle");
  request.request.headers.push_back({"Content-Type", "application/gzip"});
  request.request.body = platform::HttpBody{.bytes = std::move(gzip_bytes)};
  request.request.timeout = kBundleTimeout;
  return sent(backend_send(client, std::move(request)));
}

// An unavailable server becomes a successful result holding UploadUnavailable, so callers must
// look at the variant and not only at whether the call succeeded. Every other error passes through
// unchanged.
BackendResult<UploadAddress> upload_address_from_failure(BackendError error) {
  if (backend_error_is_unavailable(error)) return UploadAddress{UploadUnavailable{}};
  return error;
}

// "skip" is tested first and wins over "urls" when both are present. Its type decides, not its
// content: {"skip": "old"} gives UploadSkip, while {"skip": true} falls through and gives UploadTo
// with null urls.
UploadAddress upload_address_from_reply(const json::Value& reply) {
  if (const json::Value* skip = reply.find("skip"); skip && skip->kind == json::Kind::string) {
    return UploadSkip{};
  }
  const json::Value* urls = reply.kind == json::Kind::object ? reply.find("urls") : nullptr;
  return UploadTo{urls ? *urls : json::make_null()};
}

BackendResult<UploadAddress> backend_recording_upload_urls(
    const BackendClient& client, const std::string& id, const std::vector<UploadFile>& files) {
  BackendResult<json::Value> reply =
      read_value(backend_post_json(client, "/v1/recordings/" + backend_path_value(id) + "/upload",
                                   files_body(files)),
                 false);
  if (!reply) return upload_address_from_failure(reply.error());
  return upload_address_from_reply(*reply);
}

BackendResult<void> backend_recording_done(const BackendClient& client, const std::string& id,
                                           const std::vector<UploadFile>& files) {
  return sent(backend_post_json(client, "/v1/recordings/" + backend_path_value(id) + "/done",
                                files_body(files)));
}

BackendResult<void> backend_put_uploads(const BackendClient& client, const json::Value& uploads) {
  BackendRequest request = backend_request(client, "PUT", "/v1/uploads");
  request.request.headers.push_back({"Content-Type", "application/json"});
  // The device comes from driver_identity() and not from the caller, who supplies only the uploads
  // value, which is nested as it stands.
  const json::Value body =
      json::make_object({{"device", json::make_text(driver_identity())}, {"uploads", uploads}});
  request.request.body = platform::HttpBody{.bytes = json::write_compact(json::generic(body))};
  return sent(backend_send(client, std::move(request)));
}

}  // namespace wendivalo::collector
