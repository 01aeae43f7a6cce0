/*
 * Checks the lines digest_track_notes makes from a track guide, the corner times and passes of the
 * last lap, the gap facts and the player's place on the lap. A fixture builds one small track, and
 * each test changes a single part of it before running the writer. With a guide present the result
 * ends with the passing spots and the guide's own notes, so most tests state only what comes
 * before them.
 */
#include "engine/digest/track_notes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/digest/tests/best_pass.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

// Names the corners whose first flag in the guide is true, in lap order; Eau Rouge has it false
// and is left out.
constexpr const char* kSpots = "passing spots here: La Source and Les Combes and Bus Stop";
constexpr const char* kKerbs = "track: the Bus Stop kerbs are high";

// A 7000 m lap with four located corners, three of them braking zones, and
// one guide note. The player is at 1000 m, so the next braking zone is Les
// Combes, whose exit prefix comes from Eau Rouge.
struct TrackNotes : ::testing::Test {
  // The corner book below points into this guide, so both have to live in the same fixture.
  TrackGuide guide;
  DigestState digest;
  snapshot::GameSnapshot snap;

  TrackNotes() {
    guide.name = "Spa";
    guide.lap_m = 7000;
    guide.corners = {
        GuideCorner{GuideCornerSpan{400, 500}, "La Source", "1", "hairpin", true, true},
        GuideCorner{GuideCornerSpan{1200, 1300}, "Eau Rouge", "2-4", "fast", false, true},
        GuideCorner{GuideCornerSpan{2100, 2300}, "Les Combes", "5-7", "chicane", true, false},
        GuideCorner{GuideCornerSpan{6700, 6900}, "Bus Stop", "18-19", "chicane", true, true},
    };
    guide.notes = {"the Bus Stop kerbs are high"};
    digest.corners.guide = &guide;
    // The book stores addresses of the elements of guide.corners. Adding a corner to that vector
    // later could move them and leave the book with dangling pointers; a test that needs another
    // corner pushes its own object into the book instead.
    for (const GuideCorner& c : guide.corners) digest.corners.corners.push_back(&c);
    snap.session.track_length_m = 7000;
    snap.cars.resize(1);
    snap.cars[0].is_player = true;
    snap.cars[0].lap_distance_m = 1000;
  }

  // Every corner has a 10 s best; the latest lap matches it except at La
  // Source, which lost `loss_s` with the brake put on at `brake_m` (100 m on
  // the best pass).
  void last_lap(double loss_s, double brake_m) {
    // Refills the whole book on each call, so rows that call this one after another do not inherit
    // a loss. With loss_s 0.4 and brake_m 125, La Source takes 10.4 s against 10 and is braked for
    // 25 m earlier than on the best pass.
    CornerBook& b = digest.corners;
    const std::size_t n = b.corners.size();
    b.last_pass.assign(n, kBest);
    b.best_pass.assign(n, kBest);
    b.recent_passes.assign(n, {});
    b.last_time.assign(n, SegmentTime{10, 1000});
    b.best_time.assign(n, 10.0);
    b.times.assign(n, {});
    b.last_tick_s = 1000;
    // Index 0 is La Source because the constructor fills the book in the guide's order.
    b.last_time[0] = SegmentTime{10 + loss_s, 1000};
    b.last_pass[0]->brake_m = brake_m;
  }

  // Being const, this leaves the fixture's digest and snapshot as they are, so a test can call it
  // several times and compare the results.
  Notes run(const Facts& facts) const { return digest_track_notes(digest, snap, facts); }
};

// The notes every call ends with.
Notes with_tail(Notes notes) {
  notes.push_back({false, kSpots});
  notes.push_back({false, kKerbs});
  return notes;
}

TEST_F(TrackNotes, a_track_without_a_guide_has_no_notes) {
  // Without a guide even the closing notes go, although these facts would otherwise give a yellow
  // and an attack line.
  digest.corners.guide = nullptr;
  EXPECT_EQ(run({{"yellow_near", "yes"}, {"gap_ahead", "0.5"}}), Notes{});
}

// A gap ahead of 1.4 is a fight and 1.5 is not. Behind, 0.9 brings the defend line, while 1.2 is a
// fight without one. A closing rate on that side turns the line into news, and the yellow is news
// only while there is a fight on either side.
TEST_F(TrackNotes, attack_defend_and_yellow_calls_by_the_gaps) {
  constexpr const char* kYellow =
      "local yellow in sector {local_yellow_sectors}, where you are or next: take care there until "
      "it clears (a car is stopped or slow in it; say nothing about overtaking being banned: the "
      "game does not enforce it and the event's own rules decide)";
  constexpr const char* kAttack =
      "attack {driver_ahead} into Les Combes: clean exit from Eau Rouge, take the tow, outbrake on "
      "the inside";
  constexpr const char* kDefend =
      "{driver_behind} will try into Les Combes: clean exit from Eau Rouge, cover the inside "
      "before braking, one move only";
  struct Row {
    const char* what;
    Facts facts;
    // The order is yellow, attack, defend. The row with " 0.8 " expects nothing: a gap with blanks
    // is not read as a number here.
    Notes want;  // before the passing spots and the guide note
  };
  const Row rows[] = {
      {"no gaps: the yellow is not for now", {{"yellow_near", "yes"}}, {{false, kYellow}}},
      {"closing on the car ahead",
       {{"yellow_near", "yes"}, {"gap_ahead", "1.4"}, {"close_rate_ahead", "0.3"}},
       {{true, kYellow}, {true, kAttack}}},
      {"1.5 s ahead is no fight", {{"gap_ahead", "1.5"}, {"close_rate_ahead", "0.3"}}, {}},
      {"a car 0.9 s behind, not closing", {{"gap_behind", "0.9"}}, {{false, kDefend}}},
      {"both sides",
       {{"gap_ahead", "0.4"}, {"gap_behind", "0.6"}, {"close_rate_behind", "0.2"}},
       {{false, kAttack}, {true, kDefend}}},
      {"1.2 s behind: a fight but no defend call",
       {{"yellow_near", "yes"}, {"gap_behind", "1.2"}},
       {{true, kYellow}}},
      {"a gap that is not a plain number", {{"gap_ahead", " 0.8 "}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(run(row.facts), with_tail(row.want));
  }
}

TEST_F(TrackNotes, the_first_braking_zone_takes_its_exit_from_the_last_located_corner) {
  // This is past Bus Stop, which ends at 6900, so the search for the next braking zone has to wrap
  // round the lap to La Source at 400, and the corner before it is the last one of the lap.
  snap.cars[0].lap_distance_m = 6950;
  // A corner the book holds without a place on the lap is passed over.
  const GuideCorner unplaced{std::nullopt, "Pit Straight", "", "kink", false, false};
  // It goes to the end of the list, just where a plain step back from the first corner would land,
  // so the exit must still come from Bus Stop. The object is a local and has to outlive the run
  // below.
  digest.corners.corners.push_back(&unplaced);
  EXPECT_EQ(run({{"gap_ahead", "0.5"}}),
            with_tail({{false,
                        "attack {driver_ahead} into La Source: clean exit from Bus Stop, take the "
                        "tow, outbrake on the inside"}}));

  // A book whose only corner is the next one has nothing before it.
  digest.corners.corners = {&guide.corners[0]};
  EXPECT_EQ(run({{"gap_ahead", "0.5"}}),
            with_tail({{false,
                        "attack {driver_ahead} into La Source: take the tow, outbrake on "
                        "the inside"}}));
}

TEST_F(TrackNotes, without_a_next_corner_a_fight_gets_the_passing_spots_twice) {
  // A fight with no corner to name gets the passing spots as its advice, and the closing notes
  // then repeat the same line. Only the first copy can be news, and it is when the other car is
  // closing.
  snap.cars.clear();  // no player's car: no next corner
  EXPECT_EQ(run({{"gap_behind", "1.2"}, {"close_rate_behind", "0.1"}}),
            with_tail({{true, kSpots}}));
  EXPECT_EQ(run({{"gap_ahead", "1.4"}}), with_tail({{false, kSpots}}));
  EXPECT_EQ(run({{"gap_ahead", "2"}}), with_tail({}));
}

TEST_F(TrackNotes, the_worst_corner_of_the_last_lap) {
  // Brake points are distances before the corner, so 125 against 100 means braking earlier, and
  // the advice is to brake later.
  constexpr const char* kEarlyWords =
      "braking {corner_delta} m earlier than on your best lap there, brake later";
  constexpr const char* kEarlyLine =
      "each corner, last lap against your best there: La Source {corner_1_loss} s slower, braking "
      "{corner_1_delta} m earlier than on your best lap there, brake later";
  const std::string most = std::string("last lap lost the most at La Source, ") + kEarlyWords +
                           "; it cost {corner_loss} s against your best there";
  struct Row {
    const char* what;
    double loss_s;
    Facts facts;
    Notes want;
  };
  // A loss from 0.15 to 1.5 s gives coaching, less counts as equal to the best, and more is put
  // down to a mistake or traffic. The other three corners match their best passes and do not
  // appear in the line about each corner.
  const Row rows[] = {
      {"1.5 s is still a corner to work on",
       1.5,
       {{"last_vs_best", "0.9"}},
       {{true, most}, {false, kEarlyLine}}},
      {"0.15 s still counts", 0.15, {{"last_vs_best", "0.9"}}, {{true, most}, {false, kEarlyLine}}},
      {"said unasked only with a lap to compare or in practice",
       0.4,
       {},
       {{false, most}, {false, kEarlyLine}}},
      {"practice", 0.4, {{"session_kind", "practice"}}, {{true, most}, {false, kEarlyLine}}},
      {"0.149 s is nothing",
       0.149,
       {{"last_vs_best", "0.9"}},
       {{false, "each corner, last lap against your best there: La Source as on your best"}}},
      {"over 1.5 s is a mistake or traffic",
       1.6,
       {{"last_vs_best", "0.9"}},
       {{false,
         "last lap lost a lot at La Source (well over a second): a mistake or traffic there, not "
         "technique, no coaching from it"},
        {false,
         "each corner, last lap against your best there: La Source lost a lot (well over a second: "
         "a mistake or traffic)"}}},
      {"an untimed lap says nothing of it",
       0.4,
       {{"last_vs_best", "0.9"}, {"untimed_lap", "yes"}},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    last_lap(row.loss_s, 125);
    EXPECT_EQ(run(row.facts), with_tail(row.want));
  }
}

TEST_F(TrackNotes, worst_corner_wording_without_a_braking_difference_and_in_the_wet) {
  // Without the noise test every corner's row counts, even with equal passes.
  InstalledSwitches switches{{"sk.corner_noise", false}};
  // The brake point equals the best pass, so the note can only give the loss and has no advice on
  // braking.
  last_lap(0.4, 100);
  EXPECT_EQ(run({{"last_vs_best", "0.9"}}),
            with_tail({{true,
                        "last lap lost the most at La Source: {corner_loss} s slower there than "
                        "your best"},
                       {false,
                        "each corner, last lap against your best there: La Source {corner_1_loss} "
                        "s slower; Eau Rouge as on your best; Les Combes as on your best; Bus Stop "
                        "as on your best"}}));

  last_lap(0.4, 125);
  // This little rain is enough to turn the advice round: braking earlier is then called right.
  snap.session.raining = 0.05;
  const Notes notes = run({{"last_vs_best", "0.9"}});
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].text,
            "last lap lost the most at La Source, braking {corner_delta} m earlier than on your "
            "best lap there, and the track is wet: that is right, do not brake later; it cost "
            "{corner_loss} s against your best there");
}

TEST_F(TrackNotes, the_corner_named_by_the_tip_is_not_said_again_on_the_next_lap) {
  last_lap(0.4, 125);
  // The tip was given on lap 5, so laps 5 and 6 keep the note but not as news, and lap 7 may say
  // it again. A tip about another corner holds nothing back, as the last check shows.
  digest.corner_tip_given = CornerTipGiven{"La Source", 5};
  struct Row {
    std::int16_t laps;
    bool say;
  };
  for (const Row row : {Row{5, false}, Row{6, false}, Row{7, true}}) {
    SCOPED_TRACE(row.laps);
    snap.cars[0].laps = row.laps;
    const Notes notes = run({{"last_vs_best", "0.9"}});
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].news, row.say);
  }
  digest.corner_tip_given = CornerTipGiven{"Les Combes", 6};
  snap.cars[0].laps = 6;
  EXPECT_TRUE(run({{"last_vs_best", "0.9"}})[0].news);
}

TEST_F(TrackNotes, reference_hint_and_sector_comparisons) {
  constexpr const char* kSectorGap =
      "against the class: your best lap loses the most in sector {sector_gap_no}, {sector_gap} s "
      "slower there than {sector_gap_driver}'s best lap";
  constexpr const char* kSectorAhead =
      "{sector_ahead_driver}, ahead of you, was quicker in sector {sector_ahead_no} on the last "
      "lap: {sector_ahead} s less than yours";
  constexpr const char* kThrottle =
      "out of {ref_corner}, pick up the throttle sooner: {ref_driver}, fastest in class this "
      "session, is on it {ref_delta} m sooner";
  struct Row {
    const char* what;
    Facts facts;
    Notes want;
  };
  // The kind is matched as an exact word and anything unknown gets the throttle wording, which is
  // why "brakes" does. ref_fresh makes the hint news. An untimed lap removes the hint but keeps
  // both sector lines, which are never news in these rows.
  const Row rows[] = {
      {"brake",
       {{"ref_kind", "brake"}, {"ref_fresh", "yes"}},
       {{true,
         "into {ref_corner}, brake later: {ref_driver}, fastest in class this session, brakes "
         "{ref_delta} m later"}}},
      {"middle",
       {{"ref_kind", "middle"}},
       {{false,
         "through {ref_corner}, carry more speed: {ref_driver}, fastest in class this session, is "
         "{ref_delta} km/h faster there"}}},
      {"\"brakes\" is not \"brake\"", {{"ref_kind", "brakes"}}, {{false, kThrottle}}},
      {"sectors",
       {{"ref_kind", "throttle"}, {"sector_gap", "0.3"}, {"sector_ahead", "0.2"}},
       {{false, kThrottle}, {false, kSectorGap}, {false, kSectorAhead}}},
      {"an untimed lap keeps only the sectors",
       {{"ref_kind", "brake"},
        {"sector_gap", "0.3"},
        {"sector_ahead", "0.2"},
        {"untimed_lap", "yes"}},
       {{false, kSectorGap}, {false, kSectorAhead}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(run(row.facts), with_tail(row.want));
  }
}

TEST_F(TrackNotes, guide_notes_are_said_only_before_the_start) {
  // A second note shows that each guide note gets its own line, in the guide's order, and that the
  // phase applies to all of them.
  guide.notes.push_back("tyres warm slowly");
  using snapshot::SessionPhase;
  struct Row {
    SessionPhase phase;
    bool say;
  };
  const Row rows[] = {{SessionPhase::grid_walk, true},      {SessionPhase::formation, true},
                      {SessionPhase::countdown, true},      {SessionPhase::before_start, true},
                      {SessionPhase::reconnaissance, true}, {SessionPhase::green, false},
                      {SessionPhase::unknown, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(snapshot::session_phase_word(row.phase));
    snap.session.phase = row.phase;
    // Written out in full, because with_tail fixes the kerbs note as no news. The passing spots
    // stay unsaid in each phase, and an unknown phase is treated like a running session.
    const Notes want = {{false, kSpots}, {row.say, kKerbs}, {row.say, "track: tyres warm slowly"}};
    EXPECT_EQ(run({}), want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
