/*
 * Checks the spoken lines for places won and lost, traffic behind, spotter side calls and single
 * rivals, word for word in English and Portuguese. Table rows pair a lambda over the language flag
 * with its two expected texts and go through expect_words one by one. The list of possible
 * position lines is compared directly instead, since it returns a vector rather than one sentence.
 * Much of the wording depends on a value in the call, such as the place or the number of cars, so
 * the arguments in the rows are picked to reach particular branches.
 */
#include "engine/words/position_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/words/tests/words_contexts.h"
#include "engine/words/tests/words_rows.h"

namespace wendivalo::engine {
namespace {

// Without a rival's name, the wording is picked by r, the place modulo 3: places 3, 4 and 5 give r
// 0, 1 and 2, and so three different sentences. The choice is fixed by the place, with no
// randomness, which is what makes exact texts testable. With a name, one sentence form is used
// whatever the place, and "Ann Moss" is shortened to "Moss".
TEST(position_words, places_lost_gained_and_moved_up) {
  const WordsRow rows[] = {
      {"lost to a name", [](bool pt) { return words_position_lost(single(pt), "Ann Moss", 5); },
       "Moss got by. P5.", "O Moss nos passou. P5."},
      {"lost, r 0", [](bool pt) { return words_position_lost(single(pt), std::nullopt, 3); },
       "Down to P3.", "Caímos pra P3."},
      {"lost, r 1", [](bool pt) { return words_position_lost(single(pt), std::nullopt, 4); },
       "P4 now.", "P4 agora."},
      {"lost, r 2", [](bool pt) { return words_position_lost(single(pt), std::nullopt, 5); },
       "Dropped to P5.", "Caímos, P5 agora."},
      {"lost, place 255 (r 0)",
       [](bool pt) {
         // 255 is 85 times 3, so r is 0 and the "Down to" form is expected.
         return words_position_lost({pt, true}, std::nullopt, 255);
       },
       "Down to P255 in class.", "Caímos pra P255 na classe."},
      {"gained on a name", [](bool pt) { return words_position_gained(single(pt), "Ann Moss", 4); },
       "Passed Moss. Nice move, P4.", "Você passou o Moss. Boa, P4."},
      {"gained, r 0", [](bool pt) { return words_position_gained(single(pt), std::nullopt, 3); },
       "Nice move, P3.", "Boa ultrapassagem, P3."},
      {"gained, r 1", [](bool pt) { return words_position_gained(single(pt), std::nullopt, 4); },
       "Moved up, P4.", "Subimos, P4 agora."},
      {"gained, r 2", [](bool pt) { return words_position_gained(single(pt), std::nullopt, 5); },
       "P5 now.", "P5 agora."},
      {"gained in class, r 0",
       [](bool pt) {
         // Place 0 is not rejected: 0 modulo 3 is 0, so it takes the first form and is spoken as
         // "P0".
         return words_position_gained({pt, true}, std::nullopt, 0);
       },
       "Nice move, P0 in class.", "Boa ultrapassagem, P0 na classe."},
      {"moved up, r 0", [](bool pt) { return words_moved_up(single(pt), 6); }, "Up to P6.",
       "Subimos pra P6."},
      {"moved up, r 1", [](bool pt) { return words_moved_up(single(pt), 7); }, "Moved up, P7.",
       "Subimos, P7 agora."},
      {"moved up, r 2", [](bool pt) { return words_moved_up(single(pt), 8); }, "P8 now, moving up.",
       "P8, ganhamos posição."},
      {"place",
       [](bool pt) {
         return words_place({pt, true}, 2);
       },
       "P2 in class now.", "P2 na classe agora."},
      // A blank name is said whole and the fixed words stay.
      {"lost to a blank name", [](bool pt) { return words_position_lost(single(pt), "", 5); },
       " got by. P5.", "O  nos passou. P5."},
      {"gained on a punctuation name",
       [](bool pt) { return words_position_gained(single(pt), "?!", 5); },
       "Passed ?!. Nice move, P5.", "Você passou o ?!. Boa, P5."},
  };
  for (const WordsRow& row : rows) expect_words(row);
}

// The list runs from the first place to the last, both included, and gives two lines per place:
// the gained form, then the lost form. For 1 to 2, place 1 has r 1 ("Moved up", "P1 now") and
// place 2 has r 2 ("P2 now", "Dropped to"). Sentences with a rival's name and the separate forms
// of words_moved_up are not part of it.
TEST(position_words, all_position_lines) {
  EXPECT_EQ(words_all_position_lines({false, true}, 1, 2),
            (std::vector<std::string>{"Moved up, P1 in class.", "P1 in class now.",
                                      "P2 in class now.", "Dropped to P2 in class."}));
  // A range of one place still gives its pair of lines, here in Portuguese and without the class
  // suffix.
  EXPECT_EQ(words_all_position_lines({true, false}, 3, 3),
            (std::vector<std::string>{"Boa ultrapassagem, P3.", "Caímos pra P3."}));
  // A first place above the last gives an empty list; the bounds are not swapped.
  EXPECT_TRUE(words_all_position_lines({false, false}, 3, 2).empty());
  // The last place the type holds still ends the list.
  const std::vector<std::string> top = words_all_position_lines({false, false}, 254, 255);
  // 254 has r 2 and 255 has r 0. A loop counter as narrow as the place type would wrap from 255 to
  // 0 and never pass the end, so this range guards the way the loop stops.
  EXPECT_EQ(top, (std::vector<std::string>{"P254 now.", "Dropped to P254.", "Nice move, P255.",
                                           "Down to P255."}));
  // Places 0 to 255 are 256 values with two lines each, hence 512.
  EXPECT_EQ(words_all_position_lines({false, false}, 0, 255).size(), 512u);
}

// For a group, exactly two keys give "Two"; one key, three keys and no keys all give "Group". A
// class is named just when each key resolves to the same one, ignoring case and trailing words
// such as "Pro". Side calls compare the kind exactly, and whatever is not recognised ends up as
// "Clear right.", so a misspelt kind such as "Car_Left" announces a clear side.
TEST(position_words, traffic_and_spotter_calls) {
  const WordsRow rows[] = {
      {"two LMP2s",
       [](bool pt) {
         return words_faster_group_behind(pt, std::vector<std::string>{"lmp2", "LMP2 Pro"});
       },
       "Two LMP2s behind. Hold your line.", "Dois LMP2 atrás. Mantém a linha."},
      {"group of LMP3s",
       [](bool pt) {
         return words_faster_group_behind(pt, std::vector<std::string>{"LMP3", "lmp3", "Lmp3 B"});
       },
       "Group of LMP3s behind. Hold your line.", "Grupo de LMP3 atrás. Mantém a linha."},
      {"one Hypercar",
       [](bool pt) { return words_faster_group_behind(pt, std::vector<std::string>{"Hypercar"}); },
       "Group of Hypercars behind. Hold your line.", "Grupo de Hypercars atrás. Mantém a linha."},
      {"mixed classes",
       [](bool pt) {
         // Two known but different classes lose the class word, while the count still comes from
         // the number of keys.
         return words_faster_group_behind(pt, std::vector<std::string>{"lmp2", "lmp3"});
       },
       "Two faster cars behind. Hold your line.",
       "Dois carros mais rápidos atrás. Mantém a linha."},
      {"GT3 has no class word",
       [](bool pt) {
         // The group call stays generic for GT3 keys, although words_faster_class_behind does say
         // "GT3" for the same key in a row further down.
         return words_faster_group_behind(pt, std::vector<std::string>{"gt3", "GT3", "lmgt3"});
       },
       "Group of faster cars behind. Hold your line.",
       "Grupo de carros mais rápidos atrás. Mantém a linha."},
      {"a later key without a class",
       [](bool pt) {
         // The second key has no class, so the first one's LMP2 must not be used for both. Looking
         // at the first key alone would say "Two LMP2s" here.
         return words_faster_group_behind(pt, std::vector<std::string>{"lmp2", "?"});
       },
       "Two faster cars behind. Hold your line.",
       "Dois carros mais rápidos atrás. Mantém a linha."},
      {"no keys", [](bool pt) { return words_faster_group_behind(pt, {}); },
       "Group of faster cars behind. Hold your line.",
       "Grupo de carros mais rápidos atrás. Mantém a linha."},
      {"class gt3", [](bool pt) { return words_faster_class_behind(pt, "gt3"); },
       "GT3 behind. Hold your line.", "GT3 atrás. Mantém a linha."},
      {"class GTE Pro", [](bool pt) { return words_faster_class_behind(pt, "GTE Pro"); },
       "GTE behind. Hold your line.", "GTE atrás. Mantém a linha."},
      {"class unknown", [](bool pt) { return words_faster_class_behind(pt, "gt4"); },
       "Faster class behind. Hold your line.", "Classe mais rápida atrás. Mantém a linha."},
      {"rejoin", [](bool pt) { return words_faster_rejoin(pt); },
       "Faster car coming. Rejoin when it's clear.",
       "Carro mais rápido chegando. Volta quando estiver livre."},
      {"car left", [](bool pt) { return words_side_call(pt, "car_left"); }, "Car left.",
       "Carro na esquerda."},
      {"car right", [](bool pt) { return words_side_call(pt, "car_right"); }, "Car right.",
       "Carro na direita."},
      {"three wide", [](bool pt) { return words_side_call(pt, "three_wide"); },
       "Three wide, you're in the middle.", "Três lado a lado, você no meio."},
      {"clear left", [](bool pt) { return words_side_call(pt, "clear_left"); }, "Clear left.",
       "Livre na esquerda."},
      {"clear all", [](bool pt) { return words_side_call(pt, "clear_all"); }, "Clear all around.",
       "Livre dos dois lados."},
      {"clear right", [](bool pt) { return words_side_call(pt, "clear_right"); }, "Clear right.",
       "Livre na direita."},
      {"any other kind", [](bool pt) { return words_side_call(pt, "Car_Left"); }, "Clear right.",
       "Livre na direita."},
  };
  for (const WordsRow& row : rows) expect_words(row);
}

// A name of two blanks is kept as it is, so the pitting line starts with three spaces: two from
// the name and one from the sentence. Gaps have one decimal with ties to even, and Portuguese
// swaps the decimal point for a comma both in the gap and in the lap time passed as text.
TEST(position_words, single_rivals) {
  const WordsRow rows[] = {
      {"dirty driver", [](bool pt) { return words_dirty_driver_close(pt, "Ann Moss"); },
       "Moss is close, you flagged him as dirty. Watch him.",
       "O Moss tá perto, você marcou ele como sujo. Cuidado com ele."},
      {"pitting", [](bool pt) { return words_car_pitting(pt, "Ann Moss"); }, "Moss is pitting.",
       "Moss entrou no box."},
      {"pitting, blank name", [](bool pt) { return words_car_pitting(pt, "  "); }, "   is pitting.",
       "   entrou no box."},
      {"lap and gap behind",
       [](bool pt) {
         // 1.25 is exact in binary, so this is a true tie: it goes to 1.2, not 1.3.
         return words_car_gap_direction(pt, "Ann Moss", "1:32.4", GapNote{1.25, "behind"});
       },
       "Moss, 1:32.4, 1.2 behind.", "Moss, 1:32,4, 1,2 atrás."},
      {"lap and gap ahead",
       [](bool pt) {
         return words_car_gap_direction(pt, "Ann Moss", "1:32.4", GapNote{1.25, "ahead"});
       },
       "Moss, 1:32.4, 1.2 ahead.", "Moss, 1:32,4, 1,2 à frente."},
      {"any other direction is behind",
       [](bool pt) {
         // The direction is compared with exact case, so "Ahead" does not count as "ahead" and
         // falls to "behind". 12.36 rounds to 12.4.
         return words_car_gap_direction(pt, "Ann Moss", "1:32.4", GapNote{12.36, "Ahead"});
       },
       "Moss, 1:32.4, 12.4 behind.", "Moss, 1:32,4, 12,4 atrás."},
      {"lap without gap",
       [](bool pt) { return words_car_gap_direction(pt, "Ann Moss", "1:32.4", std::nullopt); },
       "Moss, 1:32.4.", "Moss, 1:32,4."},
  };
  for (const WordsRow& row : rows) expect_words(row);
}

}  // namespace
}  // namespace wendivalo::engine
