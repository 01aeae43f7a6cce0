/*
 * Runs lines through the rules that depend on the phase of the race, and through the check that
 * holds back a repair call. guard_phase_rules takes a line with the facts and returns it whole,
 * shortened or as nullopt, and logs a reason in the state for each cut or drop.
 * guard_driver_stays_check only answers whether a line must go, from damage and pit lane memories
 * the tests set in the state. Both depend on feature switches, which are installed for the length
 * of a scope.
 */
#include "engine/guard/review/phase_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/moment_rules.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

// Taken from the rules themselves, so a reworded reason needs no change here. A cut reason means
// something of the line was left at that step, a drop reason that nothing was.
const std::string_view kGapUnderYellowCut = kGapUnderYellowRule.cut_reason;
const std::string_view kGapUnderYellowDrop = kGapUnderYellowRule.drop_reason;
const std::string_view kLapCut = kLapTimeInPitLaneRule.cut_reason;
const std::string_view kLapDrop = kLapTimeInPitLaneRule.drop_reason;
const std::string_view kPraiseUnderAttackCut = kPraiseUnderAttackRule.cut_reason;
const std::string_view kPraiseUnderAttackDrop = kPraiseUnderAttackRule.drop_reason;

// An empty want means the line is dropped. The reasons are compared in log order, and an empty
// list means the rule did not touch the line.
struct PhaseCase {
  const char* what;
  std::string text;
  Facts facts;
  std::string_view phase = "green";
  bool pit_stopped = false;
  std::string_view kind = "brain";
  std::optional<std::string> want;
  std::vector<std::string_view> reasons;
};

// Every case gets a fresh state, so no log entry carries over. All of them use the English phrase
// book, the row with Portuguese words included, and pass no queued line, so the exception for a
// pass call's own praise can't apply.
void run_phase_cases(const std::vector<PhaseCase>& cases) {
  for (const PhaseCase& c : cases) {
    GuardState state = guard_state_default();
    state.pit_stopped = c.pit_stopped;
    EXPECT_EQ(
        guard_phase_rules(state, 7, c.text, c.kind, c.phase, c.facts, kPhraseBookEnglish, nullptr),
        c.want)
        << c.what;
    EXPECT_EQ(reasons_of(state), c.reasons) << c.what;
    // Each entry must carry the text as it came in, not as cut so far, and the time handed to the
    // call. This matters when one line logs two reasons.
    for (const GuardLogEntry& entry : state.log) {
      EXPECT_EQ(entry.tag, c.text) << c.what;
      EXPECT_EQ(entry.t_s, 7) << c.what;
    }
  }
}

TEST(guard_phase_rules, gap_under_the_yellow) {
  const Facts drivers{{"drivers", "Ana Quorvel\nLeo Brandt"}};
  // A cut clause leaves the rest with a capital and a full stop: "stay patient" becomes "Stay
  // patient.", while an untouched line comes back without the stop it lacked. When the gap goes
  // and only "Quorvel." remains, the name goes too, so a cut and then a drop are logged. The phase
  // alone does not decide: a caution of last_lap lifts the rule, and so does the kind "answer".
  run_phase_cases({
      {"gap clause cut",
       "Quorvel is 1.2 ahead, stay patient",
       drivers,
       kYellow,
       false,
       "brain",
       "Stay patient.",
       {kGapUnderYellowCut}},
      {"only a gap: dropped",
       "Quorvel is 1.2 ahead.",
       drivers,
       kYellow,
       false,
       "brain",
       std::nullopt,
       {kGapUnderYellowDrop}},
      {"a name left alone goes too",
       "Quorvel. He's 1.2 ahead.",
       drivers,
       kYellow,
       false,
       "brain",
       std::nullopt,
       {kGapUnderYellowCut, kGapUnderYellowDrop}},
      {"other sentences stay with the name gone",
       "Quorvel. He's 1.2 ahead. Save fuel.",
       drivers,
       kYellow,
       false,
       "brain",
       "Save fuel.",
       {kGapUnderYellowCut}},
      {"missing caution counts as yellow",
       "Gap 1.2 behind, stay patient.",
       {},
       kYellow,
       false,
       "brain",
       "Stay patient.",
       {kGapUnderYellowCut}},
      {"restart's last lap is no yellow",
       "Quorvel is 1.2 ahead, stay patient",
       {{"caution", "last_lap"}},
       kYellow,
       false,
       "brain",
       "Quorvel is 1.2 ahead, stay patient",
       {}},
      {"green: unchanged",
       "Quorvel is 1.2 ahead.",
       drivers,
       "green",
       false,
       "brain",
       "Quorvel is 1.2 ahead.",
       {}},
      {"an answer is never cut",
       "Quorvel is 1.2 ahead.",
       drivers,
       kYellow,
       false,
       "answer",
       "Quorvel is 1.2 ahead.",
       {}},
  });
}

TEST(guard_phase_rules, lap_time_in_the_pit_lane) {
  const Facts race{{"session_kind", "race"}};
  // The rule needs both a race and a stop in the pits; the last two rows each take one away. A
  // best-lap phrase counts even with no time in it, whereas "1:31" at the very end is not read as
  // a lap time. Words that close the race, such as "Great race", keep the time.
  run_phase_cases({
      {"lap time clause cut",
       "Your lap was 1:32.4, box is done.",
       race,
       "green",
       true,
       "brain",
       "Box is done.",
       {kLapCut}},
      {"only a lap time: dropped",
       "Your lap was 1:32.4.",
       race,
       "green",
       true,
       "brain",
       std::nullopt,
       {kLapDrop}},
      {"decimal comma lap time",
       "Volta de 1:32,4, box feito.",
       race,
       "green",
       true,
       "brain",
       "Box feito.",
       {kLapCut}},
      {"a best-lap phrase",
       "New best lap earlier, box is done.",
       race,
       "green",
       true,
       "brain",
       "Box is done.",
       {kLapCut}},
      {"a time at the very end is none",
       "Box is done, your time 1:31",
       race,
       "green",
       true,
       "brain",
       "Box is done, your time 1:31",
       {}},
      {"a finish call keeps it",
       "Great race, your lap was 1:32.4.",
       race,
       "green",
       true,
       "brain",
       "Great race, your lap was 1:32.4.",
       {}},
      {"qualifying",
       "Your lap was 1:32.4, box is done.",
       {{"session_kind", "qualifying"}},
       "green",
       true,
       "brain",
       "Your lap was 1:32.4, box is done.",
       {}},
      {"not stopped",
       "Your lap was 1:32.4, box is done.",
       race,
       "green",
       false,
       "brain",
       "Your lap was 1:32.4, box is done.",
       {}},
  });
}

TEST(guard_phase_rules, praise_under_attack) {
  // The gap is read with a comma or a point. At 0.8 the car behind is attacking and at 1.0 no
  // longer; a gap that can't be read counts as no attack, so the praise stays.
  run_phase_cases({
      {"0,8 behind",
       "Nice move! Keep the door shut.",
       {{"gap_behind", "0,8"}},
       "green",
       false,
       "brain",
       "Keep the door shut.",
       {kPraiseUnderAttackCut}},
      {"0.8 behind, only praise",
       "Nice move!",
       {{"gap_behind", "0.8"}},
       "green",
       false,
       "brain",
       std::nullopt,
       {kPraiseUnderAttackDrop}},
      {"1,0 behind is no attack",
       "Nice move! Keep the door shut.",
       {{"gap_behind", "1,0"}},
       "green",
       false,
       "brain",
       "Nice move! Keep the door shut.",
       {}},
      {"unreadable gap",
       "Nice move! Keep the door shut.",
       {{"gap_behind", "--"}},
       "green",
       false,
       "brain",
       "Nice move! Keep the door shut.",
       {}},
  });
}

// The praise stays only if all of this holds: a queued line is given, it is the program's own gain
// call, its place move is a gain, and the text names the car now behind. The first two rows meet
// it all and each later row breaks one condition.
TEST(guard_phase_rules, the_praise_of_its_own_pass_stays_while_the_passed_car_is_behind) {
  struct Row {
    const char* what;
    std::string text;
    bool portuguese = false;
    bool own_gain = true;
    std::uint8_t place_move = kPlaceGained;
    std::string_view behind = "Rui Lima";
    bool with_line = true;
    std::string want;
  };
  // The facts say Rui Lima and the text only Lima, so the surname is enough, but it must stand as
  // a whole word: Limason does not match. Where the praise is cut, "P5." from the same sentence
  // stays.
  const Row rows[] = {
      {.what = "the pass call, Lima behind",
       .text = "Passed Lima. Nice move, P5.",
       .want = "Passed Lima. Nice move, P5."},
      {.what = "in Portuguese",
       .text = "Você passou o Lima. Boa, P5.",
       .portuguese = true,
       .want = "Você passou o Lima. Boa, P5."},
      {.what = "another car behind",
       .text = "Passed Lima. Nice move, P5.",
       .behind = "Ivo Trask",
       .want = "Passed Lima. P5."},
      {.what = "no gain call of its own",
       .text = "Passed Lima. Nice move, P5.",
       .own_gain = false,
       .want = "Passed Lima. P5."},
      {.what = "the place lost again",
       .text = "Passed Lima. Nice move, P5.",
       .place_move = kPlaceLost,
       .want = "Passed Lima. P5."},
      {.what = "no queued line",
       .text = "Passed Lima. Nice move, P5.",
       .with_line = false,
       .want = "Passed Lima. P5."},
      {.what = "the surname inside a word",
       .text = "Passed Limason. Nice move, P5.",
       .want = "Passed Limason. P5."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GuardState state = guard_state_default();
    state.portuguese = row.portuguese;
    QueuedLine line;
    line.kind = "fallback";
    line.text = row.text;
    line.own_gain_call = row.own_gain;
    line.place_move = row.place_move;
    // The gap of 0.4 puts every row under attack, so praise that stays is owed to the exception
    // and not to a quiet moment. It is written with a comma for the Portuguese row.
    const Facts facts{{"gap_behind", row.portuguese ? "0,4" : "0.4"},
                      {"driver_behind", std::string(row.behind)}};
    const std::optional<std::string> out =
        guard_phase_rules(state, 7, row.text, "fallback", "green", facts,
                          phrase_book_for(row.portuguese), row.with_line ? &line : nullptr);
    EXPECT_EQ(out, row.want);
    // The expected log follows from the row: an unchanged text must log nothing, a changed one
    // exactly one cut.
    EXPECT_EQ(reasons_of(state), row.want == row.text
                                     ? std::vector<std::string_view>{}
                                     : std::vector<std::string_view>{kPraiseUnderAttackCut});
  }
}

// One line breaks all three rules, which work on each other's result: the gap clause goes first,
// then the lap time, then the praise, until "Hold on." is left. The log must show that order.
TEST(guard_phase_rules, every_rule_in_turn_and_the_switch) {
  const Facts facts{{"session_kind", "race"}, {"gap_behind", "0.5"}};
  const std::string text = "Gap 1.2 ahead, nice move. Your lap was 1:32.4, hold on.";
  GuardState state = guard_state_default();
  state.pit_stopped = true;
  EXPECT_EQ(guard_phase_rules(state, 7, text, "brain", kYellow, facts, kPhraseBookEnglish, nullptr),
            "Hold on.");
  EXPECT_EQ(reasons_of(state),
            (std::vector<std::string_view>{kGapUnderYellowCut, kLapCut, kPraiseUnderAttackCut}));
  // Same text, phase, facts and pit stop as above, so the untouched line and empty log come from
  // the switch alone. It must be installed after the first call, which needs the rules on.
  const InstalledSwitches off{{"nr.phase_rules", false}};
  GuardState quiet = guard_state_default();
  quiet.pit_stopped = true;
  EXPECT_EQ(guard_phase_rules(quiet, 7, text, "brain", kYellow, facts, kPhraseBookEnglish, nullptr),
            text);
  EXPECT_TRUE(quiet.log.empty());
}

// The three optionals are copied into the state as its memories: the damage the driver chose to
// stay out with, the time and damage signature of the last repair call, and the time he was in the
// pit lane.
struct StaysCase {
  const char* what;
  std::string text;
  Facts facts;
  std::optional<std::string> stay_out_damage;
  std::optional<TimedText> repair_box_call;
  std::optional<double> pit_lane_at;
  bool driver_stays_on = true;
  bool must_go = false;
};

// A line is held back on either of two grounds: the driver stays out with this same damage, or the
// repair call was already made for it and he has not been in the pits since. Both need a box call
// in the text and the repair-only fact.
TEST(guard_driver_stays_check, holds_a_declined_or_repeated_repair_call) {
  const Facts hit{{"box_for_repair_only", ""}, {"damage_t", "312.4"}, {"damage_pct", "20"}};
  // Only the time of the hit changes, from 312.4 to 340.0, and the percentage stays at 20. That is
  // enough for another signature, so a new hit of equal size may be called again.
  Facts new_hit = hit;
  new_hit["damage_t"] = "340.0";
  Facts no_repair_fact = hit;
  no_repair_fact.erase("box_for_repair_only");
  // Built by the same function the check relies on. A signature written by hand in another form,
  // as in one row below, matches nothing and the call goes through.
  const std::string signature = guard_damage_signature(hit);
  const std::string box = "Box next lap for repairs.";
  // The earlier call was made at 100. A pit lane time of 99.9 lies before it, so the repeat is
  // held; 100.0 already counts as pitted since, and so does 150. The switch governs only the
  // driver's own choice to stay out: with it off the first ground lapses, while the memory of an
  // earlier call still holds the line back.
  const std::vector<StaysCase> cases{
      {"he stays out with this damage", box, hit, signature, {}, {}, true, true},
      {"switch off", box, hit, signature, {}, {}, false, false},
      {"a new hit", box, new_hit, signature, {}, {}, true, false},
      {"the other signature form never matches", box, hit, "312.4|||20|||||", {}, {}, true, false},
      {"no repair-only fact", box, no_repair_fact, signature, {}, {}, true, false},
      {"no box call", "Damage looks light.", hit, signature, {}, {}, true, false},
      {"the box call in a later sentence",
       "Damage looks heavy. Box now.",
       hit,
       signature,
       {},
       {},
       true,
       true},
      {"called already, not pitted since", box, hit, {}, TimedText{100, signature}, {}, true, true},
      {"called already, pitted before", box, hit, {}, TimedText{100, signature}, 99.9, true, true},
      {"called already, in the pits at the call",
       box,
       hit,
       {},
       TimedText{100, signature},
       100.0,
       true,
       false},
      {"called already, pitted since", box, hit, {}, TimedText{100, signature}, 150.0, true, false},
      {"called for other damage", box, new_hit, {}, TimedText{100, signature}, {}, true, false},
      {"the call memory needs no switch", box, hit, {}, TimedText{100, signature}, {}, false, true},
  };
  for (const StaysCase& c : cases) {
    const InstalledSwitches switches{{"s3.driver_stays", c.driver_stays_on}};
    GuardState state = guard_state_default();
    state.stay_out_damage = c.stay_out_damage;
    state.repair_box_call = c.repair_box_call;
    state.pit_lane_at = c.pit_lane_at;
    EXPECT_EQ(guard_driver_stays_check(state, c.text, c.facts, kPhraseBookEnglish), c.must_go)
        << c.what;
  }
  // With no memories and no facts there is no ground to hold a box call, so it goes through.
  EXPECT_FALSE(guard_driver_stays_check(guard_state_default(), box, {}, kPhraseBookEnglish));
}

}  // namespace
}  // namespace wendivalo::engine
