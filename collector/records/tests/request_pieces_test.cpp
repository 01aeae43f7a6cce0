/*
 * Pins the exact compact JSON of history laps and upload statuses, and the whole-second age that
 * note_view_ago_s gives a note. Both tests are tables whose rows pair an input with its expected
 * result. The JSON is compared as text, so key order, number form and nulls count too.
 */
#include "collector/records/request_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_writer.h"
#include "collector/records/tests/non_finite.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

TEST(request_pieces, write_keys_in_byte_order_with_absent_values_left_out_or_null) {
  struct Row {
    const char* what;
    json::Value got;
    std::string want;
  };
  // An absent lap_s and an infinite track_c both come out as null with their keys kept.
  // 18446744073709551615 is the largest 64-bit unsigned value; a double could not hold its last
  // digits.
  const Row rows[] = {
      {"lap without a time", history_lap_to_value({7, std::nullopt, true, false, kInf, {}}),
       R"({"corners":[],"lap":7,"lap_s":null,"track_c":null,"valid":true,"wet":false})"},
      {"lap with corners",
       history_lap_to_value(
           {-1,
            91.25,
            false,
            true,
            31.5,
            {json::make_object({{"b", json::make_unsigned(1)}, {"a", json::make_null()}})}}),
       R"({"corners":[{"a":null,"b":1}],"lap":-1,"lap_s":91.25,"track_c":31.5,"valid":false,"wet":true})"},
      {"upload without error",
       upload_status_to_value({"a.lz4", "sending", 10, 18446744073709551615u, std::nullopt}),
       R"({"error":null,"name":"a.lz4","sent":10,"state":"sending","total":18446744073709551615})"},
      {"upload with error", upload_status_to_value({"a", "failed", 0, 0, "time-out"}),
       R"({"error":"time-out","name":"a","sent":0,"state":"failed","total":0})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(json::write_compact(row.got), row.want);
  }
}

TEST(note_view_ago_s, rounds_the_age_and_keeps_it_within_32_bits) {
  struct Row {
    double stamp, now;
    std::uint32_t want;
  };
  // 4294967295.4 rounds to the 32-bit maximum; 1e12 and the infinite age from -kInf are held at
  // it. kInf minus kInf is NaN, which gives 0 like the other NaN rows.
  const Row rows[] = {
      {100, 90, 0},  // stamped after now: the clock went back
      {0, 2.5, 3},   // halves away from zero
      {0, 2.49, 2},
      {10, 10, 0},
      {0, 4294967295.4, 4294967295},
      {0, 1e12, 4294967295},
      {-kInf, 0, 4294967295},
      {kNaN, 5, 0},
      {0, kNaN, 0},
      {kInf, kInf, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.stamp << " " << row.now);
    EXPECT_EQ(note_view_ago_s(row.stamp, row.now), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::collector
