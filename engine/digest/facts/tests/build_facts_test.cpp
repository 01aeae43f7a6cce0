/*
 * Tests the whole fact builder from outside: hand-made snapshots pin down single rules, and a
 * simulated twelve-car session checks the complete output. run_session ticks a digest along with
 * the scenario, and session_after keeps one finished race and one practice for the tests that
 * share them. The form test looks up each key in fact_forms or corner_key_form and lets has_form
 * judge the text, so it checks how values are written, not whether they are right. A new fact key
 * that turns up in these sessions needs a row in that table, or the form test fails.
 */
#include "engine/digest/facts/build_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/facts_frame.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::testing::ScenarioBuilder;
using testing::facts_diff;

// The smallest snapshot the tests here get facts from: a green race with one car, marked as the
// player's and leading. Tests change single fields of it, so a value set here reaches most of
// them.
snapshot::GameSnapshot one_car_session() {
  snapshot::GameSnapshot snap;
  snap.session.session_kind = SessionKind::race;
  snap.session.phase = SessionPhase::green;
  snapshot::CarSnapshot me;
  me.driver = "Me";
  me.class_ = "GT3";
  me.is_player = true;
  me.place = 1;
  me.class_place = 1;
  snap.cars.push_back(me);
  snap.player.emplace();
  return snap;
}

TEST(digest_build_facts, is_empty_without_the_players_car) {
  // Both switches are on and a track is named so that these builders have their chance to add
  // something; the result must be empty even so.
  InstalledSwitches switches{{"sk.rules", true}, {"sk.track_knowledge", true}};
  snapshot::GameSnapshot snap = one_car_session();
  snap.session.track_name = "Spa";
  snap.cars[0].is_player = false;
  EXPECT_TRUE(digest_build_facts(DigestState{}, snap).empty());
  snap.cars.clear();
  EXPECT_TRUE(digest_build_facts(DigestState{}, snap).empty());
  // The unchanged session must give facts, which shows that the empty results above come from the
  // player's car being gone and not from a session too bare to report on.
  snap = one_car_session();
  EXPECT_FALSE(digest_build_facts(DigestState{}, snap).empty());
}

// Pins the estimate for lap races and timed races. A lap race subtracts, 20 - 12 = 8, and stops at
// 0 when the car is past the count. A timed race divides the time left by a lap time and counts a
// started lap as whole: 600 / 95.2 is about 6.3, so 7 laps. Where there is nothing to divide, the
// answer is no value, which is not the same as 0 laps.
TEST(digest_build_facts, estimates_the_laps_left) {
  struct Row {
    const char* name;
    std::optional<std::int32_t> max_laps;
    std::int16_t laps;
    float time_left_s;
    double end_time_s;
    std::optional<double> best_lap_s;
    std::vector<double> recent_laps;
    std::optional<double> want;
  };
  // In the row without a best lap the recent laps are 90 and 100, oldest first. Dividing by the
  // newest gives 600 / 100 = 6, while 90 would give 6.7 and so 7, which tells the two apart. The
  // last two rows show that lap counts of 1000 and 0 are passed over: the first falls back to the
  // time left, 600 / 100 = 6, the second has no time to fall back on.
  const Row rows[] = {
      {"lap race", 20, 12, 0, 0, std::nullopt, {}, 8},
      {"lap race done", 20, 20, 0, 0, std::nullopt, {}, 0},
      {"past the lap count", 20, 23, 0, 0, std::nullopt, {}, 0},
      {"timed, best lap", std::nullopt, 3, 600, 3600, 95.2, {}, 7},
      {"timed, newest lap without a best", std::nullopt, 3, 600, 3600, std::nullopt, {90, 100}, 6},
      {"timed, no lap yet", std::nullopt, 0, 600, 3600, std::nullopt, {}, std::nullopt},
      {"no session length", std::nullopt, 3, 600, 0, 95.2, {}, std::nullopt},
      {"no time left", std::nullopt, 3, 0, 3600, 95.2, {}, std::nullopt},
      {"a lap count beyond 999 is no lap race", 1000, 3, 600, 3600, 100, {}, 6},
      {"a lap count of 0 is no lap race", 0, 3, 0, 0, 100, {}, std::nullopt},
  };
  // The digest and snapshot are made afresh for each row, so no lap or time carries over; the
  // trace puts the row's name into a failure message.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    snapshot::GameSnapshot snap = one_car_session();
    snap.session.max_laps = row.max_laps;
    snap.session.time_left_s = row.time_left_s;
    snap.session.end_time_s = row.end_time_s;
    snap.cars[0].laps = row.laps;
    snap.cars[0].best_lap_s = row.best_lap_s;
    DigestState digest;
    digest.recent_laps.assign(row.recent_laps.begin(), row.recent_laps.end());
    // An exact comparison works for these doubles because the wanted values are whole numbers, and
    // the optional lets one check cover the rows that want no value.
    EXPECT_EQ(facts_laps_left_estimate(digest, snap, snap.cars[0]), row.want);
  }
  // Separate from the estimate: having a value is not enough, since half a lap is refused and a
  // full lap accepted.
  EXPECT_FALSE(laps_left_usable(std::nullopt));
  EXPECT_FALSE(laps_left_usable(0.5));
  EXPECT_TRUE(laps_left_usable(1.0));
}

// A track of 95 degrees is the implausible number and air at 20 the ordinary one. With the switch
// on only the track must go, while air and phase stay; with it off both temperatures are written.
// An empty string from facts_diff means there was no difference.
TEST(digest_build_facts, drops_implausible_numbers_at_the_end_when_asked) {
  snapshot::GameSnapshot snap = one_car_session();
  snap.session.track_temp_c = 95;
  snap.session.air_temp_c = 20;
  {
    // Each setting has its own block, so one switches object is gone before the next is made.
    InstalledSwitches switches{{"s3.facts_plausible", true}};
    const Facts facts = digest_build_facts(DigestState{}, snap);
    EXPECT_EQ(facts_diff(facts, {{"air_c", "20"}, {"phase", "green"}}, {"track_c"}), "");
  }
  {
    InstalledSwitches switches{{"s3.facts_plausible", false}};
    const Facts facts = digest_build_facts(DigestState{}, snap);
    EXPECT_EQ(facts_diff(facts, {{"track_c", "95"}, {"air_c", "20"}}), "");
  }
}

// A field of three classes after some laps, with the digest ticked on every
// snapshot as the engineer does.
struct Session {
  DigestState digest;
  snapshot::GameSnapshot snapshot;
};

// The field is the player and eleven others. Classes follow the index, so the rivals are four GT3,
// four Hypercar and three LMP2, and the player makes the fifth GT3. Base laps run from 97.8 s for
// car 1 to 100.8 s for car 11, which puts rivals on either side of the player's 99.8 to 100.4 s.
Session run_session(SessionKind kind, double seconds) {
  ScenarioBuilder builder(snapshot::Sim::lmu);
  builder.track("Testring", 5000);
  builder.session(kind, 1).phase(SessionPhase::green);
  builder.add_player("Me Myself", {100.0, 100.4, 99.8}, "GT3");
  for (int i = 1; i < 12; ++i) {
    const double lap = 97.5 + 0.3 * i;
    const char* cls = i % 3 == 0 ? "LMP2" : (i % 3 == 1 ? "GT3" : "Hypercar");
    builder.add_car("Driver " + std::to_string(i), {lap, lap + 0.4}, cls);
  }
  Session s;
  // Steps of 0.2 s make 330 s about 1650 ticks. The digest must see them in order, since it builds
  // up its state from one snapshot to the next.
  for (double t = 0; t < seconds; t += 0.2) {
    const snapshot::testing::ScenarioFrame f = builder.step(0.2);
    digest_tick(s.digest, f.t, f.snapshot);
    // Overwritten on each step, so the snapshot returned is the one the digest was last ticked
    // with; the two have to belong to the same moment when facts are built.
    s.snapshot = f.snapshot;
  }
  return s;
}

// Three and a bit laps in; made once per kind for the tests that read it.
const Session& session_after(SessionKind kind) {
  // Both sessions are built on the first call, whichever kind is asked for, and then shared. They
  // are const because a change made by one test would reach the others. Any kind but race gets the
  // practice session.
  static const Session race = run_session(SessionKind::race, 330);
  static const Session practice = run_session(SessionKind::practice, 330);
  return kind == SessionKind::race ? race : practice;
}

// The form of every fact this builder writes, by key.
enum class Form {
  // whole and n0 go through the same check, as do text and and_list. The separate names record how
  // the value was made, not a difference in what is accepted.
  whole,
  n0,
  n1,
  n2,
  number,
  lap_time,
  yes,
  word,
  text,
  maybe_empty_text,
  gap_text,
  lines,
  comma_list,
  sector_list,
  and_list,
  comma_words,
};

// Built once, on first use, by a lambda that is called on the spot. Since put uses emplace, a key
// listed twice would keep its first form without any warning, so a changed form has to be edited
// where the key already stands.
const std::map<std::string, Form>& fact_forms() {
  static const std::map<std::string, Form> forms = [] {
    std::map<std::string, Form> m;
    auto put = [&m](Form form, std::initializer_list<const char*> keys) {
      for (const char* key : keys) m.emplace(key, form);
    };
    put(Form::word,
        {"phase", "session_kind", "track_trend", "lap_kind", "space_ahead_lap", "space_behind_lap",
         "run_peak_band", "run_peak_tyre", "tyre_band", "fl_tyre_band", "fr_tyre_band",
         "rl_tyre_band", "rr_tyre_band", "front_tyre_band", "rear_tyre_band", "impact_severity",
         "tc_way", "psi_front_way", "psi_rear_way"});
    // These facts are either "yes" or left out; a "no" would fail the check.
    put(Form::yes, {"yellow_near", "leader_flag", "night", "leader_quicker", "podium_quicker",
                    "two_ahead_quicker", "three_ahead_quicker", "hit_this_lap", "hit_recent",
                    "heavy_hit", "incident", "push_lap", "untimed_lap", "first_time", "on_pole",
                    "tyres_cold", "on_wets", "tyres_from_stop", "tyre_hot"});
    put(Form::sector_list, {"local_yellow_sectors"});
    put(Form::n0, {"elapsed_s",      "rain_pct",      "time_left_min",  "time_left_h",
                   "track_c",        "air_c",         "track_change_c", "wet_pct",
                   "laps_left",      "time_lost_s",   "impact_max",     "impact_sum",
                   "water_c",        "brake_c",       "fl_kpa",         "fr_kpa",
                   "rl_kpa",         "rr_kpa",        "oil_c",          "front_brake_c",
                   "rear_brake_c",   "space_ahead_s", "space_behind_s", "line_margin_s",
                   "run_peak_c",     "run_wear_pct",  "hottest_tyre_c", "tread_at_stop_pct",
                   "tread_pct",      "wear_pct",      "front_tyre_c",   "rear_tyre_c",
                   "optimal_tyre_c", "fl_tyre_c",     "fr_tyre_c",      "rl_tyre_c",
                   "rr_tyre_c",      "tyre_laps"});
    put(Form::n1, {"leader_gap",       "podium_gap",        "two_ahead_gap",    "three_ahead_gap",
                   "leader_gain",      "podium_gain",       "two_ahead_gain",   "three_ahead_gain",
                   "leader_pace",      "podium_pace",       "two_ahead_pace",   "three_ahead_pace",
                   "sector_loss",      "sector_gap",        "sector_ahead",     "traffic_loss_s",
                   "best_delta_ahead", "best_delta_behind", "last_vs_best",     "damage_t",
                   "front_psi",        "rear_psi",          "run_front_psi",    "run_rear_psi",
                   "psi_target_lo",    "psi_target_hi",     "psi_front_change", "psi_rear_change",
                   "best_gain",        "pole_gap",          "last_off_best",    "run_fuel_lap"});
    // The one fact with two decimals, since it carries the part of a lap that laps_left rounds
    // away.
    put(Form::n2, {"laps_left_frac"});
    put(Form::whole, {"cars_total",
                      "cars_class",
                      "class_place",
                      "place",
                      "start_class_place",
                      "laps_done",
                      "places_lost",
                      "places_from_start",
                      "leader_place",
                      "podium_place",
                      "two_ahead_place",
                      "three_ahead_place",
                      "sector_no",
                      "sector_gap_no",
                      "sector_ahead_no",
                      "traffic_cars",
                      "impact_n",
                      "tc",
                      "abs",
                      "tc_max",
                      "abs_max",
                      "motor_map",
                      "tc_cut",
                      "tc_slip",
                      "arb_front",
                      "arb_rear",
                      "dents_now",
                      "timed_laps",
                      "run_laps"});
    // Minutes, seconds and tenths: 99.8 s reads "1:39.8".
    put(Form::lap_time,
        {"leader_lap", "podium_lap", "two_ahead_lap", "three_ahead_lap", "leader_last_lap",
         "leader_best_lap", "class_best_lap", "last_lap", "best_lap", "run_best", "run_avg"});
    put(Form::text,
        {"my_class", "leader_driver", "podium_driver", "two_ahead_driver", "three_ahead_driver",
         "sector_gap_driver", "sector_ahead_driver", "space_ahead", "space_behind"});
    put(Form::lines, {"drivers", "car_numbers", "car_classes", "field_gaps", "class_leaders",
                      "rivals", "class_ahead", "class_bests", "let_by", "classes"});
    // The second half: fuel, rules, F1, stints and stops, strategy, rivals,
    // box reason and closing, damage and repair, track and REST facts.
    put(Form::n0, {"fuel_laps",
                   "fuel_l",
                   "fuel_race_l",
                   "energy_laps",
                   "fuel_save_pct",
                   "energy_save_pct",
                   "tl_left",
                   "tl_total",
                   "ir_repair_s",
                   "stop_go_s",
                   "penalty_added_at_flag_s",
                   "stint_min",
                   "stop_next_laps",
                   "pit_lane_s",
                   "box_by_lap",
                   "window_lap",
                   "stint_laps",
                   "stops_left",
                   "stop_s",
                   "pit_loss_s",
                   "incident_lost_s",
                   "f1_worst_wear_pct",
                   "cover_laps",
                   "faster_arrive_s",
                   "catch_laps_lo_ahead",
                   "catch_laps_lo_behind",
                   "catch_laps_hi_ahead",
                   "catch_laps_hi_behind",
                   "catch_laps_ahead",
                   "catch_laps_behind",
                   "next_brake_m",
                   "corner_delta",
                   "race_corner_delta",
                   "ref_delta"});
    put(Form::n1,
        {"fuel_lap_l",      "fuel_target",      "energy_target",      "fuel_over",
         "energy_over",     "stint_spread",     "stint_spread0",      "history_loss_s",
         "own_loss_t",      "tyre_gain_s",      "faster_arrive_laps", "gap_ahead",
         "gap_behind",      "gap_change_ahead", "gap_change_behind",  "lap_gap_ahead",
         "lap_gap_behind",  "close_rate_ahead", "close_rate_behind",  "fade_ahead",
         "need_rate_ahead", "slip_s",           "corner_loss",        "race_corner_loss"});
    put(Form::whole, {"ir_incidents",
                      "ir_incident_limit",
                      "ir_incidents_left",
                      "ir_fast_repairs",
                      "ir_tyre_sets_left",
                      "penalties",
                      "stint_mistakes",
                      "since_stop",
                      "must_stop_ahead",
                      "stops",
                      "rb_drivers",
                      "incident_from_place",
                      "incident_places",
                      "f1_part_pct",
                      "f1_parts_hurt",
                      "f1_part2_pct",
                      "f1_gearbox_pct",
                      "f1_engine_pct",
                      "f1_unit_wear_pct",
                      "f1_blister_pct",
                      "f1_tyre_age",
                      "f1_tyre_life",
                      "f1_warnings",
                      "f1_cut_warnings",
                      "f1_time_penalty_s",
                      "f1_unserved",
                      "f1_pit_ideal_lap",
                      "f1_pit_latest_lap",
                      "f1_pit_rejoin",
                      "f1_ahead_tyre_age",
                      "f1_behind_tyre_age",
                      "rejoin_class_place",
                      "rejoin_place_best",
                      "rejoin_place_worst",
                      "caution_boxed_ahead",
                      "caution_boxed_total",
                      "id_ahead",
                      "id_behind",
                      "gap_laps_ahead",
                      "gap_laps_behind",
                      "stops_ahead",
                      "stops_behind",
                      "since_stop_ahead",
                      "since_stop_behind",
                      "energy_laps_ahead",
                      "energy_laps_behind",
                      "dented_panels"});
    put(Form::lap_time, {"history_best_lap", "history_pb_lap", "rb_lap", "f1_fastest_lap",
                         "best_lap_ahead", "best_lap_behind"});
    put(Form::yes,
        {"fuel_on_target",  "energy_on_target", "ir_black_flag",     "ir_repair_flag",
         "in_pit_lane",     "repair_stay_out",  "box_reason",        "box_for_repair_only",
         "tyre_flat",       "pit_entry_passed", "f1_drs_fault",      "f1_ers_fault",
         "f1_engine_blown", "f1_engine_seized", "f1_fastest_ours",   "rejoin_sure",
         "clear_behind",    "gap_moving_ahead", "gap_moving_behind", "badly_dented",
         "spin_lap",        "stop_cost_floor",  "stop_unproven",     "wet_corner",
         "slip_again",      "setting_pending",  "ref_fresh"});
    // Includes the answers of the strategy builder, such as "level" for pitting_rejoin, "close"
    // for undercut_ahead, "box" for cover and "stay" for overcut.
    put(Form::word, {"fuel_limit",       "fuel_state",
                     "fuel_tank_state",  "energy_tank_state",
                     "caution_stop",     "caution",
                     "caution_pits",     "pitting_rejoin",
                     "undercut_ahead",   "cover",
                     "overcut",          "trend_ahead",
                     "trend_behind",     "reach_ahead",
                     "reach_behind",     "gap_moved_ahead",
                     "gap_moved_behind", "lap_lost_ahead",
                     "lap_lost_behind",  "slip_kind",
                     "lock_habit",       "ref_kind",
                     "damage_field_way", "repair_verdict",
                     "repair_why",       "f1_blister_wheel",
                     "f1_worst_tyre"});
    put(Form::text, {"fuel_from",      "penalty_what",   "stop_next",         "f1_part",
                     "f1_part2",       "f1_unit",        "f1_fastest_driver", "f1_ahead_tyre",
                     "f1_behind_tyre", "rejoin_ahead",   "rejoin_behind",     "faster_arrive_car",
                     "driver_ahead",   "driver_behind",  "next_spot",         "save_corner",
                     "slip_what",      "setting_effect", "race_corner",       "race_corner_how",
                     "ref_driver",     "ref_corner",     "spin_corner",       "spin_behind",
                     "worst_corner",   "sky_later",      "suspension_corner"});
    // The four gaps that the strategy builder words itself, so the unit shows up only from ten
    // seconds on.
    put(Form::gap_text,
        {"rejoin_gap_ahead", "rejoin_gap_behind", "pitting_gap", "pitting_rejoin_gap"});
    put(Form::lines, {"passing_spots", "other_corners", "corners", "track_turns", "corner_turns",
                      "corner_famous", "corner_brakes", "corner_fixes"});
    // May be empty: an off or a wheels-off with no corner to name.
    put(Form::maybe_empty_text, {"off_ahead", "off_behind", "wheels_off"});
    // Drivers joined with " and "; a single name has no joint and is just as valid.
    put(Form::and_list, {"pitting"});
    put(Form::comma_words, {"box_why"});
    put(Form::comma_list, {"f1_fresh_sets"});
    // Numbers whose decimals their own tables leave to the value.
    put(Form::number,
        {"rain_chance_pct", "rain_in_min", "rain_now_pct", "brakes_pct", "penalty_s",
         "tyre_condition_pct", "damage_pct", "suspension_pct", "repair_s", "clean_vs_best",
         "damage_loss_lap_s", "damage_field_s", "damage_sector", "damage_sector_s", "damage_cost_s",
         "stop_cost_s", "break_even_s", "repair_payback", "repair_break_even_s"});
    return m;
  }();
  return forms;
}

// The patterns are static because building a regex is slow and this runs once per fact.
// regex_match has to cover the whole value, so a stray unit or space fails: "12" is a whole
// number, "12 s" is not.
bool has_form(Form form, const std::string& value) {
  static const std::regex whole("-?[0-9]+");
  static const std::regex n1("-?[0-9]+\\.[0-9]");
  static const std::regex n2("-?[0-9]+\\.[0-9]{2}");
  // The seconds stop at 59, so "1:39.8" passes and "1:60.0" does not.
  static const std::regex lap_time("[0-9]+:[0-5][0-9]\\.[0-9]");
  // Either lower case with underscores or letters with spaces and apostrophes. Digits fail, and so
  // does a capital next to an underscore.
  static const std::regex word("[a-z_]+|[A-Za-z' ]+");
  static const std::regex comma_list("[^,\n]+(, [^,\n]+)*");
  // Takes "1, 3" but not "1,3" or "4". Order and repeats are not checked.
  static const std::regex sector_list("[123](, [123])*");
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  // A gap below 10 s with one decimal, else whole seconds with the word.
  static const std::regex gap_text("[0-9]\\.[0-9]|[0-9]{2,} seconds");
  // Unlike comma_list this allows no space after the comma, so the two forms cannot stand in for
  // each other once there are two items.
  static const std::regex comma_words("[a-z_]+(,[a-z_]+)*");
  switch (form) {
    case Form::whole:
    case Form::n0:
      return std::regex_match(value, whole);
    case Form::n1:
      return std::regex_match(value, n1);
    case Form::n2:
      return std::regex_match(value, n2);
    case Form::lap_time:
      return std::regex_match(value, lap_time);
    case Form::yes:
      return value == "yes";
    case Form::word:
      return std::regex_match(value, word);
    case Form::text:
      // Must hold something and stay on one line; an empty text is accepted only for the
      // maybe_empty_text keys.
      return !value.empty() && value.find('\n') == std::string::npos;
    case Form::lines:
      // Items on lines, fields on tabs: no empty line inside, no line-feed end.
      return value.find("\n\n") == std::string::npos && (value.empty() || value.back() != '\n');
    case Form::comma_list:
      return std::regex_match(value, comma_list);
    case Form::sector_list:
      return std::regex_match(value, sector_list);
    case Form::number:
      return std::regex_match(value, number);
    case Form::maybe_empty_text:
      return value.find('\n') == std::string::npos;
    case Form::gap_text:
      return std::regex_match(value, gap_text);
    case Form::and_list:
      return !value.empty() && value.find('\n') == std::string::npos;
    case Form::comma_words:
      return std::regex_match(value, comma_words);
  }
  // Every form returns inside the switch. Having no default there lets the compiler warn when a
  // new form is added without a check.
  return false;
}

// Keys the knowledge builders add on top of the digest's own.
bool from_knowledge(const std::string& key) {
  // rfind with position 0 only looks at the start of the key, so it tests for the prefix.
  // "corners" has to match in full, which leaves keys like "corner_3_loss" to the form check.
  return key.rfind("kb_", 0) == 0 || key == "corners" || key == "rules" || key == "rule";
}

// The per-corner keys of the first twelve corners: time losses and
// reference times with one decimal, metres and speeds whole.
std::optional<Form> corner_key_form(const std::string& key) {
  // The number runs from 1 to 12, so "corner_12_loss" matches and "corner_13_loss" does not. Keys
  // without a number, such as "corner_delta", do not match either and need their own row in the
  // table.
  static const std::regex corner_key(
      "corner_([1-9]|1[0-2])_(loss|delta|brake_m|brake3_m|min_kmh|throttle_m|exit_kmh|ref_m|"
      "rival_m|rb_brake_m|rb_min_kmh|rb_throttle_m|rb_exit_kmh|rb_s)");
  std::smatch m;
  if (!std::regex_match(key, m, corner_key)) return std::nullopt;
  // The second group is the part after the number: "corner_3_loss" and "corner_3_rb_s" need one
  // decimal, while "corner_3_delta" and the remaining endings are whole.
  return m[2] == "loss" || m[2] == "rb_s" ? Form::n1 : Form::n0;
}

// Runs over a race and a practice, because some facts appear in only one of them. It looks only at
// facts that were written, so a table row whose key never turns up here goes unnoticed.
TEST(digest_build_facts, writes_every_value_in_its_form) {
  for (const SessionKind kind : {SessionKind::race, SessionKind::practice}) {
    const Session& s = session_after(kind);
    const Facts facts = digest_build_facts(s.digest, s.snapshot);
    SCOPED_TRACE(snapshot::session_kind_word(kind));
    // Guards the loop below, which would pass without checking anything if the map came out empty.
    EXPECT_GT(facts.size(), 30u);
    for (const auto& [key, value] : facts) {
      if (from_knowledge(key)) continue;
      std::optional<Form> form = corner_key_form(key);
      // A row in the table wins over the corner pattern when a key has both.
      if (const auto row = fact_forms().find(key); row != fact_forms().end()) form = row->second;
      if (!form) {
        // Records the failure and moves on, so one run names all the unknown keys and not just the
        // first.
        ADD_FAILURE() << "a key of no known form: " << key << " = " << value;
        continue;
      }
      EXPECT_TRUE(has_form(*form, value)) << key << " = " << testing::shown(value);
    }
  }
}

// The race must hold no lap_kind, no timed_laps and no key starting with "run_".
TEST(digest_build_facts, keeps_the_run_facts_out_of_races) {
  const Session& race = session_after(SessionKind::race);
  const Facts in_race = digest_build_facts(race.digest, race.snapshot);
  for (const auto& [key, value] : in_race) {
    EXPECT_FALSE(key == "lap_kind" || key == "timed_laps" || key.rfind("run_", 0) == 0) << key;
  }
  const Session& practice = session_after(SessionKind::practice);
  // The counterpart: practice does write lap_kind, so its absence from the race is a choice by
  // session kind and not a fact that is never built.
  EXPECT_TRUE(fact_present(digest_build_facts(practice.digest, practice.snapshot), "lap_kind"));
}

// Two builds from the same const digest and snapshot must agree, which would fail if a build left
// something behind that changed the next one.
TEST(digest_build_facts, gives_the_same_map_for_the_same_inputs) {
  const Session& s = session_after(SessionKind::race);
  EXPECT_EQ(digest_build_facts(s.digest, s.snapshot), digest_build_facts(s.digest, s.snapshot));
}

}  // namespace
}  // namespace wendivalo::engine
