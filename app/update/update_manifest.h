// The update manifest and its endpoint: the variables of the address, the
// choice between the build's endpoint and the override, and the reading of
// the manifest into the release it announces for linux-x86_64.
//
//   auto url = update_endpoint_choose(config.endpoint, override);   // https only
//   auto found = update_manifest_read(body, "0.13.8");  // none: nothing newer
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::app {

inline constexpr const char* kUpdatePlatform = "linux-x86_64";
inline constexpr const char* kNoUpdateEndpoint = "no update endpoint is configured";
inline constexpr const char* kUpdateEndpointNotHttps =
    "the update endpoint must be an https address";

struct UpdateRelease {
  std::string version;  // normal form, a leading "v" dropped
  std::string url;
  std::string signature;
  std::optional<std::string> mandatory_since;  // only when a JSON string
};

// The value of {{bundle_type}}: "tar" for a copy installed from an update
// package, else "unknown".
struct EndpointValues {
  std::string current_version;
  std::string target = "linux";
  std::string arch;  // uname -m
  std::string bundle_type = "unknown";
};

// The percent-encoded variables replaced first, then the plain ones; the
// version goes in percent-encoded.
std::string update_endpoint_expand(std::string url, const EndpointValues& values);

// The override when there is one (an empty text included), else the build's
// endpoint; either must be an https address.
base::Result<std::string> update_endpoint_choose(std::string_view configured,
                                                 const std::optional<std::string>& override_url);

// What `uname -m` says ("x86_64").
std::string update_machine_arch();

// Whether the text is an RFC 3339 date and time.
bool rfc3339_valid(std::string_view text);

// The release the manifest announces when its version orders after
// `running`; none when it does not; the manifest's error text otherwise.
base::Result<std::optional<UpdateRelease>> update_manifest_read(std::string_view body,
                                                                std::string_view running);

}  // namespace wendivalo::app
