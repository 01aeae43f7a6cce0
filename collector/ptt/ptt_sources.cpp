/*
 * Opens the wanted input sources, drains them into one list of presses, and decides whether a
 * press or a connected controller belongs to a chosen button. A source that is not open stays an
 * empty optional in PttSources, and the later functions skip it. Press matching and the presence
 * check share one controller comparison, so they agree on which pad is meant.
 */
#include "collector/ptt/ptt_sources.h"

#include <utility>

namespace wendivalo::collector {
namespace {

// A missing number counts as zero: 0 and 0 give true, 0 and 5 give false.
bool both_zero(std::optional<std::uint16_t> a, std::optional<std::uint16_t> b) {
  return a.value_or(0) == 0 && b.value_or(0) == 0;
}

}  // namespace

base::Result<PttSources> ptt_open_sources(bool controllers, bool keys,
                                          const PttInputBackends& backends) {
  PttSources sources;
  if (controllers) {
    auto opened = backends.open_controllers();
    if (opened) {
      sources.controllers = std::move(*opened);
    } else {
      sources.notes.push_back("controllers unavailable: " + opened.error());
    }
  }
  if (keys) {
    auto subscribed = backends.subscribe_keys();
    if (subscribed) {
      sources.keys = std::move(*subscribed);
    } else {
      sources.notes.push_back("keyboard and mouse unavailable: " + subscribed.error());
    }
  }
  // One open source is enough for success, and the other's failure then stays in the notes. With
  // neither source wanted there are no notes, so the failure has an empty text.
  if (!sources.controllers && !sources.keys) {
    std::string text;
    for (const std::string& note : sources.notes) text += (text.empty() ? "" : "; ") + note;
    return base::fail(std::move(text));
  }
  return sources;
}

PttPoll ptt_poll_sources(PttSources& sources) {
  PttPoll poll;
  if (sources.controllers) {
    // Taken by non-const reference so that the strings can be moved into the press. Button
    // releases match neither branch and are dropped.
    for (platform::ControllerEvent& e : platform::controllers_poll(*sources.controllers)) {
      if (std::holds_alternative<platform::ControllerConnected>(e) ||
          std::holds_alternative<platform::ControllerDisconnected>(e)) {
        poll.changed = true;
      } else if (auto* b = std::get_if<platform::ControllerButton>(&e); b != nullptr && b->down) {
        poll.presses.push_back(PttPadPress{std::move(b->controller.name), std::move(b->name),
                                           b->controller.vendor, b->controller.product, b->code});
      }
    }
  }
  if (sources.keys) {
    for (const platform::RawPress& p : sources.keys->take_all()) {
      if (const auto* key = std::get_if<platform::RawKey>(&p)) {
        // Built in place: GCC 12 warns of the pad alternative's strings otherwise.
        poll.presses.emplace_back(std::in_place_type<PttKeyPress>, PttKeyPress{key->code});
      } else if (const auto* mouse = std::get_if<platform::RawMouse>(&p)) {
        poll.presses.emplace_back(std::in_place_type<PttMousePress>, PttMousePress{mouse->button});
      }
    }
  }
  return poll;
}

bool ptt_same_controller(const std::string& name, std::optional<std::uint16_t> vendor,
                         std::optional<std::uint16_t> product, const PttButton& button) {
  // When the numbers can be used they decide alone: equal pairs match under different names, and
  // different pairs fail under the same name. Two controllers of one model with the same numbers
  // therefore both match. A pair such as 0 and 5 still counts as usable; only 0 and 0 sends the
  // comparison to the names.
  if (vendor && product && button.vendor && button.product &&
      !both_zero(button.vendor, button.product) && !both_zero(vendor, product)) {
    return *vendor == *button.vendor && *product == *button.product;
  }
  return name == button.controller;
}

// Reaches only the sources open at the time of the call, so it belongs after ptt_open_sources.
void ptt_sources_wake_with(PttSources& sources, const std::shared_ptr<platform::Wakeup>& wake) {
  if (sources.controllers) sources.controllers->events.wake_with(wake);
  if (sources.keys) sources.keys->wake_with(wake);
}

bool ptt_button_present(const PttSources& sources, const PttButton& button) {
  if (button.device != PttDevice::pad) return true;
  // `connected` is tested before it is called; a source without it reports the pad as absent.
  if (!sources.controllers || !sources.controllers->connected) return false;
  for (const platform::ControllerInfo& c : sources.controllers->connected()) {
    if (ptt_same_controller(c.name, c.vendor, c.product, button)) return true;
  }
  return false;
}

bool ptt_press_matches(const InputEvent& press, const PttButton& button) {
  if (const auto* pad = std::get_if<PttPadPress>(&press)) {
    return button.device == PttDevice::pad && pad->code == button.code &&
           ptt_same_controller(pad->controller, pad->vendor, pad->product, button);
  }
  if (const auto* key = std::get_if<PttKeyPress>(&press)) {
    return button.device == PttDevice::keyboard && key->code == button.code;
  }
  // The mouse is the one alternative left here. A fourth kind added to InputEvent needs its own
  // branch above, since std::get throws for it.
  const auto& mouse = std::get<PttMousePress>(press);
  return button.device == PttDevice::mouse && mouse.button == button.code;
}

}  // namespace wendivalo::collector
