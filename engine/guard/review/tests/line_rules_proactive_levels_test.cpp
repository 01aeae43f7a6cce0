/*
 * Judges lines with line_rules_proactive_levels, the group that spaces out lines nobody asked for,
 * checks names, filler and facts, and applies the radio levels the driver chose. The judge helper
 * builds a LineRuleRun by hand, runs the group once and returns the outcome, while lasting effects
 * such as cooldown times, heard places and the offered list stay on the GuardState for the test to
 * read. A line that covers an offered candidate skips the proactive rules, so many tests offer a
 * pit_exit or a note just to reach the later ones. Most tests also set ra.levels, because that
 * switch decides whether the chosen levels count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/line_rule_spoken.h"
#include "engine/guard/review/tests/review_lines.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

// The clock stands far from zero, so an entry 400 seconds old still has a positive time.
constexpr double kProactiveNow = 1000;

// The default age of two seconds makes a candidate that was offered just before the line. Tests
// tell candidates apart by id and kind; the say text is the same for all of them.
WaitingCandidate offered(std::string id, std::string kind, double at = kProactiveNow - 2) {
  WaitingCandidate out;
  out.candidate.id = std::move(id);
  out.candidate.kind = std::move(kind);
  out.candidate.say = "event";
  out.added_at = at;
  return out;
}

// One line through the group, with the run built the way the first rules
// leave it: proactive when it covers no offered candidate.
struct Judged {
  // These are copies of what the run held at the end, because the run is a local of judge and is
  // gone when the test looks.
  bool passed = false;
  std::string text;
  bool must_say = false;
  bool knowledge = false;
  bool fight = false;
  bool kept_call = false;
  // Filled in when the group classifies the line. In these tests a check on the driver gets
  // severity 3 and a remark on a car close behind gets 2.
  std::optional<TopicSeverity> topic_severity;
};

// Works on the caller's state, so two calls in a row see each other's cooldown and log. The text
// goes in as written, without the clean-up of line_rule_run_start, and run fields not named here,
// such as last_is_best, keep their defaults.
Judged judge(GuardState& state, const Facts& facts, const BrainLine& line,
             double now = kProactiveNow) {
  const DerivedFacts derived{facts};
  LineRuleRun run{.state = state,
                  .now_s = now,
                  .line = line,
                  .facts = facts,
                  .derived = derived,
                  .book = phrase_book_for(state.portuguese),
                  .text = line.text};
  // Walks the offered list rather than line.covers, so the matches keep the order of the offers
  // and an id that is not on offer is skipped. run.covered holds copies, which stay intact when
  // the group takes candidates off the state.
  for (const WaitingCandidate& waiting : state.waiting_candidates)
    if (std::find(line.covers.begin(), line.covers.end(), waiting.candidate.id) !=
        line.covers.end())
      run.covered.push_back(waiting);
  // Has to be set before the group runs, since it decides whether the cooldown and the need for a
  // fact apply at all.
  run.proactive = run.covered.empty();
  const bool passed = line_rules_proactive_levels(run);
  // The values are matched to the fields of Judged by position. Four of them are plain bools next
  // to each other, so a swapped pair would still compile and give wrong results.
  return {passed,    run.text,      run.must_say,      run.knowledge,
          run.fight, run.kept_call, run.topic_severity};
}

// For a line that covers nothing. It is judged as proactive even when the state has candidates on
// offer.
Judged judge(GuardState& state, const Facts& facts, std::string text, double now = kProactiveNow) {
  return judge(state, facts, brain({}, std::move(text)), now);
}

// Keeps the order of the list, so a test can compare both what is left and in which order.
std::vector<std::string> waiting_ids(const GuardState& state) {
  std::vector<std::string> out;
  for (const WaitingCandidate& waiting : state.waiting_candidates)
    out.push_back(waiting.candidate.id);
  return out;
}

// Sets just the overall level. The levels per topic stay at their defaults, and the test of a
// topic's own level changes one of them by hand.
RadioLevels levels(Level overall) {
  RadioLevels out = kRadioLevelsDefault;
  out.overall = static_cast<std::uint8_t>(overall);
  return out;
}

// One live gap is enough to give a proactive line a fact to rest on, so a test about another rule
// does not fail on that one.
const Facts kGapFacts{{"gap_ahead", "2.5"}};

TEST(line_rules_proactive_levels, cooldown_by_level) {
  struct Row {
    bool levels_on;
    Level overall;
    double since;  // seconds since the last proactive line
    bool cooled;   // dropped for the cooldown
  };
  // With levels off the choice of more is ignored and 29 s is still inside the normal 30 s. With
  // levels on, more ends at 20 s and only_important at 90 s, each limit itself already being free.
  const Row rows[] = {
      {false, Level::normal, 29, true},         {false, Level::normal, 31, false},
      {false, Level::more, 29, true},           {true, Level::more, 19.9, true},
      {true, Level::more, 20, false},           {true, Level::only_important, 89, true},
      {true, Level::only_important, 90, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.since);
    InstalledSwitches switches{{"ra.levels", row.levels_on}};
    GuardState state = guard_state_new(false);
    state.radio_levels = levels(row.overall);
    state.proactive_at = kProactiveNow - row.since;
    const Judged judged = judge(state, kGapFacts, "Gap {gap_ahead} to the car ahead.");
    if (row.cooled) {
      EXPECT_FALSE(judged.passed);
      EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: proactive cooldown"});
      // A dropped line does not restart the cooldown. It keeps running from the last line let
      // through, otherwise a steady flow of dropped lines could hold it open for ever.
      EXPECT_EQ(state.proactive_at, kProactiveNow - row.since);
    } else {
      // Past the cooldown, the line starts a new one (the level rule may
      // still drop it at only_important).
      EXPECT_EQ(std::ranges::count(reasons(state), "dropped: proactive cooldown"), 0);
      EXPECT_EQ(state.proactive_at, kProactiveNow);
    }
  }
}

TEST(line_rules_proactive_levels, what_goes_past_the_cooldown) {
  struct Row {
    bool portuguese;
    const char* text;
    Facts facts;
    bool passed;
  };
  // The rows come in near pairs. A plain box call passes, but one that leaves the choice to stay
  // out does not. "Clean restart" passes while caution is "last_lap" and not while it is "green".
  // A margin or a gap change counts as an insight and passes, and a bare gap has to wait.
  const Row rows[] = {
      {false, "Box this lap, tyres are gone.", {}, true},
      {false, "Box this lap or stay out, your call.", {}, false},
      {true, "Box nessa volta, pneus no fim.", {}, true},
      {true, "Box nessa volta ou fica na pista.", {}, false},
      {false, "Clean restart, be ready.", {{"caution", "last_lap"}}, true},
      {false, "Clean restart, be ready.", {{"caution", "green"}}, false},
      {true, "Relargada limpa, atenção.", {{"caution", "last_lap"}}, true},
      {false, "Margin {line_margin_s} on the last lap.", {{"line_margin_s", "2"}}, true},
      {false, "Gap change {gap_change_ahead} a lap.", {{"gap_change_ahead", "0.2"}}, true},
      {false, "Gap {gap_ahead} to the car ahead.", kGapFacts, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // With levels on, an important line also gets past the cooldown. Switching them off leaves
    // just the exceptions this table is about.
    InstalledSwitches switches{{"ra.levels", false}};
    GuardState state = guard_state_new(row.portuguese);
    // Five seconds in is well inside the cooldown, so a row that passes does so by its exception
    // and not by time.
    state.proactive_at = kProactiveNow - 5;
    const Judged judged = judge(state, row.facts, row.text);
    EXPECT_EQ(judged.passed, row.passed);
    if (!row.passed) {
      EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: proactive cooldown"});
    }
  }
}

TEST(line_rules_proactive_levels, an_insight_goes_past_only_after_a_line_without_one) {
  InstalledSwitches switches{{"ra.levels", false}};
  const Facts facts{{"gap_change_ahead", "0.2"}};
  GuardState state = guard_state_new(false);
  state.proactive_at = kProactiveNow - 5;
  // Stands for an insight that already went out. The next one then has to wait like an ordinary
  // line, so insights cannot follow each other past the cooldown.
  state.proactive_pending = true;
  EXPECT_FALSE(judge(state, facts, "Gap change {gap_change_ahead} a lap.").passed);

  // The refused call left proactive_at alone, so the same line is still five seconds into the
  // cooldown. Just this flag differs between the two calls.
  state.proactive_pending = false;
  EXPECT_TRUE(judge(state, facts, "Gap change {gap_change_ahead} a lap.").passed);
  EXPECT_TRUE(state.proactive_pending);  // the line admitted held an insight
}

TEST(line_rules_proactive_levels, an_important_line_goes_past_with_chosen_levels) {
  const Facts facts{{"incident", "yes"}};
  {
    InstalledSwitches switches{{"ra.levels", true}};
    GuardState state = guard_state_new(false);
    // The level less has a cooldown of 45 seconds, so the line at five seconds passes by its
    // importance and not by time.
    state.radio_levels = levels(Level::less);
    state.proactive_at = kProactiveNow - 5;
    EXPECT_TRUE(judge(state, facts, "You ok?").passed);
  }
  {
    InstalledSwitches switches{{"ra.levels", false}};
    GuardState state = guard_state_new(false);
    state.radio_levels = levels(Level::less);
    state.proactive_at = kProactiveNow - 5;
    // Same facts, line and age as above. With the switch off, importance opens no way past the
    // cooldown.
    EXPECT_FALSE(judge(state, facts, "You ok?").passed);
  }
}

TEST(line_rules_proactive_levels, the_check_on_the_driver_goes_through_the_cooldown) {
  InstalledSwitches switches{{"ra.levels", true}};
  const Facts facts{{"incident", "yes"}};
  GuardState state = guard_state_new(false);
  state.radio_levels = levels(Level::less);
  state.proactive_at = kProactiveNow - 5;
  // The line has two clauses and just the second is the check on the driver. That one goes out at
  // once, and "Tyres look tired." is cut.
  const Judged judged = judge(state, facts, "Tyres look tired. You ok?");
  EXPECT_TRUE(judged.passed);
  EXPECT_EQ(judged.text, "You ok?");
  EXPECT_EQ(reasons(state),
            std::vector<std::string>{
                "cut: only the check on the driver, the rest waits for the cooldown"});
  // The tag holds the line as it stood before the cut, so the log still shows what was taken away.
  EXPECT_EQ(state.log[0].tag, "Tyres look tired. You ok?");
}

TEST(line_rules_proactive_levels, a_cooldown_drop_marks_the_place_heard_with_chosen_levels) {
  const Facts facts{{"class_place", "4"}};
  for (const bool levels_on : {true, false}) {
    InstalledSwitches switches{{"ra.levels", levels_on}};
    GuardState state = guard_state_new(false);
    state.radio_levels = levels(Level::less);
    state.proactive_at = kProactiveNow - 5;
    EXPECT_FALSE(judge(state, facts, "P{class_place}, keep it clean.").passed);
    if (levels_on) {
      // The dropped line would have told the place, and it is noted as heard with the value of the
      // fact, "4", not with the placeholder. With levels off nothing is noted.
      EXPECT_EQ(state.place_heard, (TimedText{kProactiveNow, "4"}));
    } else {
      EXPECT_EQ(state.place_heard, std::nullopt);
    }
  }
}

TEST(line_rules_proactive_levels, knowledge_placeholder_needs_its_fact) {
  GuardState state = guard_state_new(false);
  // The placeholder has no fact to fill it, which rejects the line for that reason before the rule
  // about proactive lines without a fact can speak.
  EXPECT_FALSE(judge(state, {}, "Pit loss here is {kb_pit_loss_s} seconds.").passed);
  EXPECT_EQ(reasons(state), std::vector<std::string>{"rejected: knowledge fact not in the digest"});

  GuardState with = guard_state_new(false);
  EXPECT_TRUE(
      judge(with, {{"kb_pit_loss_s", "22"}}, "Pit loss here is {kb_pit_loss_s} seconds.").passed);
}

TEST(line_rules_proactive_levels, a_proactive_line_must_rest_on_a_fact) {
  struct Row {
    bool portuguese;
    const char* text;
    Facts facts;
    bool passed;
  };
  // A name alone is no fact, not even through {driver_ahead}. A live gap makes the same remark
  // pass, and so do an incident or wheels off in the facts. A box call, a let_by car named in the
  // line and a knowledge placeholder that has its fact pass as well.
  const Row rows[] = {
      {false, "The car ahead looks slow.", {}, false},
      {false, "{driver_ahead} looks slow.", {{"driver_ahead", "Ana Rossi"}}, false},
      {true, "O carro da frente tá lento.", {}, false},
      {false, "The car ahead looks slow, gap {gap_ahead}.", kGapFacts, true},
      {false, "The car ahead looks slow.", {{"incident", "yes"}}, true},
      {false, "The car ahead looks slow.", {{"wheels_off", "yes"}}, true},
      {false, "Let Rossi by.", {{"let_by", "Ana Rossi"}}, true},
      {false, "Box this lap.", {}, true},
      {false, "Track guide: {kb_pit_loss_s}.", {{"kb_pit_loss_s", "22"}}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    InstalledSwitches switches{{"ra.levels", false}};
    // A fresh state has no proactive_at, so the cooldown cannot be what drops a row here.
    GuardState state = guard_state_new(row.portuguese);
    const Judged judged = judge(state, row.facts, row.text);
    EXPECT_EQ(judged.passed, row.passed);
    if (!row.passed) {
      EXPECT_EQ(reasons(state),
                std::vector<std::string>{"rejected: proactive line without a fact"});
    }
  }
}

TEST(line_rules_proactive_levels, same_driver_within_the_window) {
  InstalledSwitches switches{{"ra.levels", false}};
  const Facts facts{
      {"drivers", "Ana Rossi\nTeo Varnell"}, {"driver_ahead", "Ana Rossi"}, {"gap_ahead", "1.0"}};
  struct Row {
    double named_ago;
    bool dropped;
  };
  // The window is strict: a driver named 44.9 seconds ago blocks the line, and at 45 seconds the
  // name is free again.
  for (const Row row : {Row{30, true}, Row{44.9, true}, Row{45, false}}) {
    SCOPED_TRACE(row.named_ago);
    GuardState state = guard_state_new(false);
    // The first entry is 400 seconds old and about another driver. It can block nothing here and
    // just shows that stale entries are cleared out.
    state.proactive_keys = {{kProactiveNow - 400, "Teo Varnell"},
                            {kProactiveNow - row.named_ago, "Ana Rossi"}};
    // The line names the driver through a placeholder, and {driver_ahead} stands for Ana Rossi in
    // the facts. That name is what gets compared with the list and stored in it, so a repeat is
    // noticed although the text holds no name.
    const Judged judged = judge(state, facts, "{driver_ahead} is {gap_ahead} ahead.");
    EXPECT_EQ(judged.passed, !row.dropped);
    // The entry too old to matter is gone either way.
    ASSERT_FALSE(state.proactive_keys.empty());
    EXPECT_EQ(state.proactive_keys.front().text, "Ana Rossi");
    if (row.dropped) {
      EXPECT_EQ(reasons(state),
                std::vector<std::string>{"dropped: same driver talked about recently"});
      // The drop happens without starting a cooldown, so a line about something else could go out
      // straight away.
      EXPECT_EQ(state.proactive_at, std::nullopt);
    } else {
      EXPECT_EQ(state.proactive_keys.back(), (TimedText{kProactiveNow, "Ana Rossi"}));
      EXPECT_EQ(state.proactive_at, kProactiveNow);
      // A gap is not an insight, so this line leaves the way past the cooldown open for the next
      // one.
      EXPECT_FALSE(state.proactive_pending);
    }
  }
}

TEST(line_rules_proactive_levels, spoken_candidates_after_the_candidate_rules) {
  GuardState state = guard_state_new(false);
  state.waiting_candidates = {offered("e1", "lap"), offered("e2", "contact"),
                              offered("e3", "pit_exit")};
  const Facts facts{{"best_lap", "1:40.2"}, {"last_lap", "1:40.2"}};
  const BrainLine line = brain({"e1", "e2", "e3"}, "{best_lap}, out of the pits.");
  const DerivedFacts derived{facts};
  // This test calls line_rule_spoken_candidates directly instead of the group, so covered and
  // last_is_best have to be set by hand below.
  LineRuleRun run{.state = state,
                  .now_s = kProactiveNow,
                  .line = line,
                  .facts = facts,
                  .derived = derived,
                  .book = phrase_book_for(false),
                  .text = line.text};
  run.covered = state.waiting_candidates;
  // The line gives just {best_lap}. While the last lap is also the best, that time speaks for the
  // lap candidate e1. The contact e2 is covered, but no word in the line is about it, so it is not
  // spoken.
  run.last_is_best = true;
  line_rule_spoken_candidates(run);
  ASSERT_EQ(run.spoken.size(), 2U);
  EXPECT_EQ(run.spoken[0].candidate.id, "e1");
  EXPECT_EQ(run.spoken[1].candidate.id, "e3");

  run.last_is_best = false;
  // A second call on the same run replaces run.spoken instead of adding to it. Now {best_lap} is
  // some other lap's time, so e1 falls out and the pit exit alone is left.
  line_rule_spoken_candidates(run);
  ASSERT_EQ(run.spoken.size(), 1U);
  EXPECT_EQ(run.spoken[0].candidate.id, "e3");
}

TEST(line_rules_proactive_levels, spoken_candidates_leave_the_offered_list) {
  InstalledSwitches switches{{"ra.levels", false}};
  struct Row {
    const char* text;
    std::vector<std::string> covers;
    std::vector<std::string> left;  // still offered
    bool must_say;
  };
  // Covering a candidate is not enough to take it off the list; the words have to speak of it. The
  // left column therefore keeps e1 in the first row and e3 in the third. must_say is true just in
  // the two rows where the pit exit is spoken.
  const Row rows[] = {
      // The lap candidate is not spoken without its lap time; the pit exit is.
      {"Out of the pits, clear behind.", {"e1", "e2"}, {"e1", "e3"}, true},
      {"Lap {last_lap}, you're out of the pits.", {"e1", "e2"}, {"e3"}, true},
      // Track limits stay offered until the line speaks of them.
      {"Careful at turn 4.", {"e3"}, {"e1", "e2", "e3"}, false},
      {"Careful at turn 4, white line there.", {"e3"}, {"e1", "e2"}, false},
      {"Cuidado com o limite de pista.", {"e3"}, {"e1", "e2"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The state is English for every row, and still the Portuguese "limite de pista" speaks for
    // the track limits.
    GuardState state = guard_state_new(false);
    state.waiting_candidates = {offered("e1", "lap"), offered("e2", "pit_exit"),
                                offered("e3", "track_limits")};
    const BrainLine line = brain(row.covers, row.text);
    const Judged judged = judge(state, {{"last_lap", "1:41.0"}}, line);
    EXPECT_TRUE(judged.passed);
    EXPECT_EQ(judged.must_say, row.must_say);
    EXPECT_EQ(waiting_ids(state), row.left);
  }
}

TEST(line_rules_proactive_levels, a_knowledge_line_within_a_minute_of_the_last) {
  InstalledSwitches switches{{"ra.levels", false}};
  struct Row {
    double since;
    bool dropped;
  };
  // The minute is strict: 59 seconds after the last knowledge line is too soon, and 60 is allowed.
  for (const Row row : {Row{59, true}, Row{60, false}}) {
    SCOPED_TRACE(row.since);
    GuardState state = guard_state_new(false);
    state.waiting_candidates = {offered("k1", "track_knowledge"), offered("e2", "lap")};
    state.knowledge_at = kProactiveNow - row.since;
    const BrainLine line = brain({"k1"}, "Turn 6 is bumpy on the inside.");
    const Judged judged = judge(state, {}, line);
    EXPECT_EQ(judged.passed, !row.dropped);
    // The flag is set on the dropped line too, so it tells what kind of line it was and not that
    // it was said.
    EXPECT_TRUE(judged.knowledge);
    // The knowledge candidate leaves the list whether the line was said or dropped, so it is not
    // on offer again later. e2 was not covered and stays.
    EXPECT_EQ(waiting_ids(state), std::vector<std::string>{"e2"});
    if (row.dropped) {
      EXPECT_EQ(reasons(state),
                std::vector<std::string>{"dropped: a knowledge line within a minute of the last"});
      // Just a line that goes out has its text remembered; a dropped one leaves no trace there.
      EXPECT_TRUE(state.knowledge_texts.empty());
    } else {
      EXPECT_EQ(state.knowledge_texts, std::vector<std::string>{"Turn 6 is bumpy on the inside."});
    }
  }
}

TEST(line_rules_proactive_levels, names_in_their_radio_form_without_a_log) {
  InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_new(false);
  const Facts facts{{"drivers", "Teo Varnell\nAna Lind\nRui Lind"}, {"gap_ahead", "1.2"}};
  // The line uses a first name, and the group puts the surname in its place, leaving the
  // placeholder alone. The gap is the fact that lets this proactive line through.
  const Judged judged = judge(state, facts, "Teo is {gap_ahead} ahead.");
  EXPECT_TRUE(judged.passed);
  EXPECT_EQ(judged.text, "Varnell is {gap_ahead} ahead.");
  EXPECT_TRUE(state.log.empty());
}

// A name bent past mending is no car's: its clause goes, and with it a
// clause whose car was that one; a name one edit off is mended and said.
TEST(line_rules_proactive_levels, a_name_no_car_has_is_never_said) {
  InstalledSwitches switches{{"ra.levels", false}};
  const Facts facts{{"drivers", "Kenji Tanaka\nAna Reis\nPiotr Kowalski"},
                    {"driver_behind", "Kenji Tanaka"},
                    {"gap_behind", "0.2"},
                    {"gap_ahead", "1.2"}};
  struct Row {
    const char* text;
    std::optional<std::string> left;  // none: dropped
    std::optional<std::string> reason;
  };
  // Two neighbouring letters swapped count as one edit, so TNAAKA is mended to Tanaka, in normal
  // case. TNAAAK needs two such swaps and Kwolaksi three, so they belong to no car. In the second
  // row "keep him there" goes with the name, as its "him" was that car. In the last row nothing is
  // left, so the line is dropped instead of cut.
  const Row rows[] = {
      {"TNAAKA is 0.2 seconds behind, keep him there.",
       "Tanaka is 0.2 seconds behind, keep him there.", std::nullopt},
      {"TNAAAK is 0.2 seconds behind, keep him there. Gap {gap_ahead} ahead.",
       "Gap {gap_ahead} ahead.", "name cut: a name no car of this race has"},
      {"Gap {gap_ahead} ahead, and Kwolaksi is on him.", "Gap {gap_ahead} ahead.",
       "name cut: a name no car of this race has"},
      {"TNAAAK is 0.2 seconds behind, keep him there.", std::nullopt,
       "dropped: a name no car of this race has"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GuardState state = guard_state_new(false);
    // The covered pit exit keeps the cooldown and the need for a fact out of the way, so a row can
    // fail just on its name.
    state.waiting_candidates = {offered("e1", "pit_exit")};
    const Judged judged = judge(state, facts, brain({"e1"}, row.text));
    EXPECT_EQ(judged.passed, row.left.has_value());
    if (row.left) EXPECT_EQ(judged.text, *row.left);
    if (row.reason) {
      EXPECT_EQ(reasons(state), std::vector<std::string>{*row.reason});
    } else {
      // Mending a name is silent; a reason is logged just when a clause or the whole line goes.
      EXPECT_TRUE(state.log.empty());
    }
  }
}

TEST(line_rules_proactive_levels, filler_clauses_go) {
  InstalledSwitches switches{{"ra.levels", false}};
  struct Row {
    bool portuguese;
    const char* text;
    std::optional<std::string> left;  // none: dropped
  };
  // A line made up of filler alone is dropped, also when the filler runs over two sentences. Next
  // to real content just the filler clause goes, and the full stop is put back: "Gap {gap_ahead},
  // keep pushing." becomes "Gap {gap_ahead}."
  const Row rows[] = {
      {false, "Keep pushing!", std::nullopt},
      {false, "Keep pushing mate. Stay focused.", std::nullopt},
      {true, "Segue firme.", std::nullopt},
      {false, "Gap {gap_ahead}, keep pushing.", "Gap {gap_ahead}."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GuardState state = guard_state_new(row.portuguese);
    state.waiting_candidates = {offered("e1", "pit_exit")};
    // A line covering a candidate, so only the rules for every line judge it.
    const BrainLine line = brain({"e1"}, row.text);
    const Judged judged = judge(state, kGapFacts, line);
    EXPECT_EQ(judged.passed, row.left.has_value());
    if (row.left) {
      EXPECT_EQ(judged.text, *row.left);
      // The clause that went leaves its reason, on the line as it stood.
      const auto cut = std::find_if(state.log.begin(), state.log.end(), [](const GuardLogEntry& e) {
        return e.reason == "cut: filler";
      });
      ASSERT_NE(cut, state.log.end());
      EXPECT_EQ(cut->tag, row.text);
    } else {
      // When nothing is left, the drop is the single entry. No cut is logged for the separate
      // clauses on the way there.
      EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: filler only"});
      EXPECT_EQ(state.log.back().tag, row.text);  // the server's own words
    }
  }
}

TEST(line_rules_proactive_levels, fight_lines) {
  InstalledSwitches switches{{"ra.levels", false}};
  struct Row {
    bool portuguese;
    const char* text;
    bool fight;
  };
  // Holding a gap, attacking and defending each mark the line as a fight, in both languages. The
  // rule just sets a flag, so each of these lines still passes.
  const Row rows[] = {
      {false, "Gap {gap_ahead}, hold it.", true}, {false, "Attack into turn 1.", true},
      {false, "Defend the inside.", true},        {true, "Ataca na freada.", true},
      {true, "Segura ele atrás.", true},          {false, "Tyres look good.", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GuardState state = guard_state_new(row.portuguese);
    state.waiting_candidates = {offered("e1", "pit_exit")};
    const BrainLine line = brain({"e1"}, row.text);
    // Each row gets the gap fact, also the one about tyres, which shows that the words make a
    // fight line and not the facts.
    const Judged judged = judge(state, kGapFacts, line);
    EXPECT_TRUE(judged.passed);
    EXPECT_EQ(judged.fight, row.fight);
  }
}

TEST(line_rules_proactive_levels, under_the_drivers_level) {
  InstalledSwitches switches{{"ra.levels", true}};
  struct Row {
    const char* text;
    std::optional<std::string> left;  // none: dropped
  };
  // At only_important a remark on a car 0.8 behind is under the level, while the check on the
  // driver is above it. If the line holds both, just the check goes out; if it holds the remark
  // alone, the whole line is dropped.
  const Row rows[] = {
      {"He's 0.8 behind. You ok?", "You ok?"},
      {"He's 0.8 behind.", std::nullopt},
      {"Ele tá 0,8 atrás. Tudo bem?", "Tudo bem?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string text = row.text;
    // The row has no language field, so the phrase book is chosen from the first word: a line that
    // starts with "Ele" is judged as Portuguese.
    GuardState state = guard_state_new(text.starts_with("Ele"));
    state.radio_levels = levels(Level::only_important);
    // Covering the note makes the line not proactive. The cooldown stays out of it and the
    // driver's level alone decides.
    state.waiting_candidates = {offered("e1", "note")};
    const BrainLine line = brain({"e1"}, text);
    const Judged judged = judge(state, {}, line);
    EXPECT_EQ(judged.passed, row.left.has_value());
    if (row.left) {
      EXPECT_EQ(judged.text, *row.left);
      EXPECT_EQ(reasons(state),
                std::vector<std::string>{
                    "cut: only the check on the driver, the rest is under the driver's level"});
      ASSERT_TRUE(judged.topic_severity);
      EXPECT_EQ(judged.topic_severity->severity, 3);  // classified again
    } else {
      EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: under the driver's level"});
    }
  }
}

TEST(line_rules_proactive_levels, level_follows_the_topics_own_level) {
  InstalledSwitches switches{{"ra.levels", true}};
  GuardState state = guard_state_new(false);
  state.radio_levels = levels(Level::only_important);
  // The overall level alone would drop this line, as the test above shows. The level of the topic
  // the line is about, near_cars, takes its place and lets it through.
  state.radio_levels.topics[topic_index(Topic::near_cars)] = static_cast<std::uint8_t>(Level::more);
  state.waiting_candidates = {offered("e1", "note")};
  const BrainLine line = brain({"e1"}, "He's 0.8 behind.");
  const Judged judged = judge(state, {}, line);
  EXPECT_TRUE(judged.passed);
  ASSERT_TRUE(judged.topic_severity);
  EXPECT_EQ(judged.topic_severity->topics, std::vector<Topic>{Topic::near_cars});
}

TEST(line_rules_proactive_levels, a_level_drop_marks_the_place_and_lets_the_topic_go) {
  InstalledSwitches switches{{"ra.levels", true}};
  GuardState state = guard_state_new(false);
  state.radio_levels = levels(Level::only_important);
  // Covered but not spoken of: the line says nothing of the pits.
  state.waiting_candidates = {offered("e1", "pits_open"), offered("e2", "pits_open")};
  // The place fact and the remark on the near car stand in one line. The level drops the whole
  // line, so the place is not said on the air.
  const BrainLine line = brain({"e1"}, "P{class_place}, he's 0.8 behind.");
  const Judged judged = judge(state, {{"class_place", "5"}}, line);
  EXPECT_FALSE(judged.passed);
  EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: under the driver's level"});
  // Although dropped, the line leaves the place noted as heard, as a cooldown drop does with
  // levels on.
  EXPECT_EQ(state.place_heard, (TimedText{kProactiveNow, "5"}));
  // The covered e1 leaves the list although the line never spoke of it. e2 has the same kind but
  // was not covered, so the removal goes by id and not by kind.
  EXPECT_EQ(waiting_ids(state), std::vector<std::string>{"e2"});
}

TEST(line_rules_proactive_levels, levels_off_still_classify_the_line) {
  InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_new(false);
  state.radio_levels = levels(Level::only_important);
  state.waiting_candidates = {offered("e1", "note")};
  const BrainLine line = brain({"e1"}, "He's 0.8 behind.");
  const Judged judged = judge(state, {}, line);
  EXPECT_TRUE(judged.passed);
  ASSERT_TRUE(judged.topic_severity);
  // Severity 2 is what gets this line dropped at only_important with levels on. With the switch
  // off it is still worked out and handed on, but nothing is held against it.
  EXPECT_EQ(judged.topic_severity->severity, 2);
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

TEST(line_rules_proactive_levels, a_line_covering_a_candidate_skips_the_proactive_rules) {
  InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_new(false);
  // Five seconds into the cooldown, a proactive line with these words would be dropped.
  state.proactive_at = kProactiveNow - 5;
  state.waiting_candidates = {offered("e1", "pit_exit")};
  // No fact behind it and inside the cooldown, yet it speaks for a candidate.
  const Judged judged = judge(state, {}, brain({"e1"}, "Out of the pits now."));
  EXPECT_TRUE(judged.passed);
  EXPECT_TRUE(state.log.empty());
  // A line that speaks for a candidate does not start a new cooldown either, so it does not delay
  // the next proactive line.
  EXPECT_EQ(state.proactive_at, kProactiveNow - 5);
}

TEST(line_rules_proactive_levels, knowledge_spacing_needs_its_switch) {
  // Just the second switch matters to the outcome here: ten seconds after the last knowledge line
  // is far inside the minute, and the line still passes.
  InstalledSwitches switches{{"ra.levels", false}, {"kn.guard", false}};
  GuardState state = guard_state_new(false);
  state.waiting_candidates = {offered("k1", "track_knowledge")};
  state.knowledge_at = kProactiveNow - 10;
  const Judged judged = judge(state, {}, brain({"k1"}, "Turn 6 is bumpy on the inside."));
  EXPECT_TRUE(judged.passed);
  EXPECT_TRUE(judged.knowledge);
  EXPECT_TRUE(state.knowledge_texts.empty());
  // The switch turns off the spacing and the remembering of the text. The line is still marked as
  // knowledge, and its candidate still leaves the list.
  EXPECT_TRUE(state.waiting_candidates.empty());
}

}  // namespace
}  // namespace wendivalo::engine
