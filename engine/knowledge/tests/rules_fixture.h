// Small rules documents for the rules tests: a handful of rules per game with
// the ids, sessions, confidence letters and labelled figures the selection
// and the facts look for, and a few full rules for the entry's lines.
#pragma once

#include <array>
#include <string_view>

#include "engine/knowledge/rules_knowledge.h"

namespace wendivalo::engine::rules_testing {

// The first rule is the full one, with served, trigger, differs_from_real, wrong_to_say and
// engineer_says; the rest carry little more than id, title, sessions, conf and the rule text. Its
// rule, served and trigger texts hold two or three sentences each, so keeping the first sentence
// and keeping the whole text give different strings. A topic stands on the first three rules
// alone. Only flag_yellow lists "all" and so passes rule_in_session for practice or qualifying;
// the others list just "race". The 3 s figure of pen_time is marked S while its rule is V, so the
// two letters must be read separately.
inline constexpr std::string_view kF1Rules = R"json({
  "schema": 1, "id": "f1", "name": "fixture",
  "rules": [
    {"id": "pen_drive_through", "topic": "penalty", "title": "Drive-through penalty",
     "sessions": ["race"], "conf": "V",
     "rule": "Drive through the pit lane at the limit without stopping. The game does not publish the lap limit.",
     "served": "Enter the pit lane at the limit and drive through. Do not stop in the box. Leave at the limit.",
     "trigger": "Ignoring warnings (several of them). Cutting too often.",
     "differs_from_real": {"text": "Real F1 gives two laps to serve it; the game does not say. More text.", "conf": "U"},
     "wrong_to_say": [{"say": "You have two laps to serve it", "why": "The game's limit is unknown.", "conf": "V"}],
     "engineer_says": [{"when": "When the drive-through is issued", "say": "Drive-through: come through the lane, no stop.", "conf": "V"}]},
    {"id": "pen_stop_go", "topic": "penalty", "title": "Stop-and-go penalty", "sessions": ["race"], "conf": "V",
     "rule": "Stop in the pit box for the penalty time."},
    {"id": "pen_time", "topic": "penalty", "title": "Time penalty", "sessions": ["race"], "conf": "V",
     "rule": "The seconds are added to the race time at the end.",
     "numbers": [{"label": "penalty seen with strict track limits", "unit": "s", "v": 3, "conf": "S"}]},
    {"id": "pen_serve_in_pit", "title": "Serving a penalty at a pit stop", "sessions": ["race"], "conf": "S",
     "rule": "Whether a time penalty can be served at a stop is not known."},
    {"id": "pit_speeding", "title": "Pit lane speeding penalty", "sessions": ["race"], "conf": "V",
     "rule": "Speeding in the pit lane gives a time penalty."},
    {"id": "sc_delta", "title": "Safety car delta", "sessions": ["race"], "conf": "V",
     "rule": "Keep above the delta time behind the safety car."},
    {"id": "sc_infractions", "title": "Safety car infractions", "sessions": ["race"], "conf": "V",
     "rule": "Overtaking under the safety car is penalised."},
    {"id": "sc_pit_entry", "title": "Pitting under the safety car", "sessions": ["race"], "conf": "S",
     "rule": "Keep the delta into the pit lane."},
    {"id": "vsc_pace", "title": "Virtual safety car", "sessions": ["race"], "conf": "V",
     "rule": "Keep to the delta until the virtual safety car ends."},
    {"id": "start_formation", "title": "Formation lap", "sessions": ["race"], "conf": "V",
     "rule": "Keep your place on the formation lap."},
    {"id": "flag_blue", "title": "Blue flag", "sessions": ["race"], "conf": "V",
     "rule": "Let the faster car by."},
    {"id": "tl_warnings", "title": "Track limit warnings and penalties on strict", "sessions": ["race"], "conf": "S",
     "rule": "Warnings turn into a time penalty."},
    {"id": "dsq_game", "title": "Disqualification in the game", "sessions": ["race"], "conf": "V",
     "rule": "The game disqualifies a car after repeated penalties."},
    {"id": "flag_yellow", "title": "Yellow flag", "sessions": ["all"], "conf": "V",
     "rule": "Slow down and do not overtake."}
  ]
})json";

// The raw string needs its json delimiter: a title such as "Drive-through penalty (black flag)"
// ends in a bracket followed by a quote, which would close a plain raw string early. The test
// reads_a_whole_rule expects one figure, two engineer wordings, two wrong sayings and no
// differs_from_real on pen_drive_through, so a change to that rule has to be made there too. "Laps
// to serve" labels a figure in several rules, and in pen_stop_and_hold it comes second, after the
// 15 s hold, so neither the label alone nor the place in the list points to one figure.
inline constexpr std::string_view kIracingRules = R"json({
  "schema": 1, "id": "iracing",
  "rules": [
    {"id": "pen_drive_through", "topic": "penalty", "title": "Drive-through penalty (black flag)",
     "sessions": ["race"], "conf": "V",
     "rule": "The driver must enter the pits and drive through pit lane without stopping; Race Control clears the penalty as the driver exits pit lane. It cannot be served alongside any other black-flag penalty.",
     "trigger": "Minor jumped start (6.8.1.3); oval left-side pass before the line (6.8.2.7); incident threshold met (3.5.5); unsafe pit entry or exit under green (6.10.4, drive-through or stop-and-hold).",
     "served": "Drive through the pit lane at the limit without stopping, within three laps of the flag. Do not stop in the stall.",
     "numbers": [{"label": "Laps to serve", "v": 3, "unit": "laps", "conf": "V"}],
     "shown": {"text": "Black flag; Race Control says which type.", "conf": "S"},
     "engineer_says": [
       {"when": "When a drive-through is assessed, before the next pit entry", "say": "Drive-through penalty. Come through pit lane at the limit, don't stop, you have three laps.", "conf": "V"},
       {"when": "If service options are still ticked and the penalty is a drive-through", "say": "Drive-through: just roll through the lane, no stop at the box.", "conf": "V"}],
     "wrong_to_say": [
       {"say": "Stop in your box for the drive-through", "why": "A drive-through is cleared at the pit exit; stopping in the box is a stop-and-go or stop-and-hold.", "conf": "V"},
       {"say": "Serve the drive-through together with your other black flag", "why": "Drive-through penalties cannot be served alongside any other black-flag penalty.", "conf": "V"}]},
    {"id": "pen_stop_and_go", "title": "Stop-and-go penalty (black flag)", "sessions": ["race"], "conf": "V",
     "rule": "Stop in your own pit box with all service unselected.",
     "numbers": [{"label": "Laps to serve", "v": 3, "unit": "laps", "conf": "V"}]},
    {"id": "pen_stop_and_hold", "title": "Stop-and-hold penalty (black flag)", "sessions": ["race"], "conf": "V",
     "rule": "Wait out the hold in the box with no service.",
     "numbers": [{"label": "Extra hold on a course-cut stop-and-hold (added to the time gained)", "v": 15, "unit": "s", "conf": "V"},
                 {"label": "Laps to serve", "v": 3, "unit": "laps", "conf": "V"}]},
    {"id": "flag_black_unfurled", "title": "Black flag (penalty)", "sessions": ["all"], "conf": "V",
     "rule": "A penalty must be served.",
     "numbers": [{"label": "Laps to serve a black flag", "v": 3, "unit": "laps", "conf": "V"}]},
    {"id": "pen_black_three_laps", "title": "Black-flag deadline: three laps", "sessions": ["all"], "conf": "V",
     "rule": "Every black flag is served within three laps.",
     "numbers": [{"label": "Laps to serve", "v": 3, "unit": "laps", "conf": "V"}]},
    {"id": "flag_meatball", "title": "Meatball flag (black with orange circle)", "sessions": ["race"], "conf": "V",
     "rule": "Pit for repairs.",
     "numbers": [{"label": "Laps to pit for repairs", "v": 3, "unit": "laps", "conf": "V"}]},
    {"id": "dq_incident_limit", "title": "Incident-limit disqualification", "sessions": ["race"], "conf": "V",
     "rule": "Reaching the incident limit disqualifies the driver.",
     "numbers": [{"label": "Example limit used in the code", "v": 17, "unit": "incident points", "conf": "V"}]},
    {"id": "flag_yellow_fcy", "title": "Full-course yellow (caution)", "sessions": ["race"], "conf": "V",
     "rule": "Slow down and form up behind the pace car."},
    {"id": "sc_pace_car", "title": "Pace car and Race Control orders", "sessions": ["race"], "conf": "V",
     "rule": "Follow the pace car and the orders of Race Control."},
    {"id": "blue_flag_rule", "title": "Blue flag (faster car approaching)", "sessions": ["race"], "conf": "V",
     "rule": "Hold your line and let the faster car by."},
    {"id": "pen_slowdown", "title": "Slowdown penalty (cut-course time give-back)", "sessions": ["race", "qualifying"], "conf": "S",
     "rule": "Slow as the game directs until the message ends."},
    {"id": "dq_in_session", "title": "In-session disqualification (scoring ended)", "sessions": ["all"], "conf": "V",
     "rule": "Leave the racing line and the session.",
     "numbers": [{"label": "Time to leave the racing line", "v": 30, "unit": "s", "conf": "V"}]},
    {"id": "flag_black_white_x", "title": "Black flag with white X (disqualification)", "sessions": ["all"], "conf": "V",
     "rule": "The driver is disqualified.",
     "numbers": [{"label": "Time to leave the racing line and exit the session", "v": 30, "unit": "s", "conf": "V"}]}
  ]
})json";

// Here pen_stop_go is the full rule, and its lists mix good and weak items on purpose of order:
// the first engineer wording is V but has no "when", the next is U, and the third is the first V
// wording that names its moment. The wrong sayings likewise cover V with a reason, U without one,
// S with a bracketed tail, and V without one. Figures of 0.25 points and 7.5 s need a fractional
// number type. The rule tl_nonrace leaves out "race", so it fails rule_in_session there, while
// tl_race_points passes in a race and nowhere else.
inline constexpr std::string_view kLmuRules = R"json({
  "schema": 1, "id": "lmu",
  "rules": [
    {"id": "pen_drive_through", "title": "Drive-through penalty", "sessions": ["race", "qualifying", "practice"], "conf": "S",
     "rule": "Drive through the pit lane without stopping at the box.",
     "served": "Set the pit menu to serve it. Drive through without stopping."},
    {"id": "pen_stop_go", "topic": "penalty", "title": "Stop-and-go penalty", "sessions": ["race", "qualifying", "practice"], "conf": "S",
     "rule": "Enter with the limiter on and stop in the box until the time runs out. Stopping elsewhere does not count.",
     "served": "Stop in the box for the penalty time. Leave with the limiter on to the exit line. Then race on.",
     "trigger": "Speeding in the pit lane. Leaving the pits at red.",
     "numbers": [{"label": "stop-and-go length seen (pit speeding, red-light exit)", "v": 10, "unit": "s", "conf": "V"}],
     "wrong_to_say": [
       {"say": "Drive through without stopping", "why": "That is a drive-through.", "conf": "V"},
       {"say": "Skip it", "conf": "U"},
       {"say": "Ignore the limiter", "why": "Speeding again adds a penalty. (we saw it)", "conf": "S"},
       {"say": "Serve it later", "conf": "V"}],
     "engineer_says": [
       {"say": "It is a 10 s stop.", "conf": "V"},
       {"when": "Unconfirmed", "say": "Anything.", "conf": "U"},
       {"when": "When the stop-go is issued", "say": "Stop-go: limiter on, stop in the box, wait for the go.", "conf": "V"},
       {"say": "A second wording.", "conf": "V"}]},
    {"id": "pen_time", "title": "Time penalty", "sessions": ["race"], "conf": "V",
     "rule": "The seconds are served at the next stop or added at the finish.",
     "numbers": [{"label": "seconds added when finishing before serving (a recorded case)", "v": 25, "unit": "s", "conf": "V"}]},
    {"id": "pit_speeding", "title": "Pit-lane speeding penalty", "sessions": ["practice", "qualifying", "race"], "conf": "V",
     "rule": "Speeding in the pit lane is named at the pit exit."},
    {"id": "start_speed", "title": "Start speed limit and start penalties", "sessions": ["race"], "conf": "S",
     "rule": "Keep to the start speed until the green."},
    {"id": "flag_fcy", "title": "Full course yellow flag", "sessions": ["race"], "conf": "S",
     "rule": "Slow to the full course yellow speed."},
    {"id": "vsc_fcy_procedure", "title": "Full course yellow procedure", "sessions": ["race"], "conf": "S",
     "rule": "The pits close, then the field forms up."},
    {"id": "vsc_fcy_end", "title": "Restart after a full course yellow", "sessions": ["race"], "conf": "S",
     "rule": "Race from the line after the last lap."},
    {"id": "vsc_fcy_pits", "title": "Pits under a full course yellow", "sessions": ["race"], "conf": "S",
     "rule": "Pit only when the pits are open."},
    {"id": "flag_blue", "title": "Blue flag", "sessions": ["practice", "qualifying", "race"], "conf": "S",
     "rule": "Let the faster car by."},
    {"id": "blue_advisory", "title": "Blue flag handling in multiclass", "sessions": ["race"], "conf": "V",
     "rule": "Hold your line for the faster class."},
    {"id": "blue_default_off", "title": "Blue-flag penalties", "sessions": ["race"], "conf": "S",
     "rule": "Ignoring blue flags is not penalised by default."},
    {"id": "tl_race_points", "title": "Track-limit points in a race", "sessions": ["race"], "conf": "S",
     "rule": "Points add up to an automatic drive-through.",
     "numbers": [{"label": "points in one infringement for an automatic drive-through", "v": 3, "unit": "points", "conf": "S"},
                 {"label": "warning step colours: yellow", "v": 0.25, "unit": "points", "conf": "S"}]},
    {"id": "tl_nonrace", "title": "Track limits in practice and qualifying", "sessions": ["practice", "qualifying"], "conf": "S",
     "rule": "A lap over the limits is deleted."},
    {"id": "flag_yellow_local", "title": "Local (sector) yellow flag", "sessions": ["all"], "conf": "V",
     "rule": "Slow down in the yellow sector."},
    {"id": "flag_yellow_no_passing", "title": "No passing under yellow", "sessions": ["race"], "conf": "S",
     "rule": "Do not pass in a yellow sector."},
    {"id": "false_start_jump", "title": "Jump start", "sessions": ["race"], "conf": "S",
     "rule": "Moving before the green is penalised."},
    {"id": "pen_illegal_pass", "title": "Illegal pass during a cut", "sessions": ["race"], "conf": "S",
     "rule": "Give the place back.",
     "numbers": [{"label": "time to return a place", "v": 15, "unit": "s", "conf": "S"},
                 {"label": "extra time if another place is gained with half left", "v": 7.5, "unit": "s", "conf": "S"}]},
    {"id": "dq_unserved", "title": "Disqualification for an unserved penalty", "sessions": ["practice", "race"], "conf": "V",
     "rule": "An unserved penalty ends in a disqualification.",
     "numbers": [{"label": "minutes from penalty to DQ", "v": 7, "unit": "min", "conf": "V"}]},
    {"id": "dq_track_limits", "title": "Disqualification for track limits", "sessions": ["race"], "conf": "V",
     "rule": "Too many track-limit points disqualify the driver.",
     "numbers": [{"label": "track-limit points for a disqualification", "v": 15, "unit": "points", "conf": "V"}]}
  ]
})json";

// The three documents in the embedded order: f1, iracing, lmu.
inline const GameRulesTable& fixture_rules() {
  // A static local is set up on the first call and kept until the program ends, and the language
  // makes that first set-up safe between threads. The lambda is called on the spot, which lets the
  // table be const although a helper array is needed to build it. Because the function is inline
  // with external linkage, the test files of one binary that include this header share a single
  // table, so the three texts are parsed once per program and not once per test or per file.
  static const GameRulesTable table = [] {
    // The place in this array matters twice: it sets the order of the documents in the table, and
    // it is the number the reader puts in an error. A broken kIracingRules would be reported with
    // "file 1: " and a broken kLmuRules with "file 2: ", just as the second of three texts is in
    // a_bad_document_leaves_the_others_in_order. The array itself is gone when the lambda returns,
    // but its views point at string literals, which last as long as the program, so the characters
    // outlive it.
    const std::array<std::string_view, 3> texts = {kF1Rules, kIracingRules, kLmuRules};
    // A malformed text does not stop the build of the table. It leaves its document out and adds a
    // line to errors, so after a slip in one of the JSON texts game_rules_for gives null for that
    // game while the other two games still work. Tests that use the fixture should therefore check
    // the pointer before reading through it; reads_a_whole_rule does so with ASSERT_NE, and it
    // also expects the error list of the whole table to be empty, which covers the other two texts
    // as well.
    return game_rules_table_from_texts(texts);
  }();
  // Returned by const reference, so callers share the one table and cannot change it for the tests
  // that run after them. The reference also matters for lifetime: reads_a_whole_rule passes the
  // result straight to game_rules_for and goes on using the pointer it gets back in later
  // statements. With a return by value the table would be a temporary, destroyed at the end of
  // that first statement, before the pointer is read.
  return table;
}

}  // namespace wendivalo::engine::rules_testing
