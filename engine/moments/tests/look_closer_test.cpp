/*
 * Checks how items to look closer at are held in the digest and turned into rows on later calls.
 * digest_look_closer puts items into digest.moment.looks, each with a life, and digest_look_rows
 * reads that same list, writes rows into an EngineerContext and takes one life from each item. The
 * later tests go a level down: a corner asked for in words is matched to an index in the corner
 * book, that corner gives one Finding about the last lap, and fix codes become phrases. The corner
 * tests get their data from Book, whose digest points into its own guide.
 */
#include "engine/moments/look_closer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/moments/corner_fix_words.h"
#include "engine/moments/look_corner_row.h"
#include "engine/verdicts/fix_kinds.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

// Joins text and life as "car@3", so one vector comparison checks the order, the trimmed text and
// the remaining life together.
std::vector<std::string> texts_of(const std::vector<LookItem>& looks) {
  std::vector<std::string> out;
  for (const LookItem& item : looks) out.push_back(item.text + "@" + std::to_string(item.life));
  return out;
}

// A new item starts at life 3, and taking items does not age the held ones: car@1 is still car@1
// after "fight" comes in. The list holds two, so each item that is really new pushes out the
// oldest.
TEST(digest_look_closer, keeps_two_trimmed_items_newest_last) {
  InstalledSwitches on{{"s4.look_closer", true}};
  struct Row {
    const char* name;
    std::vector<LookItem> held;
    std::vector<std::string> decision;
    std::vector<std::string> want;
  };
  // A blank entry does not use up one of the two places: in the first row "  " is passed over, the
  // corner and "car" are taken, and "fight" comes too late.
  const Row rows[] = {
      {"blank skipped, third item ignored",
       {},
       {"  ", " corner: Eau Rouge ", "car", "fight"},
       {"corner: Eau Rouge@3", "car@3"}},
      {"a repeated item moves to the newest place at full life",
       {{"car", 1}, {"track", 2}},
       {"car"},
       {"track@2", "car@3"}},
      {"two new items push both held ones out",
       {{"track", 2}, {"car", 1}},
       {"fight", "corner: t1"},
       {"fight@3", "corner: t1@3"}},
      {"one new item pushes the oldest out",
       {{"track", 2}, {"car", 1}},
       {"fight"},
       {"car@1", "fight@3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh digest for each row, since the looks would otherwise carry over from the row before.
    DigestState digest;
    digest.moment.looks = row.held;
    digest_look_closer(digest, row.decision);
    EXPECT_EQ(texts_of(digest.moment.looks), row.want);
  }
}

// With the switch off the held list is left as it was: "car" is not taken, and "track" keeps both
// its place and its life of 2.
TEST(digest_look_closer, takes_nothing_with_the_switch_off) {
  InstalledSwitches off{{"s4.look_closer", false}};
  DigestState digest;
  digest.moment.looks = {{"track", 2}};
  const std::vector<std::string> decision = {"car"};
  digest_look_closer(digest, decision);
  EXPECT_EQ(texts_of(digest.moment.looks), std::vector<std::string>{"track@2"});
}

snapshot::GameSnapshot race_snapshot() {
  snapshot::testing::ScenarioBuilder race(snapshot::Sim::lmu);
  race.track("Testring", 4000);
  race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
  race.add_player("Me", {100.0});
  race.add_car("Kim", {101.0});
  return race.step(1.0).snapshot;
}

// Both held items are about the car, so a call gives one row, not two, while each item still loses
// a life. car@3 and tyres@2 become car@2 and tyres@1, then car@1 alone, then nothing, which makes
// three calls with a row and a fourth without.
TEST(digest_look_rows, items_give_rows_on_three_calls_and_car_items_one_row_each) {
  InstalledSwitches off{{"s4.look_closer", false}};  // rows come for items already held
  const snapshot::GameSnapshot snap = race_snapshot();
  const Facts facts{{"water_c", "90"}, {"oil_c", "101"}};
  DigestState digest;
  digest.moment.looks = {{"car", 3}, {"tyres", 2}};
  // Both tables are indexed by the call number, and want_held is the list after that call.
  const std::vector<std::size_t> want_rows = {1, 1, 1, 0};
  const std::vector<std::vector<std::string>> want_held = {{"car@2", "tyres@1"}, {"car@1"}, {}, {}};
  for (std::size_t call = 0; call < want_rows.size(); ++call) {
    SCOPED_TRACE(call);
    // A new context for each call, so the row count is that of one call and not a running sum.
    EngineerContext context;
    digest_look_rows(digest, snap, facts, context);
    // Must stop the test on a mismatch, because look[0] is read below.
    ASSERT_EQ(context.look.size(), want_rows[call]);
    if (want_rows[call] == 1) {
      EXPECT_EQ(context.look[0].now, "looking closer at the car: water 90 C, oil 101 C");
      EXPECT_TRUE(context.you.car.has_value());
    }
    EXPECT_EQ(texts_of(digest.moment.looks), want_held[call]);
  }
}

// " Fight : anything" counts as fight once the part before the colon is trimmed and lowered.
// "weather" adds no row of its own, and with no car item held the car view stays unset.
TEST(digest_look_rows, kinds_are_read_before_the_colon_without_case) {
  const snapshot::GameSnapshot snap = race_snapshot();
  const Facts facts{{"podium_gap", "4.2"}, {"podium_place", "3"}, {"podium_driver", "Ross"}};
  DigestState digest;
  digest.moment.looks = {{" Fight : anything", 3}, {"weather", 3}};
  EngineerContext context;
  digest_look_rows(digest, snap, facts, context);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(context.look.empty());
  for (const Finding& row : context.look) EXPECT_EQ(row.skill, "fight");
  EXPECT_FALSE(context.you.car.has_value());
}

// A book of guide corners whose timing the tests fill in.
struct Book {
  // Owns the corners that digest.corners.corners points at. It must not grow, shrink or be
  // reassigned after construction, or those pointers dangle.
  std::vector<GuideCorner> guide;
  DigestState digest;

  // Fills the book from the member, since the parameter has been moved from by the time the body
  // runs. The per-corner vectors are sized to match the guide, so one index serves them all.
  explicit Book(std::vector<GuideCorner> corners) : guide(std::move(corners)) {
    CornerBook& book = digest.corners;
    // Has to bind by reference: the address stored is that of the element in guide, not of a loop
    // copy.
    for (const GuideCorner& c : guide) book.corners.push_back(&c);
    const std::size_t n = guide.size();
    book.last_pass.resize(n);
    book.best_pass.resize(n);
    book.recent_passes.resize(n);
    book.last_time.resize(n);
    book.best_time.resize(n);
    book.times.resize(n);
  }
  // A copy's digest would still point into the guide of the Book it came from. Declaring this also
  // leaves the struct without an implicit move, so a Book is built in place.
  Book(const Book&) = delete;

  // Takes the zero-based index, so "t3" in the tests below is timed(2, ...). The loss at a corner
  // is last_s minus best_s.
  void timed(std::size_t i, double last_s, double best_s) {
    digest.corners.last_time[i] = SegmentTime{last_s, 100.0};
    digest.corners.best_time[i] = best_s;
  }
};

GuideCorner corner(std::string name, std::string turns) {
  GuideCorner c;
  c.name = std::move(name);
  c.turns = std::move(turns);
  return c;
}

// A turn number is compared with whole pieces of the label, so "turn 12" matches neither "1-2" nor
// "12A". A name of four letters or more may match inside a longer one, and the first hit in guide
// order wins: "bend" gives Big Bend at 1, ahead of the exact Bend at 2. Shorter words need the
// exact name, so "ess" passes over Esses and "big" finds nothing.
TEST(look_corner_find, matches_a_name_a_part_of_one_or_a_turn) {
  // Two corners have an empty turn label, and a bare "t" with no number after it must not match
  // them.
  const Book book({corner("Virage", "1-2"), corner("Big Bend", "3"), corner("Bend", ""),
                   corner("Esses", "12A"), corner("Ess", "")});
  struct Row {
    const char* asked;
    std::optional<std::size_t> want;
  };
  const Row rows[] = {
      {"t1", 0},                  // a piece of the label 1-2
      {"turn 2", 0},              //
      {"curva 3", 1},             //
      {"turn 12", std::nullopt},  // 12 is not a piece of 1-2
      {" VIRAGE ", 0},            // trimmed, without case
      {"bend", 1},                // four letters: the first name that holds them
      {"ess", 4},                 // three letters: only the exact name
      {"big", std::nullopt},
      {"T12a", 3},  // turn letters without case
      {"t", std::nullopt},
      {"tarzan", std::nullopt},
      {"turn x", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    EXPECT_EQ(look_corner_find(book.digest.corners, row.asked), row.want);
  }
}

// The note keeps the {fact} placeholders while now has the values filled in. The parts come in a
// fixed order: time lost, speed comparison, then the fix.
TEST(look_corner_row, loss_comparison_and_fix_parts) {
  InstalledSwitches on{{"s4.corner_book", true}};
  std::vector<GuideCorner> corners;
  for (int i = 1; i <= 13; ++i)
    corners.push_back(corner("C" + std::to_string(i), std::to_string(i)));
  // Without a turn label the row says "C2" with no "(turn 2)", and the corner is asked for by
  // name.
  corners[1].turns.clear();
  Book book(std::move(corners));
  // The three kinds of timing: C1 loses 0.4 s and has a corner_1_loss fact, so the loss is told.
  // C3 loses 0.1 s, which counts as the same time as the best. C4 loses 2.0 s with no loss fact,
  // so it gets the words for a mistake or traffic.
  book.timed(0, 10.4, 10.0);
  BookPass last;
  last.min_kmh = 95;
  last.exit_kmh = 150;
  // Differs from the last pass in minimum speed alone, 100 against 95, so the row has no part
  // about the exit.
  BookPass best = last;
  best.min_kmh = 100;
  book.digest.corners.last_pass[0] = last;
  book.digest.corners.best_pass[0] = best;
  book.timed(2, 10.1, 10.0);
  book.timed(3, 12.0, 10.0);
  // The same 0.4 s as C1, but with no corner_13_loss among the facts.
  book.timed(12, 10.4, 10.0);
  // corner_fixes is one line per corner with tab-separated name, turn label and codes. The text
  // covers a Windows line ending after "smoother", an unknown code that is dropped, an extra field
  // that is ignored, and a second line for C2 that is not used.
  const Facts facts{{"corner_1_loss", "0.4"},
                    {"corner_1_min_kmh", "5"},
                    {"corner_fixes",
                     "C3\t3\tsmoother\r\nC2\t\tbrake_later,bogus,exit\textra\n"
                     "C2\t\tless_pressure"}};
  // An empty now means that the spoken text equals the note, as it does when the note has no
  // placeholders.
  struct Row {
    const char* asked;
    std::string note;
    std::string now;
  };
  // C2 is untimed but has a fix, so the row gives the fix alone; C5 has neither, and there the
  // missing time is said.
  const Row rows[] = {
      {"t1",
       "looking closer at C1 (turn 1), your last lap there: {corner_1_loss} s slower than your "
       "best "
       "there; {corner_1_min_kmh} km/h slower at the slowest point",
       "looking closer at C1 (turn 1), your last lap there: 0.4 s slower than your best there; 5 "
       "km/h slower at the slowest point"},
      {"c2",
       "looking closer at C2, your last lap there: the fix there: brake later, or work on the exit",
       ""},
      {"c3",
       "looking closer at C3 (turn 3), your last lap there: the time there as on your best; the "
       "fix "
       "there: easier on the throttle",
       ""},
      {"c4",
       "looking closer at C4 (turn 4), your last lap there: lost a lot there (well over a second: "
       "a "
       "mistake or traffic)",
       ""},
      {"c5",
       "looking closer at C5 (turn 5), your last lap there: no timed pass there to compare yet",
       ""},
      // The thirteenth corner has no loss fact and no comparison lines.
      {"t13",
       "looking closer at C13 (turn 13), your last lap there: lost a lot there (well over a "
       "second: "
       "a mistake or traffic)",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    const std::optional<Finding> got = look_corner_row(book.digest, row.asked, facts);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->skill, "track");
    EXPECT_EQ(got->note, row.note);
    EXPECT_EQ(got->now, row.now.empty() ? row.note : row.now);
    EXPECT_FALSE(got->id || got->kind || got->subject || got->verdict);
  }
  EXPECT_EQ(look_corner_row(book.digest, "nowhere", facts), std::nullopt);

  // The book still holds the times of C1, yet the untimed_lap fact alone is enough to drop the
  // comparison.
  Facts untimed{{"untimed_lap", "yes"}};
  EXPECT_EQ(
      look_corner_row(book.digest, "t1", untimed)->note,
      "looking closer at C1 (turn 1), your last lap there: no timed pass there to compare yet");
}

// Codes must match exactly: " exit" with its space, "Exit" with a capital and empty pieces give no
// phrase and do not stop the codes after them.
TEST(corner_fix_words, one_phrase_per_known_code_in_order) {
  struct Row {
    const char* codes;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"brake_later,exit", {"brake later", "work on the exit"}},
      {"brake_later, exit", {"brake later"}},  // pieces are not trimmed
      {"smoother,Exit,,brake_earlier",
       {"easier on the throttle", "brake at your marker, not later"}},
      {"less_pressure,throttle_sooner,more_speed",
       {"a touch less brake pressure", "pick up the throttle sooner", "carry more speed in"}},
      {"", {}},
      {"exit,", {"work on the exit"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codes);
    EXPECT_EQ(corner_fix_words(row.codes), row.want);
  }
}

// The view is passed by reference and moved on past what was read. "bogus" is skipped on the way
// to exit, which leaves "smoother", so repeated calls walk the list until nothing is returned.
TEST(corner_fix_first_word, leaves_the_rest_after_the_known_code) {
  std::string_view rest = "bogus,exit,smoother";
  EXPECT_EQ(corner_fix_first_word(rest), FixKind::exit);
  EXPECT_EQ(rest, "smoother");
  EXPECT_EQ(corner_fix_first_word(rest), FixKind::smoother);
  EXPECT_EQ(rest, "");
  EXPECT_EQ(corner_fix_first_word(rest), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
