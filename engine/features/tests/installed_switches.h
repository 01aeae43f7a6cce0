// Installs an override set of switches in the program's registry for the
// length of a test, and the empty set again afterwards.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

class InstalledSwitches {
 public:
  InstalledSwitches(std::initializer_list<std::pair<const char*, bool>> flags)
      : InstalledSwitches(
            std::span<const std::pair<const char*, bool>>(flags.begin(), flags.size())) {}
  // A table's row of switches.
  explicit InstalledSwitches(std::span<const std::pair<const char*, bool>> flags) {
    Set set;
    for (const auto& [name, on] : flags) set.flags.emplace(name, on);
    feature_overrides_install(std::move(set));
  }
  InstalledSwitches(const InstalledSwitches&) = delete;
  InstalledSwitches& operator=(const InstalledSwitches&) = delete;
  ~InstalledSwitches() { feature_overrides_install(Set{}); }
};

}  // namespace wendivalo::engine
