/*
 * Checks what becomes of a box call once the reason in front of it has been cut. The call is kept
 * if the lost topic was heard in the last 120 s or, for damage only, at any time since damage_t.
 * Said lines come from the guard state, which also fixes the radio language; damage_t comes from
 * the facts.
 */
#include "engine/guard/claims/guard_repair_after_cut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::engine {
namespace {

constexpr std::string_view kBefore = "Front wing damage, box this lap.";
constexpr std::string_view kAfter = "Box this lap.";

TEST(guard_repair_after_cut, a_bare_box_call_stands_only_if_its_topic_was_heard) {
  struct Row {
    double said_at;
    std::string_view said;
    double now;
    std::optional<std::string_view> damage_t;
    std::string_view want;
  };
  const Row rows[] = {
      {100, "Front wing damage.", 219, std::nullopt, "Box this lap."},
      {100, "Front wing damage.", 220, std::nullopt, ""},
      {100, "Tyres look good.", 150, std::nullopt, ""},
      // Heard since the damage happened, however long ago.
      {100, "Front wing damage.", 400, "90", "Box this lap."},
      {100, "Front wing damage.", 400, "100", "Box this lap."},
      // Damage after every said line: only the last 120 s count.
      {100, "Front wing damage.", 400, "300", ""},
      {100, "Front wing damage.", 210, "150", "Box this lap."},
      {100, "Front wing damage.", 400, "soon", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.now) + " | " + std::string(row.damage_t.value_or("-")));
    GuardState state = guard_state_new(false);
    state.said.push_back({row.said_at, std::string(row.said)});
    Facts facts;
    if (row.damage_t) facts.emplace("damage_t", *row.damage_t);
    const RepairedText got = guard_repair_after_cut(state, row.now, kBefore, kAfter, facts);
    EXPECT_EQ(got.text, row.want);
    // A dropped sentence must be reported exactly when the text comes back empty.
    EXPECT_EQ(got.dropped.empty(), !row.want.empty());
  }
}

TEST(guard_repair_after_cut, only_damage_is_heard_since_it_happened) {
  GuardState state = guard_state_new(false);
  state.said.push_back({100, "Fuel is short."});
  // The fuel line came after damage_t, which would be enough for damage at any age. For fuel it is
  // not: 300 s old fails, 50 s old passes.
  const Facts facts{{"damage_t", "50"}};
  EXPECT_EQ(guard_repair_after_cut(state, 400, "Fuel is short, box this lap.", kAfter, facts).text,
            "");
  EXPECT_EQ(guard_repair_after_cut(state, 150, "Fuel is short, box this lap.", kAfter, facts).text,
            kAfter);
}

TEST(guard_repair_after_cut, reads_the_heard_lines_in_the_radio_language) {
  GuardState state = guard_state_new(true);
  const Facts facts;
  // Captures the state by reference, so the second call sees the line pushed in between.
  const auto repaired = [&] {
    return guard_repair_after_cut(state, 150, "Asa dianteira danificada, box nessa volta.",
                                  "Box nessa volta.", facts)
        .text;
  };
  EXPECT_EQ(repaired(), "");
  state.said.push_back({100, "Asa dianteira danificada."});
  EXPECT_EQ(repaired(), "Box nessa volta.");
}

}  // namespace
}  // namespace wendivalo::engine
