// The program's main job for now: load the switch table and the environment
// overrides (a broken one stops the program with its message) and list every
// switch with its state.
#include <fmt/core.h>

#include "engine/features/feature_registry.h"

int main() {
  const auto states = wendivalo::engine::feature_states();
  std::size_t on = 0;
  for (const auto& [name, state] : states) {
    fmt::print("{} {}\n", name, state ? "on" : "off");
    on += state ? 1 : 0;
  }
  fmt::print("{} switches: {} on, {} off\n", states.size(), on, states.size() - on);
  return 0;
}
