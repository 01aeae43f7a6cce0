/*
 * Runs small lists through the filters that leave out the driver's own class and that pick the
 * cars to let by, checking that input order survives.
 */
#include "engine/digest/field_entry_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/digest/let_by_drivers.h"

namespace wendivalo::engine {
namespace {

FieldEntry entry(std::string class_name, std::string driver) {
  FieldEntry e;
  e.class_ = std::move(class_name);
  e.driver = std::move(driver);
  return e;
}

TEST(facts_format_collect, lines_the_other_classes_only) {
  const std::vector<FieldEntry> entries = {entry("Hypercar", "Ana"), entry("GT3", "Rui"),
                                           entry("LMP2", "Lia")};
  // Class and driver are joined by a tab, and the GT3 entry in the middle drops out without
  // disturbing its neighbours.
  EXPECT_EQ(facts_format_collect(entries, "GT3"),
            (std::vector<std::string>{"Hypercar\tAna", "LMP2\tLia"}));
  EXPECT_TRUE(facts_format_collect(std::vector<FieldEntry>{entry("GT3", "Rui")}, "GT3").empty());
  // The same filter, but returning whole entries instead of text lines.
  EXPECT_EQ(standings_rows_copy(entries, "GT3"),
            (std::vector<FieldEntry>{entry("Hypercar", "Ana"), entry("LMP2", "Lia")}));
}

TEST(facts_pairs_collect, names_the_cars_to_let_by_in_order) {
  std::vector<TrafficCar> cars(3);
  cars[0].driver = "Ana";
  cars[0].let_by = true;
  cars[1].driver = "Rui";
  cars[2].driver = "Lia";
  cars[2].let_by = true;
  EXPECT_EQ(facts_pairs_collect(cars), (std::vector<std::string>{"Ana", "Lia"}));
}

}  // namespace
}  // namespace wendivalo::engine
