/*
 * Maps the F1 weather and fuel-mix values to words and back through one table per enum. A value's
 * number is its word's index, so both directions share the same list.
 */
#include "snapshot/f1_records.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "snapshot/internal/word_table.h"

namespace wendivalo::snapshot {
namespace {
constexpr std::string_view kF1WeatherWords[] = {
    "clear", "light_cloud", "overcast", "light_rain", "heavy_rain", "storm", "unknown"};
constexpr std::string_view kF1FuelMixWords[] = {"", "lean", "standard", "rich", "max"};

// The tables list the words in enumerator order.
static_assert(std::size(kF1WeatherWords) == static_cast<std::size_t>(F1Weather::unknown) + 1);
// The size checks catch a word added or left out, but not two words in swapped order.
static_assert(std::size(kF1FuelMixWords) == static_cast<std::size_t>(F1FuelMix::max) + 1);
}  // namespace

std::string_view f1_weather_word(F1Weather weather) {
  return internal::word_of(weather, kF1WeatherWords);
}
// The word "unknown" gives F1Weather::unknown; a word outside the table gives an absent result.
std::optional<F1Weather> f1_weather_from_word(std::string_view word) {
  return internal::from_word<F1Weather>(word, kF1WeatherWords);
}

std::string_view f1_fuel_mix_word(F1FuelMix mix) { return internal::word_of(mix, kF1FuelMixWords); }
std::optional<F1FuelMix> f1_fuel_mix_from_word(std::string_view word) {
  return internal::from_word<F1FuelMix>(word, kF1FuelMixWords);
}

}  // namespace wendivalo::snapshot
