/*
 * Runs the button picker with fake controllers, a fake keyboard and mouse, and a clock that moves
 * when the picker sleeps. A test schedules presses by their time from the start, then calls
 * pick(); the picker's own sleeps make them happen. Ten seconds of waiting therefore take almost
 * no real time, and the moments at which presses fall are exact.
 */
#include "collector/ptt/ptt_picker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "platform/controllers_fake.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::collector {
namespace {

using std::chrono::milliseconds;

// A picker clock that moves only when the picker sleeps, running the test's
// presses due by then.
struct SteppedClock {
  std::chrono::steady_clock::time_point now{};
  std::chrono::steady_clock::time_point start{};
  std::multimap<milliseconds, std::function<void()>> due;

  // Both functions keep a pointer to this object, so it must stay in place for as long as the
  // picker uses the clock.
  PttPickerClock clock() {
    return {[this] { return now; },
            [this](milliseconds d) {
              now += d;
              while (!due.empty() && start + due.begin()->first <= now) {
                // The press is copied out and erased before it runs, so it survives its entry and
                // can't run twice.
                auto press = due.begin()->second;
                due.erase(due.begin());
                press();
              }
            }};
  }
  milliseconds elapsed() const { return std::chrono::duration_cast<milliseconds>(now - start); }
};

class PttPicker : public ::testing::Test {
 protected:
  // There are three outcomes: an error when no source opens, an empty optional when time runs out,
  // and otherwise the button.
  base::Result<std::optional<PttButton>> pick() {
    return ptt_pick_button(std::chrono::seconds(10), {pads.opener(), keys.subscriber()},
                           time.clock());
  }
  platform::FakeControllers pads;
  platform::FakeRawInput keys;
  SteppedClock time;
};

// All three presses arrive at one moment. The first two are passed over rather than ending the
// pick, so the third still counts.
TEST_F(PttPicker, never_takes_the_left_or_right_mouse_button_but_takes_the_middle) {
  time.due.insert({milliseconds(500), [&] {
                     keys.press(platform::RawMouse{1});
                     keys.press(platform::RawMouse{2});
                     keys.press(platform::RawMouse{3});
                   }});
  auto picked = pick();
  ASSERT_TRUE(picked && *picked);
  EXPECT_EQ((*picked)->device, PttDevice::mouse);
  EXPECT_EQ((*picked)->code, 3u);
  EXPECT_EQ((*picked)->label, "Mouse · middle button");
}

// A press dropped in the opening 400 ms leaves no mark on its key: 0x1E is ignored at 100 ms and
// accepted at 700 ms.
TEST_F(PttPicker, ignores_presses_in_the_first_400_ms_and_takes_the_same_key_later) {
  time.due.insert({milliseconds(100), [&] { keys.press(platform::RawKey{0x1E}); }});
  time.due.insert({milliseconds(390), [&] { keys.press(platform::RawKey{0x30}); }});
  time.due.insert({milliseconds(700), [&] { keys.press(platform::RawKey{0x1E}); }});
  auto picked = pick();
  ASSERT_TRUE(picked && *picked);
  EXPECT_EQ(**picked,
            (PttButton{PttDevice::keyboard, "", "A", 0x1E, {}, {}, "Keyboard · A", "Teclado · A"}));
  EXPECT_GE(time.elapsed(), milliseconds(700));
}

TEST_F(PttPicker, names_a_pads_buttons_by_their_standard_labels) {
  const std::int32_t pad = pads.connect({0, "Pad Pro", 0x045e, 0x028e});
  time.due.insert({milliseconds(450), [&] { pads.press(pad, "Select", 4); }});
  auto picked = pick();
  ASSERT_TRUE(picked && *picked);
  EXPECT_EQ((*picked)->label, "Pad Pro · Back");
  EXPECT_EQ((*picked)->label_pt, "Pad Pro · Voltar");
  EXPECT_EQ((*picked)->vendor, 0x045e);
}

// Silence is a result, not an error. The upper bound allows less than 20 ms past the limit, so the
// picker must sleep in short steps.
TEST_F(PttPicker, returns_nothing_after_ten_quiet_seconds) {
  auto picked = pick();
  ASSERT_TRUE(picked);
  EXPECT_FALSE(*picked);
  EXPECT_GE(time.elapsed(), std::chrono::seconds(10));
  EXPECT_LT(time.elapsed(), std::chrono::seconds(10) + milliseconds(20));
}

TEST_F(PttPicker, fails_with_both_reasons_when_no_source_opens) {
  pads.fail_with("SDL failed");
  keys.fail_with("no X display (DISPLAY is not set)");
  auto picked = pick();
  ASSERT_FALSE(picked);
  EXPECT_EQ(
      picked.error(),
      "controllers unavailable: SDL failed; keyboard and mouse unavailable: no X display (DISPLAY "
      "is not set)");
}

}  // namespace
}  // namespace wendivalo::collector
