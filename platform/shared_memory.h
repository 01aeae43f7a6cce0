// Named shared memory and named events, the way the games publish their live
// data. The names are the games' Windows names; on Linux a mapping name with
// any "Local\" or "Global\" prefix dropped is the POSIX shared-memory object
// "/NAME" (/dev/shm/NAME), where a bridge exposes a game running under Wine or
// Proton, and an event name is the POSIX semaphore "/NAME".
//
//   auto map = platform::shm_open_mapping("Local\\IRSDKMemMapFileName", false);
//   auto ev = platform::shm_open_event("Local\\IRSDKDataValidEvent", false);
//   if (map && ev && platform::shm_wait_event(*ev, 10) == platform::WaitResult::signalled)
//     platform::shm_copy_view(*map, copy);
//
// Tests build the same values from in-memory fakes (platform/shared_memory_fake.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"

namespace wendivalo::platform {

namespace internal {
struct FakeMappingState;
struct FakeEventState;
struct SharedMemoryAccess;
}  // namespace internal

// A view of a whole named shared-memory object, mapped from offset 0. Move-only;
// closing (or destruction) unmaps the view and then closes the object. A
// default-constructed value is closed.
class SharedMapping {
 public:
  SharedMapping() = default;
  SharedMapping(SharedMapping&& other) noexcept;
  SharedMapping& operator=(SharedMapping&& other) noexcept;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  ~SharedMapping();

  bool is_open() const { return data_ != nullptr; }
  // The mapped size in bytes: the object's size when it was opened.
  std::size_t size() const { return size_; }
  bool writable() const { return writable_; }
  // The live view: another process may change these bytes at any moment.
  std::span<const std::byte> bytes() const { return {data_, size_}; }
  // The live view for writing; empty unless opened writable.
  std::span<std::byte> writable_bytes() const {
    return writable_ ? std::span<std::byte>{data_, size_} : std::span<std::byte>{};
  }
  void close();

 private:
  friend struct internal::SharedMemoryAccess;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  bool writable_ = false;
  int fd_ = -1;  // kept open like the mapping handle; also lets a copy see a shrunk object
  std::shared_ptr<internal::FakeMappingState> fake_;
};

// Opens and maps the named object whole, read-only or for reading and writing.
// None when the object does not exist, cannot be opened with that access, has
// size 0 or cannot be mapped; nothing is left open then.
std::optional<SharedMapping> shm_open_mapping(std::string_view name, bool writable);

// Copies the whole live view into the front of `out`. False, with nothing
// copied, when `out` is shorter than the view, the mapping is closed, or the
// object behind it has shrunk since it was mapped (reading the lost pages would
// kill the process).
bool shm_copy_view(const SharedMapping& mapping, std::span<std::byte> out);

enum class WaitResult { signalled, timed_out, failed };

// The time-out that means waiting without end.
inline constexpr std::uint32_t kWaitForever = 0xFFFF'FFFF;

// A named event, opened for waiting and, with `modify`, for setting. Move-only;
// a default-constructed value is closed.
//
// On Linux it is the named POSIX semaphore "/NAME" when one exists. When none
// exists (or it cannot be opened) the event is a stand-in: a wait sleeps for the whole time-out and
// then reports signalled, so a caller that checks the memory for news after every signal simply
// polls at that pace.
class NamedEvent {
 public:
  NamedEvent() = default;
  NamedEvent(NamedEvent&& other) noexcept;
  NamedEvent& operator=(NamedEvent&& other) noexcept;
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;
  ~NamedEvent();

  bool is_open() const { return open_; }
  // True when no semaphore of that name existed (see above).
  bool is_stand_in() const { return open_ && sem_ == nullptr && !fake_; }
  bool can_set() const { return open_ && modify_; }
  void close();

 private:
  friend struct internal::SharedMemoryAccess;
  bool open_ = false;
  bool modify_ = false;
  void* sem_ = nullptr;  // sem_t*, kept out of this header
  std::shared_ptr<internal::FakeEventState> fake_;
};

// Opens the named event (see NamedEvent). Fails only for a name that cannot
// name a semaphore (empty, or holding "/" after the prefix).
base::Result<NamedEvent> shm_open_event(std::string_view name, bool modify);

// Waits until the event is signalled or `timeout_ms` milliseconds have passed
// (kWaitForever: no limit). A signal is consumed by the one wait it ends.
// A closed event gives failed.
WaitResult shm_wait_event(NamedEvent& event, std::uint32_t timeout_ms);

// Signals the event; signalling one that is already signalled changes nothing.
// False for an event opened without `modify`, a closed one, or a system error.
bool shm_set_event(NamedEvent& event);

}  // namespace wendivalo::platform
