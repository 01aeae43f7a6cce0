// Pit stops, fuel and tyre temperatures on the radio: the service summary,
// the pit exit, our pit box, the fuel answers, the critical-fuel call and the
// tyre temperature words.
//
//   words_pit_service(false, "Soft", true) -> "New softs, car repaired."
//   words_fuel_amount(false, false, 0, 12.4, true, 35.26, false, 0, false) -> "12 laps: 35 liters."
//   words_fuel_critical(false, 1.6) -> "Fuel critical. 2 laps of fuel left. Box this lap."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/records/tyre_band.h"
#include "engine/words/words_context.h"

namespace wendivalo::engine {

// The tyres fitted (by the lower-cased compound text) and the repair. Nothing
// when the compound is unknown or absent and the car was not repaired.
std::optional<std::string> words_pit_service(bool language_pt,
                                             std::optional<std::string_view> compound,
                                             bool repaired);

std::string words_pit_exit(const WordsContext& context, bool with_place, std::uint8_t place);

// Whose car is in our pit box, if any.
std::string words_pit_box_state(bool language_pt, std::optional<std::string_view> name);

// "{laps} laps" (or "{minutes} minutes is about {laps} laps"), then the fuel
// in kilos (one decimal) or litres, then the energy percentage. The caller
// gives the amount or the energy or both.
std::string words_fuel_amount(bool language_pt, bool with_minutes, double minutes, double laps,
                              bool with_amount, double amount, bool with_energy,
                              double energy_percent, bool in_kilos);

// The call to box now, with the fuel laps left rounded half away from zero.
std::string words_fuel_critical(bool language_pt, double fuel_laps);

// A phrase for the band ("too hot"), not a sentence. A value outside the
// five bands is said as the window, the band of an unknown temperature.
std::string words_tyre_temp_band(bool language_pt, TyreBand band);

std::string words_tyres_hot(bool language_pt, double temperature_c);

}  // namespace wendivalo::engine
