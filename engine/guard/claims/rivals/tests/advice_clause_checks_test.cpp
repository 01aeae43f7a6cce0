/*
 * Runs the clause checks for corner tips, late throttle, defend calls and attack calls over tables
 * of clauses, each row with the verdict it must get. Most tables change one condition at a time
 * from a row that passes, so a failing row points at the rule that moved. Where a check depends on
 * feature switches, the row's switches are installed inside the loop before the check is called.
 * One test also sends the corner check through the clause filter, to hold the line that comes out
 * and the log that is written.
 */
#include "engine/guard/claims/rivals/advice_clause_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/phrase_books.h"
#include "engine/guard/text/clause_filter.h"

namespace wendivalo::engine {
namespace {

// The corners cover the awkward cases: a name of two words, a bare turn number, a carriage return
// before the feed, and a name in Portuguese.
const Facts kTrack{{"corners", "Eau Rouge\nT4\nTarzan\r\nCurva do Sol"},
                   {"drivers", "Ana Souza\nIvo Trask"}};

// True means the clause reports a loss with nothing to act on. What spares a clause depends on how
// the loss is said: a loss placeholder needs a delta or an action, while lost time in words is
// also spared by naming a rival.
TEST(advice_corner_fix_check, a_time_loss_needs_a_reason_or_a_fix) {
  struct Row {
    // A reference, so rows share the phrase books instead of copying them.
    const PhraseBook& book;
    std::string_view clause;
    bool corner_fix;  // s4.corner_fix
    bool want;
  };
  // Rows come in near pairs that differ in one part, such as the same loss with and without "so
  // carry more speed". When adding a rule, add both the clause it catches and the closest one it
  // must leave alone.
  const Row rows[] = {
      // A loss placeholder stands with its delta, or with a fix in the clause.
      {kEn, "You're losing {corner_4_loss} into turn 4", true, true},
      {kEn, "You're losing {corner_4_loss} into turn 4 with {corner_4_delta} to your best", true,
       false},
      {kEn, "Brake later into turn 4 where you're losing {corner_4_loss}", true, false},
      // A loss placeholder skips the reason tests: a rival named does not save it.
      {kEn, "Losing {corner_4_loss} to Souza into turn 4", true, true},
      {kEn, "Losing {corner_4_loss} so box this lap", true, false},
      // Denials.
      {kEn, "Turn 4 isn't costing you anything", true, false},
      {kPt, "Não está perdendo tempo na Eau Rouge", true, false},
      // Time lost: compared with a rival, or with a fix.
      {kEn, "Losing time in Eau Rouge", true, true},
      {kEn, "LOSING TIME to SOUZA in Eau Rouge", true, false},
      {kEn, "Losing time to {driver_ahead} in Eau Rouge", true, false},
      {kEn, "Losing time in Eau Rouge with {corner_2_delta} to your best", true, false},
      {kEn, "Losing time in Eau Rouge so carry more speed", true, false},
      {kEn, "Losing time to the car in that place", true, true},  // no place test on this path
      {kPt, "Perdendo tempo na Curva do Sol", true, true},
      {kPt, "Perdendo tempo na Curva do Sol então freia mais tarde", true, false},
      // Found by the data reader only, so only with s4.corner_fix.
      {kEn, "You're losing time in Eau Rouge so brake earlier", true, false},
      {kEn, "You're losing time in Eau Rouge so brake earlier", false, true},
      // A known corner with a loss word: a place, a rival or a fix keeps it.
      {kEn, "Slower than {class_place} through Eau Rouge", true, false},
      {kEn, "Slower than the car in fifth place through Eau Rouge", true, false},
      {kEn, "Slower than the others through Eau Rouge", true, true},
      {kEn, "Slower than Trask through Eau Rouge", true, false},
      {kEn, "Slower through Eau Rouge so carry more speed", true, false},
      {kPt, "A Curva do Sol custou caro", true, true},
      {kEn, "Slower through Tarzan", true, true},  // a name beginning with "T"
      // No corner of the track, or no loss word: nothing to judge.
      {kEn, "Slower through T4", true, false},
      {kEn, "Slower on the straight", true, false},
      {kEn, "Eau Rouge is flat out", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.clause) + (row.corner_fix ? "" : " | corner_fix off"));
    // Must stand before the next statement, since both building the context and judging the clause
    // should see the row's switch. It is local to the pass, so each row installs its own.
    const InstalledSwitches switches{{"s4.corner_fix", row.corner_fix}};
    EXPECT_EQ(advice_corner_fix_check(corner_fix_context_new(row.book, kTrack), row.clause),
              row.want);
  }
}

TEST(advice_corner_fix_check, an_empty_name_line_names_nothing) {
  // Empty lines appear both between names and at the end of the lists.
  const Facts facts{{"corners", "Eau Rouge\n\nT4\n"}, {"drivers", "Ana Souza\n\n"}};
  const CornerFixContext context = corner_fix_context_new(kEn, facts);
  // Corner names are kept whole and lower-cased. Neither the empty line nor "T4" gives an entry,
  // which is why "Slower through T4" in the table above is not judged.
  EXPECT_EQ(context.corner_names, std::vector<std::string>{"eau rouge"});
  // Of a driver only the lower-cased surname is kept.
  EXPECT_EQ(context.driver_names, std::vector<std::string>{"souza"});
  // An empty corner name would be found in any text and make this clause look as if it named a
  // corner.
  EXPECT_FALSE(advice_corner_fix_check(context, "Slower on the straight"));
  // The opposite risk: an empty driver name would be found here too and spare the clause as a
  // comparison with a rival. It also shows that "losing time" is judged without a known corner.
  EXPECT_TRUE(advice_corner_fix_check(context, "Losing time on the straight"));
}

// A fix saves a loss only inside the same clause. The comma here puts "brake later" in a clause of
// its own, so the loss is still cut.
TEST(advice_corner_fix_check, a_fix_in_another_clause_does_not_save_the_loss) {
  const CornerFixContext context = corner_fix_context_new(kEn, kTrack);
  const auto breaks = [&](std::string_view c) { return advice_corner_fix_check(context, c); };
  // Both runs write to the log passed in, so the entries can be compared together and in order.
  // The 7 comes back as the last field of each entry.
  const auto run = [&](std::vector<GuardLogEntry>& log, std::string line) {
    return advice_clause_filter(log, 7, std::move(line), &kEn, breaks, kCornerFix.drop_reason,
                                kCornerFix.cut_reason);
  };
  std::vector<GuardLogEntry> log;
  // Only the offending clause goes, and what remains is made a sentence again, with a capital and
  // a full stop.
  EXPECT_EQ(run(log, "You're losing {corner_4_loss} into turn 4, brake later"), "Brake later.");
  // When the only clause breaks the rule nothing is left to say, and the result is no line instead
  // of an empty one.
  EXPECT_EQ(run(log, "You're losing {corner_4_loss} into turn 4"), std::nullopt);
  // Each entry holds the line as it was before the cut. The first has the cut reason because part
  // of it survived, the second the drop reason.
  EXPECT_EQ(log,
            (std::vector<GuardLogEntry>{{"You're losing {corner_4_loss} into turn 4, brake later",
                                         "corner tip cut: without the fix", 7},
                                        {"You're losing {corner_4_loss} into turn 4",
                                         "dropped: corner tip without the fix", 7}}));
}

// True needs three things in the clause: a throttle phrase, a word for later, and the delta
// placeholder. Advice to throttle sooner in the same clause turns it back to false.
TEST(advice_says_throttle_later, a_late_throttle_with_its_delta_needs_the_tip) {
  struct Row {
    const PhraseBook& book;
    std::string_view clause;
    bool want;
  };
  // The first row has the throttle word in capitals, so the match must ignore case. In the
  // Portuguese rows the placeholder stands between the throttle word and the word for later, so
  // the parts need not be adjacent.
  const Row rows[] = {
      {kEn, "On the THROTTLE later than your best by {corner_4_delta}", true},
      {kEn, "Throttle sooner by {corner_4_delta}", false},
      {kEn, "Power on later by {corner_4_delta} so throttle sooner", false},
      {kEn, "On the throttle later than your best", false},  // no delta placeholder
      {kEn, "Braking later by {corner_4_delta}", false},     // no throttle word
      {kPt, "Acelera {corner_4_delta} mais tarde", true},
      {kPt, "Gás {corner_4_delta} depois então acelera antes", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(advice_says_throttle_later(row.book.corner_tips, row.clause), row.want);
  }
}

// Two steps are tested together: the gate, which reads the state, facts and switch, and the clause
// check, which does nothing unless the gate is open.
TEST(advice_defend_while_letting_by, cuts_a_defend_call_only_while_a_faster_car_was_just_called) {
  struct Row {
    std::optional<double> faster_call_at;
    bool let_by;
    bool no_opposite_calls;
    bool want;  // the gate
  };
  // The clock is at 100 in each row. A call at 90.5 is 9.5 old and still counts, while one at 90.0
  // is exactly 10 old and does not. The last three rows each take away one condition: the call,
  // the `let_by` fact, the switch.
  const Row rows[] = {
      {95.0, true, true, true},          {90.5, true, true, true},   {90.0, true, true, false},
      {std::nullopt, true, true, false}, {95.0, false, true, false}, {95.0, true, false, false},
  };
  for (const Row& row : rows) {
    // A row without a call shows as -1 in the trace.
    SCOPED_TRACE(row.faster_call_at.value_or(-1));
    GuardState state = guard_state_default();
    state.faster_car_call_at = row.faster_call_at;
    Facts facts;
    if (row.let_by) facts.emplace("let_by", "Ana Souza");
    const InstalledSwitches switches{{"s3.no_opposite_calls", row.no_opposite_calls}};
    const bool gate = defend_while_letting_by_applies(state, 100, facts);
    EXPECT_EQ(gate, row.want);
    // The clause is a plain defend call, so the result must equal the gate.
    EXPECT_EQ(advice_defend_while_letting_by(gate, kEn.defend, "Defend into turn 1"), row.want);
  }
  // An open gate alone cuts nothing: the clause must also hold a defend phrase from the book
  // passed in.
  EXPECT_FALSE(advice_defend_while_letting_by(true, kEn.defend, "Let him by"));
  EXPECT_TRUE(advice_defend_while_letting_by(true, kPt.defend, "Fecha a porta na curva 1"));
}

TEST(attack_too_far_applies, reads_the_gap_ahead_with_a_decimal_comma) {
  struct Row {
    std::optional<std::string_view> gap_ahead;
    bool want;
  };
  // The limit is included: 1.5 is close enough and 1.6 is too far. "1,4" must be read as 1.4,
  // since a comma that was not understood would give true like "close" does. Unreadable, empty and
  // missing gaps all count as too far.
  const Row rows[] = {{"1,4", false},  {"1.5", false}, {"1.6", true},
                      {"close", true}, {"", true},     {std::nullopt, true}};
  for (const Row& row : rows) {
    // A missing gap is traced as "-" to tell it from the empty one.
    SCOPED_TRACE(std::string(row.gap_ahead.value_or("-")));
    Facts facts;
    if (row.gap_ahead) facts.emplace("gap_ahead", *row.gap_ahead);
    EXPECT_EQ(attack_too_far_applies(facts), row.want);
  }
}

// True means the attack call is to be cut. An answer keeps it only when it points at exactly one
// target and the facts put that target in reach.
TEST(advice_attack_too_far, spares_an_answer_only_for_one_target_in_reach) {
  // The leader is in reach because the pace of 0.5 covers the 0.3 needed and he is marked as
  // catchable by `leader_quicker`. The podium has only a gain, enough to be named as a second
  // target.
  const Facts in_reach{{"leader_driver", "Ivo Dorvane"}, {"leader_place", "1"},
                       {"leader_gain", "0.3"},           {"leader_pace", "0.5"},
                       {"leader_quicker", "yes"},        {"podium_gain", "0.2"}};
  Facts too_slow = in_reach;
  // Now the pace of 0.2 falls short of the 0.3 needed.
  too_slow["leader_pace"] = "0.2";
  Facts not_quicker = in_reach;
  not_quicker.erase("leader_quicker");
  Facts comma_pace = in_reach;
  comma_pace["leader_pace"] = "0,5";  // race maths numbers are plain decimals
  struct Row {
    std::string_view kind;
    // Refers to the fact sets above, which must therefore be declared before the rows and outlive
    // them.
    const Facts& facts;
    std::string_view clause;
    bool race_math_verdict;
    bool attack_moves;
    bool want;
  };
  // The first four rows show four ways to point at one target: role word, surname, placeholder and
  // place. The "brain" rows show that other kinds of line get no such exception, and that "Go for
  // the pass" counts as an attack only with s3.attack_moves.
  const Row rows[] = {
      {"answer", in_reach, "Attack the leader now", true, true, false},
      {"answer", in_reach, "Attack Dorvane now", true, true, false},
      {"answer", in_reach, "Attack, you need {leader_gain} a lap", true, true, false},
      {"answer", in_reach, "Attack P1 now", true, true, false},
      {"answer", in_reach, "Attack now", true, true, true},                          // no target
      {"answer", in_reach, "Attack, leader and podium in reach", true, true, true},  // two
      {"answer", too_slow, "Attack the leader now", true, true, true},
      {"answer", not_quicker, "Attack the leader now", true, true, true},
      {"answer", comma_pace, "Attack the leader now", true, true, true},
      {"answer", in_reach, "Attack the leader now", false, true, true},
      {"brain", in_reach, "Attack the leader now", true, true, true},
      {"brain", in_reach, "Go for the pass", true, true, true},
      {"brain", in_reach, "Go for the pass", true, false, false},
      {"brain", in_reach, "Keep pushing", true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " | " + std::string(row.clause));
    const InstalledSwitches switches{{"s3.race_math_verdict", row.race_math_verdict},
                                     {"s3.attack_moves", row.attack_moves}};
    // The leading `true` says the gap was already found too far, so the rows test only what spares
    // a clause after that.
    EXPECT_EQ(
        advice_attack_too_far(true, kEn.attack, kEn.go_inside, row.kind, row.facts, row.clause),
        row.want);
  }
  // With the gap not too far even a bare attack call with no target is kept.
  EXPECT_FALSE(
      advice_attack_too_far(false, kEn.attack, kEn.go_inside, "brain", in_reach, "Attack now"));
}

}  // namespace
}  // namespace wendivalo::engine
