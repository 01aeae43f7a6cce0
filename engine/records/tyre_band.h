// Where a tyre temperature sits against the car's optimum. The car optimum is
// the largest per-wheel optimal temperature the game reports, 92 C when no
// wheel has one; the bands are judged on the core (carcass) temperature.
//
//   tyre_temp_band(player, 106.0) == TyreBand::hot   // optimum 92: 14 above
//   tyre_band_from_word("coming_in") == TyreBand::coming_in
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

// Ordered from cold to hot: a colder band compares smaller.
enum class TyreBand : std::uint8_t {
  cold = 0,
  coming_in = 1,
  little_under = 2,
  window = 3,
  hot = 4,
};

// The car optimum in C: wheels 0 to 3, unreported or NaN optima passed over.
double tyre_optimal_temp(const snapshot::PlayerSnapshot& player);

// d = temperature - optimum: above 13 hot, below -27 cold, below -14
// coming_in, below -5 little_under, else window (a NaN temperature as well).
TyreBand tyre_temp_band(const snapshot::PlayerSnapshot& player, double temperature_c);

// The band of d = temperature - optimum, by the same limits.
TyreBand tyre_band_for_difference(double d);

// The band of two tyres together (an axle), each judged against `optimal_c`:
// hot when either is hot, otherwise the colder of the two.
TyreBand axle_tyre_band(double temperature_a_c, double temperature_b_c, double optimal_c);

// The band's word, as the facts write it: "cold", "coming_in",
// "little_under", "window", "hot".
std::string_view tyre_band_word(TyreBand band);

// The band of a fact value: the exact words "cold", "coming_in",
// "little_under", "window", "hot"; any other text is no band.
std::optional<TyreBand> tyre_band_from_word(std::string_view word);

}  // namespace wendivalo::engine
