/*
 * Checks the tip that tells a driver about the corner just finished, in two stages.
 * digest_corner_now_tip decides whether a finished pass deserves a tip and words it, reading the
 * state without changing it. digest_corner_now keeps such a tip in the state, speaks it as an
 * event once the car is settled on a straight, and drops it when it grows too old. Speaking also
 * records the corner and lap, which the first stage reads to space out later tips. Nearly all
 * cases start from a state and a snapshot that together yield a tip, then change one detail.
 */
#include "engine/digest/corner_now.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/digest/corner_now_tip.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/tests/best_pass.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/corner_passes.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

constexpr double kSpaLapM = 6982;
constexpr std::size_t kLesCombes = 1;  // 2140 to 2310 m; Bruxelles starts at 2780 m
constexpr double kStraightM = 2570;    // 210 m before Bruxelles: 4.2 s at 180 km/h
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The Spa book with Les Combes just driven `loss_s` slower than its best,
// braking `early_m` metres earlier than on the best pass.
DigestState state_with_loss(double loss_s = 0.5, double early_m = 25) {
  DigestState state;
  // Comes before the writes below, because they index the book's per-corner arrays at kLesCombes
  // and need the corners of this track in place.
  corner_book_set_track(state.corners, "Spa-Francorchamps", kSpaLapM);
  CornerBook& book = state.corners;
  // The loss is the last time minus the best: 10.5 - 10 = 0.5 s with the default argument.
  book.last_time[kLesCombes] = SegmentTime{10 + loss_s, 0};
  book.best_time[kLesCombes] = 10;
  book.best_pass[kLesCombes] = kBest;
  BookPass latest = kBest;
  // brake_m grows the earlier the driver brakes, so 125 against 100 on the best pass is worded as
  // 25 m earlier. With early_m at 0 both passes are equal.
  latest.brake_m = 100 + early_m;
  book.last_pass[kLesCombes] = latest;
  // Marks the pass as finished on this tick, which is what makes digest_corner_now build a fresh
  // tip. Tests that want only a tip already held reset it.
  book.done_now = kLesCombes;
  return state;
}

// A lone player car at Spa on a straight at 180 km/h, off the pedals but the
// throttle, wheel straight.
GameSnapshot straight_snapshot(SessionKind kind = SessionKind::race, std::int16_t laps = 4) {
  // Every value set here lies on the speaking side of the limits tested below, so a test can
  // change one of them and read the result as the effect of that change.
  GameSnapshot snap;
  snap.session.session_kind = kind;
  snap.session.phase = SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.track_name = "Spa-Francorchamps";
  snap.session.track_length_m = kSpaLapM;
  snapshot::PlayerSnapshot player;
  player.speed_kmh = 180;
  player.throttle = 1;
  player.gate_pair = {1, 0};
  snap.player = player;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.driver = "Me";
  me.class_ = "GT3";
  me.laps = laps;
  me.place = 1;
  me.class_place = 1;
  me.speed_kmh = 180;
  // This is also 260 m past the end of Les Combes at 2310 m; the row at 140 m past the end shows
  // that being out of the corner is not enough.
  me.lap_distance_m = kStraightM;
  snap.cars.push_back(me);
  return snap;
}

// The 0.5 s and 25 m are the default arguments of state_with_loss, so changing those defaults
// means changing this text.
const std::string kTip =
    "Les Combes, the corner just driven: 0.5 s slower than your best there, braking 25 m earlier "
    "than on your best lap there, brake later. One short line, said now on the straight; no "
    "other news in it";

TEST(digest_corner_now, speaks_the_tip_on_a_straight_and_records_it) {
  DigestState state = state_with_loss();
  const std::optional<RaceEvent> line = digest_corner_now(state, 100, straight_snapshot());
  EXPECT_EQ(line, (RaceEvent{100, "corner_tip", Priority::info, kTip, std::nullopt}));
  // Speaking empties the held slot, so the next tick cannot repeat the tip, and notes the corner
  // and lap from which the wait of three laps is counted.
  EXPECT_FALSE(state.corner_tip_held);
  EXPECT_EQ(state.corner_tip_given, (CornerTipGiven{"Les Combes", 4}));
  // In a race the tip also sets the coaching mark, and digest_corner_now_tip then refuses until
  // three laps later: lap 7 after a tip on lap 4.
  EXPECT_TRUE(state.moment.coaching_done);
  EXPECT_EQ(state.moment.coaching_lap, 4);

  // In practice the coaching mark is left alone.
  DigestState practice = state_with_loss();
  ASSERT_TRUE(digest_corner_now(practice, 100, straight_snapshot(SessionKind::practice)));
  EXPECT_EQ(practice.corner_tip_given, (CornerTipGiven{"Les Combes", 4}));
  EXPECT_FALSE(practice.moment.coaching_done);
}

TEST(digest_corner_now, holds_the_tip_until_the_car_is_settled_on_a_straight) {
  struct Row {
    const char* what;
    std::function<void(GameSnapshot&)> change;
    bool spoken;
  };
  // Declared before the rows because their lambdas keep a reference to it. It dereferences the
  // optional, so the snapshot must have a player part.
  const auto player = [](GameSnapshot& s) -> snapshot::PlayerSnapshot& { return *s.player; };
  const Row rows[] = {
      {"210 m at 50 m/s is 4.2 s", [](GameSnapshot&) {}, true},
      {"190 m is 3.8 s", [](GameSnapshot& s) { s.cars[0].lap_distance_m = 2590; }, false},
      {"inside Les Combes", [](GameSnapshot& s) { s.cars[0].lap_distance_m = 2250; }, false},
      {"140 m after its end", [](GameSnapshot& s) { s.cars[0].lap_distance_m = 2450; }, false},
      {"72 km/h is not above 20 m/s",
       [&](GameSnapshot& s) {
         // At 2690 m Bruxelles is 90 m away, which at 20 m/s is 4.5 s. That is more than the 4.2 s
         // that passes in the first row, so only the speed can hold this tip back.
         player(s).speed_kmh = 72;
         s.cars[0].lap_distance_m = 2690;
       },
       false},
      {"brake 0.05", [&](GameSnapshot& s) { player(s).brake = 0.05; }, true},
      {"brake 0.06", [&](GameSnapshot& s) { player(s).brake = 0.06; }, false},
      {"steering -0.15", [&](GameSnapshot& s) { player(s).steering = -0.15; }, true},
      {"steering 0.2", [&](GameSnapshot& s) { player(s).steering = 0.2; }, false},
      {"steering -0.2", [&](GameSnapshot& s) { player(s).steering = -0.2; }, false},
      {"steering NaN", [&](GameSnapshot& s) { player(s).steering = kNan; }, false},
      {"throttle 0.5",
       [&](GameSnapshot& s) {
         // Each of the two values has to be 0 or 1 in size. A half-way value in either one holds
         // the tip back, while it does not matter whether the two are equal.
         player(s).gate_pair = {0.5f, 0};
       },
       false},
      {"clutch 0.5",
       [&](GameSnapshot& s) {
         player(s).gate_pair = {1, 0.5f};
       },
       false},
      {"both 0",
       [&](GameSnapshot& s) {
         player(s).gate_pair = {0, 0};
       },
       true},
      {"both 1",
       [&](GameSnapshot& s) {
         player(s).gate_pair = {1, 1};
       },
       true},
      {"minus 1 is 1 in size",
       [&](GameSnapshot& s) {
         player(s).gate_pair = {-1, 0};
       },
       true},
      {"NaN gate",
       [&](GameSnapshot& s) {
         // A NaN compares false with every number, so a check that only rejects values out of
         // range would let it through. This row and the steering one require that an unknown
         // reading holds the tip back.
         player(s).gate_pair = {NAN, 0};
       },
       false},
      {"no lap length", [](GameSnapshot& s) { s.session.track_length_m = 0; }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DigestState state = state_with_loss();
    GameSnapshot snap = straight_snapshot();
    row.change(snap);
    const std::optional<RaceEvent> line = digest_corner_now(state, 100, snap);
    EXPECT_EQ(line.has_value(), row.spoken);
    // A tip not spoken stays held for a later straight.
    EXPECT_EQ(state.corner_tip_held.has_value(), !row.spoken);
    if (!row.spoken) {
      // A tip that is only held must not count as given, or the wait for the same corner would
      // start from words the driver never heard.
      EXPECT_EQ(state.corner_tip_given, CornerTipGiven{});
    }
  }
}

TEST(digest_corner_now, keeps_a_held_tip_for_40_seconds) {
  GameSnapshot in_corner = straight_snapshot();
  // 2250 m lies inside Les Combes, so the tip is made on this tick but cannot be spoken yet.
  in_corner.cars[0].lap_distance_m = 2250;
  DigestState state = state_with_loss();
  ASSERT_FALSE(digest_corner_now(state, 100, in_corner));
  ASSERT_TRUE(state.corner_tip_held);
  // The age is counted from the tick that made the tip, not from the first straight.
  EXPECT_EQ(state.corner_tip_held->made_at, 100);
  state.corners.done_now.reset();  // the next tick finishes no pass

  // Copied before the next call, because speaking at 140 empties the slot. The two states try both
  // sides of the limit: an age of 40 s still speaks, 40.1 s does not.
  DigestState late = state;
  EXPECT_TRUE(digest_corner_now(state, 140, straight_snapshot()));
  EXPECT_FALSE(digest_corner_now(late, 140.1, straight_snapshot()));
  EXPECT_FALSE(late.corner_tip_held);  // dropped, not waiting
}

TEST(digest_corner_now, drops_or_keeps_the_held_tip_when_it_cannot_be_said) {
  struct Row {
    const char* what;
    std::function<void(GameSnapshot&)> change;
    bool kept;
  };
  // The pits, the menus and the time before the start end the tip for good. The last two rows only
  // lack the data to judge the moment, so the tip waits for a later tick.
  const Row rows[] = {
      {"pit lane", [](GameSnapshot& s) { s.player->in_pit_lane = true; }, false},
      {"car in the pits", [](GameSnapshot& s) { s.cars[0].in_pits = true; }, false},
      {"not racing: the car is in the menus",
       [](GameSnapshot& s) { s.session.in_realtime = false; }, false},
      {"not racing: before the start",
       [](GameSnapshot& s) { s.session.phase = SessionPhase::before_start; }, false},
      {"no player part", [](GameSnapshot& s) { s.player.reset(); }, true},
      {"no player car", [](GameSnapshot& s) { s.cars[0].is_player = false; }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DigestState state = state_with_loss();
    // With no finished pass nothing can replace the tip planted below. At time 100 it is 5 s old,
    // well inside its 40 s, so age cannot be what removes it.
    state.corners.done_now.reset();
    state.corner_tip_held = CornerTipHeld{"held", "Les Combes", 95};
    GameSnapshot snap = straight_snapshot();
    row.change(snap);
    EXPECT_FALSE(digest_corner_now(state, 100, snap));
    EXPECT_EQ(state.corner_tip_held.has_value(), row.kept);
  }

  DigestState state = state_with_loss();
  state.corner_tip_held = CornerTipHeld{"held", "Les Combes", 95};
  // With the switch off, the finished pass that state_with_loss leaves in the book must not put a
  // new tip in the slot either.
  InstalledSwitches off{{"sk.corner_now", false}};
  EXPECT_FALSE(digest_corner_now(state, 100, straight_snapshot()));
  EXPECT_FALSE(state.corner_tip_held);
}

TEST(digest_corner_now, a_new_tip_replaces_the_held_one) {
  DigestState state = state_with_loss();
  state.corner_tip_held = CornerTipHeld{"older tip", "La Source", 30};
  const std::optional<RaceEvent> line = digest_corner_now(state, 100, straight_snapshot());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->say, kTip);

  // Without a new tip the old one is spoken while it lives.
  DigestState quiet = state_with_loss(0.1);
  // A loss of 0.1 s is under the 0.15 s limit, so the finished pass makes no tip and leaves this
  // one in place. At time 100 it is 30 s old and may still be spoken.
  quiet.corner_tip_held = CornerTipHeld{"older tip", "La Source", 70};
  const std::optional<RaceEvent> old = digest_corner_now(quiet, 100, straight_snapshot());
  ASSERT_TRUE(old);
  EXPECT_EQ(old->say, "older tip");
  // The record takes its corner from the tip that was spoken, not from the corner finished last,
  // which is Les Combes here.
  EXPECT_EQ(quiet.corner_tip_given, (CornerTipGiven{"La Source", 4}));
}

TEST(digest_corner_now_tip, needs_a_loss_from_0_15_to_1_5_seconds) {
  struct Row {
    double loss_s;
    bool tip;
  };
  // The braking difference stays at 25 m in all rows, so the loss alone decides. Both ends belong
  // to the range.
  for (const Row row : {Row{0.14, false}, Row{0.15, true}, Row{1.5, true}, Row{1.6, false}}) {
    SCOPED_TRACE(row.loss_s);
    const DigestState state = state_with_loss(row.loss_s);
    EXPECT_EQ(digest_corner_now_tip(state, 50, straight_snapshot(), 4, kLesCombes).has_value(),
              row.tip);
  }
  // The same pass as the best: no difference to word, no tip.
  DigestState same = state_with_loss(0.5, 0);
  EXPECT_FALSE(digest_corner_now_tip(same, 50, straight_snapshot(), 4, kLesCombes));
  // An index outside the book.
  EXPECT_FALSE(digest_corner_now_tip(same, 50, straight_snapshot(), 4, 99));
}

TEST(digest_corner_now_tip, words_the_tip_with_whole_metres_and_the_wet) {
  // Chosen to tell rounding from cutting off: 1.26 becomes 1.3 and not 1.2, and 11.6 becomes 12
  // and not 11.
  const DigestState state = state_with_loss(1.26, 11.6);
  const std::optional<CornerTipHeld> tip =
      digest_corner_now_tip(state, 50, straight_snapshot(), 4, kLesCombes);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text,
            "Les Combes, the corner just driven: 1.3 s slower than your best there, braking 12 m "
            "earlier than on your best lap there, brake later. One short line, said now on the "
            "straight; no other news in it");
  EXPECT_EQ(tip->corner, "Les Combes");
  EXPECT_EQ(tip->made_at, 50);

  GameSnapshot wet = straight_snapshot();
  // The same early braking gets the opposite advice on a wet track, so the wording depends on the
  // snapshot as well as on the two passes.
  wet.session.wetness_avg = 0.5;
  const std::string wet_words =
      "braking 12 m earlier than on your best lap there, and the track is wet: that is right, do "
      "not brake later";
  std::optional<CornerTipHeld> wet_tip = digest_corner_now_tip(state, 50, wet, 4, kLesCombes);
  ASSERT_TRUE(wet_tip);
  EXPECT_NE(wet_tip->text.find(wet_words), std::string::npos) << wet_tip->text;
  {
    // Without this switch the wet track must not silence the tip; only the words about the wet go.
    InstalledSwitches dry{{"sk.corner_conditions", false}};
    wet_tip = digest_corner_now_tip(state, 50, wet, 4, kLesCombes);
    ASSERT_TRUE(wet_tip);
    EXPECT_EQ(wet_tip->text.find(wet_words), std::string::npos);
  }
}

TEST(digest_corner_now_tip, waits_three_laps_for_the_same_corner_and_one_for_another) {
  struct Row {
    const char* last_corner;
    std::int16_t last_lap;
    std::int16_t lap;
    bool tip;
  };
  // The wait is a difference of lap numbers: 7 - 5 = 2 is too few for the same corner, 8 - 5 = 3
  // is enough. In the last row the lap lies before the recorded one, and the negative difference
  // must refuse too.
  const Row rows[] = {
      {"Les Combes", 5, 6, false}, {"Les Combes", 5, 7, false}, {"Les Combes", 5, 8, true},
      {"La Source", 5, 6, true},   {"La Source", 5, 5, false},  {"La Source", 5, 4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.last_corner << " " << row.lap);
    DigestState state = state_with_loss();
    state.corner_tip_given = CornerTipGiven{row.last_corner, row.last_lap};
    // Practice keeps the race rules out of this test. The lap goes into both the snapshot and the
    // call, so the two agree.
    const GameSnapshot snap = straight_snapshot(SessionKind::practice, row.lap);
    EXPECT_EQ(digest_corner_now_tip(state, 50, snap, row.lap, kLesCombes).has_value(), row.tip);
  }
}

TEST(digest_corner_now_tip, in_a_race_coaches_only_a_quiet_lap) {
  struct Row {
    const char* what;
    std::int16_t lap;
    std::function<void(DigestState&, GameSnapshot&)> change;
    bool tip;
  };
  const auto none = [](DigestState&, GameSnapshot&) {};
  const Row rows[] = {
      {"lap 1", 1, none, false},
      {"lap 2, clear", 2, none, true},
      {"the pit lap", 6, [](DigestState& d, GameSnapshot&) { d.last_pit_lap = 6; }, false},
      {"the lap after the pit lap", 7, [](DigestState& d, GameSnapshot&) { d.last_pit_lap = 6; },
       true},
      {"race tip on lap 9, now lap 11", 11,
       [](DigestState& d, GameSnapshot&) {
         // The same two marks that digest_corner_now sets when it speaks in a race. Lap 11 is 2
         // laps after lap 9 and refuses; lap 12 is 3 laps after it and passes.
         d.moment.coaching_done = true;
         d.moment.coaching_lap = 9;
       },
       false},
      {"race tip on lap 9, now lap 12", 12,
       [](DigestState& d, GameSnapshot&) {
         d.moment.coaching_done = true;
         d.moment.coaching_lap = 9;
       },
       true},
      {"recovering with damage", 5, [](DigestState&, GameSnapshot& s) { s.player->dents[0] = 1; },
       true},
      {"after a hit: an incident", 5,
       [](DigestState& d, GameSnapshot&) {
         // The hit lies 10 s before the last tick, so it still counts as an incident. Damage
         // alone, as in the row above, does not stop the tip.
         d.last_hit_at = 40;
         d.last_tick_at = 50;
       },
       false},
      {"qualifying", 5,
       [](DigestState&, GameSnapshot& s) { s.session.session_kind = SessionKind::qualifying; },
       false},
      {"warm-up", 5,
       [](DigestState&, GameSnapshot& s) { s.session.session_kind = SessionKind::warmup; }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DigestState state = state_with_loss();
    GameSnapshot snap = straight_snapshot(SessionKind::race, row.lap);
    row.change(state, snap);
    EXPECT_EQ(digest_corner_now_tip(state, 50, snap, row.lap, kLesCombes).has_value(), row.tip);
  }
}

TEST(digest_corner_now_tip, in_a_race_holds_back_for_a_car_within_1_5_seconds) {
  struct Row {
    double gap_s;
    bool tip;
  };
  // The car behind stays 60 m back in all rows and only its time gap changes, so the seconds
  // decide and not the metres. A gap of exactly 1.5 s no longer holds the tip back.
  for (const Row row : {Row{1.2, false}, Row{1.5, true}, Row{3.0, true}}) {
    SCOPED_TRACE(row.gap_s);
    const DigestState state = state_with_loss();
    GameSnapshot snap = straight_snapshot();
    snapshot::CarSnapshot behind = snap.cars[0];
    // The copy carries the player mark, which has to be cleared or the snapshot would have two
    // player cars.
    behind.is_player = false;
    behind.driver = "Kim";
    behind.car_id = 1;
    behind.place = 2;
    behind.class_place = 2;
    behind.lap_distance_m = kStraightM - 60;
    // The player leads, so the gap to the leader and the gap to the next car are the same number.
    behind.time_behind_leader_s = row.gap_s;
    behind.time_behind_next_s = row.gap_s;
    snap.cars.push_back(behind);
    EXPECT_EQ(digest_corner_now_tip(state, 50, snap, 4, kLesCombes).has_value(), row.tip);
  }
}

TEST(digest_corner_now_tip, in_practice_only_on_a_push_lap) {
  struct Row {
    const char* what;
    std::function<void(DigestState&, GameSnapshot&)> change;
    bool tip;
  };
  // out_lap and cool_lap hold lap numbers. They are set to 4 because that is the lap of the
  // snapshot and of the call below.
  const Row rows[] = {
      {"push lap", [](DigestState&, GameSnapshot&) {}, true},
      {"out lap", [](DigestState& d, GameSnapshot&) { d.out_lap = 4; }, false},
      {"cool lap", [](DigestState& d, GameSnapshot&) { d.cool_lap = 4; }, false},
      {"invalid lap", [](DigestState&, GameSnapshot& s) { s.player->lap_invalid = true; }, false},
      {"in the pit lane", [](DigestState&, GameSnapshot& s) { s.player->in_pit_lane = true; },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DigestState state = state_with_loss();
    GameSnapshot snap = straight_snapshot(SessionKind::practice);
    row.change(state, snap);
    EXPECT_EQ(digest_corner_now_tip(state, 50, snap, 4, kLesCombes).has_value(), row.tip);
  }
}

}  // namespace
}  // namespace wendivalo::engine
