/*
 * Drives single steps of the final check over one picked line and looks at what each leaves
 * behind. A test builds a Picked, adjusts its line, facts or state, starts a run from it and calls
 * a step, or two in order where the second must see what the first left. The answer comes back in
 * three places: the returned flag says whether the line is still to be said, the run holds the
 * working text, and the guard state holds the log and the memory of what was said. Feature
 * switches are installed as scoped objects, so they have to be alive while the step runs.
 */
#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// The clock of nearly every run here. A line from queued_brain is made at 198 and so is 2 s old,
// well inside the age limits; the expiry test needs an older line and starts its runs at 125
// instead.
constexpr double kClaimsNow = 200;

using Switches = std::vector<std::pair<const char*, bool>>;

// One picked line about to be checked, with the working text already started
// from its own text.
struct Picked {
  // The tests fill this aggregate with designated initialisers, which must follow the order of
  // declaration: line, then facts, then flag. Moving a member breaks those initialisers.
  GuardState state = guard_state_new(false);
  QueuedLine line{};
  Facts facts{};
  std::string flag = "green";
  std::list<DerivedFacts> derived{};  // one for each run, which keeps a reference

  // Facts are taken up here, so a test changes them before this call. Every call appends its own
  // DerivedFacts, and a std::list never moves its elements when it grows, so the reference held by
  // an earlier run stays good. The Picked has to outlive the run, which writes its log and memory
  // into this state.
  FinalCheckRun run() {
    derived.push_back(DerivedFacts{facts});
    FinalCheckRun started =
        final_check_run_start(state, kClaimsNow, line, false, flag, derived.back());
    // Both texts start equal, which stands for a line nothing has touched since the fill. A test
    // that wants an earlier cut overwrites run.text alone and leaves text_after_fill behind.
    started.text = line.text;
    started.text_after_fill = line.text;
    return started;
  }
};

// Gives the plain case: a brain line, neither asked for nor a clip. Tests then change kind, clip,
// asked or made_at on the result, since those fields decide which rules apply.
QueuedLine queued_brain(std::string text) {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = "brain";
  line.made_at = kClaimsNow - 2;
  return line;
}

// Builds the whole expected log, so comparing with it also catches an extra entry or a wrong
// order. Each entry is stamped 200; a run on another clock has to build its entries by hand.
std::vector<GuardLogEntry> logged(std::initializer_list<std::pair<std::string, std::string>> list) {
  std::vector<GuardLogEntry> entries;
  for (const auto& [tag, reason] : list) entries.push_back({tag, reason, kClaimsNow});
  return entries;
}

// A sentence whose placeholder has no fact goes as a whole. "Gap {gap_ahead}. Keep it tidy." with
// no facts keeps "Keep it tidy." and logs a cut, while "Gap {gap_ahead}." alone returns false and
// logs a drop.
TEST(final_check_fill, removes_what_cannot_be_filled_and_logs_against_the_lines_own_text) {
  // The facts name the car ahead but say nothing of it pitting, so "Souza is pitting." is a claim
  // about a known car that the facts do not bear out.
  const Facts ahead{{"driver_ahead", "Ana Souza"}};
  struct Row {
    const char* what;
    std::string text;
    Facts facts;
    std::optional<std::string> want;  // nothing: dropped
    std::string_view reason;          // logged with the line's text; empty: nothing
    std::optional<std::string> clip = std::nullopt;
    std::string kind = "brain";
  };
  // A fact holding just a blank counts as not available, so "{gap_ahead}" filled with " " is
  // dropped and not said as silence. The act rule has separate reasons for a cut and for a drop.
  // The clip row shows the two rules apart: the untrue act stays, but the unfilled gap still goes.
  const Row rows[] = {
      {"one sentence unfilled",
       "Gap {gap_ahead}. Keep it tidy.",
       {},
       "Keep it tidy.",
       "cut: a fact is not available"},
      {"all unfilled", "Gap {gap_ahead}.", {}, std::nullopt, "dropped: a fact is not available"},
      // Nothing removed and nothing logged, the sentences one blank apart.
      {"all filled",
       "Gap {gap_ahead}.  Keep it tidy.",
       {{"gap_ahead", "1.4"}},
       "Gap 1.4. Keep it tidy.",
       ""},
      {"filled to nothing",
       "{gap_ahead}",
       {{"gap_ahead", " "}},
       std::nullopt,
       "dropped: a fact is not available"},
      {"act no longer true", "Souza is pitting. Keep it tidy.", ahead, "Keep it tidy.",
       "cut: a sentence about a car's act that is not true of that car now"},
      {"only the act", "Souza is pitting.", ahead, std::nullopt,
       "dropped: the car it is about is not the one there now"},
      // A clip or an answer skips the act, but the fill still runs.
      {"clip", "Souza is pitting. Gap {gap_ahead}.", ahead, "Souza is pitting.",
       "cut: a fact is not available", "pit.ogg"},
      {"answer", "Souza is pitting.", ahead, "Souza is pitting.", "", std::nullopt, "answer"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Picked picked{.line = queued_brain(row.text), .facts = row.facts};
    picked.line.clip = row.clip;
    picked.line.kind = row.kind;
    FinalCheckRun run = picked.run();
    const bool kept = final_check_fill(run);
    EXPECT_EQ(kept, row.want.has_value());
    if (kept) {
      EXPECT_EQ(run.text, *row.want);
      // The fill has to record its own result here, because the claim rules later compare the
      // working text with it to see whether some rule has cut the line since.
      EXPECT_EQ(run.text_after_fill, *row.want);
    }
    // The tag is the line's text with its placeholders still in it, not the filled or shortened
    // words.
    EXPECT_EQ(picked.state.log,
              row.reason.empty() ? logged({}) : logged({{row.text, std::string(row.reason)}}));
  }

  // The working text may already be shorter than the line's own text.
  Picked picked{.line = queued_brain("Gap {gap_behind}, push. Gap {gap_ahead}.")};
  // Sets up a line whose first gap clause was already taken out by another rule. The fill must
  // work on "Push. Gap {gap_ahead}." and not start again from the line's text, yet the log entry
  // still carries the full original line.
  FinalCheckRun run = picked.run();
  run.text = "Push. Gap {gap_ahead}.";
  ASSERT_TRUE(final_check_fill(run));
  EXPECT_EQ(run.text, "Push.");
  EXPECT_EQ(picked.state.log, logged({{picked.line.text, "cut: a fact is not available"}}));
}

// A forecast such as "out of reach" in a brain line must rest on race maths. If the facts allow
// the sum, its sentence takes the forecast's place; otherwise the forecast is cut, and the line is
// dropped if nothing else is left.
TEST(final_check_reach_math, holds_catch_forecasts_of_brain_lines_to_the_race_maths) {
  // The step acts with the claim finder off; the last part of the test turns the finder on and
  // expects the same words to pass untouched.
  const InstalledSwitches switches{{"pe.claim_kinds", false}};
  const Facts no_place{{"leader_gain", "0.4"},
                       {"leader_pace", "0.6"},
                       {"leader_quicker", "yes"},
                       {"leader_driver", "Nils Orwen"},
                       {"drivers", "Nils Orwen\nTeo Varnell"}};
  // The place is the one fact that differs between the two sets. Without it the maths sentence
  // cannot be made; with "1" it opens with "P1:" and uses the pace 0.6 and the gain 0.4 already
  // present.
  Facts with_place = no_place;
  with_place["leader_place"] = "1";
  constexpr std::string_view kNoMath = "forecast cut: no race math backs it";
  struct Row {
    const char* what;
    std::string text;
    const Facts& facts;
    std::optional<std::string> want;
    std::vector<GuardLogEntry> log;
    std::string kind = "brain";
  };
  // The forecast is matched in any case, and its log entry carries the forecast sentence alone,
  // not the whole line. When nothing remains there are two entries, first the cut and then the
  // drop. A line without a forecast is left exactly as it is, double blank included, and a
  // fallback line is not judged.
  const Row rows[] = {
      {"capitals, no maths", "The leader is OUT OF REACH. Keep it tidy.", no_place, "Keep it tidy.",
       logged({{"The leader is OUT OF REACH.", std::string(kNoMath)}})},
      {"only the forecast", "The leader is out of reach.", no_place, std::nullopt,
       logged({{"The leader is out of reach.", std::string(kNoMath)},
               {"The leader is out of reach.", "dropped: a catch forecast no race math backs"}})},
      {"the maths instead", "The leader is out of reach. Keep it tidy.", with_place,
       "P1: last lap you were 0.6 quicker and need 0.4 a lap: that does it at this pace. Keep "
       "it tidy.",
       logged({{"The leader is out of reach.", "forecast cut: its race math instead"}})},
      {"no forecast", "Keep  it tidy.", no_place, "Keep  it tidy.", {}},
      {"not a brain line",
       "The leader is out of reach.",
       no_place,
       "The leader is out of reach.",
       {},
       "fallback"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Picked picked{.line = queued_brain(row.text), .facts = row.facts};
    picked.line.kind = row.kind;
    FinalCheckRun run = picked.run();
    const bool kept = final_check_reach_math(run);
    EXPECT_EQ(kept, row.want.has_value());
    if (kept) {
      EXPECT_EQ(run.text, *row.want);
    }
    EXPECT_EQ(picked.state.log, row.log);
  }

  // With the claim finder on, it judges such words instead.
  const InstalledSwitches finder_on{{"pe.claim_kinds", true}};
  // The switch object above is created while the first one is still in scope, so this part rests
  // on the later installation being the one in force.
  Picked picked{.line = queued_brain("The leader is out of reach."), .facts = no_place};
  FinalCheckRun run = picked.run();
  EXPECT_TRUE(final_check_reach_math(run));
  EXPECT_EQ(run.text, "The leader is out of reach.");
  EXPECT_TRUE(picked.state.log.empty());
}

// The facts put Jonas behind, so "2.4 ahead" names him on the wrong side and the step returns
// false. The time of the unasked line and the place move are noted all the same, and a drop does
// not take them back.
TEST(final_check_memory_words, the_unasked_line_and_place_move_stand_when_a_later_rule_drops) {
  const Facts sides{{"driver_ahead", "Kai Brandt"}, {"driver_behind", "Lee Jonas"}};
  Picked picked{.line = queued_brain("Jonas is 2.4 ahead."), .facts = sides};
  // A gained place is remembered as true in the MoveCall, stamped with the time of the check and
  // not with the time the line was made.
  picked.line.place_move = kPlaceGained;
  FinalCheckRun run = picked.run();
  EXPECT_FALSE(final_check_memory_words(run));
  EXPECT_EQ(picked.state.unasked_said_at, kClaimsNow);
  EXPECT_EQ(picked.state.last_move_call, (MoveCall{kClaimsNow, true}));
  EXPECT_EQ(picked.state.log,
            logged({{"Jonas is 2.4 ahead.", "dropped as said: a rival named on the wrong side"}}));

  // An asked line is no unasked line; a line with no place move leaves the call.
  Picked asked{.line = queued_brain("Keep it tidy."), .facts = sides};
  asked.line.asked = true;
  FinalCheckRun asked_run = asked.run();
  EXPECT_TRUE(final_check_memory_words(asked_run));
  EXPECT_EQ(asked.state.unasked_said_at, std::nullopt);
  EXPECT_EQ(asked.state.last_move_call, std::nullopt);
}

// Runs two steps on the same run in their working order. The memory step passes the line and notes
// it as unasked at 200; the claim step then drops it, since one dent is known, and the note must
// survive that.
TEST(final_check_memory_words, an_unasked_line_the_claim_finder_drops_was_still_heard_as_unasked) {
  const InstalledSwitches switches{{"pe.claim_kinds", true}};
  Picked picked{.line = queued_brain("No damage."),
                .facts = {{"session_kind", "race"}, {"dents_now", "1"}}};
  FinalCheckRun run = picked.run();
  // An assertion that stops the test, because judging the claims means nothing if the line was
  // already dropped here.
  ASSERT_TRUE(final_check_memory_words(run));
  EXPECT_FALSE(final_check_claims(run));
  EXPECT_EQ(picked.state.unasked_said_at, kClaimsNow);
  EXPECT_EQ(picked.state.log,
            logged({{"No damage.", "dropped: a claim on the car's state no verdict backs"}}));
}

// Exactly one of two rules may own these words. With the finder off, this step cuts the clause and
// leaves "Gap 8.3."; with it on, the text passes unchanged and unlogged, to be judged in the claim
// step.
TEST(final_check_memory_words, reach_words_the_race_cannot_keep_go_while_the_finder_is_off) {
  for (const bool finder : {false, true}) {
    SCOPED_TRACE(finder);
    const InstalledSwitches switches{{"pe.claim_kinds", finder}};
    Picked picked{.line = queued_brain("Gap 8.3, you won't catch him this lap.")};
    FinalCheckRun run = picked.run();
    ASSERT_TRUE(final_check_memory_words(run));
    if (finder) {
      EXPECT_EQ(run.text, "Gap 8.3, you won't catch him this lap.");
      EXPECT_TRUE(picked.state.log.empty());
    } else {
      EXPECT_EQ(run.text, "Gap 8.3.");
      EXPECT_EQ(picked.state.log, logged({{"Gap 8.3, you won't catch him this lap.",
                                           "reach words cut: the race can't keep them"}}));
    }
  }
}

// When a rule changes the words and does not remove them, the log must let a reader see both
// versions: the text before as the tag and the text after in rewritten_to.
TEST(final_check_memory_words, each_rewrite_of_the_words_is_logged_with_both_texts) {
  struct Row {
    const char* what;
    std::string text;
    Facts facts;
    std::string want;
    std::string reason;
  };
  Facts corners = testing::corner_facts_fixture();
  corners.emplace("corner_famous", "");  // every corner by its turn
  // Each row triggers one rule, so one entry is expected. The label row loses "Tyres:" and turns
  // "Turn 4:" into "Turn 4,". The axle row must read the rear band, "window", and not the front
  // one, "cold". An empty want leaves the exact words unchecked, and the row then just demands
  // that the text changed.
  const Row rows[] = {
      {"a label",
       "Tyres: fronts hot.  Turn 4: brake later.",
       {},
       "Fronts hot. Turn 4, brake later.",
       "rewritten: a note's label as radio words"},
      {"the tyres' band",
       "Tyres are in the window now.",
       {{"tyre_band", "cold"}},
       "Tyres are still cold now.",
       "rewritten: the tyre words held to the tyres' band"},
      {"an axle's band",
       "The rears are overheating.",
       {{"rear_tyre_band", "window"}, {"front_tyre_band", "cold"}},
       "The rears are in the window.",
       "rewritten: an axle's hot or cold held to its band"},
      {"a corner", "Brake later at Moinho.", corners, "",
       "rewritten: the corner named as all session"},
  };
  const InstalledSwitches on{{"w2.no_labels", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Picked picked{.line = queued_brain(row.text), .facts = row.facts};
    picked.line.asked = true;
    FinalCheckRun run = picked.run();
    ASSERT_TRUE(final_check_memory_words(run));
    // Guards the log checks below: had nothing changed, an entry with equal texts would say
    // nothing about the rewrite.
    ASSERT_NE(run.text, row.text);
    if (!row.want.empty()) {
      EXPECT_EQ(run.text, row.want);
    }
    ASSERT_EQ(picked.state.log.size(), 1u);
    const GuardLogEntry& entry = picked.state.log.front();
    EXPECT_EQ(entry.reason, row.reason);
    EXPECT_EQ(entry.tag, row.text);
    EXPECT_EQ(entry.rewritten_to, run.text);
    EXPECT_EQ(entry.t_s, kClaimsNow);
  }
  // The same words spaced otherwise are no rewrite.
  Picked spaced{.line = queued_brain("Fronts hot.  Brake later.")};
  // The double blank is folded to one, so the text does differ from the line's, but a difference
  // in blanks alone must not be logged as a rewrite.
  FinalCheckRun spaced_run = spaced.run();
  ASSERT_TRUE(final_check_memory_words(spaced_run));
  EXPECT_EQ(spaced_run.text, "Fronts hot. Brake later.");
  EXPECT_TRUE(spaced.state.log.empty());
}

// A brain line may not repeat the minutes left within 60 s of the last time they were said. The
// limit itself is outside the window: at 59.9 s the sentence goes, at 60 s it stands.
TEST(final_check_memory_words, the_time_left_just_said_is_cut) {
  struct Row {
    const char* what;
    double said_ago;
    std::optional<std::string> minutes;  // the time_left_min fact now
    std::string text;
    std::optional<std::string> want;  // nothing: dropped
    // False for the row that is dropped, because a drop logs its own reason in place of this one.
    bool cut;                         // "time left cut: just said" logged
    Switches switches = {};
    std::string kind = "brain";
  };
  // The cut needs the number in the line to be the minutes held in the facts now. With the fact at
  // "9", "10 minutes left" stands. The number is matched whole, so "110" does not count as "10",
  // and it must be followed by a word for minutes, where "minutos" counts and "min" does not. What
  // is left of a sentence is given its capital again, as in "Segue firme."
  const Row rows[] = {
      {"59.9 s after", 59.9, "10", "10 minutes left. Keep it tidy.", "Keep it tidy.", true},
      {"60 s after", 60, "10", "10 minutes left. Keep it tidy.", "10 minutes left. Keep it tidy.",
       false},
      {"the minutes moved on", 30, "9", "10 minutes left. Keep it tidy.",
       "10 minutes left. Keep it tidy.", false},
      {"no minutes fact", 30, std::nullopt, "10 minutes left. Keep it tidy.",
       "10 minutes left. Keep it tidy.", false},
      {"110 is not 10", 30, "10", "110 minutes left. Keep it tidy.",
       "110 minutes left. Keep it tidy.", false},
      {"minutos", 30, "10", "Faltam 10 minutos, segue firme.", "Segue firme.", true},
      {"min is no minutes word", 30, "10", "10 min left. Keep it tidy.",
       "10 min left. Keep it tidy.", false},
      {"literal off",
       30,
       "10",
       "10 minutes left. Keep it tidy.",
       "10 minutes left. Keep it tidy.",
       false,
       {{"s3.time_left_literal", false}}},
      {"an answer",
       30,
       "10",
       "10 minutes left. Keep it tidy.",
       "10 minutes left. Keep it tidy.",
       false,
       {},
       "answer"},
      {"only the time left", 30, "10", "10 minutes left.", std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Created inside the loop, so a row's switches are gone before the next row runs.
    const InstalledSwitches switches(row.switches);
    Picked picked{.line = queued_brain(row.text)};
    picked.line.kind = row.kind;
    if (row.minutes) picked.facts["time_left_min"] = *row.minutes;
    // The minutes said are "10" in all rows and just the time since varies, so a row's result
    // turns on its age, fact, words, switch or kind.
    picked.state.time_left_said = TimedText{kClaimsNow - row.said_ago, "10"};
    FinalCheckRun run = picked.run();
    const bool kept = final_check_memory_words(run);
    EXPECT_EQ(kept, row.want.has_value());
    std::vector<GuardLogEntry> want_log;
    if (row.cut) want_log = logged({{row.text, "time left cut: just said"}});
    if (!row.want) want_log = logged({{row.text, "dropped: the time left was just said"}});
    if (kept) {
      EXPECT_EQ(run.text, *row.want);
    }
    EXPECT_EQ(picked.state.log, want_log);
  }
}

// One dent is known, so "No damage." is untrue. An answer is held to that as much as a brain line,
// but a recorded clip passes, as its words cannot be altered by changing the text.
TEST(final_check_claims, the_claim_finder_judges_answers_but_not_clips) {
  // With the validity rule off, and the text unchanged since the fill, the drop has to come from
  // the claim finder.
  const InstalledSwitches switches{{"pe.claim_validity", false}};
  const Facts dented{{"session_kind", "race"}, {"dents_now", "1"}};
  for (const std::string kind : {"brain", "answer"}) {
    Picked picked{.line = queued_brain("No damage."), .facts = dented};
    picked.line.kind = kind;
    FinalCheckRun run = picked.run();
    EXPECT_FALSE(final_check_claims(run)) << kind;
  }
  Picked clip{.line = queued_brain("No damage."), .facts = dented};
  clip.line.clip = "fine.ogg";
  FinalCheckRun run = clip.run();
  EXPECT_TRUE(final_check_claims(run));
  EXPECT_EQ(run.text, "No damage.");
}

// The facts call the car ahead reachable, so "He's out of reach." is not backed. The line is saved
// by saying the gap instead, but where a gap may not be spoken there is nothing to put in its
// place and the line is dropped.
TEST(final_check_claims, an_unbacked_out_of_reach_becomes_the_gap_unless_gaps_may_not_be_said) {
  // Both other claim rules are off, so that neither the age of the line nor a second look at the
  // shortened text can decide a row.
  const InstalledSwitches switches{{"pe.claim_validity", false}, {"pe.cut_rejudge", false}};
  const Facts race{{"session_kind", "race"},
                   {"drivers", "Ivo Trask\nNils Orwen"},
                   {"driver_ahead", "Nils Orwen"},
                   {"gap_ahead", "1.43"},
                   {"reach_ahead", "reachable"}};
  constexpr std::string_view kText = "He's out of reach.";
  struct Row {
    const char* what;
    bool gaps = true;
    bool crawling = false;
    std::string flag = "green";
    bool kept = true;
  };
  // The first row takes all the defaults. Each of the others closes one way to the gap: the
  // driver's switch, a crawling car, or the full-course yellow.
  const Row rows[] = {
      {"gap said instead"},
      {"gaps switched off", false, false, "green", false},
      {"crawling", true, true, "green", false},
      {"under the yellow", true, false, "full_course_yellow", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Picked picked{.line = queued_brain(std::string(kText)), .facts = race, .flag = row.flag};
    picked.state.switches.gaps = row.gaps;
    picked.state.crawling = row.crawling;
    FinalCheckRun run = picked.run();
    EXPECT_EQ(final_check_claims(run), row.kept);
    if (row.kept) {
      // The gap of 1.43 is spoken with one decimal, and the driver by the last name.
      EXPECT_EQ(run.text, "Orwen 1.4 ahead.");
    }
    // One entry is expected whether the words were replaced or the line dropped, and its tag is
    // the text before the change.
    ASSERT_EQ(picked.state.log.size(), 1u);
    EXPECT_EQ(picked.state.log.front().tag, kText);
  }
}

// Two claims in the line have expired for different reasons, and the log names the one that comes
// first in the text. Swapping the two sentences swaps the reason although the remaining words are
// the same.
TEST(final_check_claims, the_first_expired_claim_picks_the_words) {
  const InstalledSwitches switches{{"pe.claim_kinds", false}, {"pe.cut_rejudge", false}};
  struct Row {
    std::string text;
    std::string_view reason;
  };
  // The trend outlived its life; the box call ended at the pit visit.
  const Row rows[] = {
      {"He's closing. Box box box. Keep it tidy.", "cut: a claim older than its validity"},
      {"Box box box. He's closing. Keep it tidy.", "cut: an event ended a claim in it"},
      {"Box box box. He's closing.", "dropped: an event ended every claim in it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Picked picked{.line = queued_brain(row.text)};
    // The line is 25 s old when judged at 125, which is past the life of "He's closing." The pit
    // change at 110 lies between the making and the check, and that ends "Box box box."
    picked.line.made_at = 100;
    picked.state.pit_changed_at = 110;
    const DerivedFacts derived{picked.facts};
    // Started directly and not through picked.run(), because the clock has to be 125. The working
    // text must then be set by hand.
    FinalCheckRun run =
        final_check_run_start(picked.state, 125, picked.line, false, "green", derived);
    run.text = row.text;
    const bool kept = final_check_claims(run);
    // The reason doubles as the expectation: one that starts with "cut" means the line is kept,
    // and "dropped" means it is not.
    EXPECT_EQ(kept, row.reason.starts_with("cut"));
    if (kept) {
      EXPECT_EQ(run.text, "Keep it tidy.");
    }
    // The flag tells that the rule was applied, so it is set for the dropped line as well as for
    // the shortened ones.
    EXPECT_TRUE(run.claim_validity_ran);
    EXPECT_EQ(picked.state.log,
              (std::vector<GuardLogEntry>{{row.text, std::string(row.reason), 125}}));
  }

  // A clip or an answer skips the validity by age.
  for (const bool answer : {false, true}) {
    // The same 25 s old trend that was cut above now stands, and claim_validity_ran stays false to
    // show the rule was skipped and not merely satisfied.
    Picked picked{.line = queued_brain("He's closing.")};
    picked.line.made_at = 100;
    if (answer)
      picked.line.kind = "answer";
    else
      picked.line.clip = "closing.ogg";
    const DerivedFacts derived{picked.facts};
    FinalCheckRun run =
        final_check_run_start(picked.state, 125, picked.line, false, "green", derived);
    run.text = picked.line.text;
    EXPECT_TRUE(final_check_claims(run));
    EXPECT_EQ(run.text, "He's closing.");
    EXPECT_FALSE(run.claim_validity_ran);
  }
}

// Once a rule has cut part of a line, the rest may have lost its reason. The step finds this by
// comparing the working text with text_after_fill, so a line nobody cut is left alone even when it
// has the same bare words.
TEST(final_check_claims, a_cut_is_judged_again_only_when_the_text_changed_after_the_fill) {
  // The finder and the validity rule are off, which leaves the second look at a cut text as the
  // rule under test.
  const InstalledSwitches switches{{"pe.claim_kinds", false}, {"pe.claim_validity", false}};
  Picked picked{.line = queued_brain("Front wing damage, box this lap.")};
  FinalCheckRun run = picked.run();
  run.text = "Box this lap.";  // an earlier rule cut the damage
  EXPECT_FALSE(final_check_claims(run));
  EXPECT_EQ(picked.state.log,
            logged({{"Box this lap.", "dropped: a cut left nothing to stand on"}}));

  // Heard of the damage 50 s ago: the call stands on it.
  Picked heard{.line = queued_brain("Front wing damage, box this lap.")};
  // Said at 150, this gives the driver the reason the cut took out of the line, so the bare box
  // call may stand.
  heard.state.said.push_back({kClaimsNow - 50, "Front wing damage."});
  FinalCheckRun heard_run = heard.run();
  heard_run.text = "Box this lap.";
  EXPECT_TRUE(final_check_claims(heard_run));
  EXPECT_EQ(heard_run.text, "Box this lap.");
  EXPECT_TRUE(heard.state.log.empty());

  // Unchanged since the fill: not judged again.
  Picked unchanged{.line = queued_brain("Box this lap.")};
  FinalCheckRun unchanged_run = unchanged.run();
  EXPECT_TRUE(final_check_claims(unchanged_run));
  EXPECT_EQ(unchanged_run.text, "Box this lap.");
  EXPECT_TRUE(unchanged.state.log.empty());

  // A clip skips it.
  Picked clip{.line = queued_brain("Front wing damage, box this lap.")};
  clip.line.clip = "box.ogg";
  FinalCheckRun clip_run = clip.run();
  clip_run.text = "Box this lap.";
  EXPECT_TRUE(final_check_claims(clip_run));
  EXPECT_EQ(clip_run.text, "Box this lap.");
}

// After a line passes, its pit call is kept so that later lines can be held to it. The held call
// takes the time of the check, the call and the caution in force now.
TEST(final_check_remember_calls, remembers_the_pit_call_the_line_makes) {
  struct Row {
    std::string text;
    std::optional<std::uint8_t> call;  // nothing: the held call left as it was
  };
  // A line may name both calls, and the first row shows that boxing wins when staying out is just
  // the condition after it. The last row makes no call at all.
  const Row rows[] = {
      {"Box this lap, or stay out if the tyres hold.", kCallBox},
      {"Box next lap for repairs.", kCallBox},
      {"Stay out, the tyres hold.", kCallStayOut},
      {"Keep it tidy.", std::nullopt},
  };
  // Filled with values no row would produce, so a line without a call must leave all four fields
  // as they were, and a new call must replace "x" with "pits_closed".
  const PitCallHeld before{.t_s = 10, .call = kCallStayOut, .caution = "x", .damage = "d"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Picked picked{.line = queued_brain(row.text), .facts = {{"caution", "pits_closed"}}};
    picked.state.pit_call_held = before;
    FinalCheckRun run = picked.run();
    final_check_remember_calls(run);
    if (row.call) {
      ASSERT_TRUE(picked.state.pit_call_held);
      EXPECT_EQ(picked.state.pit_call_held->t_s, kClaimsNow);
      EXPECT_EQ(picked.state.pit_call_held->call, *row.call);
      EXPECT_EQ(picked.state.pit_call_held->caution, "pits_closed");
    } else {
      EXPECT_EQ(picked.state.pit_call_held, before);
    }
    // The time is noted once for every line, with or without a pit call in it.
    EXPECT_EQ(picked.state.said_times, std::deque<double>{kClaimsNow});
  }

  // A repair call is remembered with the damage it was made for.
  Picked repair{.line = queued_brain("Box next lap for repairs."),
                .facts = {{"box_for_repair_only", "yes"}, {"damage_pct", "20"}}};
  FinalCheckRun repair_run = repair.run();
  final_check_remember_calls(repair_run);
  // The damage is kept as a text of nine parts split by "|", with "-" for a part that has no fact.
  // Here the 20 from damage_pct is the one part filled, and the same text goes into the held call,
  // so a later line can tell whether the damage has changed.
  EXPECT_EQ(repair.state.repair_box_call, (TimedText{kClaimsNow, "-|-|-|20|-|-|-|-|-"}));
  EXPECT_EQ(repair.state.pit_call_held->damage, "-|-|-|20|-|-|-|-|-");
}

// Two wordings count as telling the finish: the chequered flag, and the starting place. Neither is
// remembered while the race is still on, which would otherwise mark the finish as told too early.
TEST(final_check_remember_calls, the_finish_only_once_the_race_is_over) {
  for (const bool over : {false, true}) {
    for (const std::string text :
         {"That's the chequered flag, race over.", "P{start_class_place} at the start."}) {
      SCOPED_TRACE(text);
      Picked picked{.line = queued_brain(text)};
      picked.state.race_over = over;
      FinalCheckRun run = picked.run();
      final_check_remember_calls(run);
      EXPECT_EQ(picked.state.finish_said, over);
    }
  }
  Picked other{.line = queued_brain("Keep it tidy.")};
  other.state.race_over = true;
  FinalCheckRun run = other.run();
  final_check_remember_calls(run);
  // The race being over is not enough either; the line's words have to be about the finish.
  EXPECT_FALSE(other.state.finish_said);
}

// Keeps the minutes last said, which the rule against repeating them reads later. A line counts by
// its placeholder, by its maker's reason, or by the current minutes standing in its words.
TEST(final_check_remember_calls, the_time_left_said) {
  struct Row {
    const char* what;
    std::string template_text;
    std::string text;  // as said
    std::optional<std::string> why;
    std::optional<std::string> minutes;
    std::optional<TimedText> want;
  };
  // A value unlike any new one, so the three results can be told apart: replaced by 200 and "10",
  // cleared because the placeholder was said with no fact behind it, or left untouched as for "110
  // minutes left."
  const TimedText earlier{5, "40"};
  const Row rows[] = {
      {"placeholder", "{time_left_min} minutes left.", "10 minutes left.", std::nullopt, "10",
       TimedText{kClaimsNow, "10"}},
      {"no fact", "{time_left_min} minutes left.", "Minutes left.", std::nullopt, std::nullopt,
       std::nullopt},
      {"the maker's reason", "Keep it tidy.", "Keep it tidy.", "rule: time_left", "10",
       TimedText{kClaimsNow, "10"}},
      {"in digits", "Ten to go.", "10 minutes left.", std::nullopt, "10",
       TimedText{kClaimsNow, "10"}},
      {"other minutes", "Ten to go.", "110 minutes left.", std::nullopt, "10", earlier},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Picked picked{.line = queued_brain(row.template_text)};
    picked.line.why = row.why;
    if (row.minutes) picked.facts["time_left_min"] = *row.minutes;
    picked.state.time_left_said = earlier;
    FinalCheckRun run = picked.run();
    // Set after the run has started, so the line keeps its template with the placeholder while the
    // run holds the words as spoken. Both are looked at.
    run.text = row.text;
    final_check_remember_calls(run);
    EXPECT_EQ(picked.state.time_left_said, row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
