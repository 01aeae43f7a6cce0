/*
 * Pins how turn labels such as T4 are read out of free text, and how those from notes are joined
 * with the ones made from corner numbers.
 */
#include "engine/digest/turn_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Labels = std::vector<std::string>;

GuideCorner numbered(std::string turns) {
  GuideCorner corner;
  corner.name = "Corner " + turns;
  corner.turns = std::move(turns);
  return corner;
}

TEST(turn_labels_next, keeps_upper_case_labels_cut_at_any_other_character) {
  struct Row {
    std::string text;
    Labels want;
  };
  // A label has to stand alone: the small letter in "T1a" spoils the whole label and doesn't just
  // end it at T1.
  const Row rows[] = {
      {"T4/T5 then t6", {"T4", "T5"}},
      {"Turn 3 is blind", {}},
      {"brake at T12, not T1a", {"T12"}},
      {"T7éT8", {"T7", "T8"}},  // a non-ASCII letter separates
      {"T", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(turn_labels_next(row.text), row.want);
  }
}

TEST(flattened_items_next, gives_note_labels_then_single_numbered_corners) {
  const std::vector<std::string> notes = {"T4/T5 flat out, t6 not", "Turn 9 then T10"};
  // "2-3" is no single number and gives no label. T4 comes twice, from a note and from corner 4:
  // repeats are kept.
  const std::vector<GuideCorner> corners = {numbered("6"), numbered("2-3"), numbered(""),
                                            numbered("4")};
  EXPECT_EQ(flattened_items_next(notes, corners), (Labels{"T4", "T5", "T10", "T6", "T4"}));
  EXPECT_EQ(flattened_items_next({}, {}), Labels{});
}

}  // namespace
}  // namespace wendivalo::engine
