// Choosing the push-to-talk button by pressing it: listens to every input
// source and takes the first press after a 400 ms dead time, skipping the left
// and right mouse buttons (the click that started the picking among them).
//
//   auto picked = ptt_pick_button(std::chrono::seconds(10));
//   if (!picked) reject(picked.error());   // no input source at all
//   else if (*picked) save(**picked);      // none: nothing pressed in time
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "base/result.h"
#include "collector/ptt/ptt_button.h"
#include "collector/ptt/ptt_sources.h"

namespace wendivalo::collector {

// The picker's clock; tests step it by hand.
struct PttPickerClock {
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
};

// The button of a press, with its labels (a key's name from the key table).
PttButton ptt_button_from_event(const InputEvent& press);

base::Result<std::optional<PttButton>> ptt_pick_button(std::chrono::milliseconds limit,
                                                       const PttInputBackends& backends = {},
                                                       const PttPickerClock& clock = {});

}  // namespace wendivalo::collector
