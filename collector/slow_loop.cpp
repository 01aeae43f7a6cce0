/*
 * Does timed side work on a thread of its own: collector_slow_loop repeats slow_loop_pass, and two
 * clocks in SlowLoopState decide what is due in a pass. File sizes go to the live status, while
 * the answer log and the timeline are flushed. slow_loop_finish runs only after a stop, not after
 * a failed pass.
 */
#include "collector/slow_loop.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace wendivalo::collector {
namespace {

using Clock = std::chrono::steady_clock;

bool whole_seconds_since(Clock::time_point then, Clock::time_point now, int seconds) {
  // The cast drops the fraction: 999 ms counts as 0 and 1000 ms as 1.
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count() >= seconds;
}

std::uint64_t size_or_zero(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(path, ec);
  // A file whose size cannot be read counts as 0, so the sum also works before all three exist.
  return ec ? 0 : static_cast<std::uint64_t>(n);
}

}  // namespace

SlowLoopState slow_loop_state_new(std::shared_ptr<SessionFolder> folder,
                                   std::shared_ptr<const std::atomic<bool>> stop,
                                   std::optional<Lz4FileWriter> api_log, RestAgent agent,
                                   Clock::time_point now) {
  SlowLoopState s;
  s.folder = std::move(folder);
  s.stop = std::move(stop);
  s.api_log = std::move(api_log);
  s.agent = agent;
  s.tick = now - std::chrono::seconds(1);
  // Starting at now, unlike tick, puts the first flush a full second after the start.
  s.flush_clock = now;
  return s;
}

base::Result<void> slow_loop_pass(SlowLoopState& state) {
  SessionFolder& folder = *state.folder;
  const Clock::time_point now = Clock::now();
  if (whole_seconds_since(state.tick, now, 1)) {
    state.tick = now;
    if (folder.path) {
      const std::uint64_t bytes = size_or_zero(*folder.path / "shm.ktf") +
                                  size_or_zero(*folder.path / "api.jsonl.lz4") +
                                  size_or_zero(*folder.path / "timeline.jsonl");
      folder.status->with([&](LiveStatus& s) { s.recorded_bytes = bytes; });
    }
  }
  if (whole_seconds_since(state.flush_clock, now, 1)) {
    state.flush_clock = now;
    if (state.api_log) {
      if (auto f = state.api_log->flush(); !f) return f;
    }
    if (auto f = timeline_flush(folder); !f) return f;
  }
  return base::ok();
}

base::Result<void> slow_loop_finish(SlowLoopState& state) {
  if (!state.api_log) return base::ok();
  auto done = state.api_log->finish();
  // Dropped even when finish fails, so a second call finds no log and returns ok.
  state.api_log.reset();
  return done;
}

base::Result<void> collector_slow_loop(SlowLoopState& state) {
  while (!state.stop->load()) {
    if (auto p = slow_loop_pass(state); !p) return p;  // the answer log keeps no end mark
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return slow_loop_finish(state);
}

}  // namespace wendivalo::collector
