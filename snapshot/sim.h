// The game a snapshot comes from. Readers tell the games apart by this value,
// never by which optional blocks a snapshot happens to carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendivalo::snapshot {

enum class Sim : std::uint8_t {
  lmu = 0,  // Le Mans Ultimate
  f1 = 1,   // F1 25
  iracing = 2,
};

// "lmu", "f1" or "iracing".
std::string_view sim_word(Sim sim);
// The exact word back; anything else is absent.
std::optional<Sim> sim_from_word(std::string_view word);

}  // namespace wendivalo::snapshot
