// Run under xvfb-run: one X server serves every case, and XTest presses the
// keys and buttons the input thread reads as raw events.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include "platform/raw_input.h"
#include "platform/tests/wait_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace wendivalo::platform {
namespace {

// X keycodes are evdev codes + 8.
constexpr unsigned kKeyA = 30 + 8;
constexpr unsigned kKeyF9 = 67 + 8;
constexpr unsigned kKeyRightCtrl = 97 + 8;
constexpr unsigned kKeyMute = 113 + 8;
constexpr unsigned kKeyOutsideTable = 84 + 8;

// The test's own connection, pressing through XTest.
class Presser {
 public:
  Presser() : display_(XOpenDisplay(nullptr)) {}
  ~Presser() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  void key(unsigned keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, 0);
    XSync(display_, False);
  }
  void tap(unsigned keycode) {
    key(keycode, true);
    key(keycode, false);
  }
  void button(unsigned x_button, bool down) {
    XTestFakeButtonEvent(display_, x_button, down ? True : False, 0);
    XSync(display_, False);
  }
  // Both in one request batch, as one pointer frame would come.
  void buttons_at_once(unsigned first, unsigned second, bool down) {
    XTestFakeButtonEvent(display_, first, down ? True : False, 0);
    XTestFakeButtonEvent(display_, second, down ? True : False, 0);
    XSync(display_, False);
  }
  // Separate presses must not fall into one pointer frame.
  void click(unsigned x_button) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    button(x_button, true);
    button(x_button, false);
  }
  Display* display() { return display_; }

 private:
  Display* display_;
};

// The server's times of the raw button presses, on a connection of its own:
// two buttons sent at once share a pointer frame only when the server stamps
// them within a millisecond, which a loaded machine may not.
class PressTimes {
 public:
  PressTimes() : display_(XOpenDisplay(nullptr)) {
    int event = 0, error = 0;
    if (display_ == nullptr ||
        !XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error)) {
      return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
  }
  ~PressTimes() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // The presses stamped since the last call, each once (its own device's).
  std::vector<Time> take() {
    std::vector<Time> out;
    if (display_ == nullptr) return out;
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != opcode_ ||
          !XGetEventData(display_, &cookie)) {
        continue;
      }
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      if (cookie.evtype == XI_RawButtonPress && raw->deviceid == raw->sourceid) {
        out.push_back(raw->time);
      }
      XFreeEventData(display_, &cookie);
    }
    return out;
  }

 private:
  Display* display_;
  int opcode_ = 0;
};

// Reads `channel` until `count` presses came or 3 s passed, then a little
// longer to catch any press too many.
std::vector<RawPress> receive(RawPressChannel& channel, std::size_t count) {
  std::vector<RawPress> got;
  auto drain = [&] {
    for (RawPress& p : channel.take_all()) got.push_back(p);
    return got.size() >= count;
  };
  wait_until(drain);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  drain();
  return got;
}

class RawInputX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(presser.ok()) << "no X display";
    // Every case starts with the raw events selected for its own subscriber.
  }
  Presser presser;
};

TEST_F(RawInputX11, keys_give_their_codes_and_a_held_key_presses_once) {
  auto keys = raw_input_subscribe();
  ASSERT_TRUE(keys) << keys.error();
  ASSERT_TRUE(wait_until([] { return raw_input_selected(); }));
  presser.key(kKeyA, true);
  presser.key(kKeyA, true);  // still held: the server repeats the key
  presser.key(kKeyA, true);
  presser.key(kKeyA, false);
  presser.tap(kKeyA);
  presser.tap(kKeyOutsideTable);
  presser.tap(kKeyF9);
  presser.tap(kKeyRightCtrl);
  presser.tap(kKeyMute);
  const std::vector<RawPress> expected = {RawKey{0x1E}, RawKey{0x1E}, RawKey{0x43}, RawKey{0x11D},
                                          RawKey{0x80AD}};
  EXPECT_EQ(receive(*keys, expected.size()), expected);
}

TEST_F(RawInputX11, mouse_buttons_give_one_press_a_frame_and_none_for_releases_or_the_wheel) {
  auto mouse = raw_input_subscribe();
  ASSERT_TRUE(mouse) << mouse.error();
  ASSERT_TRUE(wait_until([] { return raw_input_selected(); }));
  PressTimes times;
  // Left and right at once: one press, the left, unless the server stamped
  // them apart, when the right is a press of its own.
  presser.buttons_at_once(1, 3, true);
  const std::vector<Time> chord = times.take();
  ASSERT_EQ(chord.size(), 2u);
  std::vector<RawPress> expected = {RawMouse{1}};
  if (chord[1] - chord[0] > 1) expected.push_back(RawMouse{2});
  presser.buttons_at_once(1, 3, false);
  // The wheel, both ways, and a release alone.
  presser.click(4);
  presser.click(5);
  presser.click(6);
  presser.click(7);
  presser.button(2, false);
  presser.click(2);
  presser.click(3);
  presser.click(8);
  presser.click(9);
  expected.insert(expected.end(), {RawMouse{3}, RawMouse{2}, RawMouse{4}, RawMouse{5}});
  EXPECT_EQ(receive(*mouse, expected.size()), expected);
}

TEST_F(RawInputX11, every_subscriber_gets_each_press_and_one_that_drops_out_leaves_the_other) {
  auto first = raw_input_subscribe();
  auto second = raw_input_subscribe();
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(wait_until([] { return raw_input_selected(); }));
  presser.tap(kKeyF9);
  const std::vector<RawPress> f9 = {RawKey{0x43}};
  EXPECT_EQ(receive(*first, 1), f9);
  EXPECT_EQ(receive(*second, 1), f9);
  first = base::fail("dropped");  // drops the receiving end
  presser.tap(kKeyA);
  const std::vector<RawPress> a = {RawKey{0x1E}};
  EXPECT_EQ(receive(*second, 1), a);
}

TEST_F(RawInputX11, the_next_input_after_the_last_subscriber_ends_the_selection_until_a_new_one) {
  {
    auto gone = raw_input_subscribe();
    ASSERT_TRUE(gone);
    ASSERT_TRUE(wait_until([] { return raw_input_selected(); }));
  }
  EXPECT_TRUE(raw_input_selected()) << "nothing has come in since the subscriber left";
  presser.tap(kKeyA);
  EXPECT_TRUE(wait_until([] { return !raw_input_selected(); }));

  auto again = raw_input_subscribe();
  ASSERT_TRUE(again);
  ASSERT_TRUE(wait_until([] { return raw_input_selected(); }));
  presser.tap(kKeyF9);
  const std::vector<RawPress> f9 = {RawKey{0x43}};
  EXPECT_EQ(receive(*again, 1), f9);
}

}  // namespace
}  // namespace wendivalo::platform
