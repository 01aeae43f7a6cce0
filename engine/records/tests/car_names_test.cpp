#include "engine/records/car_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(name_before_tag, drops_the_number_tag_and_a_year) {
  struct Row {
    std::string_view text;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"Driver One #33", "Driver One"},
      {"Team Car 2024", "Team Car"},
      {"Team Car 24", "Team Car 24"},
      {"Team Car 20245", "Team Car 20245"},
      {"Team Car 2O24", "Team Car 2O24"},  // a letter O is no digit
      {"#12", std::nullopt},
      {"  #12", std::nullopt},
      {"", std::nullopt},
      {"\u00a0Ana Lima\u3000", "Ana Lima"},        // Unicode blanks trimmed
      {"Team 2024 Car #3 2025", "Team 2024 Car"},  // only the text before "#" is read
      {"Car 2024 #9", "Car"},                      // the year tag goes after the trim
      {"2024", "2024"},                            // no blank before it
      {"Car 1 2024", "Car 1"},                     // only the last blank is looked at
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(name_before_tag(row.text), row.want);
  }
}

TEST(car_number_from_name, reads_the_digits_after_the_first_hash) {
  struct Row {
    std::string vehicle;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"GT3 #7A", "#7"},       {"GT3 #", std::nullopt},
      {"GT3 7", std::nullopt}, {"Hypercar #51", "#51"},
      {"Car #12#34", "#12"},   {"Car #A #12", std::nullopt},     // the first "#" decides
      {"#007 Team", "#007"},   {"Car #\xd9\xa3", std::nullopt},  // only ASCII digits
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.vehicle);
    snapshot::CarSnapshot car;
    car.vehicle = row.vehicle;
    EXPECT_EQ(car_number_from_name(car), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
