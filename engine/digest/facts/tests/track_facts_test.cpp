/*
 * Checks the facts about the track and its corners: where time was lost, what to change there,
 * slips, spins and trips off the track, and the names a guide offers. A fixture fills the digest's
 * corner book by hand, and digest_track_facts turns it into facts that are compared with rows of
 * text. Most tests start from one set of base facts and state only what a row changes. The book
 * points into the fixture's own list of corners, so the list must be complete before the book is
 * filled.
 */
#include "engine/digest/facts/track_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// The readings are differences from this pass: against its 100 m brake point and 80 km/h slowest
// speed, braking at 125 m reads as 25 m earlier.
const BookPass kBest{100, 50, 80, 150, 0, 0};

// Three located corners of a 6982 m lap; the car at 6900 m. Every corner has
// a 10 s best and a latest time that ended at the book's latest tick.
struct TrackFixture {
  // The corner book keeps pointers to these elements, so adding or removing corners after book()
  // would leave it pointing at the wrong place.
  std::vector<GuideCorner> guide;
  DigestState digest;
  snapshot::GameSnapshot snapshot;

  TrackFixture() {
    guide = {
        GuideCorner{GuideCornerSpan{140, 270}, "La Source", "1", "hairpin", true, true},
        GuideCorner{GuideCornerSpan{1000, 1200}, "Kemmel", "", "fast", false, false},
        GuideCorner{GuideCornerSpan{2140, 2310}, "Les Combes", "5-7", "chicane", true, false},
    };
    snapshot.cars.resize(1);
    snapshot.cars[0].is_player = true;
    snapshot.cars[0].lap_distance_m = 6900;
    snapshot.session.track_length_m = 6982;
    // Ages are counted back from this time; the corner times and the book's latest tick use the
    // same 1000, so they are current.
    digest.last_tick_at = 1000;
  }
  // Book entries for every guide corner, with no loss unless set later.
  void book() {
    // Every list gets one entry per guide corner, because the same index stands for the same
    // corner in all of them. Latest and best pass start equal, as do the 10 s times, so the loss
    // is zero.
    CornerBook& b = digest.corners;
    b.corners.clear();
    for (const GuideCorner& c : guide) b.corners.push_back(&c);
    const std::size_t n = guide.size();
    b.last_pass.assign(n, kBest);
    b.best_pass.assign(n, kBest);
    b.recent_passes.assign(n, {});
    b.last_time.assign(n, SegmentTime{10, 1000});
    b.best_time.assign(n, 10.0);
    b.times.assign(n, {});
    b.last_tick_s = 1000;
  }
  // Call book() first: the entries written here do not exist before it. A loss of 0.4 makes the
  // latest time 10.4 s against the best of 10, while brake_m sets the reading apart from the loss.
  void loss(std::size_t i, double loss_s, double brake_m) {
    digest.corners.last_time[i] = SegmentTime{10 + loss_s, 1000};
    digest.corners.last_pass[i]->brake_m = brake_m;
  }
  // Takes the facts to start from, so a test can hand in one that an earlier group would have set.
  Facts run(Facts facts = {}) {
    digest_track_facts(digest, snapshot, snapshot.cars[0], facts);
    return facts;
  }
};

// What a booked lap without losses gives. The next corner lies across the line: 6982 - 6900 = 82 m
// to the end of the lap and 140 m more to La Source make 222. Each line of corner_fixes holds
// name, number and fix between tabs, and the fix is empty while there is nothing to correct.
constexpr std::string_view kTrackBase =
    "passing_spots=La Source\nLes Combes;next_spot=La Source;save_corner=Kemmel;"
    "next_brake_m=222;corner_fixes=La Source\t1\t\nKemmel\t\t\nLes Combes\t5-7\t";

TEST(digest_track_facts, losses_readings_and_fixes_per_corner) {
  struct Row {
    const char* what;
    double loss_s;   // at La Source
    double brake_m;  // La Source's brake point; 100 on the best pass
    double min_kmh;  // La Source's slowest speed; 80 on the best pass
    double wetness;
    bool untimed;
    const char* want;
  };
  // The view covers a whole string literal, so data() ends in a null character, which the const
  // char* in the rows relies on.
  constexpr std::string_view kEarly =
      "corner_1_loss=0.4;corner_1_delta=25;corner_loss=0.4;corner_delta=25;"
      "corner_1_brake_m=25;corner_brakes=La Source\tcorner_1_brake_m\tearlier;"
      "corner_fixes=La Source\t1\tbrake_later\nKemmel\t\t\nLes Combes\t5-7\t;"
      "worst_corner=La Source";
  // The rows sit close to the limits: 0.49 is dry and 0.5 wet, and in the wet an early brake point
  // is still read out but brings no fix. Braking at 87.6 m is 12.4 m late, written as 12, and 76.7
  // km/h is 3.3 slower, written as 3. A 1.6 s loss keeps the brake reading but drops the loss, the
  // fix and the worst corner.
  const Row rows[] = {
      {"nothing lost", 0, 100, 80, 0, false, ""},
      {"braked 25 m early", 0.4, 125, 80, 0, false, kEarly.data()},
      {"wetness 0.49 is dry", 0.4, 125, 80, 0.49, false, kEarly.data()},
      {"in the wet braking early is no fault", 0.4, 125, 80, 0.5, false,
       "corner_1_loss=0.4;corner_1_delta=25;corner_loss=0.4;corner_delta=25;"
       "corner_1_brake_m=25;corner_brakes=La Source\tcorner_1_brake_m\tearlier;"
       "worst_corner=La Source;wet_corner=yes"},
      {"braked 12.4 m late and slower", 0.3, 87.6, 76.7, 0, false,
       "corner_1_loss=0.3;corner_1_delta=12;corner_loss=0.3;corner_delta=12;"
       "corner_1_brake_m=12;corner_1_min_kmh=3;corner_brakes=La Source\tcorner_1_brake_m\tlater;"
       "corner_fixes=La Source\t1\tbrake_earlier\nKemmel\t\t\nLes Combes\t5-7\t;"
       "worst_corner=La Source"},
      {"a 1.6 s loss is a mistake, not a fix", 1.6, 125, 80, 0, false,
       "corner_1_brake_m=25;corner_brakes=La Source\tcorner_1_brake_m\tearlier"},
      {"an untimed lap has no losses or readings", 0.4, 125, 80, 0, true, "untimed_lap=yes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TrackFixture f;
    f.book();
    f.loss(0, row.loss_s, row.brake_m);
    f.digest.corners.last_pass[0]->min_kmh = row.min_kmh;
    f.snapshot.session.wetness_avg = row.wetness;
    Facts start;
    // The mark must be among the facts before the run, since it is what holds back the losses and
    // the brake readings.
    if (row.untimed) start.emplace("untimed_lap", "yes");
    // Keys in row.want replace those of the base, so a row with a fix repeats the whole
    // corner_fixes text.
    EXPECT_EQ(facts_diff(f.run(start), fact_rows(kTrackBase, row.want), {}, true), "");
  }
}

TEST(digest_track_facts, switches_and_missing_lap_length) {
  struct Row {
    const char* what;
    const char* off;  // the switch turned off; "" for none
    double lap_m;
    const char* gone;
  };
  // Each row takes away just the facts that depend on its setting. Without a lap length the
  // distance across the line cannot be worked out, so both the metres and the next passing spot
  // go.
  const Row rows[] = {
      {"no lap length: no distances", "", 0, "next_brake_m;next_spot"},
      {"guard off", "kn.guard", 6982, "next_brake_m"},
      {"fixes off", "s4.corner_fix", 6982, "corner_fixes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{row.off, false}};
    TrackFixture f;
    f.book();
    f.snapshot.session.track_length_m = row.lap_m;
    EXPECT_EQ(facts_diff(f.run(), fact_rows(kTrackBase, "", row.gone), {}, true), "");
  }
  // No corners at all: nothing.
  TrackFixture empty;
  // book() is not called here, so the book is empty even though the fixture's guide holds three
  // corners.
  EXPECT_EQ(facts_diff(empty.run(), {}, {}, true), "");
}

TEST(digest_track_facts, slips_spins_and_offs) {
  struct Row {
    const char* what;
    std::vector<SlipEpisode> last_lap, lap_before;
    double spin_ago_s;  // negative: no spin
    double off_length_s;
    bool off_serious;
    double off_ago_s;  // negative: no off
    const char* want;
  };
  // A null corner becomes an empty optional, for a slip at no known place, rather than a string
  // built from a null pointer, which is not allowed.
  const auto lock = [](const char* corner, SlipAxle axle) {
    return SlipEpisode{corner ? std::optional<std::string>(corner) : std::nullopt, 0.4, 900,
                       SlipKind::lock, axle};
  };
  const SlipEpisode spin{"Les Combes", 0.4, 900, SlipKind::spin, SlipAxle::rear};
  // A slip counts as "again" when both laps have it at the same corner, and that brings a fix. For
  // a lock habit one place a lap is enough at the rear, while the fronts need two. With two slips
  // in a lap the last one is told, so Les Combes gets the fix and Kemmel none. An off counts from
  // one second on, or when serious even at 0.5 s, and 19.9 s ago is recent where 20 is not.
  const std::vector<Row> rows = {
      {"front lock-up without a corner",
       {lock(nullptr, SlipAxle::front)},
       {},
       -1,
       0,
       false,
       -1,
       "slip_kind=lock;slip_what=locking the fronts;slip_s=0.4"},
      {"wheelspin again at Les Combes",
       {spin},
       {spin},
       -1,
       0,
       false,
       -1,
       "slip_kind=spin;slip_what=spinning the rears out of Les Combes;slip_s=0.4;slip_again=yes;"
       "corner_fixes=La Source\t1\t\nKemmel\t\t\nLes Combes\t5-7\tsmoother"},
      {"rears lock one place a lap",
       {lock("La Source", SlipAxle::rear)},
       {lock("La Source", SlipAxle::rear)},
       -1,
       0,
       false,
       -1,
       "slip_kind=lock;slip_what=locking the rears into La Source;slip_s=0.4;slip_again=yes;"
       "lock_habit=rears;corner_fixes=La Source\t1\tless_pressure\nKemmel\t\t\nLes Combes\t5-7\t"},
      {"fronts at one place a lap are no habit",
       {lock("Kemmel", SlipAxle::front)},
       {lock("Kemmel", SlipAxle::front)},
       -1,
       0,
       false,
       -1,
       "slip_kind=lock;slip_what=locking the fronts into Kemmel;slip_s=0.4;slip_again=yes;"
       "corner_fixes=La Source\t1\t\nKemmel\t\tless_pressure\nLes Combes\t5-7\t"},
      {"fronts at two places a lap",
       {lock("Kemmel", SlipAxle::front), lock("Les Combes", SlipAxle::front)},
       {lock("Kemmel", SlipAxle::front), lock("Les Combes", SlipAxle::front)},
       -1,
       0,
       false,
       -1,
       "slip_kind=lock;slip_what=locking the fronts into Les Combes;slip_s=0.4;slip_again=yes;"
       "lock_habit=fronts;"
       "corner_fixes=La Source\t1\t\nKemmel\t\t\nLes Combes\t5-7\tless_pressure"},
      {"a spin a minute ago",
       {},
       {},
       60,
       0,
       false,
       -1,
       "spin_corner=Kemmel;spin_behind=Kim;"
       "corner_fixes=La Source\t1\t\nKemmel\t\tbrake_earlier\nLes Combes\t5-7\t"},
      {"a spin 90 s ago is old", {}, {}, 90, 0, false, -1, ""},
      {"a second off the track", {}, {}, -1, 1, false, 19.9, "wheels_off=Les Combes"},
      {"a brush with the grass", {}, {}, -1, 0.5, false, 5, ""},
      {"a brief trip into the gravel", {}, {}, -1, 0.5, true, 5, "wheels_off=Les Combes"},
      {"an off 20 s ago is old", {}, {}, -1, 3, true, 20, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TrackFixture f;
    f.book();
    f.digest.slip_laps.last_lap = row.last_lap;
    f.digest.slip_laps.lap_before = row.lap_before;
    // Zero would count as a spin happening now, so a negative number stands for none.
    if (row.spin_ago_s >= 0) {
      f.digest.crash.cause = SpinCause{"Kim", "Kemmel", 1000 - row.spin_ago_s};
      f.digest.crash.cause_ready = true;
    }
    if (row.off_ago_s >= 0) {
      // An off 19.9 s ago that lasted 1 s runs from 979.1 to 980.1; its age is taken from the end,
      // not the start.
      const double last = 1000 - row.off_ago_s;
      f.digest.last_off = LastOff{last - row.off_length_s, last, "Les Combes", row.off_serious};
    }
    EXPECT_EQ(facts_diff(f.run(), fact_rows(kTrackBase, row.want), {}, true), "");
  }
}

TEST(digest_track_facts, only_the_first_twelve_corners_get_keys) {
  TrackFixture f;
  f.guide.clear();
  // The corners start at 100, 500 and so on to 5300 m, so all fourteen fit into the 6982 m lap.
  for (int i = 0; i < 14; ++i) {
    const double at = 100 + 400.0 * i;
    f.guide.push_back(GuideCorner{GuideCornerSpan{at, at + 100}, "C" + std::to_string(i + 1),
                                  std::to_string(i + 1), "medium", false, false});
  }
  // This has to follow the new guide, or the book would point at the three corners just cleared.
  f.book();
  for (std::size_t i = 0; i < 14; ++i) f.loss(i, 0.2, 120);  // 20 m early everywhere
  const Facts got = f.run();
  EXPECT_TRUE(got.contains("corner_12_loss"));
  EXPECT_TRUE(got.contains("corner_12_brake_m"));
  EXPECT_FALSE(got.contains("corner_13_loss"));
  EXPECT_FALSE(got.contains("corner_13_brake_m"));
  const std::string& fixes = got.at("corner_fixes");
  // The limit of twelve does not apply to the fixes: fourteen lines have thirteen line breaks
  // between them, and the last corner still gets its fix.
  EXPECT_EQ(std::count(fixes.begin(), fixes.end(), '\n'), 13);
  EXPECT_TRUE(fixes.ends_with("C14\t14\tbrake_later"));
  // The brake list names a numbered key on each line, so it stops with those keys: twelve lines,
  // eleven breaks.
  EXPECT_EQ(std::count(got.at("corner_brakes").begin(), got.at("corner_brakes").end(), '\n'), 11);
}

// Keeps empty lines, so a stray line break in the facts shows up as an empty name: "a\n" gives "a"
// and "", and an empty text gives one empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    // Without the cap at the text's size, the npos of a last line plus one would wrap to 0 and the
    // loop would start over without end.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

TEST(digest_track_facts, guide_names_and_labels) {
  TrackFixture f;
  TrackGuide g;
  g.name = "Testring";
  // The corners have no place on the lap and the book stays empty, so the facts here come from
  // names, numbers and notes alone.
  g.corners = {
      GuideCorner{std::nullopt, "Lesmo 1", "6", "medium", false, false},
      GuideCorner{std::nullopt, "Lesmo 2", "7", "medium", false, false},
      GuideCorner{std::nullopt, "Ascari", "8-10", "chicane", false, true},
      GuideCorner{std::nullopt, "Source", "", "hairpin", false, false},
      GuideCorner{std::nullopt, "", "", "medium", false, false},  // a corner without a name
  };
  // T1 stands here twice but must come out once, and Arnage is a corner name that this track's
  // notes already use.
  g.notes = {"overtake into T11, or T1 (T1 again)", "Arnage"};
  f.digest.corners.guide = &g;
  const Facts got = f.run();
  // Single turns from the notes and the corners are merged in text order, which puts T11 before
  // T6; the range 8-10 is a label but no single turn. Source has no number and so is missing from
  // corner_turns. The long other_corners list is not part of this comparison and is looked at
  // below.
  EXPECT_EQ(facts_diff(got, fact_rows("corners=Lesmo 1\nLesmo 2\nAscari\nSource\nT6\nT7\nT8-10\n"
                                      "Lesmo 1 e 2\nLesmo 1 and 2;"
                                      "track_turns=T1\nT11\nT6\nT7;"
                                      "corner_turns=Lesmo 1\t6\tmedium\nLesmo 2\t7\tmedium\n"
                                      "Ascari\t8-10\tchicane;"
                                      "corner_famous=Ascari")),
            "");
  const std::vector<std::string> others = lines_of(got.at("other_corners"));
  const auto has = [&](std::string_view name) {
    return std::find(others.begin(), others.end(), name) != others.end();
  };
  EXPECT_TRUE(has("Eau Rouge / Raidillon"));  // the empty name hides nothing
  EXPECT_TRUE(has("Tertre Rouge"));
  EXPECT_FALSE(has("La Source"));  // holds this track's "Source"
  EXPECT_FALSE(has("Arnage"));     // named in this track's notes
  EXPECT_FALSE(has(""));
  // Plain numbered turns say nothing about which track is meant, so they have no place among the
  // other tracks' names.
  for (const std::string& name : others) EXPECT_FALSE(name.starts_with("Turn")) << name;

  // The first switch governs corner_turns and the second corner_famous; both are off here, so
  // neither may appear.
  InstalledSwitches s{{"s4.track_guide", false}, {"nr.corner_names", false}};
  const Facts plain = f.run();
  EXPECT_FALSE(plain.contains("corner_turns"));
  EXPECT_FALSE(plain.contains("corner_famous"));
}

// A guide of the program's table gives its names from a table made once: the
// same facts as a fresh reading of a copy of it, whichever way the switches
// were set since, and set back.
TEST(digest_track_facts, a_table_guides_kept_names_follow_the_switches) {
  const TrackGuide* table = track_guide_for("Circuit de Spa-Francorchamps");
  // Stops the test here if the track is not found, before the pointer is followed.
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(track_guide_of_table(*table));
  // The copy holds the same content but is not an entry of the table, so its names are not the
  // kept ones.
  const TrackGuide copy = *table;
  TrackFixture f;
  const auto run_with = [&](const TrackGuide& g) {
    f.digest.corners.guide = &g;
    return f.run();
  };
  // Each setting comes up twice, with the other in between, so names kept from an earlier setting
  // would show as a difference. The two switches always stand opposite, which tells their effects
  // apart.
  for (const bool on : {true, false, true, false}) {
    SCOPED_TRACE(on);
    InstalledSwitches s{{"s4.track_guide", on}, {"nr.corner_names", !on}};
    const Facts kept = run_with(*table);
    const Facts fresh = run_with(copy);
    // As maps both sides are ordered by key, so the order in which facts were added plays no part.
    EXPECT_EQ((std::map<std::string, std::string>(kept.begin(), kept.end())),
              (std::map<std::string, std::string>(fresh.begin(), fresh.end())));
    EXPECT_EQ(kept.contains("corner_turns"), on);
    EXPECT_EQ(kept.contains("corner_famous"), !on);
  }
}

}  // namespace
}  // namespace wendivalo::engine
