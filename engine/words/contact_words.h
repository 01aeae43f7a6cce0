// The radio calls after a contact, a wall scrape, a heavy stop or a puncture.
// The other driver, when known, is said by the surname; each builder has a
// sentence of its own for an unknown driver.
//
//   words_contact_damage(false, "Ivo van Bexley") -> "Contact with Bexley! We have damage."
//   words_puncture(true, 2) -> "Pneu furado na traseira esquerda! Devagar, sai da linha de
//   corrida."
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {

std::string words_heavy_damage_hit(bool language_pt, std::optional<std::string_view> name);
std::string words_contact_damage(bool language_pt, std::optional<std::string_view> name);
// Without a name the big-hit sentence is said whether or not the hit was big.
std::string words_hit_no_damage(bool language_pt, std::optional<std::string_view> name,
                                bool big_hit);
std::string words_touch_no_new_damage(bool language_pt, std::optional<std::string_view> name);
std::string words_wall_touch(bool language_pt);
std::string words_hit_after_flag(bool language_pt, bool damage);
std::string words_big_hit_check(bool language_pt);
std::string words_keep_going_check(bool language_pt);

// Wheels 0..3 are left front, right front, left rear, right rear. Any other
// index is said as a flat tyre without naming the wheel.
std::string words_puncture(bool language_pt, std::size_t wheel);

}  // namespace wendivalo::engine
