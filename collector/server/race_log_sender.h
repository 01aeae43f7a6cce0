// The race-log sender: one thread per race log that takes the events from the
// log's channel and posts them to the server in batches of at most 200, at
// most every 2 s and in order. Within a 2 s window it lets the events gather
// in the channel and takes them all at the window's end, so the engineer's
// pushes wake no thread; after a window with nothing to send it waits for
// the next event and sends it at once. A failed batch stays for the next window; a
// "backend 401" drops the whole backlog (the account is no longer signed
// in). At most 50,000 events wait, the oldest going first. Once the channel
// closes the sender keeps flushing for at most 60 s, then drops what is left
// and ends.
//
//   RaceLog log = racelog_start_sender(client);  // starts it, detached
//
// The unsent counter (race_log_unsent_events) is the sum of every live
// sender's backlog: each adds the change of its own with one atomic add.
// The sender writes no log line.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "base/json.h"
#include "collector/server/event_channel.h"
#include "collector/server/race_log.h"

namespace wendivalo::collector {

inline constexpr std::size_t kRaceLogBatch = 200;
inline constexpr std::size_t kRaceLogBacklog = 50000;
inline constexpr std::chrono::seconds kRaceLogWindow{2};
inline constexpr std::chrono::seconds kRaceLogDrainAfterClose{60};

// The sender's time: the steady clock in the program; tests bring a clock
// they move themselves.
struct SenderClock {
  std::function<std::chrono::steady_clock::time_point()> now;
  // Waits for the next event until `deadline` on this clock (none: as long
  // as it takes).
  std::function<EventWait(EventReceiver&, SharedEvent& out,
                          std::optional<std::chrono::steady_clock::time_point> deadline)>
      next;
  // Waits until `until` on this clock, or until the channel closes, and
  // moves every event that came into `into`; arrivals do not end the wait.
  std::function<EventWait(EventReceiver&, std::deque<SharedEvent>& into,
                          std::chrono::steady_clock::time_point until)>
      collect;
  std::function<void(std::chrono::steady_clock::time_point until)> sleep_until;
};

SenderClock sender_clock_steady();

// A race log without a race whose sender thread runs on `clock`.
RaceLog racelog_start_sender(std::shared_ptr<const BackendClient> client, SenderClock clock);

// The sender thread's body, until the channel is closed and the backlog sent
// or dropped.
void racelog_sender_thread(EventReceiver events, std::shared_ptr<const BackendClient> client,
                           SenderClock clock);

}  // namespace wendivalo::collector
