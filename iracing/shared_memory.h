// iRacing's live telemetry memory while the game is attached: the named
// mapping, the event the game signals after each new row, and a copy buffer.
// The collector opens it once, waits on it every pass (10 ms), and closes it
// when the game goes away.
//
//   auto memory = iracing_open_shared_memory();
//   if (!memory) return;                                  // game not running
//   if (auto frame = iracing_wait_for_data(*memory, 10ms)) record(*frame);
//   iracing_close_shared_memory(std::move(*memory));
//
// A wait copies the whole view, checks the copy's header and hands out the
// newest row as a one-row frame image (iracing/image.h), at most once per
// tick. A copy the game rewrote while it was taken is dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/shared_memory.h"

namespace wendivalo::iracing {

inline constexpr std::string_view kIracingMappingName = "Local\\IRSDKMemMapFileName";
inline constexpr std::string_view kIracingEventName = "Local\\IRSDKDataValidEvent";

// Owned by the collector thread; move-only through its members.
struct IracingSharedMemory {
  std::vector<std::byte> copy;            // as large as the view, zero-filled at open
  std::optional<std::int32_t> last_tick;  // tick of the row last handed out
  platform::SharedMapping mapping;        // read-only view of the whole mapping
  platform::NamedEvent event;             // the data-valid event, wait access only
};

// Opens the game's mapping (read-only) and its data-valid event. None when
// either is missing or the mapping is empty; nothing stays open then.
std::optional<IracingSharedMemory> iracing_open_shared_memory();

// The same around a mapping and an event opened elsewhere (tests open uniquely
// named or fake ones). None when the mapping is closed or empty or the event
// is closed.
std::optional<IracingSharedMemory> iracing_shared_memory_from(platform::SharedMapping mapping,
                                                              platform::NamedEvent event);

// Waits up to `timeout` (whole milliseconds, rounded down, at most the
// system's endless wait) for the game's signal and returns the newest row as
// a frame image. None for a time-out, a bad header, a disconnected game (which
// also forgets the last tick), a torn copy or a row already handed out.
std::optional<std::vector<std::byte>> iracing_wait_for_data(IracingSharedMemory& memory,
                                                            std::chrono::nanoseconds timeout);

// Unmaps the view and closes the event and the mapping.
void iracing_close_shared_memory(IracingSharedMemory memory);

}  // namespace wendivalo::iracing
