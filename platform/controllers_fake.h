// A stand-in for SDL's controllers, for tests: the test connects, presses and
// disconnects controllers, and an open can be made to fail.
//
//   platform::FakeControllers pads;
//   std::int32_t pad = pads.connect({.name = "Pad Pro", .vendor = 0x045e, .product = 0x028e});
//   pads.press(pad, "South", 0);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/controllers.h"

namespace wendivalo::platform {

class FakeControllers {
 public:
  FakeControllers();

  ControllersOpen opener() const;
  void fail_with(std::optional<std::string> text);
  // Gives the controller the next id (its own id is ignored) and returns it.
  std::int32_t connect(ControllerInfo controller);
  void disconnect(std::int32_t id);
  void press(std::int32_t id, std::string name, std::uint32_t code);
  void release(std::int32_t id, std::string name, std::uint32_t code);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace wendivalo::platform
