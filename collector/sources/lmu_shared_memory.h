// Le Mans Ultimate's plug-in shared memory: the telemetry image `LMU_Data`,
// the two events the plug-in signals when a new image is ready, and the small
// cross-process lock record the plug-in guards the image with.
//
//   auto shm = collector::lmu_shm_attach(/*sync=*/true);
//   std::vector<std::byte> image;
//   if (shm && collector::lmu_shm_copy(*shm, image)) decode(image);
//   collector::lmu_shm_release(*shm);
//
// Every object belongs to the plug-in; this side only opens them. An event for
// which no semaphore exists counts as not opened, so an attachment is synced
// only when the plug-in really publishes its events and its lock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared_memory.h"

namespace wendivalo::collector {

// The names the plug-in publishes; tests use their own.
struct LmuShmNames {
  std::string data = "LMU_Data";
  std::string hold_event = "LMU_Data_HoldEvent";
  std::string data_event = "LMU_Data_DataEvent";
  std::string lock_data = "LMU_SharedMemoryLockData";
  std::string lock_event = "LMU_SharedMemoryLockEvent";
};

// The lock record {int32 waiters @0, int32 busy @4} and the event that wakes a
// waiter of it.
struct LmuLock {
  platform::SharedMapping mapping;  // writable, at least 8 bytes
  platform::NamedEvent event;       // opened with the modify right
};

struct LmuAttachment {
  // The hold event, then the data event; present only when both opened.
  std::optional<std::pair<platform::NamedEvent, platform::NamedEvent>> events;
  std::optional<LmuLock> lock;
  platform::SharedMapping data;
};

// Opens `LMU_Data` read-only; with `sync` also the two events and the lock,
// each kept only when complete. None when the data mapping cannot be opened.
std::optional<LmuAttachment> lmu_shm_attach(bool sync, const LmuShmNames& names = {});

// Whether the attachment has both the events and the lock.
bool lmu_shm_synced(const LmuAttachment& attachment);

// Copies the whole image into `buffer` (resized to exactly the mapped size)
// under the plug-in's lock when there is one. False, with `buffer` unchanged,
// when the lock cannot be had within the spins and one 50 ms wait, or when the
// image shrank under the mapping.
bool lmu_shm_copy(LmuAttachment& attachment, std::vector<std::byte>& buffer);

// Closes everything the attachment holds.
void lmu_shm_release(LmuAttachment& attachment);

}  // namespace wendivalo::collector
