#include "platform/controller_buttons.h"

#include <SDL2/SDL_gamecontroller.h>

namespace wendivalo::platform {

std::string_view controller_button_name(int sdl_button) {
  switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "South";
    case SDL_CONTROLLER_BUTTON_B:
      return "East";
    case SDL_CONTROLLER_BUTTON_X:
      return "West";
    case SDL_CONTROLLER_BUTTON_Y:
      return "North";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Select";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "Mode";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "LeftThumb";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "RightThumb";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LeftTrigger";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RightTrigger";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "DPadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "DPadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "DPadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "DPadRight";
    default:
      return {};
  }
}

std::string_view controller_trigger_name(int sdl_axis) {
  switch (sdl_axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "LeftTrigger2";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "RightTrigger2";
    default:
      return {};
  }
}

}  // namespace wendivalo::platform
