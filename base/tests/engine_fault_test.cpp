/*
 * Checks that making an EngineFault notes its file and line in a slot of the current thread, that
 * last_panic_at_take reads and empties that slot, and that the hook in force is told. The first
 * two tests take once at the start, since an earlier fault may have filled the slot.
 */
#include "base/engine_fault.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

namespace wendivalo::base {
namespace {

TEST(engine_fault, notes_where_it_was_made_and_the_take_empties_the_slot) {
  (void)last_panic_at_take();
  // The fault must stay on the line right after this one.
  const unsigned line = __LINE__ + 1;
  const EngineFault fault("borrowed twice");
  EXPECT_STREQ(fault.what(), "borrowed twice");
  const std::string where = last_panic_at_take();
  EXPECT_EQ(where, std::string(__FILE__) + ":" + std::to_string(line));
  EXPECT_EQ(last_panic_at_take(), "");
}

TEST(engine_fault, a_fault_on_another_thread_stays_in_that_thread) {
  (void)last_panic_at_take();
  std::string there;
  std::thread other([&] {
    const EngineFault fault("elsewhere");
    there = last_panic_at_take();
  });
  other.join();
  EXPECT_NE(there.find("engine_fault_test.cpp:"), std::string::npos) << there;
  EXPECT_EQ(last_panic_at_take(), "");
}

std::string hook_seen;
void note_fault(std::string_view message, std::string_view where) {
  hook_seen = std::string(message) + " @ " + std::string(where);
}

TEST(engine_fault, the_hook_in_force_hears_each_fault_after_the_slot_is_written) {
  const FaultHook before = fault_hook_exchange(&note_fault);
  hook_seen.clear();
  const EngineFault fault("bad index");
  const std::string where = last_panic_at_take();
  EXPECT_EQ(hook_seen, "bad index @ " + where);
  // Restores the former hook for later tests; the exchange returns the one it replaced.
  EXPECT_EQ(fault_hook_exchange(before), &note_fault);
}

}  // namespace
}  // namespace wendivalo::base
