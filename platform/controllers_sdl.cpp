#include <SDL2/SDL.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/utf.h"
#include "platform/controller_buttons.h"
#include "platform/controllers.h"

namespace wendivalo::platform {
namespace {

constexpr auto kPumpPeriod = std::chrono::milliseconds(10);
constexpr Sint16 kHalfTravel = 16384;

struct Opened {
  ControllerInfo info;
  SDL_GameController* pad = nullptr;  // with a game-controller mapping
  SDL_Joystick* joystick = nullptr;   // otherwise
  bool triggers[SDL_CONTROLLER_AXIS_MAX] = {};
};

// SDL's one thread and what it shares with the listeners.
struct ControllerThread {
  std::mutex start_mutex;
  std::optional<base::Result<void>> outcome;
  std::mutex connected_mutex;
  std::map<SDL_JoystickID, Opened> connected;  // touched only by SDL's thread, read under the lock
  Subscribers<ControllerEvent> subscribers;
};

ControllerThread& controller_thread() {
  static ControllerThread* t = new ControllerThread;  // lives as long as its thread
  return *t;
}

std::optional<std::uint16_t> known(Uint16 number) {
  if (number == 0) return std::nullopt;
  return number;
}

void add_device(ControllerThread& t, int index) {
  Opened opened;
  if (SDL_IsGameController(index)) {
    opened.pad = SDL_GameControllerOpen(index);
    if (opened.pad == nullptr) return;
    opened.joystick = SDL_GameControllerGetJoystick(opened.pad);
  } else {
    opened.joystick = SDL_JoystickOpen(index);
    if (opened.joystick == nullptr) return;
  }
  const char* name = SDL_JoystickName(opened.joystick);
  opened.info.id = SDL_JoystickInstanceID(opened.joystick);
  opened.info.name = base::utf8_lossy(name != nullptr ? name : "");
  opened.info.vendor = known(SDL_JoystickGetVendor(opened.joystick));
  opened.info.product = known(SDL_JoystickGetProduct(opened.joystick));
  const ControllerInfo info = opened.info;
  {
    std::lock_guard<std::mutex> lock(t.connected_mutex);
    if (t.connected.count(info.id) != 0) return;  // already open
    t.connected.emplace(info.id, std::move(opened));
  }
  t.subscribers.send(ControllerConnected{info});
}

void remove_device(ControllerThread& t, SDL_JoystickID id) {
  std::optional<Opened> gone;
  {
    std::lock_guard<std::mutex> lock(t.connected_mutex);
    auto it = t.connected.find(id);
    if (it == t.connected.end()) return;
    gone = std::move(it->second);
    t.connected.erase(it);
  }
  if (gone->pad != nullptr) {
    SDL_GameControllerClose(gone->pad);
  } else {
    SDL_JoystickClose(gone->joystick);
  }
  t.subscribers.send(ControllerDisconnected{gone->info});
}

Opened* find(ControllerThread& t, SDL_JoystickID id) {
  auto it = t.connected.find(id);  // SDL's thread is the only writer
  return it == t.connected.end() ? nullptr : &it->second;
}

void handle(ControllerThread& t, const SDL_Event& e) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      add_device(t, e.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      remove_device(t, e.jdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Opened* o = find(t, e.cbutton.which);
      if (o == nullptr || o->pad == nullptr) return;
      t.subscribers.send(ControllerButton{o->info,
                                          std::string(controller_button_name(e.cbutton.button)),
                                          e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN});
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Opened* o = find(t, e.caxis.which);
      const std::string_view name = controller_trigger_name(e.caxis.axis);
      if (o == nullptr || name.empty() || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
      const bool down = e.caxis.value > kHalfTravel;
      if (down == o->triggers[e.caxis.axis]) return;
      o->triggers[e.caxis.axis] = down;
      t.subscribers.send(ControllerButton{o->info, std::string(name),
                                          controller_trigger_code(e.caxis.axis), down});
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      Opened* o = find(t, e.jbutton.which);
      if (o == nullptr || o->pad != nullptr)
        return;  // a mapped pad speaks through its controller events
      t.subscribers.send(
          ControllerButton{o->info, "", e.jbutton.button, e.type == SDL_JOYBUTTONDOWN});
      break;
    }
    default:
      break;
  }
}

base::Result<void> start_controller_thread() {
  std::promise<base::Result<void>> answer;
  std::future<base::Result<void>> answered = answer.get_future();
  std::thread([answer = std::move(answer)]() mutable {
    // SDL would otherwise take SIGINT and SIGTERM from the program's own waiting.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game has the focus, not us.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
      answer.set_value(base::fail(base::utf8_lossy(SDL_GetError())));
      return;
    }
    answer.set_value(base::ok());
    ControllerThread& t = controller_thread();
    while (true) {
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PollEvent(&e) == 1) handle(t, e);
      std::this_thread::sleep_for(kPumpPeriod);
    }
  }).detach();
  return answered.get();
}

}  // namespace

base::Result<ControllerInput> controllers_sdl_open() {
  ControllerThread& t = controller_thread();
  {
    std::lock_guard<std::mutex> lock(t.start_mutex);
    if (!t.outcome) t.outcome = start_controller_thread();
    if (!*t.outcome) return base::fail(t.outcome->error());
  }
  ControllerInput input;
  input.events = t.subscribers.add();
  input.connected = [] {
    ControllerThread& c = controller_thread();
    std::vector<ControllerInfo> out;
    std::lock_guard<std::mutex> lock(c.connected_mutex);
    for (const auto& [id, opened] : c.connected) out.push_back(opened.info);
    return out;
  };
  return input;
}

}  // namespace wendivalo::platform
