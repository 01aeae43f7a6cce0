/*
 * Cuts a display name or a car number out of raw text, working on views and copying only what is
 * returned as a string.
 */
#include "engine/records/car_names.h"

#include <cstddef>

#include "base/utf.h"

namespace wendivalo::engine {
namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> name_before_tag(std::string_view text) {
  std::string_view name = base::trim_white_space(text.substr(0, text.find('#')));
  const std::size_t blank = name.rfind(' ');
  // A blank is required, so a name that is only "2024" survives; "Team 24" keeps its two digits.
  if (blank != std::string_view::npos) {
    const std::string_view tail = name.substr(blank + 1);
    bool year = tail.size() == 4;
    for (const char c : tail) year = year && ascii_digit(c);
    if (year) name = name.substr(0, blank);
  }
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// For "GT3 #7A" the hash is at 4 and the scan stops at 6, giving "#7". The view holds only while
// the car's vehicle text is unchanged.
std::string_view car_number_in_name(const snapshot::CarSnapshot& car) {
  const std::string_view vehicle = car.vehicle;
  const std::size_t hash = vehicle.find('#');
  if (hash == std::string_view::npos) return {};
  std::size_t end = hash + 1;
  while (end < vehicle.size() && ascii_digit(vehicle[end])) ++end;
  if (end == hash + 1) return {};
  return vehicle.substr(hash, end - hash);
}

std::optional<std::string> car_number_from_name(const snapshot::CarSnapshot& car) {
  const std::string_view number = car_number_in_name(car);
  if (number.empty()) return std::nullopt;
  return std::string(number);
}

}  // namespace wendivalo::engine
