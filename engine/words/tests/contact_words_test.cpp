/*
 * Pins the exact text of the contact, damage and puncture sentences in both languages. One table
 * pairs each call with its expected English and Portuguese, and a single loop runs every row
 * twice, once per language. A second test feeds unusual names to show what is left of a sentence
 * when the surname is blank, empty or only punctuation.
 */
#include "engine/words/contact_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

TEST(contact_words, every_sentence_in_both_languages) {
  // Each row holds a label, a call that takes the language flag, then the English and the
  // Portuguese text in that order. "Ivo van Bexley" expects just "Bexley", so these rows also fix
  // that middle words are not said. The puncture rows tie the wheel numbers to left front, right
  // front, left rear and right rear, from 0 to 3. Index 4 is the first one past the wheels, and -1
  // cast to std::size_t is the largest index there is.
  const WordsRow rows[] = {
      {"heavy damage, named", [](bool pt) { return words_heavy_damage_hit(pt, "Ivo van Bexley"); },
       "Big hit with Bexley, heavy damage.", "Pancada forte com o Bexley, dano sério."},
      {"heavy damage, nameless", [](bool pt) { return words_heavy_damage_hit(pt, std::nullopt); },
       "Big hit, heavy damage.", "Pancada forte, dano sério."},
      {"contact damage, named", [](bool pt) { return words_contact_damage(pt, "Ivo van Bexley"); },
       "Contact with Bexley! We have damage.", "Contato com o Bexley! Temos dano."},
      {"contact damage, nameless", [](bool pt) { return words_contact_damage(pt, std::nullopt); },
       "Contact! We have damage. How's the car?", "Contato! Temos dano. Como tá o carro?"},
      {"big hit, named", [](bool pt) { return words_hit_no_damage(pt, "Ann Moss", true); },
       "Big hit with Moss. No damage showing.", "Pancada forte com o Moss. Nenhum dano detectado."},
      {"touch, named", [](bool pt) { return words_hit_no_damage(pt, "Ann Moss", false); },
       "Touch with Moss. No damage showing.", "Toque com o Moss. Nenhum dano detectado."},
      {"big hit, nameless", [](bool pt) { return words_hit_no_damage(pt, std::nullopt, true); },
       "Big hit. No damage showing.", "Pancada forte. Nenhum dano detectado."},
      // Without a name there is no touch sentence: the big-hit one is said.
      {"small hit, nameless", [](bool pt) { return words_hit_no_damage(pt, std::nullopt, false); },
       "Big hit. No damage showing.", "Pancada forte. Nenhum dano detectado."},
      {"no new damage, named", [](bool pt) { return words_touch_no_new_damage(pt, "Ann Moss"); },
       "Touch with Moss, no new damage.", "Toque com o Moss, sem dano novo."},
      {"no new damage, nameless",
       [](bool pt) { return words_touch_no_new_damage(pt, std::nullopt); },
       "Another hit, no new damage.", "Outra pancada, sem dano novo."},
      {"wall", [](bool pt) { return words_wall_touch(pt); }, "Wall touch, no new damage.",
       "Raspou no muro, sem dano novo."},
      {"after the flag, damage", [](bool pt) { return words_hit_after_flag(pt, true); },
       "You OK? A hit after the flag, there's damage.",
       "Tudo bem? Pancada depois da bandeirada, teve dano."},
      {"after the flag, no damage", [](bool pt) { return words_hit_after_flag(pt, false); },
       "You OK? A hit after the flag, no damage.",
       "Tudo bem? Pancada depois da bandeirada, sem dano."},
      {"big hit check", [](bool pt) { return words_big_hit_check(pt); },
       "Big hit. You OK? Can you keep going?", "Pancada forte. Tudo bem? Dá pra continuar?"},
      {"keep going check", [](bool pt) { return words_keep_going_check(pt); },
       "You OK? Can you keep going?", "Tudo bem? Dá pra continuar?"},
      {"puncture 0", [](bool pt) { return words_puncture(pt, 0); },
       "Left front flat! Slow down, off the racing line.",
       "Pneu furado na dianteira esquerda! Devagar, sai da linha de corrida."},
      {"puncture 1", [](bool pt) { return words_puncture(pt, 1); },
       "Right front flat! Slow down, off the racing line.",
       "Pneu furado na dianteira direita! Devagar, sai da linha de corrida."},
      {"puncture 2", [](bool pt) { return words_puncture(pt, 2); },
       "Left rear flat! Slow down, off the racing line.",
       "Pneu furado na traseira esquerda! Devagar, sai da linha de corrida."},
      {"puncture 3", [](bool pt) { return words_puncture(pt, 3); },
       "Right rear flat! Slow down, off the racing line.",
       "Pneu furado na traseira direita! Devagar, sai da linha de corrida."},
      // Beyond the four wheels: the flat is still called, without a wheel.
      {"puncture 4", [](bool pt) { return words_puncture(pt, 4); },
       "Flat tire! Slow down, off the racing line.",
       "Pneu furado! Devagar, sai da linha de corrida."},
      {"puncture 255", [](bool pt) { return words_puncture(pt, 255); },
       "Flat tire! Slow down, off the racing line.",
       "Pneu furado! Devagar, sai da linha de corrida."},
      {"puncture -1", [](bool pt) { return words_puncture(pt, static_cast<std::size_t>(-1)); },
       "Flat tire! Slow down, off the racing line.",
       "Pneu furado! Devagar, sai da linha de corrida."},
  };
  for (const WordsRow& row : rows) {
    // Adds the row's label to a failure message, since all rows share the same two checks.
    SCOPED_TRACE(row.what);
    // EXPECT_EQ does not stop the test, so a wrong English text still lets the Portuguese one and
    // the later rows be checked.
    EXPECT_EQ(row.say(false), row.en);
    EXPECT_EQ(row.say(true), row.pt);
  }
}

// A blank or punctuation-only name is said whole; the sentence around it stays.
TEST(contact_words, odd_names_keep_the_fixed_words) {
  // Four spaces are expected before the exclamation mark: one belongs to the sentence and three
  // are the name itself.
  EXPECT_EQ(words_contact_damage(false, "   "), "Contact with    ! We have damage.");
  // An empty name is still a given name, so the named sentence is used with nothing in the gap.
  // Only std::nullopt selects the nameless "Contato! Temos dano. Como tá o carro?".
  EXPECT_EQ(words_contact_damage(true, ""), "Contato com o ! Temos dano.");
  // A name made of punctuation is not stripped, so its dots stand in the sentence just before the
  // comma.
  EXPECT_EQ(words_heavy_damage_hit(false, "..."), "Big hit with ..., heavy damage.");
  EXPECT_EQ(words_touch_no_new_damage(true, "—"), "Toque com o —, sem dano novo.");
  // The no-break space must separate words like a plain space, and the space at the end must not
  // yield an empty surname. Splitting on plain spaces alone would keep "Jean" in the sentence. The
  // false flag marks a small hit, which with a name is called a touch.
  EXPECT_EQ(words_hit_no_damage(false, "Jean\u00A0Lemoine ", false),
            "Touch with Lemoine. No damage showing.");
}

}  // namespace
}  // namespace wendivalo::engine
