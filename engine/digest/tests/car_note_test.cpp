/*
 * Checks how digest_car_note turns the text of the corner_fixes fact into corner lines and orders
 * them. A line's loss comes from a separate fact, corner_N_loss, where N is the line's place in
 * the text, so splitting, dropping and sorting must agree on that place.
 */
#include "engine/digest/car_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

std::vector<std::string> names(const std::vector<CornerFixLine>& lines) {
  std::vector<std::string> out;
  for (const CornerFixLine& line : lines) out.push_back(line.name);
  return out;
}

TEST(digest_car_note, without_the_fact_no_lines) {
  EXPECT_TRUE(digest_car_note(Facts{}).empty());
  // An empty fact gives the same result as an absent one.
  EXPECT_TRUE(digest_car_note(Facts{{"corner_fixes", ""}}).empty());
}

TEST(digest_car_note, splits_the_lines_and_keeps_their_places) {
  // The carriage return before a line feed is no part of the line, and a
  // closing line feed makes no empty last line.
  const Facts facts{{"corner_fixes", "T1\t1\tbrake_later\r\nT2\t2\texit\n"}};
  const std::vector<CornerFixLine> lines = digest_car_note(facts);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kinds, std::vector<FixKind>{FixKind::brake_later});
  EXPECT_EQ(lines[1].name, "T2");

  // A dropped line still uses up its place: the third line reads corner_3_loss.
  const Facts dropped{{"corner_fixes", "A\t1\tsmoother\nB\t2\tnothing\nC\t3\texit"},
                      {"corner_2_loss", "0.9"},
                      {"corner_3_loss", "0.4"}};
  // B's kind is not a known one, so its line goes and its 0.9 is used by no other. If places were
  // counted after dropping, C would read 0.9 instead of 0.4.
  const std::vector<CornerFixLine> kept = digest_car_note(dropped);
  EXPECT_EQ(names(kept), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(kept[0].loss_s, 0.4);
}

// The spin corner outranks a known loss: D leads although A lost 0.7. Lines without a loss follow
// those with one, in text order.
TEST(digest_car_note, puts_the_spin_corner_first_then_the_largest_loss) {
  struct Row {
    const char* what;
    Facts facts;
    std::vector<std::string> order;
  };
  // The second column is empty in these rows, and the lines are kept all the same.
  const std::string four = "A\t\texit\nB\t\texit\nC\t\texit\nD\t\texit";
  const std::vector<Row> rows = {
      {"losses 0.2, none and 0.5",
       {{"corner_fixes", "A\t\texit\nB\t\texit\nC\t\texit"},
        {"corner_1_loss", "0.2"},
        {"corner_3_loss", "0.5"}},
       {"C", "A", "B"}},
      {"the spin corner without a loss leads",
       {{"corner_fixes", four}, {"spin_corner", "D"}, {"corner_1_loss", "0.7"}},
       {"D", "A", "B", "C"}},
      {"equal losses keep the text order",
       {{"corner_fixes", four},
        {"corner_1_loss", "0.3"},
        {"corner_2_loss", "0.6"},
        {"corner_3_loss", "0.6"},
        {"corner_4_loss", "0.3"}},
       {"B", "C", "A", "D"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(names(digest_car_note(row.facts)), row.order);
  }
}

}  // namespace
}  // namespace wendivalo::engine
