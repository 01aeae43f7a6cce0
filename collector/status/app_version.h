// The running application's version, registered once by the shell at
// start-up and reported with the machine description.
#pragma once

#include <optional>
#include <string>

namespace wendivalo::collector {

// The first registration holds; later ones are ignored.
void app_version_register(std::string version);

// The registered version, or "dev" when none was registered.
std::string app_version();

// The registered version; nothing before the registration.
std::optional<std::string> app_version_slot();

}  // namespace wendivalo::collector
