#include "engine/guard/text/guard_switches.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

static_assert(std::is_sorted(std::begin(kGuardSwitchNames), std::end(kGuardSwitchNames)));

// The table's rows of the listed names: the program's table and its
// environment do not change.
const FeatureRowsReader& switch_rows() {
  static const FeatureRowsReader reader = feature_rows_reader(kGuardSwitchNames);
  return reader;
}

// The place of each listed name in an open table of slots, for the names
// known only at run time: a mix of the length and the first and last bytes.
constexpr std::size_t kSlots = 512;

std::size_t name_slot(std::string_view name) {
  if (name.empty()) return 0;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
  };
  return (name.size() * 131 + byte(0) * 31 + byte(name.size() / 2) * 7 + byte(name.size() - 1)) %
         kSlots;
}

struct NameSlots {
  std::array<std::uint8_t, kSlots> place{};  // the name's place plus one; 0: empty
};

const NameSlots& name_slots() {
  static const NameSlots slots = [] {
    static_assert(std::size(kGuardSwitchNames) < 255);
    NameSlots out;
    for (std::size_t i = 0; i < std::size(kGuardSwitchNames); ++i) {
      std::size_t slot = name_slot(kGuardSwitchNames[i]);
      while (out.place[slot] != 0) slot = (slot + 1) % kSlots;
      out.place[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return out;
  }();
  return slots;
}

}  // namespace

GuardSwitches guard_switches_now() {
  GuardSwitches switches;
  feature_rows_on(switch_rows(), switches.on);
  return switches;
}

bool guard_switch_named(const GuardSwitches& switches, std::string_view name) {
  const NameSlots& slots = name_slots();
  for (std::size_t slot = name_slot(name);; slot = (slot + 1) % kSlots) {
    const std::uint8_t place = slots.place[slot];
    if (place == 0) return feature_on(name);
    if (kGuardSwitchNames[place - 1U] == name) return switches.on[place - 1U];
  }
}

}  // namespace wendivalo::engine
