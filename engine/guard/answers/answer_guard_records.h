// The driver references of an answer that put a driver on the wrong side:
// each reference carries the sides (0 or 1) the answer gave that driver, and
// the listed side is where the facts place him.
//
//   listed {"Rossi", 1}; reference {"Rossi", .., codes {0}} -> kept with side 1
//   listed {"Rossi", 1}; reference {"Rossi", .., codes {1}} -> dropped
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {

struct DriverReference {
  std::string driver;
  std::optional<std::string> text;
  double value = 0;
  std::vector<std::uint8_t> codes;  // 0 and 1 are sides; 2 and above are ignored

  bool operator==(const DriverReference&) const = default;
};

struct DriverSide {
  std::string driver;
  std::uint8_t side = 0;

  bool operator==(const DriverSide&) const = default;
};

struct SidedDriverReference {
  std::string driver;
  std::optional<std::string> text;
  double value = 0;
  std::uint8_t side = 0;  // the listed side

  bool operator==(const SidedDriverReference&) const = default;
};

// Kept, in order: references whose driver is listed (byte for byte; the first
// listing counts) and whose codes hold a 0 or 1 other than the listed side.
// An empty listing keeps nothing.
std::vector<SidedDriverReference> answer_guard_collect_records(
    std::vector<DriverReference> references, const std::vector<DriverSide>& sides);

}  // namespace wendivalo::engine
