/*
 * Judges tyre temperatures by their distance from an optimum and turns bands into words and back.
 * The single-tyre and axle paths both go through tyre_band_for_difference, so the limits stand in
 * one place. Nothing is kept between calls.
 */
#include "engine/records/tyre_band.h"

#include <algorithm>
#include <cmath>

namespace wendivalo::engine {

double tyre_optimal_temp(const snapshot::PlayerSnapshot& player) {
  std::optional<double> best;
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    // A NaN taken first would stay as best, since no comparison with it is true.
    if (!wheel.optimal_temp_c || std::isnan(*wheel.optimal_temp_c)) continue;
    if (!best || *wheel.optimal_temp_c > *best) best = *wheel.optimal_temp_c;
  }
  return best.value_or(92.0);
}

TyreBand tyre_temp_band(const snapshot::PlayerSnapshot& player, double temperature_c) {
  return tyre_band_for_difference(temperature_c - tyre_optimal_temp(player));
}

TyreBand tyre_band_for_difference(double d) {
  if (d > 13) return TyreBand::hot;
  // Coldest limit first: -30 is also below -14 and -5. A difference of exactly -27 is coming_in.
  if (d < -27) return TyreBand::cold;
  if (d < -14) return TyreBand::coming_in;
  if (d < -5) return TyreBand::little_under;
  return TyreBand::window;
}

TyreBand axle_tyre_band(double temperature_a_c, double temperature_b_c, double optimal_c) {
  const TyreBand a = tyre_band_for_difference(temperature_a_c - optimal_c);
  const TyreBand b = tyre_band_for_difference(temperature_b_c - optimal_c);
  // Tested before the minimum, which would hide it: 106 and 60 against 92 give hot, not cold.
  if (a == TyreBand::hot || b == TyreBand::hot) return TyreBand::hot;
  return std::min(a, b);
}

std::string_view tyre_band_word(TyreBand band) {
  switch (band) {
    case TyreBand::cold:
      return "cold";
    case TyreBand::coming_in:
      return "coming_in";
    case TyreBand::little_under:
      return "little_under";
    case TyreBand::window:
      return "window";
    case TyreBand::hot:
      return "hot";
  }
  return "window";
}

// Keep these words in step with tyre_band_word, or a written band won't read back.
std::optional<TyreBand> tyre_band_from_word(std::string_view word) {
  if (word == "cold") return TyreBand::cold;
  if (word == "coming_in") return TyreBand::coming_in;
  if (word == "little_under") return TyreBand::little_under;
  if (word == "window") return TyreBand::window;
  if (word == "hot") return TyreBand::hot;
  return std::nullopt;
}

}  // namespace wendivalo::engine
