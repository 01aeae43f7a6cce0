// Collector control: the start of a collector from the settings, its stop,
// and the collector thread's body, which leaves a failure where the pages see
// it. The slot's lock is held for a whole start or stop; inside a start the
// settings lock and then the live status's are taken one at a time. A stop
// holds the slot's lock while it joins the thread, so nothing the collector
// needs to finish may take it.
//
//   collector_start(engine);    // nothing when the slot already holds a collector
//   collector_stop(engine);     // the collector wrote collector_stopped; the slot is empty
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "collector/loop/collector_config.h"
#include "collector/status/live_status.h"

namespace wendivalo::app {

struct Engine;

// WENDIVALO_REPLAY's recording and speed: the text before its last "@" and
// the number after it, 1.0 when that does not read or is zero, negative or
// not finite; none when the variable is not set.
std::optional<collector::ReplayConfig> replay_from_env();

// The collector's configuration from a copy of the settings and the Engine:
// the server connection, the folders (also in a replay, so that it leaves
// its timeline and saved session), the replay, the shared engineer switch,
// radio levels and radio numbers, and push-to-talk only when it is enabled
// and a button is chosen (on the Engine's devices when it has its own).
collector::CollectorConfig collector_config_for(const Engine& engine, const Settings& settings,
                                                const AppEnv& env);

// Empties the live status and starts a collector when the slot is empty;
// does nothing when it holds one, whatever that one's state.
void collector_start(Engine& engine);

// Takes the handle out of the slot, raises its stop flag and joins the
// thread; returns at once when the slot is empty.
void collector_stop(Engine& engine);

// The thread's body: runs the collector; a failure's text, its causes joined
// by ": ", goes to the live status's `error`.
void collector_thread(collector::CollectorConfig config, std::shared_ptr<std::atomic<bool>> stop,
                      std::shared_ptr<collector::SharedLiveStatus> live);

}  // namespace wendivalo::app
