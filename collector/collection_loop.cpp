/*
 * Runs as one setup step, then repeated passes of source work and periodic work, then a closing
 * step. A single LoopState, owned by collector_main_loop, carries the optional recording, both
 * timers and the frame counts through them. A failed step returns its error straight out of the
 * loop, so loop_end is reached through the stop flag alone.
 */
#include "collector/collection_loop.h"

#include <thread>
#include <utility>

#include "collector/file_errors.h"
#include "collector/lz4_file_writer.h"

namespace wendivalo::collector {
namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions: 1.9 s counts as 1, so a 2 s check holds from 2.0 s on.
bool whole_seconds_since(Clock::time_point then, Clock::time_point now, int seconds) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count() >= seconds;
}

base::Result<LoopState> loop_setup(SessionFolder& folder) {
  LoopState state;
  // Without a folder path the writer stays empty, and the flush and the finish skip it.
  if (folder.path) {
    auto file = lz4_file_create(*folder.path / "shm.ktf");
    if (!file) return base::fail(file_error_creating_name("shm.ktf", file.error()));
    state.shm_writer = ktf_writer_new(std::move(*file));
  }
  const Clock::time_point now = Clock::now();
  state.flush_clock = now;
  state.rate_clock = now;
  return state;
}

// The game sources' share of a pass. No source is attached yet, so the pass
// waits as a source without data does.
base::Result<void> sources_pass(LoopState& state, SessionFolder& folder,
                                const CollectorConfig& config) {
  (void)state;
  (void)folder;
  (void)config;
  // Keeps the loop from spinning, at the cost of noticing a stop about 10 ms later.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return base::ok();
}

base::Result<void> periodic_work(LoopState& state, SessionFolder& folder) {
  const Clock::time_point now = Clock::now();
  if (whole_seconds_since(state.flush_clock, now, 1)) {
    // Restarts from now instead of adding a second, so a late pass causes no burst of catch-up
    // flushes.
    state.flush_clock = now;
    if (state.shm_writer) {
      if (auto f = ktf_writer_flush(*state.shm_writer); !f) return f;
    }
  }
  if (whole_seconds_since(state.rate_clock, now, 2)) {
    // Measured time, not the nominal 2 s: 150 frames over 2.5 s give 60. It is at least 2, so the
    // division is never by zero.
    const double elapsed_s = std::chrono::duration<double>(now - state.rate_clock).count();
    const double rate = static_cast<double>(state.frames - state.frames_at_rate) / elapsed_s;
    state.rate_clock = now;
    folder.status->with([&](LiveStatus& s) { s.frames_per_sec = rate; });
    state.frames_at_rate = state.frames;
  }
  return base::ok();
}

base::Result<void> loop_end(LoopState& state) {
  if (state.shm_writer) {
    if (auto f = ktf_writer_finish(*state.shm_writer); !f) return f;
  }
  return base::ok();
}

}  // namespace

base::Result<void> collector_main_loop(const std::shared_ptr<SessionFolder>& folder,
                                       const std::atomic<bool>& stop,
                                       const CollectorConfig& config) {
  auto state = loop_setup(*folder);
  if (!state) return base::fail(state.error());
  for (;;) {
    if (stop.load()) return loop_end(*state);
    if (auto s = sources_pass(*state, *folder, config); !s) return s;
    if (auto p = periodic_work(*state, *folder); !p) return p;
  }
}

}  // namespace wendivalo::collector
