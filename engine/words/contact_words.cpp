/*
 * Builds the radio sentences for contacts, hits and punctures, each in English and Portuguese,
 * with words_pick choosing by the language flag. Where another driver can be named, a missing name
 * is handled first with a sentence that needs none, and only then is the name cut to its surname.
 */
#include "engine/words/contact_words.h"

#include <array>

#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

// The early return also guards the dereference of the name below it.
std::string words_heavy_damage_hit(bool language_pt, std::optional<std::string_view> name) {
  if (!name) return words_pick(language_pt, "Big hit, heavy damage.", "Pancada forte, dano sério.");
  const std::string surname = words_surname(*name);
  // Both sentences are put together before words_pick is called, so the surname has to be ready
  // for either language.
  return words_pick(language_pt, "Big hit with " + surname + ", heavy damage.",
                    "Pancada forte com o " + surname + ", dano sério.");
}

// Only the sentence without a name goes on to ask how the car is; the named one ends at the
// damage.
std::string words_contact_damage(bool language_pt, std::optional<std::string_view> name) {
  if (!name)
    return words_pick(language_pt, "Contact! We have damage. How's the car?",
                      "Contato! Temos dano. Como tá o carro?");
  const std::string surname = words_surname(*name);
  return words_pick(language_pt, "Contact with " + surname + "! We have damage.",
                    "Contato com o " + surname + "! Temos dano.");
}

std::string words_hit_no_damage(bool language_pt, std::optional<std::string_view> name,
                                bool big_hit) {
  if (!name)
    return words_pick(language_pt, "Big hit. No damage showing.",
                      "Pancada forte. Nenhum dano detectado.");
  const std::string surname = words_surname(*name);
  // The size of the hit matters only from here on, once a name is known: "Big hit with Bexley"
  // against "Touch with Bexley".
  if (big_hit)
    return words_pick(language_pt, "Big hit with " + surname + ". No damage showing.",
                      "Pancada forte com o " + surname + ". Nenhum dano detectado.");
  return words_pick(language_pt, "Touch with " + surname + ". No damage showing.",
                    "Toque com o " + surname + ". Nenhum dano detectado.");
}

// Without a name this says "Another hit", so it fits only a contact that follows an earlier one.
std::string words_touch_no_new_damage(bool language_pt, std::optional<std::string_view> name) {
  if (!name)
    return words_pick(language_pt, "Another hit, no new damage.", "Outra pancada, sem dano novo.");
  const std::string surname = words_surname(*name);
  return words_pick(language_pt, "Touch with " + surname + ", no new damage.",
                    "Toque com o " + surname + ", sem dano novo.");
}

std::string words_wall_touch(bool language_pt) {
  return words_pick(language_pt, "Wall touch, no new damage.", "Raspou no muro, sem dano novo.");
}

// Both forms open by asking after the driver; the flag changes only the closing words about
// damage.
std::string words_hit_after_flag(bool language_pt, bool damage) {
  if (damage)
    return words_pick(language_pt, "You OK? A hit after the flag, there's damage.",
                      "Tudo bem? Pancada depois da bandeirada, teve dano.");
  return words_pick(language_pt, "You OK? A hit after the flag, no damage.",
                    "Tudo bem? Pancada depois da bandeirada, sem dano.");
}

std::string words_big_hit_check(bool language_pt) {
  return words_pick(language_pt, "Big hit. You OK? Can you keep going?",
                    "Pancada forte. Tudo bem? Dá pra continuar?");
}

// The same question as words_big_hit_check, without calling the hit big.
std::string words_keep_going_check(bool language_pt) {
  return words_pick(language_pt, "You OK? Can you keep going?", "Tudo bem? Dá pra continuar?");
}

std::string words_puncture(bool language_pt, std::size_t wheel) {
  // Both tables follow the same wheel order and must change together. The English names are
  // capitalised because they open the sentence; the Portuguese ones stand inside it, after "na".
  static constexpr std::array<std::string_view, 4> kEnglish = {"Left front", "Right front",
                                                               "Left rear", "Right rear"};
  static constexpr std::array<std::string_view, 4> kPortuguese = {
      "dianteira esquerda", "dianteira direita", "traseira esquerda", "traseira direita"};
  // Has to come before the tables are indexed. The index is unsigned, so a negative value
  // converted by a caller arrives as a huge one and ends here too.
  if (wheel >= kEnglish.size())
    return words_pick(language_pt, "Flat tire! Slow down, off the racing line.",
                      "Pneu furado! Devagar, sai da linha de corrida.");
  return words_pick(
      language_pt, std::string(kEnglish[wheel]) + " flat! Slow down, off the racing line.",
      "Pneu furado na " + std::string(kPortuguese[wheel]) + "! Devagar, sai da linha de corrida.");
}

}  // namespace wendivalo::engine
