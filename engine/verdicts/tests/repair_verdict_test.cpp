/*
 * Checks verdict_repair, which weighs a pit stop for repairs against the time lost by driving on
 * damaged. paying() builds one case where the stop pays, with() changes a field or two of it, and
 * the table pairs each case with the call, reason, usable laps and payback expected. Several rows
 * set two conditions at once to pin which of them decides. The second test covers input that
 * yields no verdict at all.
 */
#include "engine/verdicts/repair_verdict.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

// Damaged, 11 laps left (10 usable), a 15 s stop, losing 2 s a lap over 3
// clean laps: 20 s to the flag, so the repair pays.
RepairCase paying() {
  RepairCase c;
  c.damaged = true;
  c.laps_left = 11;
  c.stop_cost_s = 15;
  c.loss_per_lap_s = 2;
  c.clean_laps = 3;
  return c;
}

// A plain function pointer, not a template: GCC 12 fails at -O2 on a table
// of rows that each call a template with its own lambda.
RepairCase with(void (*change)(RepairCase&)) {
  // Each call starts from a new paying() case, so no row can affect another. Only a lambda without
  // captures converts to the pointer taken here.
  RepairCase c = paying();
  change(c);
  return c;
}

// Danger outranks the rest: a flat tyre gives box even with at_flag set, and a broken part does so
// with no usable laps. Likewise fresh_light goes ahead of on_pace.
TEST(verdict_repair, the_first_test_that_holds_decides) {
  struct Row {
    std::string_view what;
    RepairCase c;
    std::string_view call, reason;
    std::optional<std::uint32_t> usable;
    std::optional<double> payback;
  };
  // Usable laps are the whole laps left less one, and payback is the stop cost spread over them:
  // 15 s over 10 laps is 1.5 s a lap, below the 2 s lost, so the stop pays. At 25 s it is 2.5 and
  // staying out is cheaper.
  const Row rows[] = {
      {"pays", paying(), "box", "pays", 10, 1.5},
      {"cheaper", with([](RepairCase& c) { c.stop_cost_s = 25; }), "stay", "cheaper", 10, 2.5},
      {"unproven floor", with([](RepairCase& c) { c.cost_is_floor = true; }), "stay", "unproven",
       10, 1.5},
      {"two clean laps", with([](RepairCase& c) { c.clean_laps = 2; }), "unknown", "need_laps", 10,
       1.5},
      {"no loss measured", with([](RepairCase& c) { c.loss_per_lap_s.reset(); }), "unknown",
       "need_laps", 10, 1.5},
      {"no stop cost", with([](RepairCase& c) { c.stop_cost_s.reset(); }), "unknown", "need_laps",
       10, {}},
      {"no laps left", with([](RepairCase& c) { c.laps_left.reset(); }), "unknown", "no_laps", {},
       {}},
      {"on pace", with([](RepairCase& c) { c.on_pace = true; }), "stay", "on_pace", 10, 1.5},
      {"fresh light hit", with([](RepairCase& c) { c.fresh_light = c.on_pace = true; }), "stay",
       "fresh_light", 10, 1.5},
      {"30 s over 5 laps", with([](RepairCase& c) { c.stop_cost_s = 30; c.laps_left = 6; }), "stay",
       "break_even", 5, 6.0},
      {"30 s over 6 laps is not above 5", with([](RepairCase& c) { c.stop_cost_s = 30; c.laps_left = 7; }),
       "stay", "cheaper", 6, 5.0},
      {"payback to 0.1, halves away", with([](RepairCase& c) { c.stop_cost_s = 12.5; }), "box",
       "pays", 10, 1.3},
      {"1.9 laps left", with([](RepairCase& c) { c.laps_left = 1.9; }), "stay", "no_payback", 0,
       {}},
      {"2.0 laps left", with([](RepairCase& c) { c.laps_left = 2.0; }), "stay", "no_payback", 1,
       15.0},
      {"NaN laps left", with([](RepairCase& c) { c.laps_left = std::numeric_limits<double>::quiet_NaN(); }),
       "stay", "no_payback", 0, {}},
      {"last lap", with([](RepairCase& c) { c.at_flag = true; }), "stay", "last_lap", 10, 1.5},
      {"flat tyre on the last lap", with([](RepairCase& c) { c.at_flag = c.tyre_flat = true; }),
       "box", "unsafe", 10, 1.5},
      {"wheel off, nothing else damaged",
       with([](RepairCase& c) { c.damaged = false; c.wheel_off = true; }), "box", "unsafe", 10, 1.5},
      {"part broken", with([](RepairCase& c) { c.part_broken = true; c.laps_left = 1; }), "box",
       "unsafe", 0, {}},
      {"suspension 0.3", with([](RepairCase& c) { c.suspension_worst = 0.3; }), "box", "unsafe", 10,
       1.5},
      {"suspension 0.29", with([](RepairCase& c) { c.suspension_worst = 0.29; }), "box", "pays", 10,
       1.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<RepairVerdict> v = verdict_repair(row.c);
    // This must stop the test, because the lines below dereference v, which is undefined for an
    // empty optional.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->call, row.call);
    EXPECT_EQ(v->reason, row.reason);
    EXPECT_EQ(v->usable_laps, row.usable);
    EXPECT_EQ(v->payback_s, row.payback);
  }
}

TEST(verdict_repair, nothing_to_judge_without_damage) {
  // A broken part alone, or bad suspension, is not damage to judge.
  EXPECT_EQ(verdict_repair(with([](RepairCase& c) {
              // With damaged set, the broken part would give box. A wheel off differs: the table
              // expects a verdict for it even without damage.
              c.damaged = false;
              c.part_broken = true;
              c.suspension_worst = 0.9;
            })),
            std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
