// The package download: https only, each piece reported with the announced
// total (Content-Length, none when missing or unreadable), at most
// `package_max` bytes, and the signature verified on the bytes in memory
// before they are handed back.
//
//   auto bytes = update_download(pending, [&](std::uint64_t n, std::optional<std::uint64_t> total)
//   {...});
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/update/pending_update.h"
#include "base/result.h"
#include "platform/http_agent.h"

namespace wendivalo::app {

using UpdateChunk = std::function<void(std::uint64_t length, std::optional<std::uint64_t> total)>;

// "Download request failed with status: 404 Not Found": the reply's reason
// phrase, or the standard phrase of the code when the reply gave none.
std::string update_status_text(std::string_view lead, std::uint16_t status,
                               std::string_view reason);

// The standard reason phrase of a status code ("" for an unknown one).
std::string_view http_standard_reason(std::uint16_t status);

// Reads a reply's body piece by piece: a status outside 2xx fails with the
// status text, a body over `max` bytes fails, a broken body gives the
// transport's text.
base::Result<std::string> update_download_read(platform::HttpReply& reply, std::uint64_t max,
                                               const UpdateChunk& on_chunk);

// An agent with the updater's trust: the system's roots, and the test root
// besides them when the configuration names one.
platform::HttpAgent update_http_agent(const UpdaterConfig& config,
                                      std::optional<std::chrono::milliseconds> connect,
                                      std::optional<std::chrono::milliseconds> overall,
                                      std::optional<std::chrono::seconds> stall);

// GET of the package, read with update_download_read, then the signature
// checked against the configured key and the announced version.
base::Result<std::string> update_download(const PendingUpdate& update, const UpdateChunk& on_chunk);

// The signature check of `package` for `update` (the key of its configuration).
base::Result<void> update_package_verify(const PendingUpdate& update, std::string_view package);

}  // namespace wendivalo::app
