/*
 * Changes the push-to-talk state and reads lines out of it. Publishing runs a change through the
 * updater, which holds the lock, and calls the page hook afterwards. On-air lines are added with
 * their times, pruned as new ones arrive and read without being removed, while waiting lines are
 * replaced whole and handed over once. The functions that take a PttState directly do no locking,
 * so a caller with shared state must hold the lock.
 */
#include "collector/ptt/ptt_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/numbers.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {
namespace {

constexpr double kLongestLineS = 60.0;
constexpr auto kOnAirKept = std::chrono::seconds(10);

double seconds_from(std::chrono::steady_clock::time_point from,
                    std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

PttStateUpdate ptt_state_update(std::shared_ptr<SharedLiveStatus> status) {
  // The closure shares ownership of the status, which therefore lives at least as long as the
  // updater.
  return [status = std::move(status)](const PttChange& change) {
    status->with([&](LiveStatus& s) { change(s.ptt); });
  };
}

void ptt_publish(const PttStateUpdate& update, const PttPageHook& hook, const PttChange& change) {
  std::optional<PttState> copy;
  update([&](PttState& s) {
    change(s);
    s.changes += 1;
    // Copied after the count is raised, so the hook sees the number that belongs to this change.
    // Without a hook the copy is spared.
    if (hook) copy = s;
  });
  if (copy) hook(*copy);
}

std::string ptt_on_air_log_text(double seconds, const std::string& text) {
  return fmt::format("[on air] {:>4.1f}s {}", seconds, text);
}

void ptt_note_on_air(PttState& state, std::string text, double seconds,
                     std::chrono::steady_clock::time_point now) {
  // Logged before `text` is moved away, and with the seconds as reported, not as clamped.
  log_line(ptt_on_air_log_text(seconds, text));
  // Whole seconds since the line's end; a line still playing counts as 0.
  std::erase_if(state.on_air, [&](const OnAirLine& line) {
    // The cast drops the fraction: a line over for 9.9 s counts as 9 and stays, one over for 10.0
    // s goes.
    return now > line.end &&
           std::chrono::duration_cast<std::chrono::seconds>(now - line.end) >= kOnAirKept;
  });
  // NaN would pass through clamp and has no valid conversion to the clock's integer ticks, so it
  // becomes 0 first.
  const double playing = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kLongestLineS);
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(playing));
  state.on_air.push_back({now, now + length, std::move(text)});
}

void radio_set_waiting_lines(PttState& state, std::vector<WaitingLine> lines) {
  state.waiting = std::move(lines);
}

std::vector<HeardLine> ptt_heard_lines(const PttState& state,
                                       std::chrono::steady_clock::time_point start,
                                       std::chrono::steady_clock::time_point now) {
  std::vector<HeardLine> heard;
  for (const OnAirLine& line : state.on_air) {
    // Both tests are strict, so a line ending exactly at `start` is not heard. For a start at 100
    // s, a line from 98.5 to 101.2 gives -1.5 and 1.2; the end is not cut off at `now`.
    if (line.start < now && line.end > start) {
      heard.push_back({line.text, base::round_half_away(seconds_from(start, line.start), 1),
                       base::round_half_away(seconds_from(start, line.end), 1)});
    }
  }
  return heard;
}

std::vector<WaitingLine> ptt_take_waiting_lines(PttState& state) {
  std::vector<WaitingLine> lines = std::move(state.waiting);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  state.waiting.clear();
  return lines;
}

}  // namespace wendivalo::collector
