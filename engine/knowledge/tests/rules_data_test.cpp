// Checks the built-in rules documents against the rows the engine depends on:
// counts, every rule id with its topic and sessions, the figures that feed
// facts, and that the lenient reader drops nothing that was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/resources.h"
#include "engine/digest/digest_state.h"
#include "engine/knowledge/internal/rules_resources.h"
#include "engine/knowledge/rule_selection.h"
#include "engine/knowledge/rules_knowledge.h"
#include "engine/knowledge/tests/rules_moment.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;

// Names of the built-in resources to parse again as raw text. Their order carries no meaning,
// because each text is paired with its loaded document through the id written inside it, not
// through its place in this list.
constexpr std::array<std::string_view, 3> kFiles = {"f1.json", "iracing.json", "lmu.json"};

// Looks the document up by id in the shared table and returns a reference into that table, not a
// copy. The count case depends on this, since it compares the address with the pointer that
// game_rules_for returns.
const GameKnowledge& rules_document(std::string_view id) {
  for (const GameKnowledge& doc : game_rules_table().documents)
    if (doc.id == id) return doc;
  // ADD_FAILURE records the failure and carries on. The fatal ASSERT macros cannot be used here,
  // because they return without a value and this function must return a reference.
  ADD_FAILURE() << "no document " << id;
  // The empty document is static so that the reference stays valid after the return. It has no
  // rules, so the size checks in the callers stop them before they index into it.
  static const GameKnowledge none;
  return none;
}

// One expected rule in the full listing. It leaves out title, figures and conf, which are compared
// for a chosen set of rules in TellingRow.
struct IdRow {
  std::string_view id;
  std::string_view topic;
  // Compared as a vector, so the order counts: {"race", "all"} and {"all", "race"} are different,
  // and the list must be written in the same order as in the document.
  std::vector<std::string> sessions;
};

// The rows stand in document order, because they are compared with the loaded rules position by
// position.
struct DocumentRows {
  std::string_view game;
  std::vector<IdRow> rows;
};

// The complete list of ids for the three games. Adding, removing, renaming or moving a rule in a
// document needs the same change here, and a change in number also needs the counts and the total
// of 242 updated. The same id may occur for several games with other sessions: pen_drive_through
// is for the race alone in F1 and iRacing, but for all three sessions in LMU.
const std::vector<DocumentRows>& every_rule_id() {
  // Built on the first call and kept for the life of the program, so the returned reference and
  // the rows behind it stay valid for the caller's loop.
  static const std::vector<DocumentRows> rows = {
      {"f1",
       {{"flag_green", "flag", {"all"}},
        {"flag_yellow", "flag", {"all"}},
        {"flag_double_yellow", "flag", {"all"}},
        {"flag_blue", "flag", {"race"}},
        {"flag_red", "flag", {"race"}},
        {"flag_chequered", "flag", {"race"}},
        {"flag_white", "flag", {"race"}},
        {"flag_black", "flag", {"race"}},
        {"flag_black_white", "flag", {"race"}},
        {"pen_time", "penalty", {"race"}},
        {"pen_serve_in_pit", "penalty", {"race"}},
        {"pen_drive_through", "penalty", {"race"}},
        {"pen_stop_go", "penalty", {"race"}},
        {"pen_drive_through_last_laps", "penalty", {"race"}},
        {"pen_grid", "penalty", {"race"}},
        {"pen_warning", "penalty", {"all"}},
        {"pen_removed_formation", "penalty", {"race"}},
        {"pen_parked_too_long", "penalty", {"all"}},
        {"pen_collision", "penalty", {"race"}},
        {"pen_blocking", "penalty", {"all"}},
        {"pen_unserved_and_misc", "penalty", {"all"}},
        {"dsq_game", "disqualification", {"race"}},
        {"tl_stringency", "track_limits", {"all"}},
        {"tl_rules_flags", "track_limits", {"all"}},
        {"tl_gain_time", "track_limits", {"race"}},
        {"tl_warnings", "track_limits", {"race"}},
        {"tl_lap_invalidation", "track_limits", {"practice", "qualifying"}},
        {"tl_hand_back", "track_limits", {"race"}},
        {"tl_known_issues", "track_limits", {"race"}},
        {"pit_speed_limit", "pit_lane", {"all"}},
        {"pit_speeding", "pit_lane", {"race"}},
        {"pit_entry_exit_lines", "pit_lane", {"all"}},
        {"pit_unsafe_release", "pit_lane", {"race"}},
        {"pit_release_assist", "pit_lane", {"race"}},
        {"pit_blocking", "pit_lane", {"all"}},
        {"pit_mandatory_stop", "pit_lane", {"race"}},
        {"sc_setting_events", "safety_car", {"race"}},
        {"sc_delta", "safety_car", {"race"}},
        {"sc_infractions", "safety_car", {"race"}},
        {"sc_unlap", "safety_car", {"race"}},
        {"sc_pit_entry", "safety_car", {"race"}},
        {"vsc_pace", "vsc", {"race"}},
        {"start_formation", "start", {"race"}},
        {"start_lights", "start", {"race"}},
        {"start_assisted", "start", {"race"}},
        {"fs_jump_start", "false_start", {"race"}},
        {"fs_reverse", "false_start", {"race"}},
        {"bf_ignore", "blue_flag", {"race"}},
        {"bf_lapped", "blue_flag", {"race"}},
        {"rf_setting", "red_flag", {"race"}},
        {"rf_fixes", "red_flag", {"race"}},
        {"rs_sc_restart", "restart", {"race"}},
        {"rs_red_restart", "restart", {"race"}},
        {"rw_recovery", "rewind", {"all"}},
        {"rw_flashback_limit", "rewind", {"all"}},
        {"rw_lap_flashback", "rewind", {"qualifying", "practice"}},
        {"rw_online", "rewind", {"race"}},
        {"rw_bugs", "rewind", {"all"}},
        {"ty_regs", "tyre", {"race"}},
        {"ty_monaco", "tyre", {"race"}},
        {"ty_compounds", "tyre", {"race"}},
        {"ty_mandatory_pit", "tyre", {"race"}},
        {"fu_low_fuel", "fuel", {"race"}},
        {"pp_licence", "penalty_points", {"race"}},
        {"pp_ranked", "penalty_points", {"race"}},
        {"hud_penalty_event", "hud", {"race"}},
        {"hud_overtake_enabled", "hud", {"race"}},
        {"hud_pit_limiter_distance", "hud", {"race"}},
        {"hud_active_aero", "hud", {"all"}},
        {"hud_caution", "hud", {"race"}},
        {"o_collision_setting", "other", {"all"}},
        {"o_2026_overtake", "other", {"all"}},
        {"o_2026_active_aero", "other", {"all"}},
        {"o_2026_partial", "other", {"race"}},
        {"o_2026_boost_wet", "other", {"race"}},
        {"o_2026_scope", "other", {"all"}},
        {"o_monaco_aero", "other", {"all"}},
        {"o_retirement_reasons", "other", {"race"}},
        {"o_parc_ferme", "other", {"qualifying", "race"}}}},
      {"iracing",
       {{"flag_green", "flag", {"race", "qualifying", "practice"}},
        {"flag_yellow_local", "flag", {"all"}},
        {"flag_yellow_fcy", "flag", {"race"}},
        {"flag_white", "flag", {"race"}},
        {"flag_checkered", "flag", {"all"}},
        {"flag_black_furled", "flag", {"all"}},
        {"flag_black_unfurled", "flag", {"all"}},
        {"flag_meatball", "flag", {"race"}},
        {"flag_black_white_x", "flag", {"all"}},
        {"flag_connection_black", "flag", {"race"}},
        {"pen_drive_through", "penalty", {"race"}},
        {"pen_stop_and_go", "penalty", {"race"}},
        {"pen_stop_and_hold", "penalty", {"race"}},
        {"pen_serving_rules", "penalty", {"race"}},
        {"pen_black_three_laps", "penalty", {"all"}},
        {"pen_unserved_post_race", "penalty", {"race"}},
        {"pen_time_post_race", "penalty", {"race"}},
        {"pen_drop_to_end", "penalty", {"race"}},
        {"pen_slowdown", "penalty", {"race", "qualifying"}},
        {"pen_cut_course", "penalty", {"race"}},
        {"pen_incident_threshold", "penalty", {"race"}},
        {"pen_one_lap_after_finish", "penalty", {"race"}},
        {"dq_in_session", "disqualification", {"all"}},
        {"dq_incident_limit", "disqualification", {"race"}},
        {"dq_post_results", "disqualification", {"race"}},
        {"dq_tire_compound", "disqualification", {"race"}},
        {"dq_qualifying_scrutiny", "disqualification", {"qualifying"}},
        {"dq_fair_share", "disqualification", {"race"}},
        {"tl_off_track_1x", "track_limits", {"all"}},
        {"tl_slowdown_gain_zones", "track_limits", {"race", "qualifying"}},
        {"tl_illegal_surfaces", "track_limits", {"race", "qualifying"}},
        {"tl_unsafe_rejoin", "track_limits", {"all"}},
        {"pit_speed_limit", "pit_lane", {"all"}},
        {"pit_entry_exit", "pit_lane", {"race"}},
        {"pit_closed", "pit_lane", {"race"}},
        {"pit_limiter_auto", "pit_lane", {"all"}},
        {"pit_tow_reset", "pit_lane", {"race"}},
        {"pit_service_order", "pit_lane", {"race"}},
        {"pit_under_power", "pit_lane", {"race"}},
        {"sc_pace_car", "safety_car", {"race"}},
        {"sc_full_course_road", "safety_car", {"race"}},
        {"sc_full_course_oval", "safety_car", {"race"}},
        {"sc_wave_by", "safety_car", {"race"}},
        {"sc_lucky_dog", "safety_car", {"race"}},
        {"sc_free_pass_flag", "safety_car", {"race"}},
        {"sc_pit_closed_pacing", "safety_car", {"race"}},
        {"start_standing", "start", {"race"}},
        {"start_rolling", "start", {"race"}},
        {"start_zone_road_2026", "start", {"race"}},
        {"start_from_pits", "start", {"race"}},
        {"start_multiclass", "start", {"race"}},
        {"fs_jump_start", "false_start", {"race"}},
        {"fs_oval_left_pass", "false_start", {"race"}},
        {"fs_pace_timing", "false_start", {"race"}},
        {"fs_leader_jump", "false_start", {"race"}},
        {"blue_flag_rule", "blue_flag", {"race"}},
        {"restart_types_hosted", "restart", {"race"}},
        {"restart_start_zone", "restart", {"race"}},
        {"restart_rain_single_file", "restart", {"race"}},
        {"restart_caution_fix_2026", "restart", {"race"}},
        {"tyre_compound_change", "tyre", {"race"}},
        {"tyre_start_quali", "tyre", {"race"}},
        {"tyre_sets_limit", "tyre", {"race"}},
        {"tyre_rain_free", "tyre", {"race"}},
        {"fuel_pit_service", "fuel", {"race"}},
        {"fuel_fill_rates", "fuel", {"race"}},
        {"fuel_hosted_capacity", "fuel", {"race"}},
        {"pp_incident_values", "penalty_points", {"race", "qualifying"}},
        {"pp_chain", "penalty_points", {"race", "qualifying"}},
        {"pp_no_fault", "penalty_points", {"race", "qualifying"}},
        {"pp_incident_warning", "penalty_points", {"race"}},
        {"pp_cooldown", "penalty_points", {"race"}},
        {"pp_session_weights", "penalty_points", {"all"}},
        {"pp_safety_rating", "penalty_points", {"all"}},
        {"hud_incident_counter", "hud", {"all"}},
        {"hud_pacing_widget", "hud", {"race"}},
        {"hud_weekend_rules_widgets", "hud", {"all"}},
        {"hud_lapped_outline", "hud", {"race"}},
        {"hud_spotter_calls", "hud", {"all"}},
        {"hud_sdk_flags", "hud", {"all"}},
        {"other_blocking", "other", {"race"}},
        {"other_intentional_caution", "other", {"race"}},
        {"other_tow_laps", "other", {"race"}},
        {"other_third_party_software", "other", {"all"}},
        {"other_data_rights", "other", {"race"}},
        {"other_rain_race", "other", {"race"}}}},
      {"lmu",
       {{"flag_green", "flag", {"race", "all"}},
        {"flag_yellow_local", "flag", {"all"}},
        {"flag_yellow_no_passing", "flag", {"race"}},
        {"flag_yellow_double", "flag", {"all"}},
        {"flag_fcy", "flag", {"race"}},
        {"flag_blue", "flag", {"practice", "qualifying", "race"}},
        {"flag_white", "flag", {"all"}},
        {"flag_black", "flag", {"race"}},
        {"flag_chequered", "flag", {"all"}},
        {"pen_warning", "penalty", {"race"}},
        {"pen_time", "penalty", {"race"}},
        {"pen_drive_through", "penalty", {"race", "qualifying", "practice"}},
        {"pen_stop_go", "penalty", {"race", "qualifying", "practice"}},
        {"pen_unserved_end", "penalty", {"practice", "qualifying", "race"}},
        {"pen_ve_overuse", "penalty", {"race"}},
        {"pen_illegal_pass", "penalty", {"race"}},
        {"pen_pit_driving", "penalty", {"race", "practice", "qualifying"}},
        {"pen_stationary", "penalty", {"all"}},
        {"dq_unserved", "disqualification", {"practice", "race"}},
        {"dq_track_limits", "disqualification", {"race"}},
        {"dq_wrong_way", "disqualification", {"all"}},
        {"dq_formation", "disqualification", {"race"}},
        {"dq_conduct", "disqualification", {"all"}},
        {"tl_detection", "track_limits", {"all"}},
        {"tl_race_points", "track_limits", {"race"}},
        {"tl_nonrace", "track_limits", {"practice", "qualifying"}},
        {"tl_profiles", "track_limits", {"all"}},
        {"tl_wall_riding", "track_limits", {"all"}},
        {"tl_rejoin_gain", "track_limits", {"race"}},
        {"tl_pit_exit", "track_limits", {"all"}},
        {"tl_stream", "track_limits", {"all"}},
        {"pit_speed_limit", "pit_lane", {"practice", "qualifying", "race"}},
        {"pit_limiter_auto", "pit_lane", {"all"}},
        {"pit_speeding", "pit_lane", {"practice", "qualifying", "race"}},
        {"pit_exit_red", "pit_lane", {"qualifying", "race"}},
        {"pit_fast_lane", "pit_lane", {"all"}},
        {"pit_serve_penalty", "pit_lane", {"race", "qualifying", "practice"}},
        {"pit_work", "pit_lane", {"race"}},
        {"sc_none", "safety_car", {"race"}},
        {"vsc_fcy_procedure", "vsc", {"race"}},
        {"vsc_fcy_speed", "vsc", {"race"}},
        {"vsc_fcy_pits", "vsc", {"race"}},
        {"vsc_fcy_end", "vsc", {"race"}},
        {"start_formation", "start", {"race"}},
        {"start_speed", "start", {"race"}},
        {"start_grid", "start", {"race"}},
        {"start_pit_lane", "start", {"race", "practice"}},
        {"false_start_jump", "false_start", {"race"}},
        {"blue_advisory", "blue_flag", {"race"}},
        {"blue_default_off", "blue_flag", {"race"}},
        {"red_flag", "red_flag", {"race"}},
        {"restart_session", "restart", {"race"}},
        {"restart_after_caution", "restart", {"race"}},
        {"rewind_none", "rewind", {"all"}},
        {"tyre_sets", "tyre", {"race"}},
        {"tyre_damaged", "tyre", {"race"}},
        {"tyre_hypercar_compounds", "tyre", {"all"}},
        {"tyre_change_time", "tyre", {"race"}},
        {"fuel_virtual_energy", "fuel", {"race"}},
        {"fuel_ratio", "fuel", {"race"}},
        {"fuel_ve_pit", "fuel", {"race"}},
        {"fuel_estimate", "fuel", {"race"}},
        {"fuel_lmgt3", "fuel", {"race"}},
        {"pp_track_points", "penalty_points", {"race"}},
        {"pp_safety_rating", "penalty_points", {"race"}},
        {"pp_driver_rating", "penalty_points", {"race"}},
        {"pp_badges", "penalty_points", {"race"}},
        {"pp_livesteward_protests", "penalty_points", {"race"}},
        {"hud_penalty_message", "hud", {"all"}},
        {"hud_tl_dialogue", "hud", {"all"}},
        {"hud_nrg", "hud", {"race"}},
        {"hud_start_prompts", "hud", {"race"}},
        {"hud_fcy_text", "hud", {"race"}},
        {"other_bop", "other", {"all"}},
        {"other_driver_swap", "other", {"race"}},
        {"other_engineer_mode", "other", {"race"}},
        {"other_multiclass", "other", {"race"}}}}};
  return rows;
}

// Pins the set of documents and their sizes, so that a rule lost in loading shows up as a plain
// number before the detailed listings are compared.
TEST(rules_data, three_documents_with_their_rule_counts) {
  const GameRulesTable& table = game_rules_table();
  // Compared with an empty list instead of calling empty(), so that a failure prints the error
  // texts themselves.
  EXPECT_EQ(table.errors, std::vector<std::string>{});
  std::vector<std::string> ids;
  std::size_t total = 0;
  // Sums over whatever the table holds and not over the three known ids, so rules in an additional
  // document would also change the total.
  for (const GameKnowledge& doc : table.documents) {
    ids.push_back(doc.id);
    total += doc.rules.size();
  }
  // The order of the documents is part of the check: f1, iracing, lmu.
  EXPECT_EQ(ids, (std::vector<std::string>{"f1", "iracing", "lmu"}));
  EXPECT_EQ(rules_document("f1").rules.size(), 79u);
  EXPECT_EQ(rules_document("iracing").rules.size(), 86u);
  EXPECT_EQ(rules_document("lmu").rules.size(), 77u);
  // The sum of the three counts above: 79 + 86 + 77 = 242.
  EXPECT_EQ(total, 242u);
  // These compare pointers, not contents. Each simulator must lead to the very document in the
  // shared table, which also proves that the lookup by simulator and the lookup by id agree.
  EXPECT_EQ(game_rules_for(Sim::f1), &rules_document("f1"));
  EXPECT_EQ(game_rules_for(Sim::iracing), &rules_document("iracing"));
  EXPECT_EQ(game_rules_for(Sim::lmu), &rules_document("lmu"));
}

// Length of a list in the raw document, with 0 for a missing key. A list that was never written
// therefore matches the empty vector the reader leaves in the rule, and optional lists need no
// special case in the callers.
std::size_t items(const base::json::Value& v, std::string_view key) {
  const base::json::Value* list = v.find(key);
  return list == nullptr ? 0 : list->items.size();
}

// Every conf written must be one of the three letters: the reader would turn
// a slip such as "Y" into U without a word.
void expect_conf_letter(const base::json::Value& v, const std::string& where) {
  const base::json::Value* conf = v.find("conf");
  // The pointer is used on the next line, so a missing conf must end the function here. ASSERT
  // returns from this helper alone; the caller goes on with the next item, and one run can report
  // several missing letters.
  ASSERT_NE(conf, nullptr) << where;
  // The comparison is exact, so a lower-case "v" or a longer text such as "VS" fails too.
  EXPECT_TRUE(conf->text == "V" || conf->text == "S" || conf->text == "U")
      << where << ": conf " << conf->text;
}

// Parses each resource a second time without the rules reader and sets the raw rules beside the
// loaded ones. The list checks compare lengths, so an entry that the reader drops is noticed,
// while a changed entry is left to the cases that compare contents.
TEST(rules_data, the_reader_keeps_everything_written) {
  const auto resources = internal::rules_resources();
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    SCOPED_TRACE(kFiles[i]);
    const auto text = base::find_resource(resources, kFiles[i]);
    // The fatal checks from here on protect the dereferences that follow them. Since they sit
    // directly in the test body, one that fails ends the whole case, and the remaining files are
    // not looked at in that run.
    ASSERT_TRUE(text.has_value());
    const auto raw = base::json::parse(*text);
    ASSERT_TRUE(raw.has_value()) << raw.error();
    const base::json::Value* id = raw->find("id");
    ASSERT_NE(id, nullptr);
    // The id in the text picks the loaded document. If no document has that id, rules_document
    // reports it and returns an empty one, and the size check below then ends the case.
    const GameKnowledge& doc = rules_document(id->text);
    const base::json::Value* rules = raw->find("rules");
    ASSERT_NE(rules, nullptr);
    // The loop reads both lists with one index. Equal lengths are required first, because a
    // skipped rule would pair each later rule with the wrong raw entry and the index could run
    // past the end.
    ASSERT_EQ(doc.rules.size(), rules->items.size());
    // Created anew for each file, so ids must be unique within a document but may repeat between
    // games, as pit_speed_limit does.
    std::set<std::string> seen;
    for (std::size_t r = 0; r < doc.rules.size(); ++r) {
      const base::json::Value& written = rules->items[r];
      const GameRule& kept = doc.rules[r];
      SCOPED_TRACE(kept.id);
      // insert returns a pair whose second part is false when the id was already in the set.
      // Lookups by id would reach only one of two rules with the same name.
      EXPECT_TRUE(seen.insert(kept.id).second) << "duplicate id";
      EXPECT_FALSE(kept.rule.empty());
      EXPECT_EQ(kept.sessions.size(), items(written, "sessions"));
      EXPECT_EQ(kept.numbers.size(), items(written, "numbers"));
      EXPECT_EQ(kept.engineer_says.size(), items(written, "engineer_says"));
      EXPECT_EQ(kept.wrong_to_say.size(), items(written, "wrong_to_say"));
      // This field is optional in the document. The loaded rule must hold a value exactly when the
      // key was written, so neither a lost value nor an invented one passes.
      EXPECT_EQ(kept.differs_from_real.has_value(), written.find("differs_from_real") != nullptr);
      // Guards against a misspelt session. A word such as "racing" would load without complaint
      // from the length check, and the rule would then never match a session.
      for (const std::string& s : kept.sessions)
        EXPECT_TRUE(s == "all" || s == "race" || s == "qualifying" || s == "practice") << s;
      // The first call checks the conf that belongs to the rule text itself; the loop after it
      // checks the one on each figure and each phrase.
      expect_conf_letter(written, "rule");
      // A rule may lack any of these lists, so a missing key is skipped, but an item that is
      // present must have its own conf.
      for (std::string_view list : {"numbers", "engineer_says", "wrong_to_say"})
        if (const base::json::Value* l = written.find(list))
          for (const base::json::Value& item : l->items)
            expect_conf_letter(item, std::string(list));
    }
  }
}

// Compares the listing with the loaded documents in order. A moved rule therefore fails at each
// shifted position, and the trace names the game and the expected id to show where the shift
// begins.
TEST(rules_data, every_rule_id_with_its_topic_and_sessions) {
  std::size_t total = 0;
  for (const DocumentRows& doc : every_rule_id()) {
    const GameKnowledge& kept = rules_document(doc.game);
    // Must be fatal: the loop below runs over the expected rows and indexes the loaded rules with
    // the same number, which would read past the end of a shorter document.
    ASSERT_EQ(kept.rules.size(), doc.rows.size()) << doc.game;
    total += doc.rows.size();
    for (std::size_t i = 0; i < doc.rows.size(); ++i) {
      // Both parts are turned into std::string first, because two string_views cannot be joined
      // with a plus sign.
      SCOPED_TRACE(std::string(doc.game) + " " + std::string(doc.rows[i].id));
      EXPECT_EQ(kept.rules[i].id, doc.rows[i].id);
      EXPECT_EQ(kept.rules[i].topic, doc.rows[i].topic);
      EXPECT_EQ(kept.rules[i].sessions, doc.rows[i].sessions);
    }
  }
  // Here the total comes from the expected rows and not from the loaded table, so it guards the
  // listing itself: dropping a whole game from it would otherwise just shorten the loop and pass.
  EXPECT_EQ(total, 242u);
}

// The full contents expected of one rule, for rules whose wording or figures matter beyond the id.
// The game is part of the key, since the same id can carry another title, other sessions and other
// figures in another document.
struct TellingRow {
  std::string_view game;
  std::string_view id;
  std::string_view title;
  std::vector<std::string> sessions;
  // Confidence of the rule as a whole. Each figure has its own letter, and the two can differ: the
  // F1 pen_time rule is 'V' while both of its figures are 'S'.
  char conf;
  // Label, unit, value and letter of each figure, in document order. An empty list is also a
  // statement: the rule must have no figures.
  std::vector<RuleNumber> numbers;
};

// Labels are compared as well as values, because a figure becomes a fact through its label. A
// reworded label could silently remove a fact even with the number unchanged. For example, the 7
// minutes of LMU's dq_unserved are what later appears as kb_dq_min "7", and the 30 seconds of
// iRacing's dq_in_session appear as kb_leave_s "30".
TEST(rules_data, the_rows_the_engine_reads) {
  const TellingRow rows[] = {
      {"lmu",
       "pen_drive_through",
       "Drive-through penalty",
       {"race", "qualifying", "practice"},
       'S',
       {}},
      {"f1", "pen_drive_through", "Drive-through penalty", {"race"}, 'V', {}},
      {"iracing",
       "pen_drive_through",
       "Drive-through penalty (black flag)",
       {"race"},
       'V',
       {{"Laps to serve", "laps", 3.0, 'V'}}},
      {"lmu",
       "pen_stop_go",
       "Stop-and-go penalty",
       {"race", "qualifying", "practice"},
       'S',
       {{"stop-and-go length seen (pit speeding, red-light exit)", "s", 10.0, 'V'}}},
      {"f1", "pen_stop_go", "Stop-and-go penalty", {"race"}, 'V', {}},
      {"iracing",
       "pen_stop_and_go",
       "Stop-and-go penalty (black flag)",
       {"race"},
       'V',
       {{"Laps to serve", "laps", 3.0, 'V'}}},
      {"iracing",
       "pen_stop_and_hold",
       "Stop-and-hold penalty (black flag)",
       {"race"},
       'V',
       {{"Extra hold on a course-cut stop-and-hold (added to the time gained)", "s", 15.0, 'V'},
        {"Laps to serve", "laps", 3.0, 'V'}}},
      {"lmu",
       "pen_time",
       "Time penalty",
       {"race"},
       'V',
       {{"seconds added when finishing before serving (a recorded case)", "s", 25.0, 'V'}}},
      {"f1",
       "pen_time",
       "Time penalty",
       {"race"},
       'V',
       {{"penalty seen with strict track limits", "s", 3.0, 'S'},
        {"penalty seen for cutting a chicane or ignoring a blue flag", "s", 10.0, 'S'}}},
      {"f1", "pen_serve_in_pit", "Serving a penalty at a pit stop", {"race"}, 'S', {}},
      {"lmu",
       "pit_speeding",
       "Pit-lane speeding penalty",
       {"practice", "qualifying", "race"},
       'V',
       {{"entry speed that gave a stop-and-go in qualifying", "km/h", 93.0, 'V'},
        {"peak speed after the limiter was switched off in practice", "km/h", 73.0, 'V'}}},
      {"f1",
       "pit_speeding",
       "Pit lane speeding penalty",
       {"race"},
       'V',
       {{"penalty a player reports", "s", 10.0, 'S'}}},
      {"lmu",
       "start_speed",
       "Start speed limit and start penalties",
       {"race"},
       'S',
       {{"start speed limit shown on screen", "km/h", 60.0, 'S'}}},
      {"lmu",
       "tl_race_points",
       "Track-limit points in a race",
       {"race"},
       'S',
       {{"points in one infringement for an automatic drive-through", "points", 3.0, 'S'},
        {"warning step colours: yellow", "points", 0.25, 'S'},
        {"warning step colours: orange and above", "points", 0.5, 'S'}}},
      {"f1",
       "tl_warnings",
       "Track limit warnings and penalties on strict",
       {"race"},
       'S',
       {{"strict track limit penalty reported by a player", "s", 3.0, 'S'},
        {"big cut penalty reported", "s", 10.0, 'S'}}},
      {"lmu",
       "tl_nonrace",
       "Track limits in practice and qualifying",
       {"practice", "qualifying"},
       'S',
       {}},
      {"lmu", "false_start_jump", "Jump start", {"race"}, 'S', {}},
      {"f1", "fs_jump_start", "Jump start", {"race"}, 'V', {}},
      {"iracing",
       "fs_jump_start",
       "Jumped start penalty",
       {"race"},
       'V',
       {{"Laps to serve", "laps", 3.0, 'V'}}},
      {"lmu",
       "pen_illegal_pass",
       "Illegal pass during a cut",
       {"race"},
       'S',
       {{"time to return a place", "s", 15.0, 'S'},
        {"extra time if another place is gained with half left", "s", 7.5, 'S'}}},
      {"f1", "pen_collision", "Collision penalties", {"race"}, 'V', {}},
      {"f1", "pen_blocking", "Blocking", {"all"}, 'V', {}},
      {"f1",
       "bf_ignore",
       "Ignoring blue flags",
       {"race"},
       'V',
       {{"penalty players report", "s", 10.0, 'S'}}},
      {"lmu", "blue_default_off", "Blue-flag penalties", {"race"}, 'S', {}},
      {"f1", "sc_infractions", "Safety car infractions", {"race"}, 'V', {}},
      {"lmu",
       "dq_unserved",
       "Disqualification for an unserved penalty",
       {"practice", "race"},
       'V',
       {{"minutes from penalty to DQ", "min", 7.0, 'V'}}},
      {"iracing",
       "flag_black_unfurled",
       "Black flag (penalty)",
       {"all"},
       'V',
       {{"Laps to serve a black flag", "laps", 3.0, 'V'}}},
      {"iracing",
       "pen_black_three_laps",
       "Black-flag deadline: three laps",
       {"all"},
       'V',
       {{"Laps to serve", "laps", 3.0, 'V'}}},
      {"iracing",
       "flag_meatball",
       "Meatball flag (black with orange circle)",
       {"race"},
       'V',
       {{"Laps to pit for repairs", "laps", 3.0, 'V'}}},
      {"iracing",
       "dq_incident_limit",
       "Incident-limit disqualification",
       {"race"},
       'V',
       {{"Example limit used in the code", "incident points", 17.0, 'V'}}},
      {"lmu", "flag_fcy", "Full course yellow flag", {"race"}, 'S', {}},
      {"lmu",
       "vsc_fcy_procedure",
       "Full course yellow procedure",
       {"race"},
       'S',
       {{"game phase for FCY", "code", 6.0, 'S'}}},
      {"lmu", "vsc_fcy_end", "Restart after a full course yellow", {"race"}, 'S', {}},
      {"lmu", "vsc_fcy_pits", "Pits under a full course yellow", {"race"}, 'S', {}},
      {"iracing",
       "flag_yellow_fcy",
       "Full-course yellow (caution)",
       {"race"},
       'V',
       {{"Pacing laps to go signal", "laps (oval: two laps to go, then one lap to go)", 2.0, 'V'}}},
      {"iracing", "sc_pace_car", "Pace car and Race Control orders", {"race"}, 'V', {}},
      {"f1", "vsc_pace", "Virtual safety car", {"race"}, 'V', {}},
      {"lmu",
       "start_formation",
       "Rolling start and formation lap",
       {"race"},
       'V',
       {{"speed limit shown on screen before the green", "km/h", 60.0, 'S'}}},
      {"f1", "start_formation", "Formation lap", {"race"}, 'V', {}},
      {"f1", "sc_delta", "Safety car delta", {"race"}, 'V', {}},
      {"f1",
       "sc_pit_entry",
       "Pitting under the safety car",
       {"race"},
       'S',
       {{"speed in a player's penalty report", "km/h", 80.0, 'S'}}},
      {"lmu", "flag_blue", "Blue flag", {"practice", "qualifying", "race"}, 'S', {}},
      {"f1", "flag_blue", "Blue flag", {"race"}, 'V', {}},
      {"iracing", "blue_flag_rule", "Blue flag (faster car approaching)", {"race"}, 'V', {}},
      {"lmu", "blue_advisory", "Blue flag handling in multiclass", {"race"}, 'V', {}},
      {"lmu",
       "flag_yellow_local",
       "Local (sector) yellow flag",
       {"all"},
       'V',
       {{"sector_flag value for a local yellow", "code", 1.0, 'V'},
        {"sector_flag value for clear", "code", 11.0, 'V'},
        {"yellow calls in a crowded online practice before 'clear' calls were dropped",
         "calls in 10 minutes", 55.0, 'V'}}},
      {"iracing", "flag_yellow_local", "Local yellow flag (road courses)", {"all"}, 'V', {}},
      {"f1", "flag_yellow", "Yellow flag", {"all"}, 'V', {}},
      {"lmu", "flag_yellow_no_passing", "No passing under yellow", {"race"}, 'S', {}},
      {"f1",
       "dsq_game",
       "Disqualification in the game",
       {"race"},
       'V',
       {{"player-reported 10 s penalties before disqualification", "penalties", 6.0, 'S'}}},
      {"iracing",
       "dq_in_session",
       "In-session disqualification (scoring ended)",
       {"all"},
       'V',
       {{"Time to leave the racing line", "s", 30.0, 'V'}}},
      {"iracing",
       "pen_slowdown",
       "Slowdown penalty (cut-course time give-back)",
       {"race", "qualifying"},
       'S',
       {}},
      {"lmu",
       "dq_track_limits",
       "Disqualification for track limits",
       {"race"},
       'V',
       {{"track-limit points for a disqualification", "points", 15.0, 'V'}}},
      {"iracing",
       "flag_black_white_x",
       "Black flag with white X (disqualification)",
       {"all"},
       'V',
       {{"Time to leave the racing line and exit the session", "s", 30.0, 'V'}}}};
  for (const TellingRow& row : rows) {
    SCOPED_TRACE(std::string(row.game) + " " + std::string(row.id));
    // Uses the engine's own lookup, so the case also shows that each of these ids can be found by
    // name in its document.
    const GameRule* rule = find_game_rule(rules_document(row.game), row.id);
    // A null result would be dereferenced just below. The check is fatal for the whole case, so
    // the rows after a missing rule are not compared until that rule is found.
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->title, row.title);
    EXPECT_EQ(rule->sessions, row.sessions);
    EXPECT_EQ(rule->conf, row.conf);
    // Values are compared exactly, which is fine for figures such as 0.25, 7.5 and 3.0 that a
    // double holds without rounding.
    EXPECT_EQ(rule->numbers, row.numbers);
  }
}

// Only the rows above may carry a figure that turns into a fact; another rule
// with such a label would change what the engine says.
TEST(rules_data, fact_labels_only_where_expected) {
  // Pairs of game and rule, because an id alone is ambiguous: fs_jump_start belongs here for
  // iRacing but not for F1. A label in this set does not guarantee a fact in every moment. LMU's
  // dq_track_limits is listed, yet its 15 points do not appear among the facts expected for a
  // plain LMU race further down.
  const std::set<std::pair<std::string, std::string>> want = {{"iracing", "pen_drive_through"},
                                                              {"iracing", "pen_stop_and_go"},
                                                              {"iracing", "pen_stop_and_hold"},
                                                              {"iracing", "fs_jump_start"},
                                                              {"iracing", "flag_black_unfurled"},
                                                              {"iracing", "pen_black_three_laps"},
                                                              {"iracing", "flag_meatball"},
                                                              {"iracing", "dq_in_session"},
                                                              {"iracing", "flag_black_white_x"},
                                                              {"lmu", "tl_race_points"},
                                                              {"lmu", "dq_unserved"},
                                                              {"lmu", "dq_track_limits"}};
  // A set, so a rule with several matching labels counts once and the order of the documents does
  // not matter.
  std::set<std::pair<std::string, std::string>> got;
  for (const GameKnowledge& doc : game_rules_table().documents)
    for (const GameRule& rule : doc.rules)
      for (const RuleNumber& n : rule.numbers) {
        // Lower-cased in a copy, since the table is shared and constant. The fact labels must
        // themselves be in lower case, or the search below could never find them.
        std::string label = n.label;
        // The character goes through unsigned char because tolower is undefined for negative
        // values, which a plain char can hold for bytes outside ASCII.
        std::transform(label.begin(), label.end(), label.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A fact label may stand anywhere inside the figure's label. "Laps to serve" and the
        // longer "Laps to serve a black flag" both count, so a new label that merely contains such
        // a phrase is caught here too.
        for (const RuleNumberFact& f : kRuleNumberFacts)
          if (label.find(f.label) != std::string::npos) got.insert({doc.id, rule.id});
      }
  // Works in both directions: a new rule with a matching label fails, and so does an expected rule
  // whose label was reworded and no longer matches.
  EXPECT_EQ(got, want);
}

// Core rules are named in code and stored in the documents, so renaming an id on one side alone
// would break the link. Here each core id is looked up in the document of its own simulator.
TEST(rules_data, core_rules_are_in_every_document) {
  for (Sim sim : {Sim::f1, Sim::iracing, Sim::lmu}) {
    const GameKnowledge* doc = game_rules_for(sim);
    ASSERT_NE(doc, nullptr);
    // Without this check an empty list would let the loop below pass without testing anything.
    EXPECT_FALSE(core_rule_ids(sim).empty());
    for (std::string_view id : core_rule_ids(sim))
      EXPECT_NE(find_game_rule(*doc, id), nullptr) << doc->id << " " << id;
  }
}

// Uses the overload that reads the built-in table, so the figures come from the real documents. It
// needs the rules switch to be on, because rules_knowledge_facts writes nothing while it is off.
TEST(rules_data, the_games_figures_become_facts) {
  struct Row {
    std::string_view name;
    GameSnapshot snapshot;
    Facts want;
  };
  GameSnapshot ir_dq = moment(Sim::iracing);
  // Index 1 is the player's car in these snapshots; the status of another car would not bring in
  // the disqualification rule.
  ir_dq.cars[1].status = CarStatus::dq;
  GameSnapshot f1_dq = moment(Sim::f1);
  f1_dq.cars[1].status = CarStatus::dq;
  // In iRacing qualifying the repair figure is missing because flag_meatball is a race rule, while
  // the serving laps remain through black-flag rules marked "all". The disqualified F1 car gets no
  // facts: dsq_game does have a figure, 6 penalties, but its label is not one that turns into a
  // fact.
  const Row rows[] = {
      {"iracing race", moment(Sim::iracing), {{"kb_serve_laps", "3"}, {"kb_repair_laps", "3"}}},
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
      {"f1 disqualified", f1_dq, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fresh for each row. Keys already present are kept, so facts carried over from an earlier row
    // would hide what this one writes.
    Facts facts;
    // The empty digest and the lack of a penalty count leave session and car status as the things
    // that vary between the rows of one game.
    rules_knowledge_facts(DigestState{}, row.snapshot, facts);
    EXPECT_EQ(facts, row.want);
  }
}

// Runs the selection on the built-in LMU document to show that the real ids and sessions support
// it. The kind leads to pen_stop_go, the words about the pit lane to pit_speeding, and the pending
// penalty to dq_unserved.
TEST(rules_data, a_pit_speeding_stop_go_selects_from_the_document) {
  const Facts facts = {{"penalties", "1"}};
  DigestState digest;
  digest.penalty_details = PenaltyDetails{"Stop/Go", 0, "Speeding In Pitlane"};
  EXPECT_EQ(
      select_game_rules(moment(Sim::lmu), facts, digest, ""),
      (RuleSelection{{"pen_stop_go", true}, {"pit_speeding", false}, {"dq_unserved", false}}));
  // In qualifying the first two rules remain, because their sessions include it. dq_unserved is
  // written for practice and race, so it drops out.
  EXPECT_EQ(select_game_rules(moment(Sim::lmu, SessionKind::qualifying), facts, digest, ""),
            (RuleSelection{{"pen_stop_go", true}, {"pit_speeding", false}}));
}

}  // namespace
}  // namespace wendivalo::engine
