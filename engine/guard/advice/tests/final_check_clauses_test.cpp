#include "engine/guard/advice/final_check_clauses.h"

#include <gtest/gtest.h>

#include "engine/guard/advice/tests/advice_texts.h"

namespace wendivalo::engine {
namespace {

TEST(advice_cut_fight_clauses, attack_defend_and_let_by_clauses_go) {
  const TextRow english[] = {
      {"Attack him, gap 0.9. Fuel is fine.", "Gap 0.9. Fuel is fine."},
      {"Gap 0.9; and hold your line", "Gap 0.9."},
      {"Let him by.", ""},
      {"Fuel is fine;  push", "Fuel is fine;  push"},               // nothing went: byte for byte
      {"You'll recover the time, fuel is fine.", "Fuel is fine."},  // "cover" in "recover"
  };
  for (const TextRow& row : english)
    EXPECT_EQ(advice_cut_fight_clauses(row.text, en), row.want) << row.text;
  EXPECT_EQ(advice_cut_fight_clauses("Ataca ele, e a diferença é 0,9.", pt), "A diferença é 0,9.");
  EXPECT_EQ(advice_cut_fight_clauses("Deixa passar, combustível ok.", pt), "Combustível ok.");
}

TEST(advice_cut_attack_when_ahead_opens, attack_clauses_go_while_the_car_ahead_pulls_away) {
  const TextRow rows[] = {
      {"He's pulling away, attack at the hairpin.", "He's pulling away."},
      {"Gap opening. Attack at the hairpin, tyres are good.", "Gap opening. Tyres are good."},
      {"Attack at the hairpin.", "Attack at the hairpin."},  // nothing opens
      {"He's dropping back behind, attack the car ahead.",
       "He's dropping back behind, attack the car ahead."},      // the car behind opens
      {"He's pulling away. Push.", "He's pulling away. Push."},  // no attack call
      {"He's pulling away but attack.", ""},  // nothing left: the final check keeps the line
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(advice_cut_attack_when_ahead_opens(row.text, en), row.want) << row.text;
  EXPECT_EQ(advice_cut_attack_when_ahead_opens("Ele tá abrindo, ataca no hairpin.", pt),
            "Ele tá abrindo.");
}

TEST(advice_cut_defend_when_behind_opens, defend_clauses_go_while_the_car_behind_drops_back) {
  const TextRow rows[] = {
      {"He's dropping back behind, defend the inside.", "He's dropping back behind."},
      {"He's dropping back behind, defend while he's dropping back.",
       "He's dropping back behind, defend while he's dropping back."},
      {"Defend the inside.", "Defend the inside."},
      {"He's pulling away, defend the inside.", "He's pulling away, defend the inside."},
      {"Behind, dropping back. Defend.", "Behind, dropping back."},
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(advice_cut_defend_when_behind_opens(row.text, en), row.want) << row.text;
  EXPECT_EQ(advice_cut_defend_when_behind_opens("Tá abrindo atrás, defende a curva 1.", pt),
            "Tá abrindo atrás.");
}

TEST(advice_clause_once, a_repeat_inside_one_sentence_is_said_once) {
  const TextRow english[] = {
      {"Gap closing and closing.", "Gap closing."},
      {"Gap closing and closing", "Gap closing."},
      {"Push, push.", "Push, push."},  // one word outside the trend lists stays
      {"Box this lap and box this lap!", "Box this lap!"},
      {"Box now; box now.", "Box now."},
      {"Push hard. Push hard.", "Push hard. Push hard."},  // repeats across sentences stay
      {"Push, , keep it up and keep it up.", "Push, , keep it up."},  // empty clauses kept
      {"Gap steady, holding steady and steady.", "Gap steady, holding steady."},
      {"Gap closing and closing. Tyres  fine", "Gap closing. Tyres  fine."},
      {"Keep it up and keep it up?!", "Keep it up?!"},
  };
  for (const TextRow& row : english)
    EXPECT_EQ(advice_clause_once(row.text, en), row.want) << row.text;
  EXPECT_EQ(advice_clause_once("Tá chegando, 0,8 atrás e tá chegando", pt),
            "Tá chegando, 0,8 atrás.");
  EXPECT_EQ(advice_clause_once("Fechando e fechando.", pt), "Fechando.");
  EXPECT_EQ(advice_clause_once("", en), "");
}

}  // namespace
}  // namespace wendivalo::engine
