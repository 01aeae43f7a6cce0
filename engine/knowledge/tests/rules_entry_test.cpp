/*
 * Pins down, word for word and in order, the rule lines built for a moment in a race. The first
 * tests go through rules_entry, which takes a snapshot, facts, digest and occasion, picks the
 * rules that matter and puts their full lines ahead of the short core ones. The later tests hand a
 * small hand-made rule straight to rule_lines, so one formatting choice can be seen apart from the
 * selection. Most checks compare whole vectors, so a change to wording, line order or the news
 * flag shows up here. No state passes between tests except the shared fixture rules.
 */
#include "engine/knowledge/rules_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/knowledge/tests/rules_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::Sim;
using Lines = std::vector<SkillNote>;

// Starts with a colon because it is joined straight onto "rule, <title>". It holds no figure
// itself, and the iRacing test also searches for it to prove that it is absent.
constexpr std::string_view kNoLapLimit =
    ": this game's lap limit to serve it is not known: never say in how many laps";

// Builds a session with the player's car alone. The player block is filled for F1 and iRacing
// only, so for LMU s.player stays empty and must not be dereferenced.
GameSnapshot solo_moment(Sim sim, SessionKind kind = SessionKind::race) {
  GameSnapshot s;
  s.sim = sim;
  s.session.session_kind = kind;
  snapshot::CarSnapshot me;
  me.is_player = true;
  s.cars = {me};
  if (sim == Sim::f1) s.player.emplace().f1_car.emplace();
  if (sim == Sim::iracing) s.player.emplace().race_state.emplace();
  return s;
}

// Runs rules_entry on the shared fixture rules. An empty occasion asks for the selected rules
// followed by the core rules; a named occasion leaves the core rules out.
Lines entry(const GameSnapshot& s, const Facts& facts, const DigestState& digest,
            std::string_view occasion) {
  return rules_entry(rules_testing::fixture_rules(), EntryContext{s, facts, digest, occasion});
}

// Here the penalty comes from the digest: its type picks the stop-and-go rule and its reason
// brings in the pit-lane speeding rule. Selected rules come first in full form, so stop-and-go is
// not repeated among the core lines below them.
TEST(rules_entry, a_pit_speeding_stop_go_with_no_occasion) {
  DigestState digest;
  digest.penalty_details = PenaltyDetails{"Stop/Go", 0, "Speeding In Pitlane"};
  const Lines want = {
      {true,
       "rule, Stop-and-go penalty: Enter with the limiter on and stop in the box until the time "
       "runs out; to serve it: Stop in the box for the penalty time. Leave with the limiter on to "
       "the exit line; it comes from: Speeding in the pit lane"},
      {false, std::string("rule, Stop-and-go penalty") + std::string(kNoLapLimit)},
      {true,
       "rule, Stop-and-go penalty: never say \"Drive through without stopping\" (That is a "
       "drive-through)"},
      // The unconfirmed saying is passed over; the first-hand aside goes.
      {true,
       "rule, Stop-and-go penalty: never say \"Ignore the limiter\" (Speeding again adds a "
       "penalty)"},
      // The first wording says a figure and the second is unconfirmed.
      {false,
       "rule, Stop-and-go penalty, an engineer's wording, when the stop-go is issued: "
       "\"Stop-go: limiter on, stop in the box, wait for the go\""},
      {false, "rule, Pit-lane speeding penalty: Speeding in the pit lane is named at the pit exit"},
      {false,
       "rule, Disqualification for an unserved penalty: An unserved penalty ends in a "
       "disqualification"},
      // Core rules in session that were not selected, in the core form.
      {false,
       "rule, Drive-through penalty: Drive through the pit lane without stopping at the "
       "box; to serve it: Set the pit menu to serve it"},
      {false, "rule, Time penalty: The seconds are served at the next stop or added at the finish"},
      {false, "rule, Full course yellow flag: Slow to the full course yellow speed"},
      {false, "rule, Blue flag: Let the faster car by"},
      {false, "rule, Track-limit points in a race: Points add up to an automatic drive-through"},
      {false, "rule, Local (sector) yellow flag: Slow down in the yellow sector"},
  };
  EXPECT_EQ(entry(solo_moment(Sim::lmu), {{"penalties", "1"}}, digest, ""), want);
}

// The drive-through is found through the snapshot's own counter, as the digest is empty. The same
// four lines are expected with and without an occasion, apart from the news flag of the main line.
TEST(rules_entry, an_f1_drive_through_names_no_lap_limit) {
  GameSnapshot s = solo_moment(Sim::f1);
  // Both dereferences rely on solo_moment having filled player and f1_car for Sim::f1.
  s.player->f1_car->unserved_drive_throughs = 1;
  const Lines full = {
      {true,
       "rule, Drive-through penalty: Drive through the pit lane at the limit without stopping; to "
       "serve it: Enter the pit lane at the limit and drive through. Do not stop in the box; it "
       "comes from: Ignoring warnings (several of them)"},
      {false, std::string("rule, Drive-through penalty") + std::string(kNoLapLimit)},
      // The clause with real F1's figure goes; the rest is hedged.
      {false,
       "rule, Drive-through penalty, where the game differs from the real rule: "
       "reportedly, the game does not say"},
      // Its only never-say item names a figure: no line, and none in its place.
      {false,
       "rule, Drive-through penalty, an engineer's wording, when the drive-through is "
       "issued: \"Drive-through: come through the lane, no stop\""},
  };
  // With an occasion only the selected rules speak, and "incident" offers nothing.
  Lines incident = full;
  // The main line is news when there is no occasion, but not under "incident". Under "pit", in the
  // iRacing test, it is news again, so the flag depends on the occasion as well as on the rule.
  incident[0].news = false;
  EXPECT_EQ(entry(s, {{"penalties", "1"}}, {}, "incident"), incident);

  const Lines all = entry(s, {{"penalties", "1"}}, {}, "");
  // Four full lines and seven core lines make eleven. The assert stops the test on a mismatch,
  // which keeps the iterator range and all[4] below within bounds.
  ASSERT_EQ(all.size(), full.size() + 7);
  EXPECT_EQ(Lines(all.begin(), all.begin() + 4), full);
  EXPECT_EQ(all[4].text, "rule, Stop-and-go penalty: Stop in the pit box for the penalty time");
  EXPECT_EQ(
      all.back().text,
      "rule, Track limit warnings and penalties on strict: Warnings turn into a time penalty");
}

TEST(rules_entry, an_iracing_drive_through_serves_in_the_facts_laps) {
  DigestState digest;
  digest.penalty_details = PenaltyDetails{"Drive Thru", 0, ""};
  const GameSnapshot s = solo_moment(Sim::iracing);
  const Lines with = entry(s, {{"penalties", "1"}, {"kb_serve_laps", "3"}}, digest, "pit");
  ASSERT_FALSE(with.empty());
  // The placeholder {kb_serve_laps} stays in the text as it is: the line carries the name of the
  // fact, not the figure 3.
  EXPECT_EQ(with[0],
            (SkillNote{true,
                       "rule, Drive-through penalty (black flag): The driver must enter the "
                       "pits and drive through pit lane without stopping; Race Control clears "
                       "the penalty as the driver exits pit lane; to serve it: Drive through "
                       "the pit lane at the limit without stopping, within {kb_serve_laps} "
                       "laps of the flag. Do not stop in the stall; it comes from: Minor jumped "
                       "start ; oval left-side pass before the line ; incident threshold met ; "
                       "unsafe pit entry or exit under green"}));
  // A line saying the limit is not known would contradict the main line, which gives the limit
  // through the fact.
  for (const SkillNote& line : with)
    EXPECT_EQ(line.text.find(kNoLapLimit), std::string::npos) << line.text;
  ASSERT_EQ(with.size(), 4u);
  EXPECT_EQ(with[1].text,
            "rule, Drive-through penalty (black flag): never say \"Stop in your box for the "
            "drive-through\" (A drive-through is cleared at the pit exit; stopping in the box is a "
            "stop-and-go or stop-and-hold)");
  EXPECT_EQ(with[3],
            (SkillNote{false,
                       "rule, Drive-through penalty (black flag), an engineer's wording, when a "
                       "drive-through is assessed, before the next pit entry: "
                       "\"Drive-through penalty\""}));

  // Without the fact the figure cannot be said, so its sentence goes.
  const Lines without = entry(s, {{"penalties", "1"}}, digest, "pit");
  ASSERT_FALSE(without.empty());
  // The whole sentence holding the figure is dropped, not just the number, and the next sentence
  // then follows "to serve it:" directly.
  EXPECT_NE(without[0].text.find("to serve it: Do not stop in the stall; it comes from"),
            std::string::npos)
      << without[0].text;
}

// The rule texts are cut into sentences once for the live numbers they
// were cut with: a changed number is seen on the next call.
TEST(rules_entry, each_call_quotes_the_live_numbers_it_is_given) {
  // The calls run with 3, then 2, then 3 again. The last must equal the first, which shows that
  // text prepared for 2 does not leak into a later call.
  DigestState digest;
  digest.penalty_details = PenaltyDetails{"Drive Thru", 0, ""};
  const GameSnapshot s = solo_moment(Sim::iracing);
  constexpr std::string_view kQuoted = "within {kb_serve_laps} laps";
  const Lines three = entry(s, {{"penalties", "1"}, {"kb_serve_laps", "3"}}, digest, "pit");
  ASSERT_FALSE(three.empty());
  EXPECT_NE(three[0].text.find(kQuoted), std::string::npos) << three[0].text;
  const Lines two = entry(s, {{"penalties", "1"}, {"kb_serve_laps", "2"}}, digest, "pit");
  ASSERT_FALSE(two.empty());
  // With 2 as the live value the quoted phrase is gone, although the fact is present and numeric.
  // Having the fact is therefore not enough; its value decides too.
  EXPECT_EQ(two[0].text.find(kQuoted), std::string::npos) << two[0].text;
  EXPECT_EQ(entry(s, {{"penalties", "1"}, {"kb_serve_laps", "3"}}, digest, "pit"), three);
}

// Covers three ways to get fewer lines: a table with no rules for the sim, an occasion that
// selects nothing, and a session that rules do not apply to. In qualifying the time penalty, full
// course yellow and track-limit points lines seen in the race are missing.
TEST(rules_entry, nothing_without_a_document_or_a_rule_that_matters) {
  const std::array<std::string_view, 1> f1_only = {rules_testing::kF1Rules};
  const GameRulesTable table = game_rules_table_from_texts(f1_only);
  const GameSnapshot lmu = solo_moment(Sim::lmu);
  EXPECT_EQ(rules_entry(table, EntryContext{lmu, {{"penalties", "1"}}, {}, ""}), Lines{});
  // An occasion with nothing selected gives no core lines either.
  EXPECT_EQ(entry(solo_moment(Sim::lmu), {}, {}, "clear"), Lines{});
  // Core rules outside the session are left out.
  EXPECT_EQ(entry(solo_moment(Sim::lmu, SessionKind::qualifying), {}, {}, ""),
            (Lines{{false,
                    "rule, Drive-through penalty: Drive through the pit lane without "
                    "stopping at the box; to serve it: Set the pit menu to serve it"},
                   {false,
                    "rule, Stop-and-go penalty: Enter with the limiter on and stop in the "
                    "box until the time runs out; to serve it: Stop in the box for the "
                    "penalty time"},
                   {false,
                    "rule, Pit-lane speeding penalty: Speeding in the pit lane is named at "
                    "the pit exit"},
                   {false, "rule, Blue flag: Let the faster car by"},
                   {false, "rule, Local (sector) yellow flag: Slow down in the yellow sector"}}));
}

// Three facts give three items, but not one each: "seven" is not a number and yields none, while
// kb_serve_laps stands in two table rows and yields two.
TEST(present_rule_numbers, one_item_per_table_row_with_a_numeric_fact) {
  const Facts facts = {{"kb_serve_laps", "3"}, {"kb_dq_min", "seven"}, {"kb_leave_s", "30"}};
  const std::vector<KnownNumber> present = present_rule_numbers(facts);
  ASSERT_EQ(present.size(), 3u);
  EXPECT_EQ(present[0].key, "kb_serve_laps");
  EXPECT_EQ(present[1].key, "kb_serve_laps");
  EXPECT_EQ(present[2].key, "kb_leave_s");
  EXPECT_EQ(present[2].unit, "second");
  EXPECT_EQ(present[2].value, 30.0);
}

// A confirmed race rule with no rule, served or trigger text. Each test fills in just the parts it
// is about, and changes the id when the lap-limit line would get in the way.
GameRule pen_rule() {
  GameRule r;
  r.id = "pen_stop_go";
  r.title = "Stop-go";
  r.sessions = {"race"};
  r.conf = 'V';
  return r;
}

TEST(rule_lines, lap_limit_line_for_pit_penalties_without_a_trusted_figure) {
  struct Row {
    std::string_view id;
    std::vector<RuleNumber> numbers;
    bool line;
  };
  // The line depends on the start of the id and on the figure's confidence. A limit of 3 marked
  // 'U' does not count, so the line stays; marked 'S' it does, and the name matches despite
  // capitals and a trailing word. A bare "pen_" is not enough.
  const Row rows[] = {
      {"pen_stop_go", {}, true},
      {"pen_stop_go", {{"Laps to serve", "laps", 3, 'U'}}, true},
      {"pen_stop_go", {{"LAPS TO SERVE it", "laps", 3, 'S'}}, false},
      {"pen_drive_through_last_laps", {}, true},
      {"pen_time", {}, false},
      {"pit_stop", {}, false},
      {"pen_", {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    GameRule r = pen_rule();
    r.id = row.id;
    r.numbers = row.numbers;
    // No rule, served or trigger text: no main line, but the other lines stay.
    const Lines lines = rule_lines(r, true, RuleForm::full, {});
    const Lines want =
        row.line ? Lines{{false, "rule, Stop-go" + std::string(kNoLapLimit)}} : Lines{};
    // The expected flag is false although true is passed in: that argument reaches the main and
    // never-say lines, but not this one.
    EXPECT_EQ(lines, want);
  }
}

// Core form keeps one served sentence, and full form keeps two, so "Leave" is in neither. Core
// form also drops the trigger, the lap-limit line, the never-say line and the wording.
TEST(rule_lines, core_form_is_one_main_line_with_the_first_served_sentence) {
  GameRule r = pen_rule();
  r.rule = "Stop in the box.";
  r.served = "Stop in the box. Wait for the go. Leave.";
  r.trigger = "Speeding.";
  r.wrong_to_say = {{"Drive through", "", 'V'}};
  r.engineer_says = {{"", "Box, box.", 'V'}};
  EXPECT_EQ(rule_lines(r, true, RuleForm::core, {}),
            (Lines{{true, "rule, Stop-go: Stop in the box; to serve it: Stop in the box"}}));
  const Lines full = rule_lines(r, true, RuleForm::full, {});
  // The order is main line, lap-limit line, never-say line, wording. full[1] is the lap-limit
  // line, there because the id is pen_stop_go and no figure is given.
  ASSERT_EQ(full.size(), 4u);
  EXPECT_EQ(full[0], (SkillNote{true,
                                "rule, Stop-go: Stop in the box; to serve it: Stop in "
                                "the box. Wait for the go; it comes from: Speeding"}));
  // An empty reason leaves no brackets behind, and in the next check an empty "when" leaves no
  // extra comma.
  EXPECT_EQ(full[2], (SkillNote{true, "rule, Stop-go: never say \"Drive through\""}));
  EXPECT_EQ(full[3], (SkillNote{false, "rule, Stop-go, an engineer's wording: \"Box, box\""}));
}

// The hedge goes in front of the rule text and lowers its first letter. The served text already
// opens with "Reportedly", so it does not get a second one.
TEST(rule_lines, an_unconfirmed_rule_is_hedged_but_not_its_trigger) {
  GameRule r = pen_rule();
  r.id = "pen_time";
  r.conf = 'U';
  r.rule = "The seconds are added at the end.";
  r.served = "Reportedly at the next stop.";
  r.trigger = "Cutting.";
  EXPECT_EQ(rule_lines(r, false, RuleForm::full, {}),
            (Lines{{false,
                    "rule, Stop-go: reportedly, the seconds are added at the end; to serve "
                    "it: Reportedly at the next stop; it comes from: Cutting"}}));
}

// Both 'V' and 'S' count as trusted here. The reason is cut to its first sentence, so "Because.
// More." becomes "(Because)".
TEST(rule_lines, never_say_looks_at_the_first_two_trusted_items_only) {
  GameRule r = pen_rule();
  r.id = "flag_blue";
  r.wrong_to_say = {{"First", "Because. More.", 'V'}, {"Second", "", 'S'}, {"Third", "", 'V'}};
  EXPECT_EQ(rule_lines(r, true, RuleForm::full, {}),
            (Lines{{true, "rule, Stop-go: never say \"First\" (Because)"},
                   {true, "rule, Stop-go: never say \"Second\""}}));
  // One that cleans to nothing is not replaced by the next.
  r.wrong_to_say[0].say = "Take {n} laps";
  EXPECT_EQ(rule_lines(r, true, RuleForm::full, {}),
            (Lines{{true, "rule, Stop-go: never say \"Second\""}}));
}

// The title is cut to its first sentence and then loses its figures. If nothing is left, as with
// "Two 10", the id is used with spaces for underscores.
TEST(rule_lines, title_falls_back_to_plain_words_then_the_id) {
  struct Row {
    std::string_view title;
    std::string_view want;
  };
  const Row rows[] = {
      {"Stop-go. Second sentence.", "Stop-go"},
      {"Penalty of 10 s", "Penalty of s"},     // words with digits go
      {"Three laps penalty", "laps penalty"},  // so do number words
      {"Two 10", "pen stop go"},
      {"3", "pen stop go"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    GameRule r = pen_rule();
    r.title = row.title;
    r.rule = "Stop.";
    // Core form gives exactly one line even for a pen_stop_go id, so the title can be read from
    // lines[0] alone.
    const Lines lines = rule_lines(r, false, RuleForm::core, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "rule, " + std::string(row.want) + ": Stop");
  }
}

}  // namespace
}  // namespace wendivalo::engine
