// The damage in words for the server's engineer: one finding that says how
// bad the damage is, what it costs, what a stop costs and the pit call; and
// the car part by part when the engineer looks closer at it. Both read the
// damage and repair facts and write templates whose {fact} placeholders are
// filled at the moment of use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/knowledge/entry_context.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Nothing when no panel is dented. `offer` is whether the finding is news.
std::optional<SkillNote> digest_damage_finding(const std::array<std::uint8_t, 8>& dents,
                                                   const Facts& facts);

// The "car" finding of a closer look: dents, suspension, tyres, pressures,
// brakes and fluids, each when its facts are there.
Finding digest_car_look_row(const Facts& facts);

}  // namespace wendivalo::engine
