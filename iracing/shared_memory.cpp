/*
 * Joins the game's mapping and its event into one object, then turns a signal into a row image in
 * steps that can each end the wait with nothing. The opener hands both handles to the building
 * function, which sizes the private copy once; each later wait refills that copy. Parsing and
 * image building work on the copy, and the live view is read again for a single tick count. The
 * tick kept in last_tick carries over between waits, so one object has to serve the whole
 * connection.
 */
#include "iracing/shared_memory.h"

#include <cstring>
#include <utility>

#include "iracing/image.h"

namespace wendivalo::iracing {
namespace {

constexpr std::size_t kAtBufferTicks = 48;
constexpr std::size_t kBufferSlotSize = 16;

// Rounds down, so 1.9 ms waits 1 ms and anything under 1 ms becomes 0. The cap is applied before
// the narrowing cast, which would otherwise wrap a very long timeout to a short one.
std::uint32_t wait_milliseconds(std::chrono::nanoseconds timeout) {
  if (timeout <= std::chrono::nanoseconds::zero()) return 0;
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(timeout).count();
  return ms >= static_cast<std::int64_t>(platform::kWaitForever) ? platform::kWaitForever
                                                                 : static_cast<std::uint32_t>(ms);
}

std::int32_t i32_at(std::span<const std::byte> bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::optional<IracingSharedMemory> iracing_open_shared_memory() {
  auto mapping = platform::shm_open_mapping(kIracingMappingName, false);
  if (!mapping) return std::nullopt;
  auto event = platform::shm_open_event(kIracingEventName, false);
  if (!event) return std::nullopt;
  return iracing_shared_memory_from(std::move(*mapping), std::move(*event));
}

std::optional<IracingSharedMemory> iracing_shared_memory_from(platform::SharedMapping mapping,
                                                              platform::NamedEvent event) {
  if (!mapping.is_open() || mapping.size() == 0 || !event.is_open()) return std::nullopt;
  IracingSharedMemory memory;
  // Sized before the mapping is moved away on the next line.
  memory.copy.assign(mapping.size(), std::byte{0});
  memory.mapping = std::move(mapping);
  memory.event = std::move(event);
  return memory;
}

std::optional<std::vector<std::byte>> iracing_wait_for_data(IracingSharedMemory& memory,
                                                            std::chrono::nanoseconds timeout) {
  if (platform::shm_wait_event(memory.event, wait_milliseconds(timeout)) !=
      platform::WaitResult::signalled)
    return std::nullopt;
  if (!platform::shm_copy_view(memory.mapping, memory.copy)) return std::nullopt;
  const auto header = iracing_parse_header(memory.copy);
  if (!header) return std::nullopt;
  if ((header->status & 1) == 0) {
    // Forgotten so the first row after a reconnect goes out even with an old tick.
    memory.last_tick.reset();
    return std::nullopt;
  }
  const std::size_t newest = iracing_newest_buffer(*header);
  const std::int32_t tick = header->buffers[newest].tick_count;
  // The game rewrites rows while we copy; a changed tick in the live view means
  // the copied row may be half old, half new.
  const std::size_t at = kAtBufferTicks + kBufferSlotSize * newest;
  // For slot 2 the tick sits at 48 + 16 * 2 = 80. The check has to follow the copy, since it
  // compares the copy's tick with the present one.
  if (i32_at(memory.mapping.bytes(), at) != tick) return std::nullopt;
  if (memory.last_tick == tick) return std::nullopt;
  // Stored before the image is built, so a row that fails there is not tried again.
  memory.last_tick = tick;
  auto image = iracing_compact_image(memory.copy);
  if (!image) return std::nullopt;
  return std::move(*image);
}

void iracing_close_shared_memory(IracingSharedMemory memory) {
  memory.mapping.close();
  memory.event.close();
}

}  // namespace wendivalo::iracing
