/*
 * Builds radio sentences in Portuguese or English, chosen by language_pt. Distances pass through
 * words_meters first, and the whole number it gives feeds the sentence and, for a stopped car, the
 * choice to name a corner. The two functions that take an IncidentSpot ask words_side and
 * words_incident_location for extra phrases; either may yield nothing, and the sentence then
 * closes up without it. No state is kept between calls.
 */
#include "engine/words/yellow_words.h"

#include <fmt/format.h>

#include <optional>

#include "engine/features/template_placeholders.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

// fmt prints a std::uint8_t as a number, so sector 2 comes out as "2" and needs no cast.
std::string words_local_yellow(bool language_pt, std::uint8_t sector, bool in_our_sector) {
  if (in_our_sector) {
    return language_pt ? fmt::format("Amarela no setor {}! Cuidado.", sector)
                       : fmt::format("Yellow flag, sector {}. Careful.", sector);
  }
  return language_pt ? fmt::format("Amarela à frente, setor {}! Cuidado.", sector)
                     : fmt::format("Yellow flag ahead, sector {}. Careful.", sector);
}

std::string words_yellow_slow_car(bool language_pt, std::uint8_t sector, bool in_our_sector,
                                  double metres) {
  const std::uint32_t m = words_meters(metres);
  if (language_pt) {
    return in_our_sector
               ? fmt::format("Amarela no setor {}. Carro lento a {} metros. Cuidado.", sector, m)
               : fmt::format("Amarela à frente, setor {}. Carro lento a {} metros. Cuidado.",
                             sector, m);
  }
  // The English text takes its unit from format_meters_text, while the Portuguese templates above
  // write "metros" themselves after the bare number.
  const std::string distance = format_meters_text(m);
  return in_our_sector
             ? fmt::format("Yellow, sector {}. Slow car {} ahead. Careful.", sector, distance)
             : fmt::format("Yellow ahead, sector {}. Slow car {} up the road. Careful.", sector,
                           distance);
}

std::string words_yellow_slow_car_at(bool language_pt, std::uint8_t sector, bool in_our_sector,
                                     double metres, const IncidentSpot& spot) {
  const std::uint32_t m = words_meters(metres);
  // In a WordsPair the first member is English and the second Portuguese. Both are built in step
  // here, and the language is chosen only further down.
  WordsPair what = spot.stopped ? WordsPair{"car stopped", "carro parado"}
                                : WordsPair{"slow car", "carro lento"};
  // The leading space joins the side to the car: "car stopped" with "on the right" becomes "car
  // stopped on the right".
  if (const auto side = words_side(spot.side)) {
    what.first += " " + side->first;
    what.second += " " + side->second;
  }
  const std::optional<WordsPair> corner = words_incident_location(spot);
  // Without a known corner the sector stands in as the place, "sector 2" or "setor 2", so where is
  // filled on both paths.
  const WordsPair where = corner ? *corner
                                 : WordsPair{fmt::format("sector {}", sector),
                                             fmt::format("setor {}", sector)};
  if (language_pt) {
    // The phrase opens a new sentence after the place, so it is capitalised once the side has been
    // added.
    const std::string what_pt = words_capitalize(what.second);
    if (in_our_sector) {
      // The fallback "setor 2" reads with "no" before it, while a corner phrase brings its own
      // wording and follows a comma.
      const std::string head = corner ? "Amarela, " + where.second : "Amarela no " + where.second;
      return fmt::format("{}. {}, {} metros à frente. Cuidado.", head, what_pt, m);
    }
    return fmt::format("Amarela à frente, {}. {}, a {} metros. Cuidado.", where.second, what_pt, m);
  }
  const std::string what_en = words_capitalize(what.first);
  const std::string distance = format_meters_text(m);
  if (in_our_sector) {
    return fmt::format("Yellow, {}. {}, {} ahead. Careful.", where.first, what_en, distance);
  }
  return fmt::format("Yellow ahead, {}. {}, {} up the road. Careful.", where.first, what_en,
                     distance);
}

std::string words_slow_car_ahead(bool language_pt, double metres) {
  const std::uint32_t m = words_meters(metres);
  return language_pt ? fmt::format("Carro lento à frente, {} metros!", m)
                     : fmt::format("Slow car ahead, {} meters!", m);
}

std::string words_stopped_car_ahead(bool language_pt, double metres, const IncidentSpot& spot) {
  // The corner test below uses this rounded figure, not metres: in 50 m steps 520 becomes 500 and
  // gets no corner, while 530 becomes 550 and may get one.
  const std::uint32_t m = words_meters(metres);
  std::string text = spot.stopped ? words_pick(language_pt, "Car stopped ahead", "Carro parado à frente")
                                  : words_pick(language_pt, "Slow car ahead", "Carro lento à frente");
  // Only a car far enough away is worth placing at its corner.
  if (m > 500) {
    if (const auto where = words_incident_location(spot)) {
      text += ", " + words_pick(language_pt, *where);
    }
  }
  // The side follows the corner, when there is one, and is added at any distance.
  if (const auto side = words_side(spot.side)) text += ", " + words_pick(language_pt, *side);
  if (language_pt) return fmt::format("{}, {} metros.", text, m);
  return fmt::format("{}, {}.", text, format_meters_text(m));
}

std::string words_sector_green(bool language_pt, std::uint8_t sector) {
  return language_pt ? fmt::format("Acabou a amarela no setor {}.", sector)
                     : fmt::format("Sector {} is green.", sector);
}

std::string words_give_place_back(bool language_pt, std::string_view driver_name) {
  const std::string surname = words_surname(driver_name);
  return language_pt ? fmt::format("Amarela! Devolve a posição pro {}.", surname)
                     : fmt::format("Yellow! Give the place back to {}.", surname);
}

std::string words_blue_flag(bool language_pt) {
  return words_pick(language_pt, "Blue flag. Faster car behind.",
                    "Bandeira azul. Carro mais rápido atrás.");
}

}  // namespace wendivalo::engine
