/*
 * Checks the words spoken for a corner, first with the nr.corner_names switch in its default state
 * and then with it off. One table holds both expected texts for a corner, so each row is read
 * twice. Famous corners sound the same either way; the switch matters for a corner that has a name
 * but is not famous.
 */
#include "engine/knowledge/corner_names.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// A row that passes no label shows what the fallback after it is: the name if there is one, else
// the id.
TrackCorner make(std::vector<std::int64_t> turns, std::optional<std::string> name, bool famous,
                 std::string label = "", std::string id = "c07") {
  TrackCorner c;
  c.id = std::move(id);
  c.turns = std::move(turns);
  c.name = std::move(name);
  c.famous = famous;
  c.label = std::move(label);
  return c;
}

struct CornerNameRow {
  std::string name;
  TrackCorner corner;
  std::string with_switch_on;
  std::string with_switch_off;
};

TEST(corner_spoken_name, says_famous_names_and_numbers_for_the_rest) {
  const CornerNameRow rows[] = {
      {"famous with turns", make({2, 3, 4}, "Eau Rouge", true), "Eau Rouge (turns 2 to 4)",
       "Eau Rouge (turns 2 to 4)"},
      {"famous without turns", make({}, "Eau Rouge", true), "Eau Rouge", "Eau Rouge"},
      {"named, one turn", make({8}, "Curva Grande", false), "turn 8", "Curva Grande (turn 8)"},
      {"named, two turns", make({12, 13}, "Parabolica", false, "T12"), "turns 12 to 13",
       "Parabolica (turns 12 to 13)"},
      {"named, no turns, a label", make({}, "Ascari", false, "T8-8A"), "T8-8A", "Ascari"},
      {"named, no turns, no label", make({}, "Ascari", false), "Ascari", "Ascari"},
      {"unnamed with turns", make({-1}, std::nullopt, false, "T0"), "turn -1", "turn -1"},
      {"unnamed, label only", make({}, std::nullopt, false, "T5"), "T5", "T5"},
      {"nothing but the id", make({}, std::nullopt, false), "c07", "c07"},
  };
  for (const CornerNameRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(corner_spoken_name(row.corner), row.with_switch_on);
    // Nothing is installed for the check above, so it relies on the default being on. This object
    // dies at the end of each pass and has to undo its setting then, or the next row would start
    // with the switch off.
    const InstalledSwitches off{{"nr.corner_names", false}};
    EXPECT_EQ(corner_spoken_name(row.corner), row.with_switch_off);
  }
}

}  // namespace
}  // namespace wendivalo::engine
