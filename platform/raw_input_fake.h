// A stand-in for the X11 input thread, for tests: presses are sent by the test
// to every subscriber of the fake, and a subscription can be made to fail.
//
//   platform::FakeRawInput keys;
//   auto sources = ptt_open_sources(false, true, {.subscribe_keys = keys.subscriber()});
//   keys.press(platform::RawKey{0x1E});
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/raw_input.h"

namespace wendivalo::platform {

class FakeRawInput {
 public:
  FakeRawInput();

  // Subscribes through the fake: the function the input sources are given.
  RawInputSubscribe subscriber() const;
  // Every later subscription fails with `text`; none: they succeed again.
  void fail_with(std::optional<std::string> text);
  void press(const RawPress& press);
  // The subscribers still listening.
  std::size_t subscribers() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace wendivalo::platform
