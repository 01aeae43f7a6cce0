// What the radio says about local yellows, slow and stopped cars, a sector
// going green again, a place to give back and the blue flag. Distances are
// said to the nearest 50 m, at least 50.
//
//   words_slow_car_ahead(false, 1480) -> "Slow car ahead, 1500 meters!"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/words/words_context.h"

namespace wendivalo::engine {

// A yellow in our sector, or in the next one (in_our_sector false).
std::string words_local_yellow(bool language_pt, std::uint8_t sector, bool in_our_sector);

// A yellow with the slow or stopped car that caused it, placed at its corner
// (or sector when the guide has none) and side.
std::string words_yellow_slow_car_at(bool language_pt, std::uint8_t sector, bool in_our_sector,
                                     double metres, const IncidentSpot& spot);

// A yellow with the slow car's distance only.
std::string words_yellow_slow_car(bool language_pt, std::uint8_t sector, bool in_our_sector,
                                  double metres);

// "Slow car ahead, 1500 meters!": plain digits in both languages.
std::string words_slow_car_ahead(bool language_pt, double metres);

// "Car stopped ahead, before Bridge, on the right, 550 meters." The corner is
// said only for a car more than 500 m away.
std::string words_stopped_car_ahead(bool language_pt, double metres, const IncidentSpot& spot);

std::string words_sector_green(bool language_pt, std::uint8_t sector);

// "Yellow! Give the place back to {surname}."
std::string words_give_place_back(bool language_pt, std::string_view driver_name);

std::string words_blue_flag(bool language_pt);

}  // namespace wendivalo::engine
