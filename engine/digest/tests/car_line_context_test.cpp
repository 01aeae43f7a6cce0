#include "engine/digest/car_line_context.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(digest_car_line_context, a_car_note_filled_from_the_facts_without_a_claim) {
  const Facts facts{{"fuel_laps", "12.5"}, {"front_tyre_c", "88"}};
  TopicNote want;
  want.text = "fuel for {fuel_laps} laps, fronts {front_tyre_c} C, rears {rear_tyre_c} C";
  want.filled = "fuel for 12.5 laps, fronts 88 C, rears {rear_tyre_c} C";
  want.topic = "car";
  EXPECT_EQ(digest_car_line_context(facts, want.text), want);

  TopicNote plain;
  plain.text = "the car is fine";
  plain.filled = "the car is fine";
  plain.topic = "car";
  EXPECT_EQ(digest_car_line_context({}, "the car is fine"), plain);
}

}  // namespace
}  // namespace wendivalo::engine
