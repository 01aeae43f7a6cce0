// The name of this computer as the system knows it.
//
//   std::string name = platform::host_name().value_or("unknown");
#pragma once

#include <optional>
#include <string>

namespace wendivalo::platform {

// The bytes gethostname() gives, up to its terminating zero (not checked as
// UTF-8, not trimmed); nothing when the call fails.
std::optional<std::string> host_name();

}  // namespace wendivalo::platform
