/*
 * Pins which sentences of a radio line each check cuts and which it leaves, by feeding in literal
 * text and comparing the whole string that comes back. An empty result means that no sentence
 * stood. Facts, counts and what was heard are passed in as arguments, so a case builds its own
 * input. The two tests of heard_place_flag and heard_place_line_place cover where the inputs of
 * the place check come from: whether a place counts as heard, and which place a line speaks of.
 */
#include "engine/guard/advice/sentence_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/tests/advice_texts.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {
namespace {

TEST(advice_drop_let_by_sentences, traffic_sentences_go) {
  EXPECT_EQ(advice_drop_let_by_sentences("Let him by. Push.", {}, en), "Push.");
  EXPECT_EQ(advice_drop_let_by_sentences("Blue flags.", {}, en), "");
  // The double space shows that uncut text comes back byte for byte, not joined anew with single
  // spaces.
  EXPECT_EQ(advice_drop_let_by_sentences("Push.  Gap 1.2.", {}, en), "Push.  Gap 1.2.");
}

TEST(advice_keep_sentences_by_words, a_sentence_of_one_or_two_name_words_goes) {
  // One full name per line; sentences are matched against the single words of these names.
  const std::string_view drivers = "Ana Souza\nBo Lima";
  EXPECT_EQ(advice_keep_sentences_by_words("Souza. He's 1.2 ahead.", drivers), "He's 1.2 ahead.");
  EXPECT_EQ(advice_keep_sentences_by_words("Ana Souza!", drivers), "");
  EXPECT_EQ(advice_keep_sentences_by_words("Souza, Lima?", drivers), "");
  // Two name words may belong to different drivers, as in the case above, but a third one saves
  // the sentence.
  EXPECT_EQ(advice_keep_sentences_by_words("Souza Lima Ana.", drivers), "Souza Lima Ana.");
  EXPECT_EQ(advice_keep_sentences_by_words("Souza pits.", drivers), "Souza pits.");
  EXPECT_EQ(advice_keep_sentences_by_words("Souza.", ""), "Souza.");
}

TEST(advice_drop_said_tip_sentences, a_tip_said_twice_goes_while_its_finding_stays) {
  Facts facts = testing::corner_facts_fixture();
  // A finding is one tab-separated line: corner name, turn, kinds of fix. The fixture's
  // corner_fixes must hold exactly this text, because the replace at the end of the test looks it
  // up.
  const std::string hairpin = "Harbour Hairpin\t1\tbrake_later,exit";
  const std::string tip = "Brake later into turn 1.";
  // Builds a single count entry; an empty line argument stands for the current finding.
  const auto said = [&](std::uint32_t count, FixKind kind = FixKind::brake_later,
                        std::string line = "") {
    return std::vector<CornerTipCount>{
        {"Harbour Hairpin", line.empty() ? hairpin : line, static_cast<std::uint8_t>(kind), count}};
  };
  EXPECT_EQ(advice_drop_said_tip_sentences(tip, facts, said(1)), tip);
  // Two is where the cut starts: with a count of 1 the same tip still stands.
  EXPECT_EQ(advice_drop_said_tip_sentences(tip, facts, said(2)), "");
  EXPECT_EQ(advice_drop_said_tip_sentences(tip + " Push.", facts, said(3)), "Push.");
  // The count is for exit while the tip only speaks of braking, so it does not touch this
  // sentence.
  EXPECT_EQ(advice_drop_said_tip_sentences(tip, facts, said(2, FixKind::exit)), tip);
  // A count stored under another finding line is ignored, even with the same corner and kind.
  EXPECT_EQ(advice_drop_said_tip_sentences(tip, facts, said(2, FixKind::brake_later, "Harbour")),
            tip);
  // Either of two tips said twice takes the sentence.
  EXPECT_EQ(advice_drop_said_tip_sentences("Turn 1: brake later and work on the exit.", facts,
                                           said(2, FixKind::exit)),
            "");
  // Once the corner's finding changes, the tip may be said again.
  std::string& fixes = facts["corner_fixes"];
  // Only the exit kind leaves the finding. The brake_later kind is still in it, yet its count of 2
  // no longer applies because the line as a whole differs. If find gave npos, replace would throw.
  fixes.replace(fixes.find(hairpin), hairpin.size(), "Harbour Hairpin\t1\tbrake_later");
  EXPECT_EQ(advice_drop_said_tip_sentences(tip, facts, said(2)), tip);
}

TEST(advice_drop_heard_place_sentences, bare_place_calls_go_whatever_was_heard) {
  // Not heard and no place given, so the cuts below rest on the wording alone.
  const HeardPlaceContext off{en, false, std::nullopt};
  const struct {
    const char* text;
    const char* want;
  } rows[] = {
      {"P4.", ""},
      {"P4, nice!", ""},
      {"Now P12.", ""},
      {"P4 now, closing fast.", "P4 now, closing fast."},  // four words
      {"P4, last lap.", "P4, last lap."},                  // the final lap
      {"p4.", "p4."},
      {"Push. P4!", "Push."},
  };
  for (const auto& row : rows)
    EXPECT_EQ(advice_drop_heard_place_sentences(row.text, off), row.want) << row.text;
}

TEST(advice_drop_heard_place_sentences, a_move_to_the_place_just_heard_goes) {
  // With the flag true and the place 4, a sentence goes only if it tells of a gain or loss and
  // also names P4 or the class_place placeholder.
  const HeardPlaceContext heard{en, true, std::string_view("4")};
  EXPECT_EQ(advice_drop_heard_place_sentences("Great move, up to P4 now! Push.", heard), "Push.");
  EXPECT_EQ(advice_drop_heard_place_sentences("Great move, up to P{class_place} now!", heard), "");
  EXPECT_EQ(advice_drop_heard_place_sentences("Still P{class_place}, keep it.", heard),
            "Still P{class_place}, keep it.");  // no gain or loss
  EXPECT_EQ(advice_drop_heard_place_sentences("Great move, up to P5 now!", heard),
            "Great move, up to P5 now!");
  const HeardPlaceContext not_heard{en, false, std::string_view("4")};
  EXPECT_EQ(advice_drop_heard_place_sentences("Great move, up to P4 now!", not_heard),
            "Great move, up to P4 now!");
  const HeardPlaceContext no_place{en, true, std::nullopt};
  EXPECT_EQ(advice_drop_heard_place_sentences("Great move, up to P4 now!", no_place),
            "Great move, up to P4 now!");
}

TEST(heard_place_flag, a_place_heard_under_12_s_ago_or_after_the_line_was_made) {
  GuardState state = guard_state_new(false);
  EXPECT_FALSE(heard_place_flag(state, 100, 90));
  state.place_heard = TimedText{100, "4"};
  // The place was heard at 100, so at 111.9 it is 11.9 s old and counts; at 112 it is exactly 12 s
  // old and does not. The line was made at 105, after the hearing, so age alone decides.
  EXPECT_TRUE(heard_place_flag(state, 111.9, 105));
  EXPECT_FALSE(heard_place_flag(state, 112, 105));
  // The place is now 100 s old, but the line was made at 100, no later than the hearing, and
  // equality counts. A line made at 100.5 is newer than the hearing, so the old place no longer
  // holds for it.
  EXPECT_TRUE(heard_place_flag(state, 200, 100));
  EXPECT_FALSE(heard_place_flag(state, 200, 100.5));
  const InstalledSwitches off{{"s3.pass_once", false}};
  // The place is 5 s old and was heard after the line was made, so both conditions hold; the
  // switch alone turns the result to false.
  EXPECT_FALSE(heard_place_flag(state, 105, 50));
}

TEST(heard_place_line_place, the_class_place_for_its_placeholder_else_the_line_s_place) {
  const Facts facts{{"class_place", "3"}};
  QueuedLine line;
  line.text = "Up to P{class_place}.";
  line.place_said = "5";
  EXPECT_EQ(heard_place_line_place(line, facts), "3");
  // Without the fact there is no place at all: the stored 5 is not used as a fallback.
  EXPECT_EQ(heard_place_line_place(line, {}), std::nullopt);
  line.text = "Up to P5.";
  EXPECT_EQ(heard_place_line_place(line, facts), "5");
  // The text still says P5, but a written place is not parsed, so without place_said the result is
  // empty.
  line.place_said.reset();
  EXPECT_EQ(heard_place_line_place(line, facts), std::nullopt);
}

TEST(advice_drop_stale_subject_sentences, a_sentence_no_longer_true_goes_and_is_marked) {
  const Facts facts{
      {"driver_ahead", "Ana Souza"}, {"driver_behind", "Rui Lima"}, {"pitting", "Ana Souza"}};
  // The last member is an output: the check sets it when it cuts a sentence, so each call here
  // gets a fresh context.
  SubjectContext kept{facts, {}, false};
  EXPECT_EQ(advice_drop_stale_subject_sentences("Souza is pitting. Push.", kept),
            "Souza is pitting. Push.");
  EXPECT_FALSE(kept.removed);
  SubjectContext cut{facts, {}, false};
  EXPECT_EQ(advice_drop_stale_subject_sentences("Lima is pitting. Push.", cut), "Push.");
  EXPECT_TRUE(cut.removed);
  // The slot is read with its placeholder filled.
  const std::vector<LineSubject> slots{{"driver_ahead", "Rui Lima"}};
  // The line's own subject for driver_ahead is the man the facts now place behind. The facts'
  // driver ahead is pitting, so the sentence would hold for him, but it goes because it was made
  // about the other one.
  SubjectContext slot{facts, slots, false};
  EXPECT_EQ(advice_drop_stale_subject_sentences("{driver_ahead} is pitting.", slot), "");
  EXPECT_TRUE(slot.removed);
}

TEST(advice_drop_unfilled_sentences, sentences_with_a_placeholder_the_facts_lack_go) {
  const Facts facts{{"gap_behind", "1.2"}};
  // The known placeholder is only checked, not filled: it comes back in the text as it was.
  EXPECT_EQ(advice_drop_unfilled_sentences("Gap {gap_ahead}. {gap_behind} behind.", facts),
            "{gap_behind} behind.");
  EXPECT_EQ(advice_drop_unfilled_sentences("Push  hard.", facts), "Push  hard.");
  EXPECT_EQ(advice_drop_unfilled_sentences("Gap {gap_ahead}.", facts), "");
}

TEST(advice_drop_listed_sentences, only_a_byte_for_byte_equal_sentence_goes) {
  const std::vector<std::string> listed{"Brake later."};
  EXPECT_EQ(advice_drop_listed_sentences("Brake later. Push.", listed), "Push.");
  // The end mark counts as part of the sentence, and so does the case of the first letter in the
  // next check.
  EXPECT_EQ(advice_drop_listed_sentences("Brake later! Push.", listed), "Brake later! Push.");
  EXPECT_EQ(advice_drop_listed_sentences("brake later. Push.", listed), "brake later. Push.");
  EXPECT_EQ(advice_drop_listed_sentences("Brake later.", {}), "Brake later.");
}

TEST(advice_drop_box_next_lap_sentences, box_calls_go_conditional_ones_too) {
  EXPECT_EQ(advice_drop_box_next_lap_sentences("Box next lap if it rains. Push.", en), "Push.");
  EXPECT_EQ(advice_drop_box_next_lap_sentences("Box this lap.", en), "");
  EXPECT_EQ(advice_drop_box_next_lap_sentences("Stay out. Push.", en), "Stay out. Push.");
  // Box calls are found through the phrase book passed in, so the Portuguese call is tested with
  // the Portuguese book.
  EXPECT_EQ(advice_drop_box_next_lap_sentences("Box na próxima volta.", phrase_book_for(true)), "");
}

}  // namespace
}  // namespace wendivalo::engine
