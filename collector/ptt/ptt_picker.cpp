/*
 * Waits for a button press by polling the input sources and returns it as a labelled PttButton.
 * ptt_pick_button opens the sources, discards what is already pending, then polls and sleeps by
 * the given clock until a press qualifies or the limit passes. Sources that fail to open give an
 * error, while running out of time gives an empty optional.
 */
#include "collector/ptt/ptt_picker.h"

#include <utility>

#include "collector/status/app_log.h"
#include "platform/key_names.h"

namespace wendivalo::collector {
namespace {

constexpr std::chrono::milliseconds kDeadTime{400};
constexpr std::chrono::milliseconds kPollPeriod{15};

}  // namespace

PttButton ptt_button_from_event(const InputEvent& press) {
  if (const auto* pad = std::get_if<PttPadPress>(&press)) {
    return ptt_button_from_saved(PttDevice::pad, pad->controller, pad->name, pad->code, pad->vendor,
                                 pad->product);
  }
  if (const auto* key = std::get_if<PttKeyPress>(&press)) {
    return ptt_button_from_saved(PttDevice::keyboard, "", platform::key_name(key->code), key->code,
                                 {}, {});
  }
  // Mouse is the remaining case. std::get throws on any other kind, so a new kind of event needs
  // its own branch above.
  return ptt_button_from_saved(PttDevice::mouse, "", "", std::get<PttMousePress>(press).button, {},
                               {});
}

base::Result<std::optional<PttButton>> ptt_pick_button(std::chrono::milliseconds limit,
                                                       const PttInputBackends& backends,
                                                       const PttPickerClock& clock) {
  auto sources = ptt_open_sources(true, true, backends);
  if (!sources) return base::fail(sources.error());
  for (const std::string& note : sources->notes) log_line("[ptt] " + note);

  const auto start = clock.now();
  (void)ptt_poll_sources(*sources);  // whatever came before the picking began
  while (true) {
    const auto elapsed = clock.now() - start;
    // Checked before the dead time, so a limit of 400 ms or less never picks a button.
    if (elapsed >= limit) return std::optional<PttButton>{};
    PttPoll poll = ptt_poll_sources(*sources);
    // Presses during the dead time are still polled but dropped.
    if (elapsed >= kDeadTime) {
      for (const InputEvent& press : poll.presses) {
        if (const auto* mouse = std::get_if<PttMousePress>(&press);
            mouse && (mouse->button == 1 || mouse->button == 2))
          continue;
        PttButton button = ptt_button_from_event(press);
        log_line("[ptt] picked " + button.label);
        return std::optional<PttButton>{std::move(button)};
      }
    }
    clock.sleep(kPollPeriod);
  }
}

}  // namespace wendivalo::collector
