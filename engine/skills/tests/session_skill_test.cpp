/*
 * Table-driven tests that feed skill_session a map of text facts and a leader flag and compare the
 * whole list of notes it returns. Because whole lists are compared, a missing, extra or reordered
 * note fails a row, and so does a changed news flag. The expected texts keep their placeholders in
 * braces, since the skill names facts and does not fill them in. Three tests take the notes group
 * by group through check; the last one turns on many facts at once to pin the order of the notes
 * and what the leader flag changes.
 */
#include "engine/skills/session_skill.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

// Rows are filled by position, so a new field has to go into each table below as well. An empty
// want is a real expectation: the skill must return no note at all.
struct Row {
  std::string name;
  Facts facts;
  bool leader_flag;
  Notes want;
};

// Uses EXPECT, not ASSERT, so one failing row does not hide the rows after it. The trace adds the
// row's name to the failure, which would otherwise only show this shared line.
void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(skill_session(row.facts, row.leader_flag), row.want);
  }
}

// A whole note, because the rows that expect it all want it as news. The clock texts below are
// bare strings, since the same text is news in one row and quiet in another.
const SkillNote kLastLap{true, "this is the last lap"};
const char* const kLastTimed =
    "this is your last timed lap: the flag falls before another, make it count";
const char* const kNoLapLeft =
    "no time to start another lap: the session ends before you reach the line";
// Expected for a count of exactly 1. A count of 0 on an out lap gives the text above and a count
// of 3 the one below, so the three texts mark the steps of the count.
const char* const kOneMore =
    "one more lap after this one: you start it with about {line_margin_s} s on the clock, make "
    "it count";
const char* const kTimeFor =
    "{time_left_min} minutes left: time for {timed_laps} more laps after this one";
// Expected in two situations: on a push lap with laps to spare, and as the fallback when the count
// of timed laps can't be used.
const char* const kMinutes = "{time_left_min} minutes left";

// Pins how the lap kind, the count and the place on track choose the clock note. On a push lap a
// count of 0 is news in qualifying and quiet in practice, and a count of 3 gives only the minutes,
// quietly. On an out lap the same counts speak about the laps still to start, as news on track and
// quietly in the pit lane. The leader flag wins over all of this, even with no facts, and "+1"
// must read as 1.
TEST(skill_session, the_last_lap_and_the_laps_still_timed) {
  check({
      {"empty facts", {}, false, {}},
      {"leader flag, empty facts", {}, true, {kLastLap}},
      {"leader flag hides the timed laps",
       {{"lap_kind", "out"}, {"timed_laps", "0"}},
       true,
       {kLastLap}},
      {"last timed lap in qualifying",
       {{"lap_kind", "push"}, {"timed_laps", "0"}, {"session_kind", "qualifying"}},
       false,
       {{true, kLastTimed}}},
      {"last timed lap in practice",
       {{"lap_kind", "push"}, {"timed_laps", "0"}, {"session_kind", "practice"}},
       false,
       {{false, kLastTimed}}},
      {"push lap with laps to spare",
       {{"lap_kind", "push"}, {"timed_laps", "3"}, {"session_kind", "qualifying"}},
       false,
       {{false, kMinutes}}},
      {"out lap, no lap left, on track",
       {{"lap_kind", "out"}, {"timed_laps", "0"}},
       false,
       {{true, kNoLapLeft}}},
      {"out lap, one more, in the pit lane",
       {{"lap_kind", "out"}, {"timed_laps", "1"}, {"in_pit_lane", "yes"}},
       false,
       {{false, kOneMore}}},
      {"out lap, one more, on track",
       {{"lap_kind", "out"}, {"timed_laps", "1"}},
       false,
       {{true, kOneMore}}},
      {"signed whole number",
       {{"lap_kind", "out"}, {"timed_laps", "+1"}},
       false,
       {{true, kOneMore}}},
      {"out lap, three more",
       {{"lap_kind", "out"}, {"timed_laps", "3"}},
       false,
       {{true, kTimeFor}}},
      {"in lap, three more, in the pit lane",
       {{"lap_kind", "in"}, {"timed_laps", "3"}, {"in_pit_lane", "yes"}},
       false,
       {{false, kTimeFor}}},
  });
}

// Pins the fallback to the time left when the count is not a usable whole number: 2.5, empty, or
// 4294967296, which is one more than an unsigned 32-bit integer holds. Minutes are news only at
// certain marks: the rows want news at 2, 3, 5, 15 and 30 and a quiet note at 1, 14 and 45. The
// mark is compared as a number, so "5.0" counts as 5. Text such as "soon" gives no note.
TEST(skill_session, clock_without_a_whole_timed_lap_count) {
  check({
      {"decimal count, a round mark",
       {{"lap_kind", "out"}, {"timed_laps", "2.5"}, {"time_left_min", "15"}},
       false,
       {{true, kMinutes}}},
      {"decimal count, 14 minutes",
       {{"lap_kind", "out"}, {"timed_laps", "2.5"}, {"time_left_min", "14"}},
       false,
       {{false, kMinutes}}},
      {"decimal count, 45 minutes",
       {{"lap_kind", "out"}, {"timed_laps", "2.5"}, {"time_left_min", "45"}},
       false,
       {{false, kMinutes}}},
      {"empty count falls through",
       {{"lap_kind", "push"}, {"timed_laps", ""}, {"time_left_min", "30"}},
       false,
       {{true, kMinutes}}},
      {"count beyond 32 bits falls through",
       {{"lap_kind", "out"}, {"timed_laps", "4294967296"}, {"time_left_min", "2"}},
       false,
       {{true, kMinutes}}},
      {"no lap kind: the count is not read",
       {{"timed_laps", "0"}, {"time_left_min", "3"}},
       false,
       {{true, kMinutes}}},
      {"hours win over minutes",
       {{"lap_kind", "out"}, {"timed_laps", "2.5"}, {"time_left_h", "2"}, {"time_left_min", "120"}},
       false,
       {{true, "{time_left_h} hours left"}}},
      {"a mark written with decimals", {{"time_left_min", "5.0"}}, false, {{true, kMinutes}}},
      {"one minute is no mark", {{"time_left_min", "1"}}, false, {{false, kMinutes}}},
      {"minutes not a number", {{"time_left_min", "soon"}}, false, {}},
  });
}

// Our own fastest lap is news, another driver's is quiet, and when both facts are present only
// ours is told. The conditions note hangs on track_c: a temperature change and night without it
// give nothing. With it, the change, the grip advice and the night remark are added in that order,
// each only when its fact is there.
TEST(skill_session, fastest_lap_and_conditions) {
  // The shared start of the rows with a temperature change. They wrap it in std::string before
  // adding their ending, because two C strings can't be joined with a plus.
  const char* const kChange =
      "conditions: track {track_c} C, air {air_c} C, the track {track_change_c} C "
      "{track_trend} than at the green";
  check({
      {"ours wins over the driver",
       {{"f1_fastest_ours", "yes"}, {"f1_fastest_driver", "Vale"}},
       false,
       {{true, "you hold the fastest lap, {f1_fastest_lap}"}}},
      {"someone else's",
       {{"f1_fastest_driver", "Vale"}},
       false,
       {{false, "the fastest lap is {f1_fastest_driver}'s, {f1_fastest_lap}"}}},
      {"temperatures only",
       {{"track_c", "31"}},
       false,
       {{false, "conditions: track {track_c} C, air {air_c} C"}}},
      {"track hotter",
       {{"track_c", "31"}, {"track_change_c", "4"}, {"track_trend", "hotter"}},
       false,
       {{false, std::string(kChange) + " (tyres overheat sooner, less grip)"}}},
      {"trend missing reads as hotter",
       {{"track_c", "31"}, {"track_change_c", "4"}},
       false,
       {{false, std::string(kChange) + " (tyres overheat sooner, less grip)"}}},
      {"track cooler at night",
       {{"track_c", "22"}, {"track_change_c", "3"}, {"track_trend", "cooler"}, {"night", "yes"}},
       false,
       {{false, std::string(kChange) +
                    " (tyres take longer to come in, grip can rise), night (track cooling)"}}},
      {"night without a change",
       {{"track_c", "22"}, {"night", "yes"}},
       false,
       {{false, "conditions: track {track_c} C, air {air_c} C, night (track cooling)"}}},
      {"change without the track temperature",
       {{"track_change_c", "4"}, {"night", "yes"}},
       false,
       {}},
  });
}

// Wetness splits at 50: "50" is wet, "49.9" is damp. A reading of "0" still gives the damp note,
// so it is the presence of a readable number that counts, not its being above zero. The run's peak
// band picks one of three texts, and the fuel note depends on run_laps: with run_fuel_lap alone
// there is no note.
TEST(skill_session, wet_line_cold_tyres_and_the_run) {
  const SkillNote wet{true,
                      "track wet (the racing line {wet_pct} percent wet): grip down everywhere, "
                      "brake earlier, smooth on the throttle, off the painted lines"};
  const SkillNote damp{true,
                       "racing line damp ({wet_pct} percent wet): less grip, brake earlier and be "
                       "gentle on the throttle"};
  // Shared by two rows to show that a known fuel figure adds a second, quiet note after this one
  // and leaves this one unchanged.
  const SkillNote stint{true,
                        "stint: best {run_best}, average {run_avg}, tyres lost {run_wear_pct} "
                        "percent tread over {run_laps} laps"};
  check({
      {"wet at exactly 50", {{"wet_pct", "50"}}, false, {wet}},
      {"damp just under 50", {{"wet_pct", "49.9"}}, false, {damp}},
      {"damp at 0", {{"wet_pct", "0"}}, false, {damp}},
      {"wetness not a number", {{"wet_pct", "wet"}}, false, {}},
      {"cold tyres",
       {{"tyres_cold", "yes"}},
       false,
       {{true, "tyres still cold ({hottest_tyre_c} C): warm them up before pushing"}}},
      {"run overheated",
       {{"run_peak_band", "overheating"}},
       false,
       {{true,
         "back in: the {run_peak_tyre} tyre peaked at {run_peak_c} C on that run, too hot: "
         "next run, smoother entries and less sliding to keep it in the window"}}},
      {"run in the window",
       {{"run_peak_band", "in the working window"}},
       false,
       {{true, "back in: tyres peaked at {run_peak_c} C on that run, in the window"}}},
      {"run below the window",
       {{"run_peak_band", "still coming in"}},
       false,
       {{true,
         "back in: tyres peaked at {run_peak_c} C on that run, still coming in: push harder "
         "on the warm-up next run"}}},
      {"stint without fuel", {{"run_laps", "5"}}, false, {stint}},
      {"stint with fuel",
       {{"run_laps", "5"}, {"run_fuel_lap", "2.9"}},
       false,
       {stint, {false, "fuel used on that stint: {run_fuel_lap} litres a lap"}}},
      {"fuel without a stint", {{"run_fuel_lap", "2.9"}}, false, {}},
  });
}

// The facts hold one trigger for each of eight notes, so a step that moves, goes silent or speaks
// twice shows up here even when the single-topic tests above still pass.
TEST(skill_session, notes_keep_their_order) {
  const Facts facts{{"lap_kind", "out"},
                    {"timed_laps", "1"},
                    {"f1_fastest_driver", "Vale"},
                    {"track_c", "31"},
                    {"wet_pct", "10"},
                    {"tyres_cold", "yes"},
                    {"run_peak_band", "overheating"},
                    {"run_laps", "4"},
                    {"run_fuel_lap", "2.9"}};
  const Notes all = skill_session(facts, false);
  // Must be an ASSERT: the loop below indexes the notes by the eight starts, and a shorter list
  // would be read past its end.
  ASSERT_EQ(all.size(), 8u);
  // Openings are enough here, because the full texts are compared in the tests above. The list has
  // to stay as long as the size asserted before it.
  const std::vector<std::string> starts{
      "one more lap",     "the fastest lap", "conditions:", "racing line damp",
      "tyres still cold", "back in:",        "stint:",      "fuel used"};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test. The text is printed on failure because the comparison itself shows just
    // two positions.
    EXPECT_EQ(all[i].text.rfind(starts[i], 0), 0u) << all[i].text;
  }
  // The chequered flag replaces the clock note and keeps the rest.
  const Notes flagged = skill_session(facts, true);
  // The size stays at eight because the last-lap note takes the place of the clock note and is not
  // added to it. The check also guards the access to the first note and the step past it below.
  ASSERT_EQ(flagged.size(), 8u);
  EXPECT_EQ(flagged[0], kLastLap);
  EXPECT_EQ(Notes(flagged.begin() + 1, flagged.end()), Notes(all.begin() + 1, all.end()));
}

}  // namespace
}  // namespace wendivalo::engine
