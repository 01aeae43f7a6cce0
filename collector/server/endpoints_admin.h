// The administrators' views: who is driving now, race reviews, a race's log
// and its stored moment bundles.
//
//   auto bundle = backend_get_bytes(client, driver, race, seq);  // the gzip bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"
#include "collector/server/backend_client.h"

namespace wendivalo::collector {

// A downloaded bundle is read this far and refused past it.
inline constexpr std::size_t kBundleMaxBytes = 16777216;

// GET /v1/admin/online.
BackendResult<base::json::Value> backend_admin_online(const BackendClient& client);
// GET /v1/admin/reviews, or /v1/admin/reviews/{driver}/{race} with the pair.
BackendResult<base::json::Value> backend_admin_reviews(
    const BackendClient& client, const std::optional<std::pair<std::string, std::string>>& race);
// GET /v1/admin/races/{driver}/{race}/events?kinds=race_started,digest,radio_line,
// guard,moment_mark,spotter_event,driver_question,brain_decision,brain_error.
BackendResult<base::json::Value> backend_admin_race_events(const BackendClient& client,
                                                           const std::string& driver,
                                                           const std::string& race);
// GET /v1/admin/races/{driver}/{race}/bundles/{seq} (60 s, no health): the
// stored bundle's bytes; "the bundle is larger than 16777216 bytes" past the cap.
BackendResult<std::string> backend_get_bytes(const BackendClient& client, const std::string& driver,
                                             const std::string& race, std::uint64_t seq);

}  // namespace wendivalo::collector
