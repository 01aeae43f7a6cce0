/*
 * Checks facts_session, which describes flags, clock, field size, weather, temperatures and laps
 * left. The fixture starts with values that yield only the five facts in kAlways; each row then
 * changes a few fields and lists what differs. Both switches are installed again for every row
 * before the facts are built and compared exactly. A second test feeds in values that are not
 * finite and expects their facts to vanish while the others stay.
 */
#include "engine/digest/facts/session_facts.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;
using testing::fact_rows;
using testing::facts_diff;

// A green race of three cars, two of them GT3 with the player's, in sector 2;
// no clock, no temperatures, no weather.
struct SessionFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;
  // Empty unless a row sets it, and handed to the frame as it is; an empty value gives no
  // laps_left facts.
  std::optional<double> laps_left;

  SessionFixture() {
    snapshot::SessionSnapshot& s = snap.session;
    s.session_kind = SessionKind::race;
    s.session_number = 1;
    s.phase = SessionPhase::green;
    s.time_s = 1234.4;
    // Absolute zero stands for no reading, and it is far below what is accepted as a temperature,
    // so the plain row has no track_c or air_c.
    s.track_temp_c = -273.15;
    s.air_temp_c = -273.15;
    snap.cars.resize(3);
    snap.cars[0].is_player = true;
    snap.cars[0].class_ = "GT3";
    snap.cars[0].sector = 2;
    snap.cars[1].class_ = "GT3";
    snap.cars[2].class_ = "LMP2";
  }

  snapshot::SessionSnapshot& session() { return snap.session; }
  snapshot::CarSnapshot& me() { return snap.cars[0]; }

  // Reads the laps left from the fixture, so a row can set them like any other input.
  Facts build() const {
    Facts facts;
    facts_session(FactsFrame{digest, snap, snap.cars[0], laps_left}, facts);
    return facts;
  }
};

// A row's text is laid over this one: a repeated key such as phase replaces the value here, and a
// new key is added.
constexpr const char* kAlways =
    "phase=green;session_kind=race;elapsed_s=1234;cars_total=3;cars_class=2";

// Makes the current track reading unusable at -60 C and sets the clock to 1000 s, so the age of
// the stored reading is 1000 - clock_s. The stored 28.4 and 17.6 come out as 28 and 18, but only
// for the same session kind and number and when the reading is neither too old nor from the
// future.
void remember(SessionFixture& f, double clock_s, std::uint32_t number) {
  f.session().track_temp_c = -60;
  f.session().time_s = 1000;
  f.digest.latest_temps = LatestTemps{"race", clock_s, 28.4, number, 17.6};
}

TEST(facts_session, writes_each_fact_under_its_condition) {
  struct Row {
    const char* name;
    void (*setup)(SessionFixture&);
    const char* want;  // besides kAlways, which it may change
    // Rows fill these flags by position, so a row that turns off only the second must spell out
    // the first.
    bool ground_by_meaning = true;
    bool temp_last_known = true;
  };
  const Row rows[] = {
      {"plain", [](SessionFixture&) {}, ""},
      {"yellow under a full-course yellow is not local",
       [](SessionFixture& f) {
         // Under a full-course yellow the whole track is covered, so the flag in sector 2 gives no
         // local fact.
         f.session().phase = SessionPhase::full_course_yellow;
         f.session().sector_flags = {0, 1, 0};
       },
       "phase=full_course_yellow"},
      {"yellow in the sector ahead",
       [](SessionFixture& f) {
         // The player is in sector 2, so sector 3 comes next and its flag makes the yellow near.
         f.session().sector_flags = {1, 0, 1};
       },
       "local_yellow_sectors=1, 3;yellow_near=yes"},
      {"yellow in the player's own sector",
       [](SessionFixture& f) {
         f.session().sector_flags = {1, 0, 1};
         f.me().sector = 1;
       },
       "local_yellow_sectors=1, 3;yellow_near=yes"},
      {"unknown sector looks at sector 1",
       [](SessionFixture& f) {
         // The next sector after an unknown one works out as sector 1, so a flag there still
         // warns.
         f.session().sector_flags = {1, 0, 0};
         f.me().sector = 0;
       },
       "local_yellow_sectors=1;yellow_near=yes"},
      {"after sector 3 comes sector 1",
       [](SessionFixture& f) {
         // From sector 3 the player enters sector 1 next. The flag in sector 2 lies behind, so it
         // is listed but not near.
         f.session().sector_flags = {0, 1, 0};
         f.me().sector = 3;
       },
       "local_yellow_sectors=2"},
      {"119 s left, 120 s threshold",
       [](SessionFixture& f) {
         // With s3.ground_by_meaning off, the last 120 s give no time fact. With it on the cut is
         // at 90 s, so the same 119 s are written as 2 minutes.
         f.session().end_time_s = 3600;
         f.session().time_left_s = 119;
       },
       "", false},
      {"119 s left, 90 s threshold",
       [](SessionFixture& f) {
         f.session().end_time_s = 3600;
         f.session().time_left_s = 119;
       },
       "time_left_min=2"},
      {"half minutes round away from zero",
       [](SessionFixture& f) {
         f.session().end_time_s = 3600;
         // 150 s is exactly 2.5 minutes, written as 3.
         f.session().time_left_s = 150;
       },
       "time_left_min=3"},
      {"first minute after a whole hour",
       [](SessionFixture& f) {
         f.session().end_time_s = 7200;
         // 3630 s is 60.5 minutes, written as 61. The hour is named only within the first minute
         // above a whole hour, so at 3660 s it is gone.
         f.session().time_left_s = 3630;
       },
       "time_left_min=61;time_left_h=1"},
      {"past the first minute of the hour",
       [](SessionFixture& f) {
         f.session().end_time_s = 7200;
         f.session().time_left_s = 3660;
       },
       "time_left_min=61"},
      {"no session length but a plausible time left",
       [](SessionFixture& f) { f.session().time_left_s = 7230; },
       "time_left_min=121;time_left_h=2"},
      {"lap race filler time", [](SessionFixture& f) { f.session().time_left_s = 99999; }, ""},
      {"leader finished", [](SessionFixture& f) { f.digest.leader_finished = true; },
       "leader_flag=yes"},
      {"class compared byte for byte, player counted",
       [](SessionFixture& f) { f.me().class_ = "gt3"; }, "cars_class=1"},
      {"rain and a wet track",
       [](SessionFixture& f) {
         // Both are fractions of one: 0.4 is 40 percent. A wetness of 0.05 is just enough to be
         // named, while 0.049 is not, although it would also round to 5.
         f.session().raining = 0.4;
         f.session().wetness_avg = 0.05;
       },
       "rain_pct=40;wet_pct=5"},
      {"almost damp", [](SessionFixture& f) { f.session().wetness_avg = 0.049; }, ""},
      {"temperatures as read",
       [](SessionFixture& f) {
         f.session().track_temp_c = 31.6;
         // -51 C is still accepted as a reading, unlike the -60 C used in remember.
         f.session().air_temp_c = -51;
       },
       "track_c=32;air_c=-51"},
      {"track cooled since the green",
       [](SessionFixture& f) {
         // The change is 31 - 26.4 = 4.6, written as 5. It is worked out before rounding, so the
         // 3.9 of the next row stays under 4 C and is left out.
         f.session().track_temp_c = 26.4;
         f.session().air_temp_c = 20;
         f.digest.green_track_c = GreenTrackTemp{"race", 1, 31};
       },
       "track_c=26;air_c=20;track_change_c=5;track_trend=cooler"},
      {"track warmed by less than 4 C",
       [](SessionFixture& f) {
         f.session().track_temp_c = 34.9;
         f.session().air_temp_c = 20;
         f.digest.green_track_c = GreenTrackTemp{"race", 1, 31};
       },
       "track_c=35;air_c=20"},
      {"remembered reading 300 s old", [](SessionFixture& f) { remember(f, 700, 1); },
       "elapsed_s=1000;track_c=28;air_c=18"},
      {"remembered reading 700 s old", [](SessionFixture& f) { remember(f, 300, 1); },
       "elapsed_s=1000"},
      {"remembered reading from the future", [](SessionFixture& f) { remember(f, 1001, 1); },
       "elapsed_s=1000"},
      {"remembered reading of another session", [](SessionFixture& f) { remember(f, 700, 2); },
       "elapsed_s=1000"},
      {"remembered reading with the switch off", [](SessionFixture& f) { remember(f, 700, 1); },
       "elapsed_s=1000", true, false},
      {"never remembered",
       [](SessionFixture& f) {
         // No reading was ever stored, and the session's kind, number and clock are at their
         // emptiest. A blank record must not pass for a stored reading of this session.
         f.session().track_temp_c = -60;
         f.session().time_s = 0;
         f.session().session_kind = SessionKind::unknown;
         f.session().session_number = 0;
       },
       "session_kind=unknown;elapsed_s=0"},
      {"06:29:59 is night", [](SessionFixture& f) { f.session().time_of_day_s = 23399; },
       "night=yes"},
      {"06:30 is day", [](SessionFixture& f) { f.session().time_of_day_s = 23400; }, ""},
      {"19:29:59 is day", [](SessionFixture& f) { f.session().time_of_day_s = 70199; }, ""},
      {"19:30 is night", [](SessionFixture& f) { f.session().time_of_day_s = 70200; }, "night=yes"},
      {"eight laps to go", [](SessionFixture& f) { f.laps_left = 8; },
       "laps_left=8;laps_left_frac=8.00"},
      {"no laps to go", [](SessionFixture& f) { f.laps_left = 0; }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Installed before the facts are built and kept alive until the row ends, so one row's setting
    // does not reach the next.
    const InstalledSwitches switches{{"s3.ground_by_meaning", row.ground_by_meaning},
                                     {"s3.temp_last_known", row.temp_last_known}};
    SessionFixture f;
    row.setup(f);
    EXPECT_EQ(facts_diff(f.build(), fact_rows(kAlways, row.want), {}, /*exact=*/true), "");
  }
}

TEST(facts_session, prints_no_number_that_is_not_one) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  // The expected text is written out in full instead of starting from kAlways, because elapsed_s
  // has to be absent here.
  SessionFixture f;
  f.session().time_s = kNan;
  // The one good reading among the bad ones. It shows that each value is judged by itself and that
  // a missing air temperature does not take the track temperature with it.
  f.session().track_temp_c = 30;
  f.session().air_temp_c = kNan;
  f.session().raining = kNan;
  f.session().wetness_avg = kNan;
  f.session().end_time_s = 3600;
  // Infinity is a separate case from not-a-number: it would pass a plain test for enough time
  // left.
  f.session().time_left_s = std::numeric_limits<float>::infinity();
  EXPECT_EQ(facts_diff(f.build(),
                       fact_rows("phase=green;session_kind=race;cars_total=3;cars_class=2;"
                                 "track_c=30"),
                       {}, /*exact=*/true),
            "");
}

}  // namespace
}  // namespace wendivalo::engine
