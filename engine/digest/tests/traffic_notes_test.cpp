/*
 * Runs digest_traffic_notes from a whole snapshot and a set of facts to the finished list of
 * notes. The fixture sets up the digest's corner book, a green multi-class session and four cars;
 * the tests change facts, the phase or a car and compare text, news flag and order. With lap_kind
 * "out" the same call answers with notes on the space around the car and leaves the race traffic
 * aside. Names in braces are expected to stay unfilled.
 */
#include "engine/digest/traffic_notes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

snapshot::CarSnapshot make_car(std::int32_t id, const char* class_, const char* vehicle,
                               double distance_m, std::int16_t laps, double best_lap_s) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.driver = "Driver " + std::to_string(id);
  c.vehicle = vehicle;
  c.class_ = class_;
  c.lap_distance_m = distance_m;
  c.laps = laps;
  c.best_lap_s = best_lap_s;
  return c;
}

// A 7000 m lap with La Source at 400 m and Eau Rouge at 1200 m. The player
// (GT3, 100 s laps) is at 1000 m. Around him: a lapped GT3 60 m ahead, a
// faster LMP2 (90 s laps) 80 m behind that reaches him in about 10 s, past
// Eau Rouge, so around La Source on the next lap; and another LMP2 250 m ahead.
struct TrafficNotes : ::testing::Test {
  std::vector<GuideCorner> guide = {
      GuideCorner{GuideCornerSpan{400, 500}, "La Source", "1", "hairpin", true, true},
      GuideCorner{GuideCornerSpan{1200, 1300}, "Eau Rouge", "2", "fast", false, true}};
  DigestState digest;
  snapshot::GameSnapshot snap;

  TrafficNotes() {
    for (const GuideCorner& corner : guide) digest.corners.corners.push_back(&corner);
    snap.session.track_length_m = 7000;
    snap.session.phase = snapshot::SessionPhase::green;
    snap.multi_class = true;
    // At 7000 m a lap the LMP2 behind does about 77.8 m/s and the player 70, so 80 m close in
    // about 10.3 s. The player covers 720 m in that time and is then at 1720 m, past both corners.
    snap.cars = {make_car(1, "GT3", "Works GT3 #1", 1000, 5, 100),
                 make_car(2, "GT3", "Privateer GT3 #2", 1060, 4, 101),
                 make_car(3, "LMP2", "Prototype #3", 920, 5, 90),
                 make_car(4, "LMP2", "Prototype #4", 1250, 6, 91)};
    snap.cars[0].is_player = true;
  }
};

constexpr const char* kLapped =
    "slower #2 GT3 car ahead: pass it carefully, before Eau Rouge if you can";
constexpr const char* kLetBy =
    "faster #3 LMP2 car behind, catches you in a few seconds around La Source: hold your line "
    "and let it through cleanly";

TEST_F(TrafficNotes, words_the_nearest_two_cars_then_the_arrival_hint) {
  // The second LMP2, 250 m ahead, gets no note: after the two nearest cars, at 60 and 80 m, the
  // list goes straight to the arrival hint.
  const Facts facts = {{"faster_arrive_s", "45"}, {"faster_arrive_car", "#3 LMP2"}};
  const Notes want = {
      {true, kLapped},
      {true, kLetBy},
      {false,
       "if asked when the faster class reaches you: the {faster_arrive_car} behind, in about "
       "{faster_arrive_s} s at its last lap against yours (an estimate: within about a fifth "
       "either way, more in traffic)"},
  };
  EXPECT_EQ(digest_traffic_notes(digest, snap, facts), want);

  Facts with_laps = facts;
  with_laps.emplace("faster_arrive_laps", "0.5");
  const Notes notes = digest_traffic_notes(digest, snap, with_laps);
  // Stops here on a wrong count, since notes[2] is read next. The laps fact adds a clause to the
  // hint and no note of its own.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(
      notes[2].text,
      "if asked when the faster class reaches you: the {faster_arrive_car} behind, in about "
      "{faster_arrive_s} s, about {faster_arrive_laps} laps at its last lap against yours (an "
      "estimate: within about a fifth either way, more in traffic)");
}

TEST_F(TrafficNotes, chase_and_close_gaps_change_the_wording) {
  // Each gap is small enough to change its note. With no arrival fact there is no third one.
  const Facts facts = {{"gap_ahead", "2.4"}, {"gap_behind", "1.2"}};
  const Notes want = {
      {true,
       "slower #2 GT3 car ahead while you chase {driver_ahead}: pass it cleanly, before Eau Rouge "
       "if you can; whoever gets by it better gains, use it"},
      {true,
       "{driver_behind} is right behind: let the faster #3 LMP2 car by on the straight around La "
       "Source, then close the door so he can't follow it through"},
  };
  EXPECT_EQ(digest_traffic_notes(digest, snap, facts), want);
}

TEST_F(TrafficNotes, nothing_is_news_out_of_the_green) {
  snap.session.phase = snapshot::SessionPhase::full_course_yellow;
  // Only the news flag changes under yellow; wording and order stay.
  const Notes want = {{false, kLapped}, {false, kLetBy}};
  EXPECT_EQ(digest_traffic_notes(digest, snap, {}), want);
}

TEST_F(TrafficNotes, a_third_car_gets_no_note_even_as_the_only_faster_class_car) {
  // Only the LMP2 250 m ahead is of the faster class now; it is third.
  snap.cars[2].class_ = "GT3";
  // A lap down and 50 m back, car 3 is now a lapped class car and the nearest of all, so its note
  // comes before that of car 2 at 60 m.
  snap.cars[2].laps = 4;
  snap.cars[2].lap_distance_m = 950;
  const Notes notes = digest_traffic_notes(digest, snap, {});
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "a #3 GT3 car (lapped car) just behind, not a position fight");
  EXPECT_EQ(notes[1].text, kLapped);
}

TEST_F(TrafficNotes, without_the_player_or_a_corner_book) {
  // Works on a copy, so that snap still has its player for the second half. The arrival fact is
  // given to show that even the hint needs a player.
  snapshot::GameSnapshot nobody = snap;
  nobody.cars[0].is_player = false;
  EXPECT_EQ(digest_traffic_notes(digest, nobody, {{"faster_arrive_s", "45"}}), Notes{});

  // No corners known: neither note names a corner.
  DigestState bare;
  const Notes want = {{true, "slower #2 GT3 car ahead: pass it carefully"},
                      {true,
                       "faster #3 LMP2 car behind, catches you in a few seconds: hold your line "
                       "and let it through cleanly"}};
  EXPECT_EQ(digest_traffic_notes(bare, snap, {}), want);
}

// News marks the notes that ask the driver to act, by backing off or letting a car by. Those that
// only describe, such as a car pulling away, an out-lap behind or clean air, are not news.
TEST_F(TrafficNotes, out_lap_space_before_the_timed_lap) {
  constexpr const char* kAheadOut =
      "{space_ahead} only {space_ahead_s} s ahead and on its out-lap too: back off now to open a "
      "gap before your lap";
  constexpr const char* kAheadFlying =
      "{space_ahead} {space_ahead_s} s ahead is on a quick lap: it pulls away";
  // Used when the lap kind is missing or not recognised; the match is exact, so "Out" lands here.
  constexpr const char* kAheadOther =
      "{space_ahead} only {space_ahead_s} s ahead on track: back off now to open a gap before "
      "your lap";
  constexpr const char* kBehindFlying =
      "{space_behind} {space_behind_s} s behind is on a quick lap: let them by before you start "
      "yours";
  constexpr const char* kBehindOut =
      "{space_behind} {space_behind_s} s behind is on its out-lap too";
  constexpr const char* kBehindOther =
      "{space_behind} {space_behind_s} s behind on track: if they're on a quick lap, let them by "
      "before you start yours";
  constexpr const char* kClean = "clean air: {space_ahead_s} s to the next car ahead on track";
  struct Row {
    const char* what;
    Facts facts;  // lap_kind "out" is added
    Notes want;
  };
  // 4.9 s ahead still counts as close and 6 s as clear; 5 s behind is already not close. Clean air
  // is left out when a quick lap comes from behind, even with 6 s in front, but is listed after
  // the note on a car behind that is on its out-lap.
  const Row rows[] = {
      {"a car on a quick lap 4.9 s ahead: no clean air",
       {{"space_ahead_s", "4.9"}, {"space_ahead_lap", "flying"}},
       {{false, kAheadFlying}}},
      {"a car on its out-lap 3 s ahead",
       {{"space_ahead_s", "3"}, {"space_ahead_lap", "out"}},
       {{true, kAheadOut}}},
      {"\"Out\" is any other value",
       {{"space_ahead_s", "3"}, {"space_ahead_lap", "Out"}},
       {{true, kAheadOther}}},
      {"6 s ahead and nobody behind", {{"space_ahead_s", "6"}}, {{false, kClean}}},
      {"6 s ahead and a quick lap 3 s behind",
       {{"space_ahead_s", "6"}, {"space_behind_s", "3"}, {"space_behind_lap", "flying"}},
       {{true, kBehindFlying}}},
      {"6 s ahead and an out-lap 3 s behind: clean air too",
       {{"space_ahead_s", "6"}, {"space_behind_s", "3"}, {"space_behind_lap", "out"}},
       {{false, kBehindOut}, {false, kClean}}},
      {"both close, lap unknown",
       {{"space_ahead_s", "2"}, {"space_behind_s", "4"}},
       {{true, kAheadOther}, {true, kBehindOther}}},
      {"5 s behind is not close", {{"space_behind_s", "5"}}, {}},
      {"no space facts: no notes, not even the race notes", {{"faster_arrive_s", "45"}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Facts facts = row.facts;
    // The fixture's lapped car and LMP2 are still in the snapshot, yet no row expects a note on
    // them: this fact switches to the space notes.
    facts.emplace("lap_kind", "out");
    EXPECT_EQ(digest_traffic_notes(digest, snap, facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
