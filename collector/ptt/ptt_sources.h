// The input sources push-to-talk listens to: game controllers, and keyboard
// and mouse through the raw-input thread. Opened for one user (the worker for a
// collector run, the picker for one pick), polled without waiting into one list
// of presses, controllers' first, and closed by dropping them.
//
//   auto sources = ptt_open_sources(false, true);  // a keyboard button's worker
//   if (!sources) return fail(sources.error());   // "keyboard and mouse unavailable: ..."
//   PttPoll poll = ptt_poll_sources(*sources);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "collector/ptt/ptt_button.h"
#include "platform/channel.h"
#include "platform/controllers.h"
#include "platform/raw_input.h"

namespace wendivalo::collector {

struct PttPadPress {
  std::string controller;  // the controller's name
  std::string name;        // standard button name; empty for a button without one
  std::optional<std::uint16_t> vendor;
  std::optional<std::uint16_t> product;
  std::uint32_t code = 0;
  bool operator==(const PttPadPress&) const = default;
};
struct PttKeyPress {
  std::uint32_t code = 0;
  bool operator==(const PttKeyPress&) const = default;
};
struct PttMousePress {
  std::uint8_t button = 0;
  bool operator==(const PttMousePress&) const = default;
};
using InputEvent = std::variant<PttPadPress, PttKeyPress, PttMousePress>;

// Where the sources come from: the platform's by default, fakes in tests.
struct PttInputBackends {
  platform::ControllersOpen open_controllers = platform::controllers_open;
  platform::RawInputSubscribe subscribe_keys = platform::raw_input_subscribe;
};

struct PttSources {
  std::optional<platform::ControllerInput> controllers;
  std::optional<platform::RawPressChannel> keys;
  // One for each wanted source that failed while the other opened.
  std::vector<std::string> notes;
};

struct PttPoll {
  std::vector<InputEvent> presses;
  bool changed = false;  // a controller was connected or disconnected
};

// Fails with the notes joined by "; " when no wanted source opens.
base::Result<PttSources> ptt_open_sources(bool controllers, bool keys,
                                          const PttInputBackends& backends = {});

PttPoll ptt_poll_sources(PttSources& sources);

// From now on every press and every controller change raises `wake`, so a
// waiting worker is woken by what it would find at its next poll.
void ptt_sources_wake_with(PttSources& sources, const std::shared_ptr<platform::Wakeup>& wake);

// Whether the button's device is connected now; keyboard and mouse always are.
bool ptt_button_present(const PttSources& sources, const PttButton& button);

// Whether a press is one of the button: same device kind and code, and for a
// pad the same controller (ptt_same_controller).
bool ptt_press_matches(const InputEvent& press, const PttButton& button);

// A controller is the button's by vendor and product when both sides carry
// both numbers and neither side's are both zero; otherwise by name, byte for byte.
bool ptt_same_controller(const std::string& name, std::optional<std::uint16_t> vendor,
                         std::optional<std::uint16_t> product, const PttButton& button);

}  // namespace wendivalo::collector
