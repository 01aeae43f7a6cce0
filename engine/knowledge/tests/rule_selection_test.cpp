/*
 * Checks which rules are picked for a game moment and which figures those rules add to the facts,
 * mostly against a small fixture table. A case starts from moment(sim, session), changes the few
 * snapshot fields it is about, runs them through select or facts_for, and compares the complete
 * result, so an extra rule fails as surely as a missing one. In a selection each id is paired with
 * a flag: true offers the rule, false lists it without an offer. The feature overrides outlive the
 * call that installs them, so a case that changes them must put them back.
 */
#include "engine/knowledge/rule_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/tests/rules_fixture.h"
#include "engine/knowledge/tests/rules_moment.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarFlag;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SafetyCar;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::YellowState;

// The player's car sits at index 1 in the snapshots that moment builds. The snapshot must still
// hold at least two cars, so a case that clears cars cannot call this afterwards.
snapshot::CarSnapshot& me(GameSnapshot& s) { return s.cars[1]; }

// Leaves the rest of the digest at its defaults, so penalty_details is the one part that can steer
// the selection. An empty kind is a valid input and lets a case try the reason by itself.
DigestState with_penalty(std::string kind, std::string reason) {
  DigestState d;
  d.penalty_details = PenaltyDetails{std::move(kind), 0, std::move(reason)};
  return d;
}

// The defaults describe a quiet moment: no penalty on record and no occasion that would hold back
// an offer. Cases that need another table call select_game_rules directly.
RuleSelection select(const GameSnapshot& s, const Facts& facts, const DigestState& digest = {},
                     std::string_view occasion = "") {
  return select_game_rules(rules_testing::fixture_rules(), s, facts, digest, occasion);
}

// The kind "Stop/Go" gives the offered rule, while the reason and the disqualification deadline
// are listed as plain additions. The same input is run in two sessions to show that a rule is
// dropped when its sessions do not include the current one.
TEST(select_game_rules, a_pit_speeding_stop_go_in_a_race) {
  const Facts facts = {{"penalties", "1"}};
  const DigestState digest = with_penalty("Stop/Go", "Speeding In Pitlane");
  EXPECT_EQ(
      select(moment(Sim::lmu), facts, digest),
      (RuleSelection{{"pen_stop_go", true}, {"pit_speeding", false}, {"dq_unserved", false}}));
  // dq_unserved applies in practice and race only.
  EXPECT_EQ(select(moment(Sim::lmu, SessionKind::qualifying), facts, digest),
            (RuleSelection{{"pen_stop_go", true}, {"pit_speeding", false}}));
}

// The digest names a penalty throughout, yet the count in the facts decides. Zero, a negative
// number, a word and a missing key all close the gate, so a stale penalty record cannot bring up
// rules after the penalty is gone.
TEST(select_game_rules, no_penalty_rules_unless_penalties_are_pending) {
  const DigestState digest = with_penalty("Stop/Go", "Speeding In Pitlane");
  for (const Facts& facts : {Facts{{"penalties", "0"}}, Facts{{"penalties", "-1"}},
                             Facts{{"penalties", "one"}}, Facts{}}) {
    EXPECT_EQ(select(moment(Sim::lmu), facts, digest), RuleSelection{});
  }
}

// Covers both sources of the kind, the digest record and F1's counters, and then the words in the
// reason. Kind rules come out offered and reason rules come out plain.
TEST(select_game_rules, penalty_kind_and_reason) {
  struct Row {
    std::string_view name;
    Sim sim;
    // nullopt means the digest has no penalty record, which is different from a record whose kind
    // is empty, though both let the F1 counts decide.
    std::optional<PenaltyDetails> record;
    int drive_throughs, stop_gos, penalty_s;  // F1 25's unserved counts
    RuleSelection want;
  };
  // The F1 counts are tried in the order drive-through, stop-go, time. With 1, 1 and 5 only
  // pen_drive_through is selected; with 0, 1 and 5 it is pen_stop_go; with 0, 0 and 5 the time
  // rule comes with its serving rule. Reason words match inside longer text and in any case, as
  // "BLUE" shows, and one reason can add two rules, whereas the kind "stop/go" in lower case
  // matches nothing.
  const Row rows[] = {
      {"f1 drive-through count", Sim::f1, std::nullopt, 1, 1, 5, {{"pen_drive_through", true}}},
      {"f1 stop-go count", Sim::f1, std::nullopt, 0, 1, 5, {{"pen_stop_go", true}}},
      {"f1 time count",
       Sim::f1,
       std::nullopt,
       0,
       0,
       5,
       {{"pen_time", true}, {"pen_serve_in_pit", true}}},
      {"f1 nothing counted", Sim::f1, std::nullopt, 0, 0, 0, {}},
      // The digest's kind comes first; an empty kind falls back to the counts.
      {"record before counts",
       Sim::f1,
       PenaltyDetails{"Time Penalty", 0, ""},
       1,
       0,
       0,
       {{"pen_time", true}, {"pen_serve_in_pit", true}}},
      {"empty kind", Sim::f1, PenaltyDetails{"", 0, "Collision"}, 0, 1, 0, {{"pen_stop_go", true}}},
      {"iracing stop-go",
       Sim::iracing,
       PenaltyDetails{"Stop/Go", 0, ""},
       0,
       0,
       0,
       {{"pen_stop_and_go", true}}},
      {"lmu time",
       Sim::lmu,
       PenaltyDetails{"Time Penalty", 0, ""},
       0,
       0,
       0,
       {{"pen_time", true}, {"dq_unserved", false}}},
      {"kind compared exactly",
       Sim::lmu,
       PenaltyDetails{"stop/go", 0, ""},
       0,
       0,
       0,
       {{"dq_unserved", false}}},
      {"speed alone",
       Sim::lmu,
       PenaltyDetails{"Drive Thru", 0, "Speeding at the green"},
       0,
       0,
       0,
       {{"pen_drive_through", true}, {"start_speed", false}, {"dq_unserved", false}}},
      {"track limits",
       Sim::lmu,
       PenaltyDetails{"Drive Thru", 0, "Track Limits"},
       0,
       0,
       0,
       {{"pen_drive_through", true}, {"tl_race_points", false}, {"dq_unserved", false}}},
      {"cut in f1",
       Sim::f1,
       PenaltyDetails{"Time Penalty", 0, "Corner cutting"},
       0,
       0,
       0,
       {{"pen_time", true}, {"pen_serve_in_pit", true}, {"tl_warnings", false}}},
      {"jump and illegal pass",
       Sim::lmu,
       PenaltyDetails{"", 0, "Jump start, illegal pass"},
       0,
       0,
       0,
       {{"false_start_jump", false}, {"pen_illegal_pass", false}, {"dq_unserved", false}}},
      {"blue",
       Sim::lmu,
       PenaltyDetails{"", 0, "Ignored BLUE flags"},
       0,
       0,
       0,
       {{"blue_default_off", false}, {"dq_unserved", false}}},
      {"f1 safety car",
       Sim::f1,
       PenaltyDetails{"", 0, "Safety car infringement"},
       0,
       0,
       0,
       {{"sc_infractions", false}}},
  };
  // A positive count is needed in all rows; without it each selection would be empty whatever the
  // kind or reason.
  const Facts facts = {{"penalties", "2"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameSnapshot s = moment(row.sim);
    // The F1 block is touched for F1 rows alone, since the counters belong to that game. The rows
    // use values from 0 to 5, so the narrowing to eight bits loses nothing.
    if (row.sim == Sim::f1) {
      s.player->f1_car->unserved_drive_throughs = static_cast<std::uint8_t>(row.drive_throughs);
      s.player->f1_car->unserved_stop_gos = static_cast<std::uint8_t>(row.stop_gos);
      s.player->f1_car->penalty_s = static_cast<std::uint8_t>(row.penalty_s);
    }
    DigestState digest;
    digest.penalty_details = row.record;
    EXPECT_EQ(select(s, facts, digest), row.want);
  }
}

// These occasions keep the rule in the selection and only clear its flag, so the rule is still
// known to apply while the driver is busy.
TEST(select_game_rules, occasions_that_hold_back_offers) {
  GameSnapshot s = moment(Sim::f1);
  s.player->f1_car->unserved_drive_throughs = 1;
  const Facts facts = {{"penalties", "1"}};
  for (std::string_view occasion : {"fight", "start", "incident", "last_laps"}) {
    SCOPED_TRACE(occasion);
    EXPECT_EQ(select(s, facts, {}, occasion), (RuleSelection{{"pen_drive_through", false}}));
  }
  // The occasion is compared exactly: "Incident" with a capital letter is not "incident" and
  // leaves the offer standing.
  for (std::string_view occasion : {"", "pit", "caution", "clear", "Incident"}) {
    SCOPED_TRACE(occasion);
    EXPECT_EQ(select(s, facts, {}, occasion), (RuleSelection{{"pen_drive_through", true}}));
  }
}

// A rule reached by two routes must appear once, with the stronger flag. Without the merge,
// tl_warnings would be listed twice or keep the false from the reason.
TEST(select_game_rules, a_plain_add_is_raised_by_a_later_marked_add) {
  // "cut" adds tl_warnings plainly; the counted F1 warnings then mark it.
  GameSnapshot s = moment(Sim::f1);
  const Facts facts = {{"penalties", "1"}, {"f1_warnings", "2"}};
  EXPECT_EQ(select(s, facts, with_penalty("", "cut")), (RuleSelection{{"tl_warnings", true}}));
  // During a fight the later add cannot raise the flag, because the occasion holds back its offer
  // as well.
  EXPECT_EQ(select(s, facts, with_penalty("", "cut"), "fight"),
            (RuleSelection{{"tl_warnings", false}}));
  // Track-limit points: plain from the reason, then marked by tl_left.
  const Facts lmu = {{"penalties", "1"}, {"tl_left", "1"}};
  EXPECT_EQ(select(moment(Sim::lmu), lmu, with_penalty("", "track limits")),
            (RuleSelection{{"tl_race_points", true}, {"dq_unserved", false}}));
}

// The iRacing flags arrive as facts, but they count only while the snapshot carries the player's
// race state. Each row is therefore run with that state and again without it.
TEST(select_game_rules, stewards_flags_need_the_iracing_race_state) {
  struct Row {
    Facts facts;
    RuleSelection want;
  };
  // For the repair flag the key's presence is enough, as its empty value shows. The incidents left
  // must be a whole number: "4" selects the limit rule, while "4.5" and "none" select nothing.
  const Row rows[] = {
      {{{"ir_black_flag", "yes"}}, {{"flag_black_unfurled", true}, {"pen_black_three_laps", true}}},
      {{{"ir_repair_flag", ""}}, {{"flag_meatball", true}}},
      {{{"ir_incidents_left", "4"}}, {{"dq_incident_limit", true}}},
      {{{"ir_incidents_left", "4.5"}}, {}},
      {{{"ir_incidents_left", "none"}}, {}},
  };
  for (const Row& row : rows) {
    // Reading begin() relies on each row holding at least one fact.
    SCOPED_TRACE(row.facts.begin()->first + "=" + row.facts.begin()->second);
    EXPECT_EQ(select(moment(Sim::iracing), row.facts), row.want);
    GameSnapshot without = moment(Sim::iracing);
    without.player->race_state.reset();
    EXPECT_EQ(select(without, row.facts), RuleSelection{});
  }
  // Not in session: the meatball is a race rule.
  EXPECT_EQ(select(moment(Sim::iracing, SessionKind::qualifying), {{"ir_repair_flag", "yes"}}),
            RuleSelection{});
}

// LMU is told apart by its yellow state, iRacing and F1 by the safety car. The offers here survive
// "fight", unlike those for penalties. F1 with no word on the car is treated like a full safety
// car, and sc_pit_entry joins for "pit" and "garage" but not for "fight".
TEST(select_game_rules, full_course_yellow_by_game) {
  struct Row {
    std::string_view name;
    Sim sim;
    YellowState yellow;
    std::optional<SafetyCar> car;
    std::string_view occasion;
    RuleSelection want;
  };
  const Row rows[] = {
      {"lmu pits closed",
       Sim::lmu,
       YellowState::pits_closed,
       std::nullopt,
       "",
       {{"flag_fcy", true}, {"vsc_fcy_procedure", true}, {"vsc_fcy_pits", true}}},
      {"lmu last lap",
       Sim::lmu,
       YellowState::last_lap,
       std::nullopt,
       "fight",
       {{"flag_fcy", true}, {"vsc_fcy_procedure", true}, {"vsc_fcy_end", true}}},
      {"lmu pending",
       Sim::lmu,
       YellowState::pending,
       std::nullopt,
       "",
       {{"flag_fcy", true}, {"vsc_fcy_procedure", true}}},
      {"iracing",
       Sim::iracing,
       YellowState::none,
       SafetyCar::pace,
       "",
       {{"flag_yellow_fcy", true}, {"sc_pace_car", true}}},
      {"f1 virtual", Sim::f1, YellowState::none, SafetyCar::virtual_, "pit", {{"vsc_pace", true}}},
      {"f1 formation",
       Sim::f1,
       YellowState::none,
       SafetyCar::formation,
       "",
       {{"start_formation", true}}},
      {"f1 no word, pit",
       Sim::f1,
       YellowState::none,
       std::nullopt,
       "pit",
       {{"sc_delta", true}, {"sc_infractions", true}, {"sc_pit_entry", true}}},
      {"f1 full, fight",
       Sim::f1,
       YellowState::none,
       SafetyCar::full,
       "fight",
       {{"sc_delta", true}, {"sc_infractions", true}}},
      {"f1 full, garage",
       Sim::f1,
       YellowState::none,
       SafetyCar::full,
       "garage",
       {{"sc_delta", true}, {"sc_infractions", true}, {"sc_pit_entry", true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameSnapshot s = moment(row.sim);
    s.session.phase = SessionPhase::full_course_yellow;
    s.session.yellow_state = row.yellow;
    s.session.safety_car = row.car;
    EXPECT_EQ(select(s, {}, {}, row.occasion), row.want);
    // Only the phase changes; the yellow state and safety car stay set. The empty result shows
    // that those fields mean nothing outside a full course yellow.
    s.session.phase = SessionPhase::green;
    EXPECT_EQ(select(s, {}, {}, row.occasion), RuleSelection{});
  }
}

// Each game names its own rule for the same flag. LMU adds the advisory rule only when several
// classes race together.
TEST(select_game_rules, blue_and_local_yellow_flags) {
  GameSnapshot lmu = moment(Sim::lmu);
  me(lmu).flag = CarFlag::blue;
  EXPECT_EQ(select(lmu, {}), (RuleSelection{{"flag_blue", true}}));
  lmu.multi_class = true;
  EXPECT_EQ(select(lmu, {}, {}, "fight"),
            (RuleSelection{{"flag_blue", false}, {"blue_advisory", false}}));
  // Only the player's car counts.
  GameSnapshot others = moment(Sim::iracing);
  others.cars[0].flag = CarFlag::blue;
  EXPECT_EQ(select(others, {}), RuleSelection{});
  me(others).flag = CarFlag::blue;
  EXPECT_EQ(select(others, {}), (RuleSelection{{"blue_flag_rule", true}}));

  // The sector fact says that a local yellow exists, and yellow_near says it concerns the player.
  // Both together offer the rule, the sector alone lists it plainly, and yellow_near alone selects
  // nothing.
  const Facts near = {{"local_yellow_sectors", "2"}, {"yellow_near", "yes"}};
  const Facts far = {{"local_yellow_sectors", "2"}};
  EXPECT_EQ(select(moment(Sim::lmu), near),
            (RuleSelection{{"flag_yellow_local", true}, {"flag_yellow_no_passing", false}}));
  EXPECT_EQ(select(moment(Sim::lmu), far), (RuleSelection{{"flag_yellow_local", false}}));
  EXPECT_EQ(select(moment(Sim::f1), near), (RuleSelection{{"flag_yellow", true}}));
  EXPECT_EQ(select(moment(Sim::lmu), {{"yellow_near", "yes"}}), RuleSelection{});
}

// The limit includes 2 and fractions below it, so "0.5" is offered while "3" is only listed.
// Qualifying switches to tl_nonrace, and text that is not a number selects nothing.
TEST(select_game_rules, track_limit_points_are_offered_at_two_left) {
  struct Row {
    std::string_view tl_left;
    SessionKind kind;
    std::string_view occasion;
    RuleSelection want;
  };
  const Row rows[] = {
      {"3", SessionKind::race, "", {{"tl_race_points", false}}},
      {"2", SessionKind::race, "", {{"tl_race_points", true}}},
      {"0.5", SessionKind::race, "", {{"tl_race_points", true}}},
      {"2", SessionKind::race, "start", {{"tl_race_points", false}}},
      {"1", SessionKind::qualifying, "", {{"tl_nonrace", true}}},
      {"many", SessionKind::race, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tl_left);
    // The string is built explicitly because a string_view does not convert to std::string by
    // itself.
    EXPECT_EQ(select(moment(Sim::lmu, row.kind), {{"tl_left", std::string(row.tl_left)}}, {},
                     row.occasion),
              row.want);
  }
}

// Either of the two warning facts is enough to select tl_warnings, and an incident holds back that
// offer. A disqualification is offered even during an incident, since it ends the driver's
// session.
TEST(select_game_rules, f1_warnings_and_disqualification) {
  EXPECT_EQ(select(moment(Sim::f1), {{"f1_cut_warnings", "1"}}),
            (RuleSelection{{"tl_warnings", true}}));
  EXPECT_EQ(select(moment(Sim::f1), {{"f1_warnings", "1"}}, {}, "incident"),
            (RuleSelection{{"tl_warnings", false}}));
  GameSnapshot f1 = moment(Sim::f1);
  me(f1).status = CarStatus::dq;
  EXPECT_EQ(select(f1, {}, {}, "incident"), (RuleSelection{{"dsq_game", true}}));
  GameSnapshot ir = moment(Sim::iracing, SessionKind::practice);
  me(ir).status = CarStatus::dq;
  EXPECT_EQ(select(ir, {}), (RuleSelection{{"dq_in_session", true}}));
}

// An LMU moment with a penalty and a blue flag selects nothing from a table that holds the F1
// document alone.
TEST(select_game_rules, nothing_without_a_document_or_a_player_car) {
  const std::array<std::string_view, 1> f1_only = {rules_testing::kF1Rules};
  const GameRulesTable table = game_rules_table_from_texts(f1_only);
  GameSnapshot lmu = moment(Sim::lmu);
  me(lmu).flag = CarFlag::blue;
  EXPECT_EQ(select_game_rules(table, lmu, {{"penalties", "1"}}, {}, ""), RuleSelection{});
  GameSnapshot f1 = moment(Sim::f1);
  // With the cars and the player gone, selection must not reach for index 1. The warnings come
  // from the facts, so their rule is still found.
  f1.cars.clear();
  f1.player.reset();
  EXPECT_EQ(select(f1, {{"f1_warnings", "1"}}), (RuleSelection{{"tl_warnings", true}}));
}

// An id already in the selection is raised to true in place, and a new one is appended if its
// sessions fit. An empty session list and "all" both fit any session; an unknown id is ignored.
TEST(catalog_entry_covers, marks_or_appends_a_rule_that_applies) {
  GameKnowledge doc;
  doc.id = "lmu";
  doc.rules = {GameRule{}, GameRule{}, GameRule{}};
  doc.rules[0].id = "race_rule";
  doc.rules[0].sessions = {"race"};
  doc.rules[1].id = "any_rule";
  doc.rules[1].sessions = {};
  doc.rules[2].id = "all_rule";
  doc.rules[2].sessions = {"all"};

  RuleSelection selection = {{"race_rule", false}};
  catalog_entry_covers(doc, "race", selection, "race_rule");
  EXPECT_EQ(selection, (RuleSelection{{"race_rule", true}}));
  catalog_entry_covers(doc, "race", selection, "any_rule");
  catalog_entry_covers(doc, "race", selection, "all_rule");
  catalog_entry_covers(doc, "race", selection, "missing");
  EXPECT_EQ(selection,
            (RuleSelection{{"race_rule", true}, {"any_rule", true}, {"all_rule", true}}));

  RuleSelection other = {};
  catalog_entry_covers(doc, "qualifying", other, "race_rule");
  EXPECT_EQ(other, RuleSelection{});
}

// --- rules facts ---

Facts facts_for(const GameSnapshot& s, Facts facts = {}, const DigestState& digest = {}) {
  // The facts parameter is a copy, so the figures are written into it and the caller's own facts
  // stay as they were.
  rules_knowledge_facts(rules_testing::fixture_rules(), digest, s, facts);
  return facts;
}

// Figures follow the same session filter as the rules that carry them. LMU qualifying gets none,
// because its deadline rule covers practice and race and its points rule covers the race. The time
// to leave appears once the player is disqualified.
TEST(rules_knowledge_facts, the_games_figures_by_session) {
  struct Row {
    std::string_view name;
    GameSnapshot snapshot;
    Facts want;
  };
  GameSnapshot ir_dq = moment(Sim::iracing);
  me(ir_dq).status = CarStatus::dq;
  const Row rows[] = {
      {"iracing race", moment(Sim::iracing), {{"kb_serve_laps", "3"}, {"kb_repair_laps", "3"}}},
      // The meatball rule is for races; the black flag serves in every session.
      {"iracing qualifying",
       moment(Sim::iracing, SessionKind::qualifying),
       {{"kb_serve_laps", "3"}}},
      {"iracing disqualified",
       ir_dq,
       {{"kb_serve_laps", "3"}, {"kb_repair_laps", "3"}, {"kb_leave_s", "30"}}},
      {"lmu race", moment(Sim::lmu), {{"kb_dq_min", "7"}, {"kb_tl_points", "3"}}},
      {"lmu practice", moment(Sim::lmu, SessionKind::practice), {{"kb_dq_min", "7"}}},
      {"lmu qualifying", moment(Sim::lmu, SessionKind::qualifying), {}},
      {"f1 race", moment(Sim::f1), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(facts_for(row.snapshot), row.want);
  }
}

// A value already present wins over the document's figure: "2" stays although the rule says 3. The
// missing kb_repair_laps is still filled in.
TEST(rules_knowledge_facts, keeps_keys_already_written) {
  const Facts facts =
      facts_for(moment(Sim::iracing), {{"kb_serve_laps", "2"}, {"gap_ahead", "1.2"}});
  EXPECT_EQ(facts, (Facts{{"kb_serve_laps", "2"}, {"kb_repair_laps", "3"}, {"gap_ahead", "1.2"}}));
}

TEST(rules_knowledge_facts, selected_rules_write_before_the_core_ones) {
  // pen_drive_through leads the core list, but the black flag is selected.
  const std::array<std::string_view, 1> texts = {R"({"id": "iracing", "rules": [
    {"id": "pen_drive_through", "title": "Drive-through", "sessions": ["race"],
     "numbers": [{"label": "Laps to serve", "v": 3, "conf": "V"}]},
    {"id": "flag_black_unfurled", "title": "Black flag", "sessions": ["all"],
     "numbers": [{"label": "Laps to return and serve", "v": 2.5, "conf": "S"},
                 {"label": "Laps to pit for repairs", "v": 4, "conf": "U"},
                 {"label": "Minutes from penalty to DQ", "v": 0, "conf": "V"}]}]})"};
  // With the black flag fact set, its rule writes 2.5 first and the core rule's 3 finds the key
  // taken. The repair figure has conf U and is left out, while a value of 0 is a real figure and
  // is written as "0".
  const GameRulesTable table = game_rules_table_from_texts(texts);
  const GameSnapshot s = moment(Sim::iracing);
  Facts facts = {{"ir_black_flag", "yes"}};
  rules_knowledge_facts(table, {}, s, facts);
  EXPECT_EQ(facts, (Facts{{"ir_black_flag", "yes"}, {"kb_serve_laps", "2.5"}, {"kb_dq_min", "0"}}));
  // The facts are emptied first, because a kept "2.5" would block the core figure and hide the
  // change of order.
  facts = {};
  rules_knowledge_facts(table, {}, s, facts);
  EXPECT_EQ(facts, (Facts{{"kb_serve_laps", "3"}, {"kb_dq_min", "0"}}));
}

TEST(rules_knowledge_facts, does_nothing_while_the_switch_is_off) {
  Set off;
  off.flags["sk.rules"] = false;
  feature_overrides_install(off);
  const Facts facts = facts_for(moment(Sim::iracing));
  // The default set is restored before the checks, so the switch is on again for the last line
  // here and for later cases.
  feature_overrides_install(Set{});
  EXPECT_EQ(facts, Facts{});
  EXPECT_FALSE(facts_for(moment(Sim::iracing)).empty());
}

}  // namespace
}  // namespace wendivalo::engine
