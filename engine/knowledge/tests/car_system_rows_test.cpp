/*
 * Feeds small JSON texts to car_systems_from_text and checks the rows that come back, then hands
 * such rows to car_system_row_find and checks which one answers for a car name and a system.
 * Reading is all or nothing: one fault gives an empty vector. The lookup returns a pointer into
 * the vector it was given, or null, so the tests compare addresses and the vector has to outlive
 * the result. Expected rows are written as indexes, so the order of rows in a text matters.
 */
#include "engine/knowledge/car_system_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

// A few rows of the real table, with the ones the lookup must pass over.
constexpr std::string_view kTable = R"json([
  {"game": "iracing", "car": "BMW M4 GT3", "class": "GT3", "system": "tc", "present": true,
   "higher_is": "more", "min": 1, "max": 9, "off_at": 10, "conf": "V", "src": "x"},
  {"game": "iracing", "car": "BMW M4 GT3", "system": "abs", "present": true,
   "higher_is": "more", "min": 1, "max": 11, "off_at": 12, "conf": "V"},
  {"game": "iracing", "car": "Mercedes-AMG GT3 2020", "system": "tc", "present": true,
   "higher_is": "less", "min": 1, "max": 11, "off_at": 12, "conf": "V"},
  {"game": "iracing", "car": "Ferrari 488 GT3 EVO 2020", "system": "tc", "present": true,
   "higher_is": "more", "min": 2, "max": 12, "off_at": 1, "conf": "V"},
  {"game": "iracing", "car": "Ferrari 488 GT3 EVO 2020", "system": "abs", "present": "unknown",
   "higher_is": "unknown", "conf": "U", "conflict": true, "notes": "open"},
  {"game": "iracing", "car": "Porsche 911 GT3 R (991)", "system": "tc_slip", "present": true,
   "higher_is": "more", "min": 0, "max": 11, "off_at": null, "conf": "V"},
  {"game": "iracing", "car": "Mercedes-AMG GT3 (2019)", "system": "tc", "present": true,
   "higher_is": "less", "min": 1, "max": 12, "conf": "V"},
  {"game": "iracing", "car": "Toyota GR86", "system": "tc", "present": true,
   "higher_is": "more", "min": 1, "max": 3, "off_at": 0, "conf": "S"},
  {"game": "iracing", "car": "Mazda MX-5", "system": "tc", "present": true,
   "higher_is": "more", "conf": "V"},
  {"game": "lmu", "car": "BMW M4 LMGT3", "system": "tc", "present": true,
   "higher_is": "more", "min": 1, "max": 11, "conf": "V"},
  {"game": "iracing", "car": "Hurac\u00e1n", "system": "abs", "present": true,
   "higher_is": "more", "min": 1, "max": 11, "conf": "V"},
  {"game": "iracing", "car": "", "system": "abs", "present": true,
   "higher_is": "more", "min": 1, "max": 2, "conf": "V"}
])json";

TEST(car_systems_from_text, reads_every_row_with_open_presence_as_absent) {
  const std::vector<Row> rows = car_systems_from_text(kTable);
  ASSERT_EQ(rows.size(), 12u);
  // The keys "class" and "src" of this row have no counterpart in the expected Row and do not
  // count as a fault.
  EXPECT_EQ(rows[0], (Row{"iracing", "BMW M4 GT3", "tc", true, "more", 1, 9, 10, "V"}));
  // The word "unknown" loads as false, yet "yes" or null in the same place empties the table in
  // the next test. This row also has no min, which must stay nullopt and not become 0, since 0 is
  // a real lower end in rows[5].
  EXPECT_FALSE(rows[4].present);
  EXPECT_EQ(rows[4].min, std::nullopt);
  EXPECT_EQ(rows[5].off_at, std::nullopt);  // null reads as not given
  EXPECT_EQ(rows[6].off_at, std::nullopt);
}

TEST(car_systems_from_text, leaves_the_whole_table_empty_on_any_fault) {
  // The faulty rows are kept minimal so that the one fault decides the result.
  // 99999999999999999999 is a whole number but does not fit in 64 bits. The last text starts with
  // a good row, which shows that rows read before the fault are dropped too.
  const std::string_view texts[] = {
      "",
      "not json",
      R"({"game": "iracing"})",  // not an array
      "[] x",
      "[1]",
      R"([{"car": "A", "system": "tc"}])",         // no game
      R"([{"game": "iracing", "system": "tc"}])",  // no car
      R"([{"game": "iracing", "car": "A"}])",      // no system
      R"([{"game": 1, "car": "A", "system": "tc"}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "min": "1"}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "max": 1.5}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "off_at": 99999999999999999999}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "present": "yes"}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "present": null}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "higher_is": 1}])",
      R"([{"game": "iracing", "car": "A", "system": "tc", "conf": null}])",
      R"([{"game": "iracing", "car": "A", "car": "B", "system": "tc"}])",
      R"([{"game": "iracing", "car": "A", "system": "tc"},)",
      "\xEF\xBB\xBF[]",  // a byte order mark
      R"([{"game": "iracing", "car": "A", "system": "tc"}, null])",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(car_systems_from_text(text).empty());
  }
  // The counterpart to the faults: game, car and system alone make a valid row, and blanks around
  // the array are allowed. Without it, a reader that refused everything would pass the loop above.
  EXPECT_EQ(car_systems_from_text(R"( [{"game": "g", "car": "c", "system": "s"}] )").size(), 1u);
}

TEST(car_system_row_find, finds_the_first_hand_row_for_a_car_name) {
  const std::vector<Row> rows = car_systems_from_text(kTable);
  struct Case {
    std::string_view car;
    std::string_view system;
    std::optional<std::size_t> want;  // index in kTable
  };
  const Case cases[] = {
      {"BMW M4 GT3 EVO #7", "tc", 0},
      {"BMW M4 GT3 EVO #7", "abs", 1},
      {"bmw m4 gt3", "tc", 0},
      {"Mercedes-AMG GT3 2020", "tc", 2},
      {"Mercedes-AMG GT3", "tc", std::nullopt},  // the 2019 row's name has brackets
      {"Ferrari 488 GT3 EVO 2020", "tc", 3},
      {"Ferrari 488 GT3 EVO 2020", "abs", std::nullopt},  // unconfirmed
      {"Porsche 911 GT3 R (991)", "tc_slip", 5},
      {"Porsche 911 GT3 R (991)", "tc_cut", std::nullopt},
      {"Toyota GR86", "tc", std::nullopt},   // sourced, not first-hand
      {"Mazda MX-5", "tc", std::nullopt},    // no range
      {"BMW M4 LMGT3", "tc", std::nullopt},  // another game
      {"BMW M4 GT3", "TC", std::nullopt},    // systems compare exactly
      {"Hurac\u00e1n", "abs", 10},
      {"HURAC\u00c1N", "abs", std::nullopt},  // only ASCII letters fold
      {"", "tc", std::nullopt},
      {"Formula Vee", "abs", std::nullopt},  // an empty car text names no car
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.car) + " / " + std::string(c.system));
    const Row* row = car_system_row_find(rows, c.car, c.system);
    if (!c.want) {
      EXPECT_EQ(row, nullptr);
    } else {
      // Comparing addresses proves that this very row was chosen, where comparing contents would
      // also accept an equal one.
      EXPECT_EQ(row, &rows[*c.want]);
    }
  }
}

TEST(car_system_row_find, prefers_the_longest_car_text_then_the_later_row) {
  const std::vector<Row> rows = car_systems_from_text(R"([
    {"game": "iracing", "car": "GT3 EVO", "system": "tc", "present": true,
     "higher_is": "more", "min": 1, "max": 5, "conf": "V"},
    {"game": "iracing", "car": "BMW M4 GT3", "system": "tc", "present": true,
     "higher_is": "more", "min": 1, "max": 9, "conf": "V"},
    {"game": "iracing", "car": "M4 GT3", "system": "tc", "present": true,
     "higher_is": "less", "min": 1, "max": 7, "conf": "V"},
    {"game": "iracing", "car": "BMW M4", "system": "abs", "present": true,
     "higher_is": "more", "min": 1, "max": 3, "conf": "V"},
    {"game": "iracing", "car": "GT3", "system": "abs", "present": true,
     "higher_is": "more", "min": 1, "max": 4, "conf": "V"},
    {"game": "iracing", "car": "BMW M4", "system": "abs", "present": true,
     "higher_is": "more", "min": 1, "max": 6, "conf": "V"}
  ])");
  ASSERT_EQ(rows.size(), 6u);
  // Three tc texts occur in the name: "GT3 EVO" (7 characters), "BMW M4 GT3" (10) and "M4 GT3"
  // (6). The longest stands in the middle, so neither a first-match nor a last-match rule would
  // find it.
  EXPECT_EQ(car_system_row_find(rows, "BMW M4 GT3 EVO", "tc"), &rows[1]);
  // "BMW M4" occurs twice with the same length and beats "GT3"; of the two equals, rows[5] wins
  // over rows[3] because it comes later.
  EXPECT_EQ(car_system_row_find(rows, "BMW M4 GT3 EVO", "abs"), &rows[5]);
}

}  // namespace
}  // namespace wendivalo::engine
