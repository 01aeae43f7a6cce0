#include "engine/guard/advice/final_check_sentences.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/tests/advice_texts.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

TEST(advice_box_reason_check, box_calls_without_a_stay_out_go_in_a_race) {
  const TextRow english[] = {
      {"Box this lap.", ""},
      {"Box this lap or stay out.", "Box this lap or stay out."},
      {"Box next lap. Tyres are fine.", "Tyres are fine."},
      {"Box for the repair.", ""},  // an unconditional repair call
      {"Box for now.", ""},
      {"No box for now.", "No box for now."},
      {"Tyres are fine.  Push.", "Tyres are fine.  Push."},  // nothing went: byte for byte
  };
  for (const TextRow& row : english)
    EXPECT_EQ(advice_box_reason_check(row.text, kRace, en), row.want) << row.text;
  const TextRow portuguese[] = {
      {"Box nessa volta. Pneus bons.", "Pneus bons."},
      {"Box nessa volta ou fica na pista.", "Box nessa volta ou fica na pista."},
      {"Box na próxima volta.", ""},
      {"Box por enquanto.", ""},
      {"Sem box por enquanto.", "Sem box por enquanto."},
  };
  for (const TextRow& row : portuguese)
    EXPECT_EQ(advice_box_reason_check(row.text, kRace, pt), row.want) << row.text;
}

TEST(advice_box_reason_check, the_switches_widen_what_counts_as_a_box_call) {
  {
    const InstalledSwitches off{{"s4.stay_out_holds", false}};
    EXPECT_EQ(advice_box_reason_check("Box next lap.", kRace, en), "Box next lap.");
    EXPECT_EQ(advice_box_reason_check("Box for the repair.", kRace, en), "Box for the repair.");
    EXPECT_EQ(advice_box_reason_check("Box this lap.", kRace, en), "");
  }
  const InstalledSwitches off{{"s4.fresh_stay_out", false}};
  EXPECT_EQ(advice_box_reason_check("Box for now.", kRace, en), "Box for now.");
}

TEST(advice_box_reason_check, only_in_a_race_with_no_reason_to_box) {
  const Facts facts[] = {{},
                         {{"session_kind", "practice"}},
                         {{"session_kind", "qualifying"}},
                         {{"session_kind", "Race"}},
                         {{"session_kind", "race"}, {"box_reason", "repair"}}};
  for (const Facts& f : facts) {
    EXPECT_EQ(advice_box_reason_check("Box this lap for the repair.", f, en),
              "Box this lap for the repair.");
  }
}

TEST(advice_box_reason_check, repair_and_penalty_stops_the_facts_do_not_back) {
  Facts facts = kRace;
  facts["repair_stay_out"] = "yes";
  EXPECT_EQ(advice_box_reason_check("The repair is worth it. Push.", facts, en), "Push.");
  EXPECT_EQ(advice_box_reason_check("O reparo vale a pena.", facts, pt), "");
  facts.erase("repair_stay_out");
  EXPECT_EQ(advice_box_reason_check("The repair is worth it.", facts, en),
            "The repair is worth it.");
  facts["penalty_added_at_flag_s"] = "3400";
  EXPECT_EQ(advice_box_reason_check("Serve the penalty in the pits. Push.", facts, en), "Push.");
  EXPECT_EQ(advice_box_reason_check("Cumpre a punição no box.", facts, pt), "");
  const InstalledSwitches off{{"s4.dented_drives", false}};
  EXPECT_EQ(advice_box_reason_check("Serve the penalty in the pits.", facts, en),
            "Serve the penalty in the pits.");
}

TEST(advice_box_reason_sentences, keeps_the_survivors_as_views_in_order) {
  const std::string line = "Box now. Gap 1.2. Box this lap. Fuel fine.";
  const std::vector<std::string_view> sentences = guard_split_sentences(line);
  const Sentences kept = advice_box_reason_sentences(sentences, en, true, kRace);
  ASSERT_EQ(kept, (Sentences{"Gap 1.2.", "Fuel fine."}));
  EXPECT_EQ(kept[0].data(), line.data() + 9);  // not copied
}

TEST(advice_box_in_pit_lane_check, box_calls_go_while_in_the_pit_lane) {
  const Facts pit{{"in_pit_lane", "yes"}};
  EXPECT_EQ(advice_box_in_pit_lane_check("Box this lap. Tyres look good.", pit, en),
            "Tyres look good.");
  EXPECT_EQ(advice_box_in_pit_lane_check("Box now!", pit, en), std::nullopt);
  EXPECT_EQ(advice_box_in_pit_lane_check("Box next lap.", pit, en), std::nullopt);
  EXPECT_EQ(advice_box_in_pit_lane_check("Box na próxima volta. Pneus bons.", pit, pt),
            "Pneus bons.");
  EXPECT_EQ(advice_box_in_pit_lane_check("Tyres look good.  Push.", pit, en),
            "Tyres look good.  Push.");
  EXPECT_EQ(advice_box_in_pit_lane_check("Box now!", Facts{}, en), "Box now!");
  EXPECT_EQ(advice_box_in_pit_lane_check("Box this lap. Tyres look good.", Facts{}, en),
            "Box this lap. Tyres look good.");
}

TEST(advice_stale_spot_check, an_attack_naming_a_spot_other_than_the_next_goes) {
  const Facts facts{{"passing_spots", "Turn 1\r\nTurn 4\nTurn 8"}, {"next_spot", "Turn 1"}};
  const TextRow rows[] = {
      {"Attack into Turn 8.", ""},
      {"Attack into Turn 4. Gap 0.8.", "Gap 0.8."},
      {"Attack into Turn 1.", "Attack into Turn 1."},  // the "\r" is no part of the name
      {"Attack into turn 8.", "Attack into turn 8."},  // names are matched case-sensitively
      {"Defend into Turn 8.", ""},
      {"Turn 8 is bumpy.", "Turn 8 is bumpy."},  // no attack or defend call
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(advice_stale_spot_check(row.text, facts, en), row.want) << row.text;
  EXPECT_EQ(advice_stale_spot_check("Ataca na Turn 8.", facts, pt), "");
  EXPECT_EQ(advice_stale_spot_check("Attack into Turn 8.", Facts{{"passing_spots", "Turn 8"}}, en),
            "Attack into Turn 8.");
  EXPECT_EQ(advice_stale_spot_check("Attack into Turn 8.", Facts{{"next_spot", "Turn 1"}}, en),
            "Attack into Turn 8.");
}

TEST(advice_stale_spot_check, an_empty_line_of_spots_names_nothing) {
  const Facts facts{{"passing_spots", "Turn 1\n\nTurn 8\n"}, {"next_spot", "Turn 1"}};
  EXPECT_EQ(advice_stale_spot_check("Attack him now.", facts, en), "Attack him now.");
  EXPECT_EQ(advice_stale_spot_check("Attack into Turn 8.", facts, en), "");
}

TEST(corner_names_from_fact, text_before_the_bracket_lower_cased_over_three_characters) {
  EXPECT_EQ(corner_names_from_fact("Les Combes (T5)\nT1\nBus\nCafé (T2)\nEau Rouge"),
            (std::vector<std::string>{"les combes", "café", "eau rouge"}));
  EXPECT_EQ(corner_names_from_fact(std::nullopt), std::vector<std::string>{});
  EXPECT_EQ(corner_names_from_fact(""), std::vector<std::string>{});
}

TEST(facts_corner_measured, a_fix_list_or_a_corner_loss_or_delta_key) {
  EXPECT_FALSE(facts_corner_measured({}));
  EXPECT_FALSE(facts_corner_measured({{"corner_3", "x"}, {"best_loss", "1"}}));
  EXPECT_TRUE(facts_corner_measured({{"corner_fixes", ""}}));
  EXPECT_TRUE(facts_corner_measured({{"corner_3_loss", "0.2"}}));
  EXPECT_TRUE(facts_corner_measured({{"corner_12_delta", "0.2"}}));
  EXPECT_TRUE(facts_corner_measured({{"corner_loss", "0.2"}}));  // the two ends may overlap
}

TEST(advice_unmeasured_corner_check, corner_claims_go_where_no_corner_is_measured) {
  const Facts facts{{"drivers", "Ana Souza\nBo Lima"}, {"corners", "Les Combes (T5)\nT1"}};
  const TextRow rows[] = {
      {"You lose time in turn 5.", ""},
      {"You lose time in turn 5. Push.", "Push."},
      {"Attack him in turn 5.", "Attack him in turn 5."},
      {"You lose time in the last sector.", "You lose time in the last sector."},
      {"Losing a tenth in T3.", ""},
      {"Gaining at Les Combes.", ""},
      {"Souza is losing time in turn 5.", "Souza is losing time in turn 5."},
      {"{driver_ahead} is losing time in turn 5.", "{driver_ahead} is losing time in turn 5."},
      {"Turn 5 is worse.", ""},
      {"Turn 5 is bad.", ""},
      {"Turn 5 is good.", "Turn 5 is good."},
      {"Brake later into turn 5.", ""},  // a reading of the data
      {"Turn 5a is slower.", "Turn 5a is slower."},
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(advice_unmeasured_corner_check(row.text, facts), row.want) << row.text;
  EXPECT_EQ(advice_unmeasured_corner_check("Perde tempo na curva 4.", facts), "");
  EXPECT_EQ(advice_unmeasured_corner_check("A curva 4 tá pior também.", facts), "");
  EXPECT_EQ(advice_unmeasured_corner_check("Por dentro na curva 4, perde tempo.", facts),
            "Por dentro na curva 4, perde tempo.");
}

TEST(advice_unmeasured_corner_check, vaguer_wording_only_with_its_switch) {
  const InstalledSwitches off{{"s4.no_unmeasured_corners_more", false}};
  EXPECT_EQ(advice_unmeasured_corner_check("Turn 5 is worse.", {}), "Turn 5 is worse.");
  EXPECT_EQ(advice_unmeasured_corner_check("Turn 5 is bad too.", {}), "Turn 5 is bad too.");
  EXPECT_EQ(advice_unmeasured_corner_check("You lose time in turn 5.", {}), "");
}

TEST(advice_unmeasured_corner_check, nothing_goes_once_a_corner_is_measured_or_when_off) {
  for (const Facts& facts : {Facts{{"corner_3_loss", "0.3"}}, Facts{{"corner_fixes", "x"}}})
    EXPECT_EQ(advice_unmeasured_corner_check("You lose time in turn 5.", facts),
              "You lose time in turn 5.");
  const InstalledSwitches off{{"s4.no_unmeasured_corners", false}};
  EXPECT_EQ(advice_unmeasured_corner_check("You lose time in turn 5.", {}),
            "You lose time in turn 5.");
}

TEST(advice_defend_far_check, defend_calls_go_without_a_car_within_one_and_a_half_seconds) {
  const Facts near{{"gap_behind", "1,2"}}, edge{{"gap_behind", "1.5"}}, far{{"gap_behind", "1,8"}},
      unreadable{{"gap_behind", "--"}};
  EXPECT_EQ(advice_defend_far_check("Defend the inside.", near, en), "Defend the inside.");
  EXPECT_EQ(advice_defend_far_check("Defend the inside.", edge, en), "Defend the inside.");
  for (const Facts& facts : {far, unreadable, Facts{}}) {
    EXPECT_EQ(advice_defend_far_check("Defend the inside.", facts, en), "");
    EXPECT_EQ(advice_defend_far_check("Defend the inside. Fuel fine.", facts, en), "Fuel fine.");
    EXPECT_EQ(advice_defend_far_check("Defend, then box this lap.", facts, en),
              "Defend, then box this lap.");
    EXPECT_EQ(advice_defend_far_check("Defend and attack.", facts, en), "Defend and attack.");
    EXPECT_EQ(advice_defend_far_check("Fecha a porta.", facts, pt), "");
    EXPECT_EQ(advice_defend_far_check("Defende e vem pro box.", facts, pt),
              "Defende e vem pro box.");
  }
}

TEST(advice_closing_without_ahead_check, a_closing_gap_needs_the_car_ahead_named) {
  const Facts clear{{"clear_behind", "yes"}};
  EXPECT_EQ(advice_closing_without_ahead_check("He's catching you.", clear, en), "");
  EXPECT_EQ(advice_closing_without_ahead_check("Gap closing, 0.8. Push.", clear, en), "Push.");
  EXPECT_EQ(
      advice_closing_without_ahead_check("You're catching him, he's ahead by a second.", clear, en),
      "You're catching him, he's ahead by a second.");
  EXPECT_EQ(advice_closing_without_ahead_check("Ele tá vindo.", clear, pt), "");
  EXPECT_EQ(advice_closing_without_ahead_check("Tá chegando nele, ele tá na frente.", clear, pt),
            "Tá chegando nele, ele tá na frente.");
  EXPECT_EQ(advice_closing_without_ahead_check("He's catching you.", Facts{}, en),
            "He's catching you.");
}

TEST(advice_pit_call_contradiction_check, the_other_call_goes) {
  EXPECT_EQ(advice_pit_call_contradiction_check("Stay out. Push.", PitCallMode::box, en), "Push.");
  EXPECT_EQ(advice_pit_call_contradiction_check("Stay out.", PitCallMode::box, en), "");
  EXPECT_EQ(advice_pit_call_contradiction_check("Box this lap. Push.", PitCallMode::stay_out, en),
            "Push.");
  EXPECT_EQ(advice_pit_call_contradiction_check("Box this lap.", PitCallMode::box, en),
            "Box this lap.");
  EXPECT_EQ(advice_pit_call_contradiction_check("Fica na pista.", PitCallMode::box, pt), "");
  EXPECT_EQ(advice_pit_call_contradiction_check("Stay out. Box now.", PitCallMode::none, en),
            "Stay out. Box now.");
}

TEST(advice_keep_sentences_without_phrases, lower_cased_phrase_test_and_empty_list) {
  const Sentences sentences{"You OK?", "Gap 1.2.", "ARE YOU OK?"};
  EXPECT_EQ(advice_keep_sentences_without_phrases(sentences, en.check_in), Sentences{"Gap 1.2."});
  EXPECT_EQ(advice_keep_sentences_without_phrases(sentences, {}), sentences);
  EXPECT_EQ(advice_drop_sentences_with_phrases("You OK? Gap 1.2.", en.check_in), "Gap 1.2.");
}

struct RepeatFixture {
  static constexpr double kNow = 2000;
  Facts facts{{"drivers", "Ana Souza"}};
  std::vector<std::string> surnames{"souza"};
  std::vector<std::string> corners;
  std::vector<AdviceRecord> records;

  explicit RepeatFixture(std::string heard) {
    const std::deque<SaidLine> lines{{kNow - 10, std::move(heard)}};
    records = advice_repeat_records(lines, surnames);
  }
  std::string run(std::string_view line) const {
    const AdviceRepeatContext context{false,   false, en.check_in, en.let_by, surnames,
                                      records, line,  facts,       kNow,      corners};
    return advice_drop_repeated_advice(line, en, context);
  }
  std::string cut(std::string_view line) const {
    const AdviceRepeatContext context{false,   false, en.check_in, en.let_by, surnames,
                                      records, line,  facts,       kNow,      corners};
    return advice_cut_repeated_clauses(line, en, context);
  }
};

TEST(advice_cut_repeated_clauses, a_touch_call_loses_only_its_repeated_clauses) {
  const RepeatFixture f{"Brake later into turn one."};
  const TextRow rows[] = {
      // no sentence pass: a short stub stays
      {"Brake later into turn one, push hard. Fuel is fine.", "Push hard. Fuel is fine."},
      {"Brake later into turn one.", ""},
      {"and keep it tidy; fuel is fine", "and keep it tidy; fuel is fine"},
  };
  for (const TextRow& row : rows) EXPECT_EQ(f.cut(row.text), row.want) << row.text;
}

TEST(advice_drop_repeated_advice, a_stub_left_by_a_repeat_goes_unless_it_is_a_box_call) {
  const RepeatFixture f{"Brake later into turn one."};
  const TextRow rows[] = {
      {"Brake later into turn one, and push hard now.", ""},
      {"Brake later into turn one, push hard. Fuel is fine.", "Fuel is fine."},
      {"Brake later into turn one, box this lap.", "Box this lap."},
      {"Brake later into turn one, box next lap maybe.", "Box next lap maybe."},  // counts
      {"Brake later into turn one, then keep the tyres cool in the esses.",
       "Then keep the tyres cool in the esses."},
      {"Keep the tyres cool.  Fuel is fine.", "Keep the tyres cool.  Fuel is fine."},
  };
  for (const TextRow& row : rows) EXPECT_EQ(f.run(row.text), row.want) << row.text;
}

}  // namespace
}  // namespace wendivalo::engine
