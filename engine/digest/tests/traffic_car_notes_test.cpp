/*
 * Pins the exact wording and the news flag that traffic_notes_collect gives for hand-made traffic
 * cars. The fixture keeps a corner list, a book of pointers into it and a 7000 m lap; one() sends
 * a single car through and hands back its note. The tests then vary the kind and side, the catch
 * time, the gap facts and the green flag. Names in braces, such as {driver_behind}, are expected
 * to stay unfilled.
 */
#include "engine/digest/traffic_car_notes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

// Begins with its own comma because it is joined straight onto a sentence: "pass it carefully"
// becomes "pass it carefully, before Les Combes if you can".
constexpr std::string_view kBefore = ", before Les Combes if you can";

// Leaves let_by, catch_s and catch_at_m at their defaults, so a test sets only what it is about.
// Passing std::nullopt as the number drops the "#7" from the wording.
TrafficCar traffic(std::string kind, std::string rel, std::optional<std::string> number = "#7") {
  TrafficCar car;
  car.driver = "Ana Souza";
  car.class_ = "LMP2";
  car.car = std::move(number);
  car.kind = std::move(kind);
  car.rel = std::move(rel);
  return car;
}

// Two corners on a 7000 m lap: La Source at 400 m, Eau Rouge at 1200 m.
struct TrafficCarNotes : ::testing::Test {
  std::vector<GuideCorner> guide = {
      GuideCorner{GuideCornerSpan{400, 500}, "La Source", "1", "hairpin", true, true},
      GuideCorner{GuideCornerSpan{1200, 1300}, "Eau Rouge", "2", "fast", false, true}};
  CornerBook book;
  TrafficCarNotes() {
    // The book holds pointers into guide, so guide must be filled before this loop and not grow
    // afterwards.
    for (const GuideCorner& corner : guide) book.corners.push_back(&corner);
  }
  SkillNote one(const TrafficCar& car, const Facts& facts = {}, bool green = true) {
    const std::vector<SkillNote> notes =
        traffic_notes_collect({&car, 1}, facts, book, 7000, kBefore, green);
    EXPECT_EQ(notes.size(), 1u);
    // EXPECT_EQ doesn't stop the test, so an empty result must not reach front().
    return notes.empty() ? SkillNote{} : notes.front();
  }
};

TEST_F(TrafficCarNotes, words_each_kind_and_side) {
  TrafficCar lapping = traffic("lapping you", "behind");
  TrafficCar other_behind = traffic("other class", "behind");
  TrafficCar lapped_behind = traffic("lapped car", "behind", std::nullopt);
  TrafficCar faster_near = traffic("faster class", "behind");
  faster_near.catch_s = 3.9;
  TrafficCar faster_far = traffic("faster class", "behind");
  // 4 s is the first value on the far side: 3.9 is worded as right behind, 4 as not there yet.
  faster_far.catch_s = 4;
  struct Row {
    TrafficCar car;
    SkillNote want;
  };
  const Row rows[] = {
      {lapping,
       {false, "Ana Souza is about to lap you: let them by cleanly, before Les Combes if you can"}},
      {traffic("other class", "ahead"), {true, "#7 LMP2 car ahead, not a position fight"}},
      {traffic("faster class", "ahead"),
       {false, "faster #7 LMP2 car just went by, ahead: not a position fight"}},
      {traffic("slower class", "ahead", std::nullopt),
       {true, "slower LMP2 car ahead: pass it carefully, before Les Combes if you can"}},
      {other_behind, {false, "a #7 LMP2 car (other class) just behind, not a position fight"}},
      {lapped_behind, {false, "a LMP2 car (lapped car) just behind, not a position fight"}},
      {faster_near,
       {false, "faster #7 LMP2 car right behind you now: the spotter calls it, nothing to add"}},
      {faster_far,
       {false, "faster #7 LMP2 car coming up behind, not there yet: nothing to say about it yet"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want.text);
    EXPECT_EQ(one(row.car), row.want);
  }
}

TEST_F(TrafficCarNotes, a_faster_car_to_let_by_is_right_behind_only_under_one_and_a_half_seconds) {
  TrafficCar car = traffic("faster class", "behind");
  car.let_by = true;
  car.catch_at_m = 6900;  // past the last corner: the lap wraps to La Source
  const std::string right_behind =
      "{driver_behind} is right behind: let the faster #7 LMP2 car by on the straight around La "
      "Source, then close the door so he can't follow it through";
  const std::string catches =
      "faster #7 LMP2 car behind, catches you in a few seconds around La Source: hold your line "
      "and let it through cleanly";
  struct Row {
    std::optional<std::string> gap_behind;
    std::string want;
  };
  // Of these only 1.2 picks the right-behind text: 1.5 itself, a value that isn't a number and a
  // missing fact all fall back to the catch text.
  const Row rows[] = {
      {"1.2", right_behind}, {"1.5", catches}, {"close", catches}, {std::nullopt, catches}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gap_behind.value_or("absent"));
    Facts facts;
    if (row.gap_behind) facts["gap_behind"] = *row.gap_behind;
    EXPECT_EQ(one(car, facts), (SkillNote{true, row.want}));
  }
  car.catch_at_m.reset();
  EXPECT_EQ(one(car).text,
            "faster #7 LMP2 car behind, catches you in a few seconds: hold your line and let it "
            "through cleanly");
}

TEST_F(TrafficCarNotes, a_slower_car_ahead_joins_the_chase_below_two_and_a_half_seconds) {
  const TrafficCar car = traffic("lapped car", "ahead");
  // The limit is exclusive: 2.4 turns the note into chase advice, 2.5 keeps the plain one.
  EXPECT_EQ(one(car, {{"gap_ahead", "2.4"}}).text,
            "slower #7 LMP2 car ahead while you chase {driver_ahead}: pass it cleanly, before Les "
            "Combes if you can; whoever gets by it better gains, use it");
  EXPECT_EQ(one(car, {{"gap_ahead", "2.5"}}).text,
            "slower #7 LMP2 car ahead: pass it carefully, before Les Combes if you can");
}

TEST_F(TrafficCarNotes, nothing_is_news_out_of_the_green_and_the_order_is_kept) {
  TrafficCar lapping = traffic("lapping you", "behind");
  // let_by is what makes this note news: in the table above the same kind without it is not.
  lapping.let_by = true;
  const std::vector<TrafficCar> cars = {lapping, traffic("other class", "ahead")};
  const std::vector<SkillNote> green = traffic_notes_collect(cars, {}, book, 7000, "", true);
  ASSERT_EQ(green.size(), 2u);
  EXPECT_EQ(green[0], (SkillNote{true, "Ana Souza is about to lap you: let them by cleanly"}));
  EXPECT_TRUE(green[1].news);
  // The same two cars were both news under green, so the last argument alone turns it off here.
  for (const SkillNote& note : traffic_notes_collect(cars, {}, book, 7000, "", false))
    EXPECT_FALSE(note.news);
}

}  // namespace
}  // namespace wendivalo::engine
