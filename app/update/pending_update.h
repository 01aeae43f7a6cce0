// What the updater is configured with and what a check hands the install:
// the update that the last offering check found.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wendivalo::app {

inline constexpr std::uint64_t kUpdatePackageMaxBytes = 268435456;

struct UpdaterConfig {
  // The build's endpoint (https, path "/download/update.json") and the
  // Base64 of its minisign public-key file; both empty in a build that names
  // no update host.
  std::string endpoint;
  std::string public_key;
  // Tests only: a PEM root trusted besides the system's.
  std::optional<std::string> extra_trust_pem;
  // The trust store to use instead of the system's (the extra root still
  // added): the file SSL_CERT_FILE names, as OpenSSL's own programs take it.
  std::optional<std::string> trust_store_pem;
  std::chrono::milliseconds manifest_connect{15000};
  std::chrono::milliseconds manifest_overall{30000};
  std::chrono::milliseconds download_connect{30000};
  // A package download that moves under 1 byte a second this long fails.
  std::chrono::seconds download_stall{60};
  std::uint64_t package_max = kUpdatePackageMaxBytes;
};

struct PendingUpdate {
  std::string running_version;
  std::string version;   // the announced one, in normal form
  std::string manifest;  // as received
  std::string url;
  std::string signature;  // Base64 of the minisign signature file
  std::optional<std::string> mandatory_since;
  std::shared_ptr<const UpdaterConfig> config;
  // Run just before the new version is started (stops the collector).
  std::function<void()> before_exit;
  // Run when the new version could not be started (starts it again).
  std::function<void()> after_failed_exit;
};

}  // namespace wendivalo::app
