#include "platform/controllers.h"

#include "platform/desktop_module.h"

namespace wendivalo::platform {

base::Result<ControllerInput> controllers_open() {
  auto module = desktop_module();
  if (!module) return base::fail(module.error());
  return (*module)->controllers_sdl_open();
}

std::vector<ControllerEvent> controllers_poll(ControllerInput& input) {
  return input.events.take_all();
}

}  // namespace wendivalo::platform
