// In-memory stand-ins for a named mapping and a named event, for tests. A test
// plays the game's side through the fake and hands the views and events it
// opens to the code under test, which uses them through shared_memory.h like
// real ones.
//
//   platform::FakeMapping game(4096);
//   platform::FakeEvent data_ready;
//   auto memory = iracing_shared_memory_from(game.open(false), data_ready.open(false));
//   write_frame(game.bytes());
//   data_ready.signal();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/shared_memory.h"

namespace wendivalo::platform {

// A fixed-size block of zeroed memory that views can be opened on. The memory
// lives as long as the fake or any view of it.
class FakeMapping {
 public:
  explicit FakeMapping(std::size_t size);

  // The game's side of the memory: what views see as live bytes.
  std::span<std::byte> bytes() const;
  // A view as shm_open_mapping gives one; size 0 gives a closed view.
  SharedMapping open(bool writable) const;
  // Runs after every shm_copy_view of a view of this mapping, with the live
  // bytes, so a test can rewrite the memory while a reader holds its copy.
  void after_copy(std::function<void(std::span<std::byte>)> hook) const;

 private:
  std::shared_ptr<internal::FakeMappingState> state_;
};

// An event that never blocks. By default a wait returns signalled once for
// each signal() (or shm_set_event) before it, and timed_out otherwise.
class FakeEvent {
 public:
  FakeEvent();

  NamedEvent open(bool modify) const;
  void signal() const;
  bool is_signalled() const;
  // Replaces the default answer: every wait calls `answer` with its time-out
  // (the test can change shared state there, as the other party would).
  void answer_waits(std::function<WaitResult(std::uint32_t timeout_ms)> answer) const;
  // The time-out of every wait so far, in order.
  std::vector<std::uint32_t> wait_time_outs() const;
  // How many times shm_set_event succeeded on an event opened from this fake.
  int set_count() const;

 private:
  std::shared_ptr<internal::FakeEventState> state_;
};

}  // namespace wendivalo::platform
