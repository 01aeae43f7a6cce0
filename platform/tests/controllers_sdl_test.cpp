/*
 * Tests the button and trigger names, then runs the SDL controller input against virtual
 * joysticks, so no device has to be plugged in. The device tests open an input, attach a
 * VirtualJoystick, change its buttons or axes and collect what comes out with poll_until.
 * has_button decides when enough has arrived, and first_button picks the event to examine.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/controller_buttons.h"
#include "platform/controllers.h"
#include "platform/tests/wait_until.h"

namespace wendivalo::platform {
namespace {

// The shoulder buttons are called "LeftTrigger" and "RightTrigger", and the analogue triggers take
// the same names with a 2 after them. Buttons without a standard name, and the invalid one, give
// an empty string.
TEST(controller_button_name, gives_the_standard_names_of_mapped_buttons) {
  struct Row {
    int button;
    const char* name;
  };
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_A, "South"},
      {SDL_CONTROLLER_BUTTON_B, "East"},
      {SDL_CONTROLLER_BUTTON_X, "West"},
      {SDL_CONTROLLER_BUTTON_Y, "North"},
      {SDL_CONTROLLER_BUTTON_BACK, "Select"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "Mode"},
      {SDL_CONTROLLER_BUTTON_START, "Start"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftThumb"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightThumb"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftTrigger"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightTrigger"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "DPadUp"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPadDown"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPadLeft"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPadRight"},
      {SDL_CONTROLLER_BUTTON_MISC1, ""},
      {SDL_CONTROLLER_BUTTON_PADDLE1, ""},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, ""},
      {SDL_CONTROLLER_BUTTON_INVALID, ""},
  };
  // Prints the button's number on a mismatch, since the rows share this one line.
  for (const Row& r : rows) EXPECT_EQ(controller_button_name(r.button), r.name) << r.button;
  EXPECT_EQ(controller_trigger_name(SDL_CONTROLLER_AXIS_TRIGGERLEFT), "LeftTrigger2");
  EXPECT_EQ(controller_trigger_name(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), "RightTrigger2");
  EXPECT_EQ(controller_trigger_name(SDL_CONTROLLER_AXIS_LEFTX), "");
  // A trigger's code is 0x1000 plus its axis number, here 5, which keeps it apart from the small
  // button numbers.
  EXPECT_EQ(controller_trigger_code(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0x1005u);
}

// One SDL virtual joystick, attached for the test's life.
class VirtualJoystick {
 public:
  // A failed attach leaves joystick_ null, which the tests check through ok() before they use the
  // device.
  VirtualJoystick(SDL_JoystickType type, const char* name, Uint16 vendor, Uint16 product) {
    SDL_VirtualJoystickDesc desc;
    // Clears the fields that are not set below, which would otherwise hold whatever was on the
    // stack.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    // As many axes and buttons as SDL's controller enums have, so their values can be used
    // directly as indexes on this device.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    // A device index can shift when another joystick comes or goes. The instance ID stays the
    // same, so the events are matched by it.
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    joystick_ = SDL_JoystickOpen(index);
  }
  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;
  ~VirtualJoystick() { detach(); }

  bool ok() const { return joystick_ != nullptr; }
  SDL_JoystickID id() const { return id_; }
  void button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void detach() {
    // Lets a test detach early: the destructor's second call then finds a null pointer and
    // returns.
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Detaching takes a device index, so the current one is looked up again from the instance ID.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// Everything the input gave until `done` holds for it or 3 s pass.
template <class F>
std::vector<ControllerEvent> poll_until(ControllerInput& input, F&& done) {
  std::vector<ControllerEvent> seen;
  wait_until([&] {
    // Events pile up in `seen` over the rounds, so `done` judges everything collected by this call
    // and not just the latest poll.
    for (ControllerEvent& e : controllers_poll(input)) seen.push_back(std::move(e));
    return done(seen);
  });
  // Comes back after a time-out too, with whatever arrived, so the callers have to check the
  // result themselves.
  return seen;
}

bool has_button(const std::vector<ControllerEvent>& events, std::int32_t id, bool down) {
  for (const ControllerEvent& e : events) {
    const auto* b = std::get_if<ControllerButton>(&e);
    // Comparing the ID keeps a button of another connected controller from ending the wait.
    if (b != nullptr && b->controller.id == id && b->down == down) return true;
  }
  return false;
}

// The pointer leads into `events`, so the vector has to outlive it; that is why the tests keep
// each poll's result in a variable.
const ControllerButton* first_button(const std::vector<ControllerEvent>& events) {
  for (const ControllerEvent& e : events) {
    if (const auto* b = std::get_if<ControllerButton>(&e)) return b;
  }
  return nullptr;
}

TEST(controllers_sdl, a_mapped_pad_gives_standard_names_and_its_numbers) {
  auto input = controllers_sdl_open();
  ASSERT_TRUE(input) << input.error();
  // Declared after the input and so destroyed before it: the device goes away while the input
  // still exists.
  VirtualJoystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad Pro", 0x045e, 0x028e);
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  // Takes the connection event out first, so that the count of pressed events below covers the
  // button alone.
  auto connected = poll_until(*input, [&](const auto& seen) { return !seen.empty(); });
  ASSERT_EQ(connected.size(), 1u);
  const auto* c = std::get_if<ControllerConnected>(&connected[0]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->controller.name, "Pad Pro");
  EXPECT_EQ(c->controller.vendor, 0x045e);
  EXPECT_EQ(c->controller.product, 0x028e);
  EXPECT_EQ(input->connected().size(), 1u);

  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  auto pressed =
      poll_until(*input, [&](const auto& seen) { return has_button(seen, pad.id(), true); });
  const ControllerButton* south = first_button(pressed);
  ASSERT_NE(south, nullptr);
  EXPECT_EQ(south->name, "South");
  EXPECT_EQ(south->code, static_cast<std::uint32_t>(SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(south->controller.name, "Pad Pro");
  EXPECT_EQ(pressed.size(), 1u) << "the joystick's own button event is not passed on";

  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  auto released =
      poll_until(*input, [&](const auto& seen) { return has_button(seen, pad.id(), false); });
  EXPECT_TRUE(has_button(released, pad.id(), false));

  // The trigger presses once when it passes half travel, and releases below it.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 10000);
  // Full travel is 32767, so 10000 is under half and 30000 over it; the press waited for below
  // belongs to this second value.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  auto trigger =
      poll_until(*input, [&](const auto& seen) { return has_button(seen, pad.id(), true); });
  const ControllerButton* lt = first_button(trigger);
  ASSERT_NE(lt, nullptr);
  EXPECT_EQ(lt->name, "LeftTrigger2");
  // The left trigger is axis 4, which makes the code 0x1004.
  EXPECT_EQ(lt->code, 0x1000u + SDL_CONTROLLER_AXIS_TRIGGERLEFT);

  pad.detach();
  auto gone = poll_until(*input, [&](const auto& seen) {
    for (const auto& e : seen) {
      if (std::holds_alternative<ControllerDisconnected>(e)) return true;
    }
    return false;
  });
  // Other events may come before it, but the disconnection has to be the last.
  EXPECT_TRUE(std::holds_alternative<ControllerDisconnected>(gone.back()));
  EXPECT_TRUE(input->connected().empty());
}

// Two inputs are open at once, and a press has to reach both: polling the first must not take the
// event away from the second.
TEST(controllers_sdl, a_wheel_gives_numbered_buttons_without_names_or_numbers_to_every_listener) {
  auto first = controllers_sdl_open();
  auto second = controllers_sdl_open();
  ASSERT_TRUE(first && second);
  // A vendor and product of 0 stand for unknown, which the events have to report as no value.
  VirtualJoystick wheel(SDL_JOYSTICK_TYPE_WHEEL, "Rim", 0, 0);
  ASSERT_TRUE(wheel.ok()) << SDL_GetError();
  // Both inputs have to see the wheel connect before the button goes down.
  poll_until(*first, [](const auto& seen) { return !seen.empty(); });
  poll_until(*second, [](const auto& seen) { return !seen.empty(); });
  wheel.button(7, true);
  for (ControllerInput* input : {&*first, &*second}) {
    auto pressed =
        poll_until(*input, [&](const auto& seen) { return has_button(seen, wheel.id(), true); });
    const ControllerButton* b = first_button(pressed);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "");
    // The joystick's own button number. On a mapped pad 7 would be the left stick, named
    // "LeftThumb", so the empty name shows that no pad mapping was applied to the wheel.
    EXPECT_EQ(b->code, 7u);
    EXPECT_EQ(b->controller.name, "Rim");
    EXPECT_EQ(b->controller.vendor, std::nullopt);
    EXPECT_EQ(b->controller.product, std::nullopt);
  }
}

}  // namespace
}  // namespace wendivalo::platform
