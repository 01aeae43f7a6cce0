/*
 * Turns a habit key into a profile name or a radio reminder. Both functions try the corner form
 * first, through one shared parser, and then compare the fixed keys; they differ at the end, where
 * an unknown key is returned as it is or gives an empty reminder.
 */
#include "engine/words/habit_words.h"

#include <optional>

#include <fmt/format.h>

namespace wendivalo::engine {
namespace {

// The corner of an "off:<corner>" key: the key starts with "off" and its
// first ':' is the fourth character.
std::optional<std::string_view> off_corner(std::string_view key) {
  // A colon at index 3 proves at least four characters, so the substr below cannot throw.
  // "offside:x" is refused, its colon being at index 7.
  if (!key.starts_with("off") || key.find(':') != 3) return std::nullopt;
  // Later colons stay in the corner, and "off:" gives an empty one. The view points into the
  // caller's key.
  return key.substr(4);
}

}  // namespace

std::string habit_name(std::string_view key) {
  if (const auto corner = off_corner(key)) return fmt::format("an off or a spin at {}", *corner);
  if (key == "track_limits") return "track-limit warnings";
  if (key == "red_exit") return "leaving the pits under red";
  if (key == "pit_limiter") return "the pit limiter off in the pit lane";
  return std::string(key);
}

std::string habit_reminder_words(std::string_view key, bool language_pt) {
  if (const auto corner = off_corner(key)) {
    return language_pt ? fmt::format("Você já saiu na {} antes.", *corner)
                       : fmt::format("You've gone off at {} before.", *corner);
  }
  if (key == "track_limits")
    return language_pt ? "Cuidado com os limites de pista aqui." : "Watch the track limits here.";
  if (key == "red_exit") {
    return language_pt ? "A saída do box fica fechada até a verde."
                       : "The pit exit stays closed until the green.";
  }
  if (key == "pit_limiter") {
    return language_pt ? "Limitador ligado no pit lane inteiro."
                       : "Limiter on all the way down the pit lane.";
  }
  return {};
}

}  // namespace wendivalo::engine
