/*
 * Checks that digest_car_line_context fills a note's {name} marks from the facts: fuel_laps and
 * front_tyre_c are replaced, while rear_tyre_c, which has no fact here, stays in the text as
 * written.
 */
#include "engine/digest/car_line_context.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(digest_car_line_context, a_car_note_filled_from_the_facts_without_a_claim) {
  const Facts facts{{"fuel_laps", "12.5"}, {"front_tyre_c", "88"}};
  Finding want;
  want.note = "fuel for {fuel_laps} laps, fronts {front_tyre_c} C, rears {rear_tyre_c} C";
  want.now = "fuel for 12.5 laps, fronts 88 C, rears {rear_tyre_c} C";
  want.skill = "car";
  EXPECT_EQ(digest_car_line_context(facts, want.note), want);

  Finding plain;
  plain.note = "the car is fine";
  plain.now = "the car is fine";
  plain.skill = "car";
  EXPECT_EQ(digest_car_line_context({}, "the car is fine"), plain);
}

}  // namespace
}  // namespace wendivalo::engine
