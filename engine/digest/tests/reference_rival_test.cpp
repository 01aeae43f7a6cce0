/*
 * Picks the rival to compare with: the driver ahead if a reference lap is stored under that name,
 * else the one behind.
 */
#include "engine/digest/reference_rival.h"

#include <gtest/gtest.h>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

TEST(digest_reference_rival_name, the_car_ahead_else_behind_with_a_reference_lap) {
  DigestState digest;
  // An empty RefLap is enough, because having the entry is what counts.
  digest.reference_laps.rival_latest["Ana"] = RefLap{};
  digest.reference_laps.rival_latest["Bo"] = RefLap{};
  const auto name = [&](const char* ahead, const char* behind) {
    Facts facts;
    // A null pointer leaves the fact out altogether instead of storing an empty name.
    if (ahead) facts["driver_ahead"] = ahead;
    if (behind) facts["driver_behind"] = behind;
    return digest_reference_rival_name(digest, facts);
  };
  EXPECT_EQ(name("Ana", "Bo"), "Ana");
  EXPECT_EQ(name("Cy", "Bo"), "Bo");
  EXPECT_EQ(name(nullptr, "Bo"), "Bo");
  EXPECT_FALSE(name("Cy", "Di"));
  EXPECT_FALSE(name(nullptr, nullptr));
}

}  // namespace
}  // namespace wendivalo::engine
