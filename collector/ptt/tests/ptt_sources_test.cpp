/*
 * Checks the input sources the worker polls: which of them open, the order of the presses they
 * give, and how a press or a connected controller is matched to the saved button. Most tests use
 * fakes, where events are queued by hand and one poll collects them. The last one attaches SDL
 * virtual joysticks and goes through SDL's real thread, so it has to wait for events with a
 * deadline.
 */
#include "collector/ptt/ptt_sources.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/controllers_fake.h"
#include "platform/raw_input_fake.h"

namespace wendivalo::collector {
namespace {

// The first flag asks for controllers, the second for keyboard and mouse. With controllers left
// out, a pad that connects must not report a change, or the worker would publish its button again
// for nothing.
TEST(ptt_open_sources, a_key_button_opens_no_controllers_and_ignores_their_changes) {
  platform::FakeControllers pads;
  platform::FakeRawInput keys;
  auto sources = ptt_open_sources(false, true, {pads.opener(), keys.subscriber()});
  ASSERT_TRUE(sources) << sources.error();
  EXPECT_FALSE(sources->controllers);
  pads.connect({0, "Pad Pro", 1, 2});
  keys.press(platform::RawKey{0x43});
  keys.press(platform::RawMouse{3});
  PttPoll poll = ptt_poll_sources(*sources);
  EXPECT_FALSE(poll.changed);
  EXPECT_EQ(poll.presses, (std::vector<InputEvent>{PttKeyPress{0x43}, PttMousePress{3}}));
}

// Opening fails when none of the requested sources opens, and the error names the requested ones
// alone: pad_only doesn't mention the keyboard, which is also failing. If one opens, the other's
// failure becomes a note for the caller to log.
TEST(ptt_open_sources, joins_the_notes_when_nothing_opens_and_keeps_one_when_the_other_opens) {
  platform::FakeControllers pads;
  platform::FakeRawInput keys;
  pads.fail_with("no joystick subsystem");
  keys.fail_with("no X display (DISPLAY is not set)");
  auto none = ptt_open_sources(true, true, {pads.opener(), keys.subscriber()});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            "controllers unavailable: no joystick subsystem; keyboard and mouse unavailable: no X "
            "display (DISPLAY is not set)");
  auto pad_only = ptt_open_sources(true, false, {pads.opener(), keys.subscriber()});
  ASSERT_FALSE(pad_only);
  EXPECT_EQ(pad_only.error(), "controllers unavailable: no joystick subsystem");

  keys.fail_with(std::nullopt);
  auto half = ptt_open_sources(true, true, {pads.opener(), keys.subscriber()});
  ASSERT_TRUE(half);
  EXPECT_EQ(half->notes,
            std::vector<std::string>{"controllers unavailable: no joystick subsystem"});
}

// The key is pressed before the pad, yet the pad's press comes first: the order is by source, not
// by time. This matters to the worker, which acts on the first matching press of a poll and drops
// the rest.
TEST(ptt_poll_sources, gives_pad_presses_first_and_drops_releases) {
  platform::FakeControllers pads;
  platform::FakeRawInput keys;
  auto sources = ptt_open_sources(true, true, {pads.opener(), keys.subscriber()});
  ASSERT_TRUE(sources);
  keys.press(platform::RawKey{0x1E});
  const std::int32_t pad = pads.connect({0, "Pad Pro", 0x045e, 0x028e});
  pads.press(pad, "South", 0);
  pads.release(pad, "South", 0);
  PttPoll poll = ptt_poll_sources(*sources);
  EXPECT_TRUE(poll.changed);
  EXPECT_EQ(poll.presses,
            (std::vector<InputEvent>{PttPadPress{"Pad Pro", "South", 0x045e, 0x028e, 0},
                                     PttKeyPress{0x1E}}));
  pads.release(pad, "East", 1);
  EXPECT_TRUE(ptt_poll_sources(*sources).presses.empty());
}

// Vendor and product decide when both sides have them, and then the name is ignored. A missing or
// zero number counts as not known, and the comparison falls back to the exact name, case included.
// So a numbered button still matches "Pad Pro" with ids 0 and 0, but not "Pad".
TEST(ptt_same_controller, matches_by_numbers_when_both_sides_have_them_else_by_name) {
  const PttButton numbered =
      ptt_button_from_saved(PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e);
  const PttButton unnumbered = ptt_button_from_saved(PttDevice::pad, "Rim", "", 7, {}, {});
  const PttButton zeros = ptt_button_from_saved(PttDevice::pad, "Rim", "", 7, 0, 0);
  struct Row {
    const PttButton* button;
    const char* name;
    std::optional<std::uint16_t> vendor;
    std::optional<std::uint16_t> product;
    bool same;
  };
  const Row rows[] = {
      {&numbered, "Another name", 0x045e, 0x028e, true},
      {&numbered, "Pad Pro", 0x045e, 0x0999, false},  // numbers decide, the name is not compared
      {&numbered, "Pad Pro", std::nullopt, 0x028e, true},
      {&numbered, "Pad Pro", 0, 0, true},
      {&numbered, "Pad", 0, 0, false},
      {&unnumbered, "Rim", 0x1234, 0x5678, true},
      {&unnumbered, "rim", std::nullopt, std::nullopt, false},
      {&zeros, "Rim", 0x1234, 0x5678, true},
      {&zeros, "Other", 0x1234, 0x5678, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ptt_same_controller(r.name, r.vendor, r.product, *r.button), r.same) << r.name;
  }
  // Matching a press takes the device kind and the code as well as the controller. The key with
  // code 0 shares its number with the pad's South button and still must not match.
  EXPECT_TRUE(ptt_press_matches(PttPadPress{"X", "South", 0x045e, 0x028e, 0}, numbered));
  EXPECT_FALSE(ptt_press_matches(PttPadPress{"X", "East", 0x045e, 0x028e, 1}, numbered));
  EXPECT_FALSE(ptt_press_matches(PttKeyPress{0}, numbered));
  EXPECT_TRUE(ptt_press_matches(PttMousePress{3},
                                ptt_button_from_saved(PttDevice::mouse, "", "", 3, {}, {})));
  EXPECT_FALSE(ptt_press_matches(PttKeyPress{3},
                                 ptt_button_from_saved(PttDevice::mouse, "", "", 3, {}, {})));
}

// SDL virtual joysticks through the real controller thread.
class AttachedJoystick {
 public:
  // The button and axis counts are those of a full game controller, for the wheel too, so its
  // button 7 exists.
  AttachedJoystick(SDL_JoystickType type, const char* name, Uint16 vendor, Uint16 product) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) {
      // A device index shifts as joysticks come and go, while the instance id stays. The id is
      // kept so that the destructor can find this joystick's current index.
      id_ = SDL_JoystickGetDeviceInstanceID(index);
      joystick_ = SDL_JoystickOpen(index);
    }
  }
  // A copy would close and detach the same joystick a second time.
  AttachedJoystick(const AttachedJoystick&) = delete;
  AttachedJoystick& operator=(const AttachedJoystick&) = delete;
  ~AttachedJoystick() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }
  bool ok() const { return joystick_ != nullptr; }
  // SDL applies the new state at its next joystick update, so the press shows up in a later poll
  // and not at once.
  void set(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// Polls until `count` presses have come or 3 s have passed. The result can be shorter after a
// timeout, or longer when one poll brings several, so callers check its size before using it.
std::vector<InputEvent> presses_within(PttSources& sources, std::size_t count) {
  std::vector<InputEvent> got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (got.size() < count && std::chrono::steady_clock::now() < end) {
    for (InputEvent& e : ptt_poll_sources(sources).presses) got.push_back(std::move(e));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return got;
}

// The sources open before the joysticks attach, so the pads arrive as new connections and the
// first poll reports a change. Locals are destroyed in reverse order, so the joysticks are also
// detached before the sources close.
TEST(ptt_sources_sdl, two_pads_of_one_model_both_match_and_a_wheel_matches_by_name) {
  // SDL's side itself: the program reaches it through the desktop module.
  PttInputBackends backends;
  backends.open_controllers = platform::controllers_sdl_open;
  auto sources = ptt_open_sources(true, false, backends);
  ASSERT_TRUE(sources) << sources.error();
  AttachedJoystick first(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad Pro", 0x045e, 0x028e);
  AttachedJoystick second(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad Pro (2)", 0x045e, 0x028e);
  AttachedJoystick wheel(SDL_JOYSTICK_TYPE_WHEEL, "Rim", 0, 0);
  ASSERT_TRUE(first.ok() && second.ok() && wheel.ok()) << SDL_GetError();
  // A button held before SDL's thread opened the device would give no press.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (sources->controllers->connected().size() < 3 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(ptt_poll_sources(*sources).changed);

  first.set(SDL_CONTROLLER_BUTTON_A, true);
  auto from_first = presses_within(*sources, 1);
  ASSERT_EQ(from_first.size(), 1u);
  const PttButton saved =
      ptt_button_from_saved(PttDevice::pad, "Pad Pro", "South", 0, 0x045e, 0x028e);
  EXPECT_EQ(from_first[0], (InputEvent{PttPadPress{"Pad Pro", "South", 0x045e, 0x028e, 0}}));
  EXPECT_TRUE(ptt_button_present(*sources, saved));

  first.set(SDL_CONTROLLER_BUTTON_A, false);
  // The release of the first pad and the press of the second fall together, and a single event is
  // expected. The second pad has another name but the same ids, so it matches the button saved
  // from the first.
  second.set(SDL_CONTROLLER_BUTTON_A, true);
  auto from_second = presses_within(*sources, 1);
  ASSERT_EQ(from_second.size(), 1u) << "the release gives no press";
  EXPECT_TRUE(ptt_press_matches(from_second[0], saved));

  wheel.set(7, true);
  auto from_wheel = presses_within(*sources, 1);
  ASSERT_EQ(from_wheel.size(), 1u);
  // The wheel's ids are 0, so its name decides, both for the press and for whether the button is
  // present.
  const PttButton rim = ptt_button_from_saved(PttDevice::pad, "Rim", "", 7, {}, {});
  EXPECT_TRUE(ptt_press_matches(from_wheel[0], rim));
  EXPECT_TRUE(ptt_button_present(*sources, rim));
  EXPECT_FALSE(
      ptt_button_present(*sources, ptt_button_from_saved(PttDevice::pad, "Other", "", 7, {}, {})));
}

}  // namespace
}  // namespace wendivalo::collector
