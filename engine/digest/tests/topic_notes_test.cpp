/*
 * Checks which lines the digest makes from a map of facts, the state of the player's car and a
 * DigestState, and which of them are marked as news. The first tests call the fight and incident
 * writers directly with tables of rows. The later ones go through digest_topic_notes, where a
 * topic word picks the writer, a flag asks for the full listing or the news only, and the
 * placeholders are filled in. The news gate's memory lives outside the DigestState, so tests about
 * repeats clear it first and then move the clock by hand. Most results are compared as whole
 * lists, so wording, count and order all matter.
 */
#include "engine/digest/topic_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/fight_notes.h"
#include "engine/digest/incident_notes.h"
#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;
using Texts = std::vector<std::string>;

// Drops the id, the verdict and the filled-in text and keeps the template with its placeholders,
// so a test can compare wording alone.
Texts texts_of(const std::vector<Finding>& notes) {
  Texts out;
  for (const Finding& note : notes) out.push_back(note.note);
  return out;
}

// Where the player's car is.
enum class Where { on_track, stopped, in_pits, in_garage, no_player };

// Where::no_player gives an empty snapshot, with neither cars nor a player part, so writers must
// cope with both missing. Every other value gives two cars and a player part.
snapshot::GameSnapshot player_at(Where where) {
  snapshot::GameSnapshot snap;
  if (where == Where::no_player) return snap;
  snapshot::CarSnapshot car;
  car.is_player = true;
  // The chain gives 0 for both the garage and the stopped car; the next line lifts the stopped one
  // to 10, so the "nearly stopped" note is tested with a car that still rolls.
  car.speed_kmh = where == Where::on_track ? 150 : where == Where::in_pits ? 50 : 0;
  if (where == Where::stopped) car.speed_kmh = 10;
  car.in_pits = where == Where::in_pits;
  car.in_garage = where == Where::in_garage;
  snapshot::CarSnapshot rival;
  rival.car_id = 7;
  rival.speed_kmh = 150;
  // The rival comes first, so the player is cars[1] and a writer that simply took the first car
  // would fail. Tests that change the player's car rely on this index.
  snap.cars = {rival, car};
  snap.player.emplace();
  // The speed is held twice, on the car and on the player part, and both must agree so that the
  // result does not depend on which one a writer reads.
  snap.player->speed_kmh = car.speed_kmh;
  return snap;
}

// The words in braces are placeholders, which the fight writer returns unfilled. Both range texts
// are stems: the rows add the ending that follows from comparing the range with laps_left, or none
// when laps_left is missing.
constexpr const char* kRangeAhead =
    "gaining {close_rate_ahead} s a lap on {driver_ahead}: on him in {catch_laps_lo_ahead} to "
    "{catch_laps_hi_ahead} laps";
constexpr const char* kRangeBehind =
    "{driver_behind} gaining {close_rate_behind} s a lap: on you in {catch_laps_lo_behind} to "
    "{catch_laps_hi_behind} laps";
// Also the expected text when laps_left is missing or is not a number: an unknown finish is not
// treated as too late.
constexpr const char* kCatchAhead =
    "gaining {close_rate_ahead} s a lap on {driver_ahead}: on him in about {catch_laps_ahead} "
    "laps, before the flag";
constexpr const char* kTarget =
    "process target: to be on {driver_ahead} by the flag takes {need_rate_ahead} s a lap off the "
    "gap of {gap_ahead}, {laps_left} laps left";
constexpr const char* kFade =
    "{driver_ahead} is losing about {fade_ahead} s a lap against his own earlier laps this stint: "
    "keep the pressure on, it comes to you";
// The leading space matters: this follows straight after the word from gap_moved_ahead, as in "the
// gap closed by ...". When that word is missing, the row below expects the two spaces that then
// meet.
constexpr const char* kMovedAhead =
    " by {gap_change_ahead} s over {gap_laps_ahead} laps (said as what happened, never as where "
    "it is going)";
constexpr const char* kMovedBehind =
    " by {gap_change_behind} s over {gap_laps_behind} laps (said as what happened, never as where "
    "it is going)";
constexpr const char* kFarBehind =
    "{driver_behind} is far behind, out of reach: no threat and no gap to give (never a number "
    "for it)";

// Two string literals cannot be joined with +, so the first one is made a std::string.
std::string plus(const char* a, const char* b) { return std::string(a) + b; }

// Each row fixes the complete list for its facts, so a note that appears where it should not fails
// just as a missing one does. A new kind of note in the fight writer may therefore need changes in
// several rows, above all in the last one, which holds the order of all kinds.
TEST(fight_notes, each_note_by_its_facts) {
  struct Row {
    const char* what;
    // Facts are text, so a row can hold a value that is no plain number. "lots", "many" and "n/a"
    // count as unknown, while " 0.8 " with its blanks still gives the gap line but not the words
    // about attacking.
    Facts facts;
    // The flag in each note is its news mark. False means the note exists but is kept for the full
    // listing; an empty list means that there is no note at all, not even when asked.
    Notes want;
    // Each pair is a time and a gap, and the rows judge the trend by its change: from 2.0 to 1.7
    // is closing, from 2.0 to 2.5 is opening, and a change of 0.2 either way is steady. Samples
    // only 10 apart give no trend, and then the gap_change facts are used instead.
    GapSamples ross_samples = {};  // the gap samples of "Ross", car 7
    bool fade_switch = true;
  };
  // With a catch range of 3 to 5 laps, 6 laps left covers it all, 4 falls inside it and gives
  // "maybe", and 2.5 comes before it, so the note stays but is no news. For the process target,
  // 0.30 needed against 0.25 taken gives nothing while 0.24 does, so a shortfall of 0.05 still
  // counts as on course. A gap behind gets its line at 9.99 but not at 10.
  const Row rows[] = {
      {"no facts, no notes", {}, {}},
      // A: the catch range against the laps left.
      {"range ends before the flag",
       {{"catch_laps_lo_ahead", "3"}, {"catch_laps_hi_ahead", "5"}, {"laps_left", "6"}},
       {{true, plus(kRangeAhead, ", before the flag")}}},
      {"flag inside the range",
       {{"catch_laps_lo_ahead", "3"}, {"catch_laps_hi_ahead", "5"}, {"laps_left", "4"}},
       {{true, plus(kRangeAhead, ", maybe before the flag, if the pace holds at its best")}}},
      {"flag before the range",
       {{"catch_laps_lo_ahead", "3"}, {"catch_laps_hi_ahead", "5"}, {"laps_left", "2.5"}},
       {{false, plus(kRangeAhead, ", not this race at this pace")}}},
      {"range without laps left is said",
       {{"catch_laps_lo_ahead", "3"}, {"catch_laps_hi_ahead", "5"}},
       {{true, kRangeAhead}}},
      {"range ending below 2 laps: nothing, no fallback",
       {{"catch_laps_lo_ahead", "1"}, {"catch_laps_hi_ahead", "1.9"}, {"catch_laps_ahead", "5"}},
       {}},
      {"lo without hi falls back to the single value",
       {{"catch_laps_lo_ahead", "3"}, {"catch_laps_ahead", "4"}, {"laps_left", "10"}},
       {{true, kCatchAhead}}},
      {"single value beyond the flag",
       {{"catch_laps_ahead", "4"}, {"laps_left", "3"}},
       {{false,
         "gaining {close_rate_ahead} s a lap on {driver_ahead}, but {catch_laps_ahead} laps to "
         "catch and only {laps_left} left: not this race at this rate"}}},
      {"single value, laps left unknown", {{"catch_laps_ahead", "4"}}, {{true, kCatchAhead}}},
      {"laps left not a number counts as unknown",
       {{"catch_laps_ahead", "4"}, {"laps_left", "lots"}},
       {{true, kCatchAhead}}},
      {"single value below 2 laps", {{"catch_laps_ahead", "1.5"}}, {}},
      {"behind, in time",
       {{"catch_laps_behind", "4"}, {"laps_left", "4"}},
       {{true,
         "{driver_behind} gaining {close_rate_behind} s a lap: on you in about "
         "{catch_laps_behind} laps, plan your defence"}}},
      {"behind, too late",
       {{"catch_laps_behind", "4"}, {"laps_left", "3"}},
       {{false,
         "{driver_behind} gaining {close_rate_behind} s a lap but can't reach you before the "
         "flag"}}},
      {"behind, range",
       {{"catch_laps_lo_behind", "2"}, {"catch_laps_hi_behind", "6"}, {"laps_left", "1"}},
       {{false, plus(kRangeBehind, ", not this race at this pace")}}},
      // B: the process target.
      {"needed rate not above the rate taken",
       {{"need_rate_ahead", "0.30"}, {"close_rate_ahead", "0.25"}},
       {}},
      {"needed rate above the rate taken",
       {{"need_rate_ahead", "0.30"}, {"close_rate_ahead", "0.24"}},
       {{true, plus(kTarget, "; you are taking {close_rate_ahead} a lap")}}},
      {"no rate measured",
       {{"need_rate_ahead", "0.3"}, {"close_rate_ahead", "n/a"}},
       {{true, plus(kTarget, "; the gap is not closing at a measured rate yet")}}},
      {"the car ahead must still stop",
       {{"need_rate_ahead", "0.9"}, {"close_rate_ahead", "0.1"}, {"must_stop_ahead", "yes"}},
       {}},
      // C: the car ahead fading.
      {"fade without a gap", {{"fade_ahead", "0.4"}}, {}},
      {"fade with one lap left",
       {{"gap_ahead", "12"}, {"fade_ahead", "0.4"}, {"laps_left", "1"}},
       {}},
      {"fade, laps left not a number",
       {{"gap_ahead", "12"}, {"fade_ahead", "0.4"}, {"laps_left", "many"}},
       {{true, kFade}}},
      {"fade kept for when asked",
       {{"gap_ahead", "12"}, {"fade_ahead", "0.4"}},
       {{false, plus("if asked: ", kFade)}},
       {},
       false},
      // D: the gap lines.
      {"gap with blanks: a line, but no attack",
       {{"driver_ahead", "Ross"}, {"gap_ahead", " 0.8 "}},
       {{true, "{driver_ahead} {gap_ahead} ahead"}}},
      {"close enough to attack",
       {{"driver_ahead", "Ross"}, {"gap_ahead", "0.8"}},
       {{true, "{driver_ahead} {gap_ahead} ahead, close enough to attack"}}},
      {"gap without a driver", {{"gap_ahead", "0.8"}}, {}},
      {"behind just under 10 s",
       {{"driver_behind", "Lee"}, {"gap_behind", "9.99"}},
       {{true, "{driver_behind} {gap_behind} behind"}}},
      {"behind at 10 s", {{"driver_behind", "Lee"}, {"gap_behind", "10"}}, {}},
      {"under attack",
       {{"driver_behind", "Lee"}, {"gap_behind", "0.5"}},
       {{true, "{driver_behind} {gap_behind} behind, under attack: defend"}}},
      {"the gap's move when no trend",
       {{"driver_ahead", "Ross"},
        {"gap_ahead", "3"},
        {"gap_change_ahead", "0.6"},
        {"gap_moved_ahead", "closed"}},
       {{true, plus("{driver_ahead} {gap_ahead} ahead, the gap closed", kMovedAhead)}},
       {{0, 3.0}, {10, 2.9}}},  // too young for a trend
      {"the gap's move without its word",
       {{"driver_behind", "Lee"}, {"gap_behind", "3"}, {"gap_change_behind", "0.6"}},
       {{true, plus("{driver_behind} {gap_behind} behind, the gap ", kMovedBehind)}}},
      {"trend closing wins over the move",
       {{"driver_ahead", "Ross"}, {"gap_ahead", "1.7"}, {"gap_change_ahead", "0.6"}},
       {{true, "{driver_ahead} {gap_ahead} ahead, gap closing"}},
       {{0, 2.0}, {60, 1.7}}},
      {"trend of -0.2 is steady",
       {{"driver_ahead", "Ross"}, {"gap_ahead", "2.8"}},
       {{true, "{driver_ahead} {gap_ahead} ahead, gap steady"}},
       {{0, 3.0}, {60, 2.8}}},
      {"trend of 0.2 is steady",
       {{"driver_ahead", "Ross"}, {"gap_ahead", "0.9"}},
       {{true, "{driver_ahead} {gap_ahead} ahead, gap steady, close enough to attack"}},
       {{0, 0.7}, {60, 0.9}}},
      {"trend opening",
       {{"driver_ahead", "Ross"}, {"gap_ahead", "2.5"}},
       {{true, "{driver_ahead} {gap_ahead} ahead, gap opening"}},
       {{0, 2.0}, {60, 2.5}}},
      // E: the last lap's swing, kept for when asked.
      {"lost on the last lap",
       {{"lap_lost_ahead", "lost"}},
       {{false, "if asked: on the last lap you lost {lap_gap_ahead} s to {driver_ahead}"}}},
      {"gained on the last lap",
       {{"lap_lost_behind", "gained"}},
       {{false, "if asked: on the last lap you gained {lap_gap_behind} s on {driver_behind}"}}},
      {"the word is exact", {{"lap_lost_ahead", "Lost"}}, {}},
      // F and G.
      {"offs, with and without a place",
       {{"off_ahead", ""}, {"off_behind", "Tertre Rouge"}},
       {{true, "{driver_ahead} just went off the track"},
        {true, "{driver_behind} just went off the track at Tertre Rouge"}}},
      {"nobody near behind", {{"clear_behind", "yes"}}, {{false, kFarBehind}}},
      // Every kind at once comes in its fixed order.
      {"the order",
       {{"catch_laps_ahead", "4"},
        {"catch_laps_behind", "5"},
        {"need_rate_ahead", "0.5"},
        {"fade_ahead", "0.3"},
        {"driver_ahead", "Ross"},
        {"gap_ahead", "4"},
        {"driver_behind", "Lee"},
        {"gap_behind", "3"},
        {"lap_lost_ahead", "gained"},
        {"lap_lost_behind", "lost"},
        {"off_ahead", "T1"},
        {"off_behind", "T2"},
        {"clear_behind", "yes"}},
       {{true, kCatchAhead},
        {true,
         "{driver_behind} gaining {close_rate_behind} s a lap: on you in about "
         "{catch_laps_behind} laps, plan your defence"},
        {true, plus(kTarget, "; the gap is not closing at a measured rate yet")},
        {true, kFade},
        {true, "{driver_ahead} {gap_ahead} ahead"},
        {true, "{driver_behind} {gap_behind} behind"},
        {false, "if asked: on the last lap you gained {lap_gap_ahead} s on {driver_ahead}"},
        {false, "if asked: on the last lap you lost {lap_gap_behind} s to {driver_behind}"},
        {true, "{driver_ahead} just went off the track at T1"},
        {true, "{driver_behind} just went off the track at T2"},
        {false, kFarBehind}}},
  };
  // Switches and digest are built anew for each row, so samples or settings from one row cannot
  // change the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches switches{{"sk.rival_fade", row.fade_switch}};
    DigestState digest;
    // Samples are stored by car number, so the name has to lead to 7 before the trend can be
    // found. "Lee" gets no number here, which is why the rows about the car behind have no trend.
    digest.driver_names["Ross"] = 7;
    if (!row.ross_samples.empty()) digest.gap_samples[7] = row.ross_samples;
    // The last argument is false here and true in the next test, where the repeat intervals hold
    // notes back. With false, the rows need neither a clock nor a cleared gate.
    EXPECT_EQ(digest_fight_notes(digest, row.facts, false), row.want);
  }
}

TEST(fight_notes, repeating_news_waits_for_its_interval) {
  // The gate remembers across DigestState objects, so without this call a note said in an earlier
  // test could be held back here.
  digest_news_gate_forget_all();
  InstalledSwitches switches{{"sk.rival_fade", true}};
  // These facts give exactly two notes. The fade needs gap_ahead to be there, and without
  // driver_ahead there is no gap line to add a third.
  const Facts facts = {{"need_rate_ahead", "0.5"}, {"gap_ahead", "12"}, {"fade_ahead", "0.3"}};
  DigestState digest;
  // Sets the digest's clock and returns the news flags in note order: the process target first,
  // then the fade.
  const auto said = [&](double now_s) {
    digest.last_tick_at = now_s;
    std::vector<bool> out;
    for (const SkillNote& note : digest_fight_notes(digest, facts, true)) out.push_back(note.news);
    return out;
  };
  // Both are said at 1000. The repeat at 1010 does not restart the interval, since the target is
  // due again at 1150, which is 150 after the first time. At 1200 it is 50 past that and no longer
  // fresh. At 1300 both are due: 150 after 1150 for the target and 300 after 1000 for the fade.
  EXPECT_EQ(said(1000), (std::vector<bool>{true, true}));
  EXPECT_EQ(said(1010), (std::vector<bool>{true, true}));  // the same news, still fresh
  EXPECT_EQ(said(1100), (std::vector<bool>{false, false}));
  EXPECT_EQ(said(1150), (std::vector<bool>{true, false}));  // the target every 150 s
  EXPECT_EQ(said(1200), (std::vector<bool>{false, false}));
  EXPECT_EQ(said(1300), (std::vector<bool>{true, true}));  // the fade every 300 s
}

// The full listing at 500 must not count as saying the note. If it did, the call at 560 would fall
// inside the target's 150 s interval and come back empty. That call does count, so 40 s later the
// note is held back.
TEST(topic_notes, a_full_listing_leaves_the_news_to_be_said) {
  digest_news_gate_forget_all();
  InstalledSwitches switches{{"sk.rival_fade", true}};
  const Facts facts = {{"need_rate_ahead", "0.5"}};
  const snapshot::GameSnapshot snap = player_at(Where::on_track);
  DigestState digest;
  digest.last_tick_at = 500;
  EXPECT_EQ(digest_topic_notes(digest, "fight", snap, facts, true, "").size(), 1u);
  digest.last_tick_at = 560;
  EXPECT_EQ(digest_topic_notes(digest, "fight", snap, facts, false, "fight").size(), 1u);
  digest.last_tick_at = 600;
  EXPECT_TRUE(digest_topic_notes(digest, "fight", snap, facts, false, "fight").empty());
}

// The incident writer returns plain texts without a news flag. Their order is fixed too: places
// lost, the guess at a spin, the cost in time, the hit, then the stopped car.
TEST(incident_notes, each_note_by_its_facts_and_the_car) {
  constexpr const char* kLost = "just lost {places_lost} places, now P{class_place}";
  // Expected when places were lost on track with no recent hit. A hit explains the loss, so it
  // replaces this guess, and a car in the pits gets neither.
  constexpr const char* kNoHit =
      "lost places without a hit: probably a spin or an off. Ask if the driver is OK first, no "
      "advice yet";
  constexpr const char* kHit = "new damage from a hit";
  constexpr const char* kStopped =
      "car nearly stopped: ask if the driver is OK before anything else";
  // The first half of the near-off note; one of several endings is joined on, chosen by whether a
  // car is behind and whether the flag is near.
  constexpr const char* kNearOff =
      "wheels off the track just now at Turn 4 (a near-off): the driver is fine and lost nothing, "
      "so no \"are you OK\"; ";
  // Needs both a near flag and nobody close behind. Each sign of the flag is enough alone: 4
  // minutes left, 2 laps left even with 20 minutes on the clock, or the leader's flag even with 10
  // laps left.
  constexpr const char* kCalm =
      "nobody close behind and the flag is near, so the result is in hand: say it now, calm, with "
      "the place: P{class_place} and a calm word to keep it clean to the flag, in the driver's "
      "language (no gap number)";
  // A car behind decides the ending before the flag does, so this is expected with the flag near
  // and with the flag far. Without driver_behind, as for the last car in class, nobody counts as
  // close.
  constexpr const char* kClose =
      "{driver_behind} is close behind: if a word helps, keep it clean and hold the line; nothing "
      "if they're busy in the fight";
  struct Row {
    const char* what;
    // For some facts being there is what counts: an empty wheels_off is still a near-off, and only
    // the name of the place is dropped from the text.
    Facts facts;
    Where where;
    // A hit at 80 is 20 s old and still new; one at 70 is 30 s old and gives nothing. No value
    // means no hit at all.
    std::optional<double> hit_at;  // now is 100
    Texts want;
    // With this switch off the writer no longer looks at pits or garage, so a car standing in its
    // garage gets the "nearly stopped" note and places lost in the pits get the guess at a spin.
    bool on_track_check = true;
    // Turning this off removes only the line about the time lost and the next car to catch; the
    // other notes stay.
    bool loss_target = true;
  };
  // Stronger events silence weaker ones: a hit or lost places remove the near-off note, and a
  // stopped car removes the explanation of the spin, which is meant for a driver who is going
  // again.
  const Row rows[] = {
      {"nothing happened", {}, Where::on_track, std::nullopt, {}},
      {"no facts: only the hit and the stop", {}, Where::stopped, 80.0, {kHit, kStopped}},
      {"a hit 30 s ago is old", {}, Where::on_track, 70.0, {}},
      {"a heavy hit",
       {{"heavy_hit", "yes"}},
       Where::on_track,
       99.0,
       {"new heavy damage from a big hit: ask if the driver is OK first, then the next step"}},
      {"places lost on track, the next car named",
       {{"places_lost", "2"}, {"time_lost_s", "6"}, {"gap_ahead", "1.2"}},
       Where::on_track,
       std::nullopt,
       {kLost, kNoHit,
        "that cost about {time_lost_s} s; the next one to catch is {driver_ahead}, {gap_ahead} "
        "ahead: say it once the driver is going again, after the check on him"}},
      {"places lost to a hit, nobody ahead",
       {{"places_lost", "2"}, {"time_lost_s", "6"}},
       Where::on_track,
       90.0,
       {kLost,
        "that cost about {time_lost_s} s: say it once the driver is going again, after the check "
        "on him",
        kHit}},
      {"no loss target without the switch",
       {{"places_lost", "2"}, {"time_lost_s", "6"}},
       Where::on_track,
       std::nullopt,
       {kLost, kNoHit},
       true,
       false},
      {"places lost while in the pits",
       {{"places_lost", "1"}},
       Where::in_pits,
       std::nullopt,
       {kLost}},
      {"the pits not checked",
       {{"places_lost", "1"}},
       Where::in_pits,
       std::nullopt,
       {kLost, kNoHit},
       false},
      {"stopped in the garage", {}, Where::in_garage, std::nullopt, {}},
      {"the garage not checked", {}, Where::in_garage, std::nullopt, {kStopped}, false},
      {"no player part", {}, Where::no_player, std::nullopt, {}},
      {"why the spin",
       {{"spin_corner", "Indianapolis"}, {"spin_behind", "a slower car"}},
       Where::on_track,
       std::nullopt,
       {"why the spin at {spin_corner}, from the data: a full lift behind a slower car, then the "
        "brake with the wheel turned, and the rear let go. Next time there: keep some throttle "
        "through it, and with a slower car ahead slow down in a straight line before turning in. "
        "Tell him now he's going again, in one short line"}},
      {"no spin note while stopped",
       {{"spin_corner", "Indianapolis"}},
       Where::stopped,
       std::nullopt,
       {kStopped}},
      {"near-off, flag near by time, nobody behind",
       {{"wheels_off", "Turn 4"}, {"clear_behind", "yes"}, {"time_left_min", "4"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, kCalm)}},
      {"near-off, flag near by laps, a car behind",
       {{"wheels_off", ""}, {"laps_left", "2"}, {"driver_behind", "Lee"}},
       Where::on_track,
       std::nullopt,
       {plus("wheels off the track just now (a near-off): the driver is fine and lost nothing, "
             "so no \"are you OK\"; ",
             kClose)}},
      {"near-off, flag near by laps though time remains",
       {{"wheels_off", "Turn 4"},
        {"clear_behind", "yes"},
        {"time_left_min", "20"},
        {"laps_left", "2"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, kCalm)}},
      {"near-off on the leader's last lap",
       {{"wheels_off", "Turn 4"},
        {"clear_behind", "yes"},
        {"leader_flag", "yes"},
        {"laps_left", "10"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, kCalm)}},
      {"near-off, flag far, nobody behind",
       {{"wheels_off", "Turn 4"}, {"clear_behind", "yes"}, {"laps_left", "10"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, "nobody close behind: a calm word to keep it clean is enough, or nothing")}},
      {"near-off, flag far, a car behind",
       {{"wheels_off", "Turn 4"}, {"leader_flag", "yes"}, {"driver_behind", "Lee"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, kClose)}},
      {"near-off, last in class: nobody to be close behind",
       {{"wheels_off", "Turn 4"}, {"laps_left", "10"}},
       Where::on_track,
       std::nullopt,
       {plus(kNearOff, "nobody close behind: a calm word to keep it clean is enough, or nothing")}},
      {"no near-off after a hit", {{"wheels_off", "Turn 4"}}, Where::on_track, 95.0, {kHit}},
      {"no near-off when places went",
       {{"wheels_off", "Turn 4"}, {"places_lost", "1"}},
       Where::on_track,
       std::nullopt,
       {kLost, kNoHit}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches switches{{"s4.on_track_check", row.on_track_check},
                               {"s4.loss_target", row.loss_target}};
    DigestState digest;
    digest.last_tick_at = 100;
    digest.last_hit_at = row.hit_at;
    EXPECT_EQ(digest_incident_notes(digest, player_at(row.where), row.facts), row.want);
  }
}

TEST(topic_notes, incident_notes_are_news_and_carry_their_claim) {
  DigestState digest;
  digest.last_tick_at = 100;
  digest.last_hit_at = 95;
  // The severity goes into the verdict of the hit note, not into its words. The "heavy damage"
  // wording depends on the separate heavy_hit fact, which is absent here, so the plain text is
  // expected together with the verdict "heavy".
  const Facts facts = {{"places_lost", "3"}, {"class_place", "9"}, {"impact_severity", "heavy"}};
  const auto notes =
      digest_topic_notes(digest, "incident", player_at(Where::on_track), facts, false, "incident");
  // Stops the test here if the count is wrong, because the lines below index into the list. The
  // hit note carries an id and a verdict; the note about lost places has no id.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].note, "just lost {places_lost} places, now P{class_place}");
  EXPECT_EQ(notes[0].now, "just lost 3 places, now P9");
  EXPECT_EQ(notes[0].skill, "incident");
  EXPECT_FALSE(notes[0].id);
  EXPECT_EQ(notes[1].now, "new damage from a hit");
  EXPECT_EQ(notes[1].id, "impact:hit");
  EXPECT_EQ(notes[1].verdict, "heavy");
}

TEST(topic_notes, only_news_comes_back_unless_everything_is_asked) {
  digest_news_gate_forget_all();
  // With the switch off the fade becomes an "if asked" note. The full listing then has four: the
  // fade, the gap ahead, the last lap's loss and the car far behind. Only the gap is news.
  InstalledSwitches switches{{"sk.rival_fade", false}};
  const Facts facts = {{"driver_ahead", "Ross"}, {"gap_ahead", "0.6"},
                       {"fade_ahead", "0.2"},    {"lap_lost_ahead", "lost"},
                       {"lap_gap_ahead", "0.4"}, {"driver_behind", "Lee"},
                       {"clear_behind", "yes"}};
  const snapshot::GameSnapshot snap = player_at(Where::on_track);
  DigestState digest;
  const auto all = digest_topic_notes(digest, "fight", snap, facts, true, "");
  EXPECT_EQ(all.size(), 4u);
  const auto news = digest_topic_notes(digest, "fight", snap, facts, false, "fight");
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].note, "{driver_ahead} {gap_ahead} ahead, close enough to attack");
  EXPECT_EQ(news[0].now, "Ross 0.6 ahead, close enough to attack");
  EXPECT_EQ(news[0].skill, "fight");
}

TEST(topic_notes, the_topic_word_picks_the_writer) {
  const snapshot::GameSnapshot none = player_at(Where::no_player);
  DigestState digest;
  // There is no player and there are no facts, so topics with a writer, such as "tyres", have to
  // come back empty as well, without failing on the empty snapshot.
  for (const char* topic : {"weather", "", "Fight", "car", "tyres"}) {
    SCOPED_TRACE(topic);
    EXPECT_TRUE(digest_topic_notes(digest, topic, none, {}, true, "").empty());
  }
  // The result of a car no longer running.
  snapshot::GameSnapshot done = player_at(Where::stopped);
  // Index 1 is the player, as player_at puts the rival first.
  done.cars[1].status = snapshot::CarStatus::finished;
  const Facts start = {{"start_class_place", "5"}, {"class_place", "3"}};
  EXPECT_EQ(texts_of(digest_topic_notes(digest, "result", done, start, false, "finish")),
            Texts{"finished P{class_place} from P{start_class_place}"});
  // A new best is news only on the lap it was set.
  const Facts best = {{"lap_kind", "clean"}, {"best_gain", "0.3"}, {"best_lap", "1:40.2"}};
  const snapshot::GameSnapshot racing = player_at(Where::on_track);
  EXPECT_TRUE(digest_topic_notes(digest, "pace", racing, best, false, "clear").empty());
  // The facts stay the same as in the call above; only this lap event turns the new best into
  // news.
  digest.moment_events.push_back({"e1", "lap", "", 0});
  EXPECT_EQ(texts_of(digest_topic_notes(digest, "pace", racing, best, false, "clear")),
            Texts{"new best {best_lap}, {best_gain} s quicker"});
  // The leader on his last lap.
  digest.leader_finished = true;
  // The facts are empty, so this note comes from the digest's leader_finished flag.
  EXPECT_EQ(texts_of(digest_topic_notes(digest, "session", racing, {}, false, "last_laps")),
            Texts{"this is the last lap"});
}

// The one working-out stands for both listings of a topic that reads
// neither the asking nor the situation; the others have none.
TEST(topic_notes, fixed_notes_are_the_full_listing_marked_with_the_news) {
  digest_news_gate_forget_all();
  DigestState digest;
  digest.last_tick_at = 100;
  digest.last_hit_at = 95;
  // Together with the hit 5 s ago, this gives the incident and pace topics something that counts
  // as news, so the two listings are not compared on empty lists alone.
  digest.moment_events.push_back({"e1", "lap", "", 0});
  const snapshot::GameSnapshot snap = player_at(Where::on_track);
  const Facts facts = {{"places_lost", "3"},     {"class_place", "9"}, {"impact_severity", "heavy"},
                       {"lap_kind", "clean"},    {"best_gain", "0.3"}, {"best_lap", "1:40.2"},
                       {"driver_ahead", "Ross"}, {"gap_ahead", "0.6"}};
  for (const char* topic : {"incident", "pace", "session", "track", "traffic"}) {
    SCOPED_TRACE(topic);
    const auto fixed = digest_fixed_topic_notes(digest, topic, snap, facts);
    ASSERT_TRUE(fixed);
    // Rebuilds both listings from the one result: every finding goes into the full list and the
    // marked ones also into the news. Order is kept, because the comparison below is by position.
    std::vector<Finding> all, news;
    for (const TopicNote& note : *fixed) {
      all.push_back(note.finding);
      if (note.news) news.push_back(note.finding);
    }
    EXPECT_EQ(all, digest_topic_notes(digest, topic, snap, facts, true, ""));
    // The situation word differs from the one in the call above on purpose: these topics must give
    // the same findings whatever it is.
    EXPECT_EQ(news, digest_topic_notes(digest, topic, snap, facts, false, "clear"));
  }
  // Two empty lists would also be equal, so this makes sure that at least the incident topic was
  // compared with real content.
  EXPECT_FALSE(digest_fixed_topic_notes(digest, "incident", snap, facts)->empty());
  // No value is different from an empty list: it says that the notes for this topic cannot be
  // worked out once for both listings.
  for (const char* topic : {"fight", "strategy", "tyres", "car", "weather"}) {
    SCOPED_TRACE(topic);
    EXPECT_FALSE(digest_fixed_topic_notes(digest, topic, snap, facts));
  }
}

// The clock here is the session time in the snapshot, not the digest's last tick. Wets are said at
// 0, held at 100 and due again at 600. Slicks are first said at 100, so at 600 only 500 s have
// passed and they are still held.
TEST(topic_notes, tyre_calls_repeat_after_ten_minutes) {
  digest_news_gate_forget_all();
  snapshot::GameSnapshot snap = player_at(Where::on_track);
  DigestState digest;
  const Facts to_wets = {{"wet_pct", "60"}};
  const Facts to_slicks = {{"on_wets", "yes"}};
  const std::string wets =
      "the racing line is {wet_pct} percent wet and you're on slicks: box for wets unless the "
      "grip is still OK (ask)";
  const std::string slicks = "line dry and you're on wets: box for slicks unless rain is coming";
  // Looks for one exact text, because the strategy topic may return other notes beside the tyre
  // call.
  const auto has = [&](const Facts& facts, bool all, const std::string& text) {
    const Texts got = texts_of(digest_topic_notes(digest, "strategy", snap, facts, all, ""));
    return std::find(got.begin(), got.end(), text) != got.end();
  };
  snap.session.time_s = 0;
  EXPECT_TRUE(has(to_wets, false, wets));
  snap.session.time_s = 100;
  EXPECT_FALSE(has(to_wets, false, wets));
  EXPECT_TRUE(has(to_wets, true, wets));       // the full list keeps it
  EXPECT_TRUE(has(to_slicks, false, slicks));  // its own memory
  snap.session.time_s = 600;
  EXPECT_TRUE(has(to_wets, false, wets));
  EXPECT_FALSE(has(to_slicks, false, slicks));
}

TEST(topic_notes, each_game_names_the_tyre_optimum_its_own_way) {
  // The same 84 and 85 are set on the wheels below. Facts and wheels should be changed together,
  // or the filled-in text would no longer match the car.
  const Facts facts = {{"hottest_tyre_c", "84"}, {"optimal_tyre_c", "85"}};
  struct Row {
    snapshot::Sim sim;
    const char* want;
  };
  const Row rows[] = {
      {snapshot::Sim::lmu,
       "tyres in the working window, hottest {hottest_tyre_c} C (LMU's optimal "
       "{optimal_tyre_c} C)"},
      {snapshot::Sim::iracing,
       "tyres in the working window, hottest {hottest_tyre_c} C (the "
       "tyres' optimum {optimal_tyre_c} C)"},
      {snapshot::Sim::f1,
       "tyres in the working window, hottest {hottest_tyre_c} C (the tyres' "
       "optimum {optimal_tyre_c} C, our estimate)"},
  };
  DigestState digest;
  for (const Row& row : rows) {
    SCOPED_TRACE(snapshot::sim_word(row.sim));
    snapshot::GameSnapshot snap = player_at(Where::on_track);
    snap.sim = row.sim;
    for (auto& wheel : snap.player->wheels) {
      wheel.carcass_temp_c = 84;
      wheel.optimal_temp_c = 85;
      wheel.wear = 0.9;
    }
    const auto notes = digest_topic_notes(digest, "tyres", snap, facts, true, "");
    // The tyre window note is expected first in the list, so an empty list has to stop the test
    // before the index.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].note, row.want);
    // The expected text is made by filling the row's template from the same facts, so the check
    // follows the wording in the table.
    EXPECT_EQ(notes[0].now, facts_placeholder_map(facts, row.want));
  }
}

}  // namespace
}  // namespace wendivalo::engine
