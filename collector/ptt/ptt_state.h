// The upkeep of the push-to-talk state inside the live status: the lines the
// pages report on air and waiting, the lines a take heard, and the way the
// worker changes the state, publishing most changes to the pages.
//
//   PttStateUpdate update = ptt_state_update(status);
//   ptt_publish(update, hook, [](PttState& s) { s.listening = true; });
//   // changes + 1 under the lock, then hook(copy) after it is released
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collector/ptt/ptt_take.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {

using PttChange = std::function<void(PttState&)>;
// Applies one change to the shared state under the live status's lock.
using PttStateUpdate = std::function<void(const PttChange&)>;
// Tells the pages of a new state (the event `ptt`); called with no lock held.
using PttPageHook = std::function<void(const PttState&)>;

PttStateUpdate ptt_state_update(std::shared_ptr<SharedLiveStatus> status);

// Applies the change and counts it in `changes`; with a hook, the copy made
// under the lock goes to the hook once the lock is released.
void ptt_publish(const PttStateUpdate& update, const PttPageHook& hook, const PttChange& change);

// "[on air] {:>4.1}s {}": 2.5 s gives " 2.5s".
std::string ptt_on_air_log_text(double seconds, const std::string& text);

// A page began to play a line of `seconds` (clamped to 0 to 60): logged, the
// lines over for 10 whole seconds or more are pruned, and it is kept.
void ptt_note_on_air(PttState& state, std::string text, double seconds,
                     std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

void radio_set_waiting_lines(PttState& state, std::vector<WaitingLine> lines);

// The on-air lines that began before `now` and ended after `start`, in
// seconds from `start`; they stay on air.
std::vector<HeardLine> ptt_heard_lines(const PttState& state,
                                       std::chrono::steady_clock::time_point start,
                                       std::chrono::steady_clock::time_point now);

// The waiting lines, taken whole: a second take sees only newer reports.
std::vector<WaitingLine> ptt_take_waiting_lines(PttState& state);

}  // namespace wendivalo::collector
