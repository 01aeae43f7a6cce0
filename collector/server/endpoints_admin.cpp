/*
 * Fetches the administrators' data with GET requests only. The JSON views hand their path to
 * backend_get_json and return its result unchanged; the bundle download builds its own request,
 * because it needs a longer time-out and collects raw bytes under a size cap.
 */
#include "collector/server/endpoints_admin.h"

#include <chrono>
#include <utility>

#include "collector/server/internal/endpoint_steps.h"

namespace wendivalo::collector {

namespace json = base::json;

namespace {

constexpr std::chrono::milliseconds kBundleTimeout{60000};
// The kinds the review summary reads; without any of them it shows its fall-backs.
constexpr const char* kRaceLogKinds =
    "race_started,digest,radio_line,guard,moment_mark,spotter_event,driver_question,"
    "brain_decision,brain_error";

// Each name is encoded by itself, so driver "Ana B" and race "r/1" give
// /v1/admin/races/Ana%20B/r%2F1.
std::string race_path(const std::string& driver, const std::string& race) {
  return "/v1/admin/races/" + backend_path_value(driver) + "/" + backend_path_value(race);
}

}  // namespace

BackendResult<json::Value> backend_admin_online(const BackendClient& client) {
  return backend_get_json(client, "/v1/admin/online");
}

BackendResult<json::Value> backend_admin_reviews(
    const BackendClient& client, const std::optional<std::pair<std::string, std::string>>& race) {
  if (!race) return backend_get_json(client, "/v1/admin/reviews");
  return backend_get_json(client, "/v1/admin/reviews/" + backend_path_value(race->first) + "/" +
                                      backend_path_value(race->second));
}

BackendResult<json::Value> backend_admin_race_events(const BackendClient& client,
                                                     const std::string& driver,
                                                     const std::string& race) {
  return backend_get_json(client, race_path(driver, race) + "/events?kinds=" + kRaceLogKinds);
}

BackendResult<std::string> backend_get_bytes(const BackendClient& client, const std::string& driver,
                                             const std::string& race, std::uint64_t seq) {
  BackendRequest request =
      backend_request(client, "GET", race_path(driver, race) + "/bundles/" + std::to_string(seq));
  request.request.timeout = kBundleTimeout;
  // Copied before the request is moved away; a body that breaks off later needs it for its error
  // context, since backend_send has returned by then.
  const std::string url = request.url;
  BackendResult<platform::HttpReply> reply = backend_send(client, std::move(request));
  if (!reply) return reply.error();
  // Uploads are at most 2 MiB; a body past the cap is not a bundle of ours.
  std::string out;
  while (true) {
    auto piece = reply->read(1 << 16);
    if (!piece) return backend_error_context(backend_error(piece.error()), url);
    if (piece->empty()) return out;
    // Tested before appending, so `out` never grows past the cap: 256 full pieces of 65536 bytes
    // make exactly 16777216 and pass, and one byte more is refused with the bytes so far dropped.
    if (out.size() + piece->size() > kBundleMaxBytes) {
      return backend_error("the bundle is larger than " + std::to_string(kBundleMaxBytes) +
                           " bytes");
    }
    out += *piece;
  }
}

}  // namespace wendivalo::collector
