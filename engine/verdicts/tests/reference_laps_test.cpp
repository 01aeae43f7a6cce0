#include "engine/verdicts/reference_laps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

constexpr double kLapM = 5000;

// A race at one track with the player (id 0) and rivals, each car moved by hand.
struct Race {
  GameSnapshot snap;
  double t = 0;

  Race() {
    snap.session.track_name = "Test Ring";
    snap.session.session_kind = SessionKind::race;
    snap.session.phase = SessionPhase::green;
    add("Me", true);
  }
  CarSnapshot& add(std::string driver, bool player = false, std::string class_ = "GT3") {
    CarSnapshot c;
    c.car_id = static_cast<std::int32_t>(snap.cars.size());
    c.driver = std::move(driver);
    c.is_player = player;
    c.class_ = std::move(class_);
    c.laps = 1;
    snap.cars.push_back(c);
    return snap.cars.back();
  }
  CarSnapshot& car(int id) { return snap.cars[static_cast<std::size_t>(id)]; }
  void tick(ReferenceLaps& refs) {
    t += 1.0 / 60;
    reference_laps_update(refs, t, snap, kLapM);
  }
  // Drives `points` distinct points of the current lap for the given cars.
  void drive(ReferenceLaps& refs, int points, std::vector<int> ids = {0}) {
    for (int i = 0; i < points; ++i) {
      for (int id : ids) {
        car(id).lap_distance_m = kLapM * i / points;
        car(id).speed_kmh = 200;
      }
      tick(refs);
    }
  }
};

TEST(ReferenceLapsUpdate, KeepsALapWithFifteenPointsAKilometre) {
  for (int points : {74, 75}) {
    SCOPED_TRACE(points);
    ReferenceLaps refs;
    Race race;
    race.drive(refs, points);
    race.car(0).laps = 2;
    race.car(0).last_lap_s = 100.0;
    race.tick(refs);
    EXPECT_EQ(refs.ours.has_value(), points == 75);
    if (refs.ours) {
      EXPECT_EQ(refs.ours->lap_s, 100.0);
      EXPECT_EQ(refs.ours->trace.size(), 75u);
      EXPECT_EQ(refs.finished_at, race.t);
      EXPECT_EQ(refs.fastest[0]->driver, "Me");
    }
  }
}

TEST(ReferenceLapsUpdate, NotesWhetherAKeptLapsDistancesNeverGoBack) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back);
    ReferenceLaps refs;
    Race race;
    race.drive(refs, 100);
    if (back) {
      // A reset puts the car a little way back down the road.
      race.car(0).lap_distance_m = kLapM * 0.9;
      race.tick(refs);
      race.car(0).lap_distance_m = kLapM * 0.95;
      race.tick(refs);
    }
    race.car(0).laps = 2;
    race.car(0).last_lap_s = 100.0;
    race.tick(refs);
    ASSERT_TRUE(refs.ours);
    EXPECT_NE(refs.ours->ordered, back);
    EXPECT_NE(refs.ours->serial, 0u);
  }
}

TEST(ReferenceLapsUpdate, RepeatedDistancesAddNoPoints) {
  ReferenceLaps refs;
  Race race;
  race.car(0).lap_distance_m = 10;
  for (int i = 0; i < 5; ++i) race.tick(refs);
  EXPECT_EQ(refs.recording.at(0).points.size(), 1u);
}

TEST(ReferenceLapsUpdate, ALapThatTouchedThePitLaneIsNeverKept) {
  ReferenceLaps refs;
  Race race;
  race.drive(refs, 50);
  race.car(0).in_pits = true;
  race.tick(refs);
  race.car(0).in_pits = false;
  race.drive(refs, 200);
  race.car(0).laps = 2;
  race.car(0).last_lap_s = 100.0;
  race.tick(refs);
  EXPECT_FALSE(refs.ours);
  EXPECT_TRUE(refs.completed.empty());
}

TEST(ReferenceLapsUpdate, ALateReportedTimeGoesWithItsOwnLap) {
  ReferenceLaps refs;
  Race race;
  race.drive(refs, 100);
  race.car(0).laps = 2;  // lap 1 ends; its time comes two snapshots later
  race.tick(refs);
  race.tick(refs);
  EXPECT_FALSE(refs.ours);
  race.car(0).last_lap_s = 101.0;
  race.tick(refs);
  ASSERT_TRUE(refs.ours);
  EXPECT_EQ(refs.ours->lap_s, 101.0);

  race.drive(refs, 100);
  race.car(0).laps = 3;  // lap 2 ends; the game still shows lap 1's time
  race.tick(refs);
  race.tick(refs);
  EXPECT_EQ(refs.ours->lap_s, 101.0);
  EXPECT_EQ(refs.completed.count(0), 1u);
  race.car(0).last_lap_s = 99.5;
  race.tick(refs);
  EXPECT_EQ(refs.ours->lap_s, 99.5);
  EXPECT_EQ(refs.fastest[0]->lap_s, 99.5);
}

TEST(ReferenceLapsUpdate, WetAndDryKeptApartOnlyWithTheSwitch) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    InstalledSwitches s{{"sk.ref_conditions", on}};
    ReferenceLaps refs;
    Race race;
    race.add("Kim");
    race.drive(refs, 100, {0, 1});
    race.snap.session.raining = 0.05;
    race.car(0).laps = 2;
    race.car(0).last_lap_s = 110.0;
    race.car(1).laps = 2;
    race.car(1).last_lap_s = 112.0;
    race.tick(refs);
    ASSERT_TRUE(refs.fastest[on ? 1 : 0]);
    EXPECT_EQ(refs.fastest[on ? 1 : 0]->lap_s, 110.0);
    EXPECT_EQ(refs.fastest[on ? 0 : 1].has_value(), false);
    EXPECT_EQ(refs.rival_latest.at("Kim").wet, on);
  }
}

TEST(ReferenceLapsUpdate, ANewTrackOrClassEmptiesEverything) {
  for (int change = 0; change < 2; ++change) {
    SCOPED_TRACE(change);
    ReferenceLaps refs;
    Race race;
    race.drive(refs, 100);
    race.car(0).laps = 2;
    race.car(0).last_lap_s = 100.0;
    race.tick(refs);
    ASSERT_TRUE(refs.ours);
    if (change == 0)
      race.snap.session.track_name = "Other Ring";
    else
      race.car(0).class_ = "LMP2";
    race.tick(refs);
    EXPECT_FALSE(refs.ours);
    EXPECT_FALSE(refs.fastest[0]);
    EXPECT_EQ(refs.recording.size(), 1u);  // the new lap just opened
  }
}

TEST(ReferenceLapsUpdate, CautionDropsTheOpenLapsAndOtherClassesAreIgnored) {
  ReferenceLaps refs;
  Race race;
  race.add("Pro", false, "LMP2");
  race.drive(refs, 100, {0, 1});
  EXPECT_EQ(refs.recording.count(1), 0u);
  race.snap.session.phase = SessionPhase::full_course_yellow;
  race.tick(refs);
  EXPECT_TRUE(refs.recording.empty());
}

// The whole field begins its laps in the same snapshot at the start and
// after a yellow; growing their buffers by doubling would copy every car's
// trace in the same step, again and again.
TEST(ReferenceLapsUpdate, AFirstLapBufferGrowsOnceToTheWholeLap) {
  for (const int points : {1200, 3000}) {
    SCOPED_TRACE(points);
    ReferenceLaps refs;
    Race race;
    const TracePoint* buffer = nullptr;
    int moves_after_a_quarter = 0;
    for (int i = 0; i < points; ++i) {
      race.car(0).lap_distance_m = kLapM * i / points;
      race.tick(refs);
      const TracePoint* now = refs.recording.at(0).points.data();
      if (i > points / 4 && now != buffer) ++moves_after_a_quarter;
      buffer = now;
    }
    EXPECT_EQ(moves_after_a_quarter, 0);
    EXPECT_LE(refs.recording.at(0).points.capacity(), points * 5 / 4);
  }
}

TEST(ReferenceLapsUpdate, LapsAfterACautionReuseTheBuffersItDropped) {
  ReferenceLaps refs;
  Race race;
  race.add("Kim");
  race.drive(refs, 1000, {0, 1});
  const std::size_t held = refs.recording.at(1).points.capacity();
  ASSERT_GE(held, 1000u);
  race.snap.session.phase = SessionPhase::full_course_yellow;
  race.tick(refs);
  race.snap.session.phase = SessionPhase::green;
  race.tick(refs);
  for (int id : {0, 1}) {
    EXPECT_EQ(refs.recording.at(id).points.size(), 1u);
    EXPECT_GE(refs.recording.at(id).points.capacity(), held);
  }
  EXPECT_TRUE(refs.spare.empty());
}

TEST(ReferenceLapsUpdate, AFieldBeginningItsLapsTogetherGrowsAFewBuffersASnapshot) {
  // Forty cars cross the line in one snapshot, as after a caution or at the
  // start; sizing every car's next lap at once would copy the whole field.
  constexpr int kCars = 40;
  constexpr int kPoints = 3000;
  ReferenceLaps refs;
  Race race;
  std::vector<int> ids{0};
  for (int i = 1; i < kCars; ++i) ids.push_back(race.add("Car " + std::to_string(i)).car_id);
  race.drive(refs, kPoints, ids);
  // The points of the buffers a snapshot gave the open laps.
  std::map<std::int32_t, const TracePoint*> held;
  const auto given = [&] {
    std::size_t points = 0;
    for (const auto& [id, lap] : refs.recording) {
      const TracePoint*& was = held[id];
      if (lap.points.data() != was) points += lap.points.capacity();
      was = lap.points.data();
    }
    return points;
  };
  (void)given();
  std::size_t most_given = 0;
  for (int i = 0; i < kPoints; ++i) {
    for (int id : ids) {
      race.car(id).laps = 2;
      race.car(id).last_lap_s = 100.0;
      race.car(id).lap_distance_m = kLapM * i / kPoints;
    }
    race.tick(refs);
    most_given = std::max(most_given, given());
  }
  EXPECT_EQ(refs.rival_latest.size(), static_cast<std::size_t>(kCars - 1));
  EXPECT_LE(most_given, 8u * kPoints);
  for (const auto& [id, lap] : refs.recording) {
    EXPECT_EQ(lap.points.size(), static_cast<std::size_t>(kPoints));
    EXPECT_LE(lap.points.capacity(), kPoints * 3u / 2u);
  }
}

TEST(ReferenceLapsUpdate, HeldTracesStayBoundedLapAfterLap) {
  // Three cars, 40 laps of 600 points each: at most three traces a car plus
  // the two fastest and our own, however long the race runs.
  ReferenceLaps refs;
  Race race;
  race.add("Kim");
  race.add("Lee");
  constexpr int kPoints = 600;
  const std::size_t bound = (3 * 3 + 3) * kPoints * sizeof(TracePoint);
  std::size_t after_five = 0;
  for (int lap = 1; lap <= 40; ++lap) {
    race.drive(refs, kPoints, {0, 1, 2});
    for (int id = 0; id < 3; ++id) {
      race.car(id).laps = static_cast<std::int16_t>(lap + 1);
      race.car(id).last_lap_s = 100.0 + id + lap * 0.001;
    }
    race.tick(refs);
    EXPECT_LE(reference_laps_trace_bytes(refs), bound);
    if (lap == 5) after_five = reference_laps_trace_bytes(refs);
  }
  EXPECT_EQ(reference_laps_trace_bytes(refs), after_five);
}

// A lap at 250 km/h that brakes at `brake_m` down to `apex_kmh` at `apex_m`,
// holds it to `throttle_m` and then gains 3 km/h a metre; a point every `step_m`.
Trace corner_trace(double brake_m, double apex_m, double apex_kmh, double throttle_m,
                   double step_m = 5) {
  Trace t;
  for (double d = 0; d < kLapM; d += step_m) {
    double v = 250;
    if (d > brake_m && d <= apex_m) v = 250 - (250 - apex_kmh) * (d - brake_m) / (apex_m - brake_m);
    if (d > apex_m && d <= throttle_m) v = apex_kmh;
    if (d > throttle_m) v = std::min(250.0, apex_kmh + 3 * (d - throttle_m));
    t.push_back({d, v});
  }
  return t;
}

TEST(CornerReadTrace, ReadsBrakeApexAndThrottle) {
  struct Case {
    const char* what;
    Trace trace;
    std::optional<CornerRead> expected;
  };
  const Trace flat(100, TracePoint{2000, 200});
  Trace apex_first;  // the slowest point opens the window: nothing before it
  for (double d = 2000; d < 2300; d += 5) apex_first.push_back({d, 80 + (d - 2000)});
  Trace no_pick_up;  // never more than 2.5 km/h faster from one point to the next
  for (double d = 1800; d < 2400; d += 5)
    no_pick_up.push_back({d, d < 2150 ? 250 - (d - 1800) * 0.4 : 110 + (d - 2150) * 0.4});
  const Trace adjacent{{1900, 250}, {2000, 100}, {2100, 180}};
  Trace pit = corner_trace(2000, 2150, 90, 2200);
  pit[0].distance_m = std::nan("");
  const Case cases[] = {
      {"a corner", corner_trace(2000, 2150, 90, 2200), CornerRead{2000, 90, 2200}},
      {"the pit marker is outside every window", pit, CornerRead{2000, 90, 2200}},
      {"constant speed", flat, std::nullopt},
      {"no point before the apex", apex_first, std::nullopt},
      {"no pick-up", no_pick_up, std::nullopt},
      {"brake point next to the apex", adjacent, std::nullopt},
      {"empty", Trace{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(corner_read_trace(c.trace, 2100, 2200), c.expected);
  }
}

RefLap lap(std::string driver, double lap_s, Trace trace, bool wet = false) {
  return RefLap{std::move(driver), std::move(trace), lap_s, wet};
}

const std::vector<LabelledCorner> kCorners{{"T1", CornerSpan{2100, 2200}}, {"T2", std::nullopt}};

TEST(ReferenceFastestFindings, ReportsDifferencesBeyondNoiseUnderTheCap) {
  InstalledSwitches s{{"sk.ref_noise", true}};
  ReferenceLaps refs;
  refs.ours = lap("Me", 101.0, corner_trace(2000, 2150, 90, 2200));
  refs.finished_at = 500;
  refs.fastest[0] = lap("Kim", 100.0, corner_trace(2040, 2150, 90, 2200));

  const auto found = reference_fastest_findings(refs, kCorners);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->driver, "Kim");
  ASSERT_EQ(found->findings.size(), 1u);
  EXPECT_EQ(found->findings[0].corner, "T1");
  EXPECT_EQ(found->findings[0].kind, RefKind::brake);
  EXPECT_DOUBLE_EQ(found->findings[0].ratio, 40.0 / 35.0);
  EXPECT_EQ(found->findings[0].delta, 40.0);

  const auto top = reference_fastest_top_finding(refs, kCorners, 529.9);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->corner, "T1");
  EXPECT_TRUE(top->fresh);
  EXPECT_FALSE(reference_fastest_top_finding(refs, kCorners, 530.0)->fresh);

  refs.fastest[0] = lap("Kim", 100.0, corner_trace(2070, 2150, 90, 2200));  // 70 m: beyond the cap
  EXPECT_TRUE(reference_fastest_findings(refs, kCorners)->findings.empty());
  EXPECT_FALSE(reference_fastest_top_finding(refs, kCorners, 510));

  // Speed and throttle: 14 km/h more (ratio 14/12) beats 50 m earlier throttle (50/50).
  refs.fastest[0] = lap("Kim", 100.0, corner_trace(2000, 2150, 104, 2150));
  EXPECT_EQ(reference_fastest_findings(refs, kCorners)->findings.size(), 2u);
  const auto both = reference_fastest_top_finding(refs, kCorners, 510);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->kind, RefKind::speed);
  EXPECT_EQ(both->delta, 14.0);
}

// A kept lap's corners are read from the points around each corner when its
// distances never go back; a lap read whole each time finds the same, also
// for corners at either end of the lap and for laps that do go back.
TEST(ReferenceFastestFindings, AKeptLapFindsWhatItsWholeTraceFinds) {
  InstalledSwitches s{{"sk.ref_noise", true}};
  // Two corners: the lowest speed of two one-corner laps at each point.
  const auto two_corners = [](double first_brake_m, double second_brake_m) {
    Trace t = corner_trace(first_brake_m, 250, 80, 300);
    const Trace second = corner_trace(second_brake_m, 4800, 95, 4860);
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i].speed_kmh = std::min(t[i].speed_kmh, second[i].speed_kmh);
    return t;
  };
  Trace with_nan = two_corners(100, 4700);
  with_nan[300].distance_m = std::nan("");
  Trace going_back = two_corners(100, 4700);
  // A slow point back in the first corner's window, well on in the lap: the slowest
  // of that corner, with nothing after it to pick up speed from.
  going_back[700] = TracePoint{200, 60};
  struct Case {
    const char* what;
    Trace ours;
    bool ordered;  // as the update would have noted it
  };
  const Case cases[] = {
      {"in order", two_corners(100, 4700), true},
      {"a NaN distance", with_nan, false},
      {"a distance going back", going_back, false},
      {"a second corner within the noise", two_corners(100, 4710), true},
  };
  const std::vector<LabelledCorner> corners{
      {"T1", CornerSpan{150, 280}}, {"T9", CornerSpan{4750, 4900}}, {"T5", CornerSpan{2100, 2200}}};
  const auto rows = [](const std::optional<FastestFindings>& found) {
    std::vector<std::tuple<std::string, double, RefKind, double>> out;
    if (found)
      for (const RefFinding& f : found->findings)
        out.emplace_back(f.corner, f.ratio, f.kind, f.delta);
    return out;
  };
  std::uint64_t serial = 900'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReferenceLaps whole;
    whole.ours = lap("Me", 101.0, c.ours);
    whole.fastest[0] = lap("Kim", 100.0, two_corners(140, 4740));
    ReferenceLaps kept = whole;
    kept.ours->serial = ++serial;
    kept.ours->ordered = c.ordered;
    kept.fastest[0]->serial = ++serial;
    kept.fastest[0]->ordered = true;
    const auto want = rows(reference_fastest_findings(whole, corners));
    EXPECT_EQ(rows(reference_fastest_findings(kept, corners)), want);
    // Read again from what was kept.
    EXPECT_EQ(rows(reference_fastest_findings(kept, corners)), want);
  }
}

TEST(ReferenceFastestFindings, NeedsAnotherDriverAtLeastThreeTenthsQuicker) {
  ReferenceLaps refs;
  refs.ours = lap("Me", 101.0, corner_trace(2000, 2150, 90, 2200));
  refs.fastest[0] = lap("Kim", 100.75, corner_trace(2040, 2150, 90, 2200));
  EXPECT_FALSE(reference_fastest_findings(refs, kCorners));
  refs.fastest[0]->lap_s = 100.7;
  EXPECT_TRUE(reference_fastest_findings(refs, kCorners));
  refs.fastest[0]->driver = "Me";
  EXPECT_FALSE(reference_fastest_findings(refs, kCorners));
  refs.fastest[0]->driver = "Kim";
  refs.ours->wet = true;  // the wet slot is empty
  EXPECT_FALSE(reference_fastest_findings(refs, kCorners));
}

TEST(ReferenceCornerBeyondNoise, ComparesBrakePointsInOneZone) {
  struct Case {
    double ref_brake_m;
    bool noise_on;
    std::optional<bool> beyond;  // absent: no result
  };
  const Case cases[] = {
      {2040, true, true},  {2035, true, true},         {2034, true, false},
      {2015, false, true}, {2014, false, false},       {1960, true, true},
      {2060, true, true},  {2061, true, std::nullopt}, {1939, true, std::nullopt},
  };
  const CornerSpan t1{2100, 2200};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ref_brake_m << " noise " << c.noise_on);
    InstalledSwitches s{{"sk.ref_noise", c.noise_on}};
    ReferenceLaps refs;
    refs.ours = lap("Me", 101.0, corner_trace(2000, 2150, 90, 2200, 1));
    refs.fastest[0] = lap("Kim", 101.5, corner_trace(c.ref_brake_m, 2150, 90, 2200, 1));
    const auto r = reference_corner_beyond_noise(refs, std::nullopt, t1);
    ASSERT_EQ(r.has_value(), c.beyond.has_value());
    if (!r) continue;
    EXPECT_EQ(r->driver, "Kim");
    EXPECT_EQ(r->beyond_noise, *c.beyond);
    EXPECT_EQ(r->difference_m, c.ref_brake_m - 2000);
  }
}

TEST(ReferenceCornerBeyondNoise, ARivalsLatestLapInTheSameConditions) {
  ReferenceLaps refs;
  refs.ours = lap("Me", 101.0, corner_trace(2000, 2150, 90, 2200));
  refs.rival_latest.emplace("Lee", lap("Lee", 103.0, corner_trace(1960, 2150, 90, 2200)));
  refs.rival_latest.emplace("Ana", lap("Ana", 99.0, corner_trace(2040, 2150, 90, 2200), true));
  const CornerSpan t1{2100, 2200};
  const auto lee = reference_corner_beyond_noise(refs, "Lee", t1);
  ASSERT_TRUE(lee);
  EXPECT_EQ(lee->difference_m, -40.0);
  EXPECT_TRUE(lee->beyond_noise);
  EXPECT_FALSE(reference_corner_beyond_noise(refs, "Ana", t1));  // wet against our dry lap
  EXPECT_FALSE(reference_corner_beyond_noise(refs, "Nobody", t1));
  EXPECT_FALSE(reference_corner_beyond_noise(refs, "Lee", std::nullopt));
  EXPECT_FALSE(reference_corner_beyond_noise(refs, std::nullopt, t1));  // no fastest lap
}

// Each kept lap is read for itself: a corner read of our previous lap
// must not stand for the new one.
TEST(ReferenceCornerBeyondNoise, FollowsEachNewlyKeptLap) {
  ReferenceLaps refs;
  Race race;
  race.add("Kim");
  const auto drive_lap = [&](double my_brake_m, double kim_brake_m) {
    const Trace mine = corner_trace(my_brake_m, 2150, 90, 2200);
    const Trace kims = corner_trace(kim_brake_m, 2150, 90, 2200);
    for (std::size_t i = 0; i < mine.size(); ++i) {
      race.car(0).lap_distance_m = mine[i].distance_m;
      race.car(0).speed_kmh = mine[i].speed_kmh;
      race.car(1).lap_distance_m = kims[i].distance_m;
      race.car(1).speed_kmh = kims[i].speed_kmh;
      race.tick(refs);
    }
  };
  const CornerSpan t1{2100, 2200};

  drive_lap(2000, 2040);
  race.car(0).laps = 2;
  race.car(0).last_lap_s = 101.0;
  race.car(1).laps = 2;
  race.car(1).last_lap_s = 100.0;
  race.tick(refs);
  ASSERT_TRUE(refs.ours && refs.fastest[0]);
  const std::uint64_t first = refs.ours->serial;
  EXPECT_NE(first, 0u);
  EXPECT_NE(refs.fastest[0]->serial, first);
  const auto before = reference_corner_beyond_noise(refs, std::nullopt, t1);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->difference_m, 40.0);

  drive_lap(2030, 2040);
  race.car(0).laps = 3;
  race.car(0).last_lap_s = 100.9;
  race.tick(refs);
  ASSERT_TRUE(refs.ours);
  EXPECT_NE(refs.ours->serial, first);
  const auto after = reference_corner_beyond_noise(refs, std::nullopt, t1);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->driver, "Kim");
  EXPECT_EQ(after->difference_m, 10.0);
}

}  // namespace
}  // namespace wendivalo::engine
