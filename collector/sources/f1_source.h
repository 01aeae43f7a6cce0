// The F1 25 source of the collection loop. The game sends UDP telemetry to a
// port named in its hardware settings file; the source checks that file (and
// turns telemetry on while the game is closed), picks the port to listen on,
// keeps a socket bound on 127.0.0.1, records every accepted datagram into
// f1.ktf, publishes the F1 part of the live status and hands the state to the
// engineer. It decides when the game has gone quiet.
//
// One pass runs the settings check (every 10 s while no data flows, or when a
// recheck is requested), one receive of at most 10 ms and the silence test:
//
//   F1Source& f1 = (state.f1 = f1_source_new(config));
//   if (auto r = f1_source_pass(state, folder); !r) return r;  // feature on
//   if (auto r = f1_source_off(state, folder); !r) return r;   // feature off
//   f1_source_end(state.f1);                                   // end of the loop
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/result.h"
#include "collector/loop/collector_config.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"
#include "collector/sources/udp_socket.h"
#include "collector/status/live_status.h"
#include "f1/udp_settings.h"

namespace wendivalo::collector {

F1Source f1_source_new(const CollectorConfig& config);

// The verdict on the game's UDP settings (none: no readable settings) while
// the game runs or not, for the configured port and the port the source is
// bound to now. Ports are tried from `preferred` up through the next 19;
// probing opens sockets on 127.0.0.1 and closes them at once.
F1Setup f1_setup_status(const std::optional<f1::F1UdpSettings>& settings, bool running,
                        std::uint16_t preferred, std::optional<std::uint16_t> bound);

// The settings check, the receive step and the silence test of one pass.
// Errors are timeline, meta.json and recording failures: they end the run.
base::Result<void> f1_source_pass(LoopState& state, SessionFolder& folder);

// What a pass does with one receive's outcome: a datagram (`buffer` holds
// its bytes) is decoded, applied and recorded, an error counted or the socket
// closed; then the silence test. The pass calls it with what the socket gave.
base::Result<void> f1_source_take(LoopState& state, SessionFolder& folder,
                                  const UdpReceived& received, std::span<const std::byte> buffer);

// The pass while the source's switch is off: the link dropped, the socket
// closed and the F1 part of the live status removed.
base::Result<void> f1_source_off(LoopState& state, SessionFolder& folder);

// The link connected, with the state's track, session and whether the
// session runs, as far as the state knows them; other fields untouched.
void f1_link_fill(F1Link& link, const f1::F1State& state);

// At the end of the loop: f1.ktf finished, the socket closed.
base::Result<void> f1_source_end(F1Source& source);

}  // namespace wendivalo::collector
