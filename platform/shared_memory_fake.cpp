/*
 * Backs mappings and events with shared state on the heap, so a test controls what the code under
 * test sees. Each open passes the fake's own shared_ptr into the value it builds, which ties both
 * sides to one state. Event state is used under its mutex, while the mapping's bytes and hook have
 * no lock.
 */
#include "platform/shared_memory_fake.h"

#include <mutex>
#include <utility>

#include "platform/internal/shared_memory_access.h"

namespace wendivalo::platform {

using internal::SharedMemoryAccess;

FakeMapping::FakeMapping(std::size_t size)
    : state_(std::make_shared<internal::FakeMappingState>()) {
  // The only resize: views keep a raw pointer to these bytes, which a later one could leave
  // dangling.
  state_->bytes.resize(size);
}

std::span<std::byte> FakeMapping::bytes() const { return state_->bytes; }

SharedMapping FakeMapping::open(bool writable) const {
  if (state_->bytes.empty()) return {};
  return SharedMemoryAccess::mapping(state_->bytes.data(), state_->bytes.size(), writable, -1,
                                     state_);
}

void FakeMapping::after_copy(std::function<void(std::span<std::byte>)> hook) const {
  state_->after_copy = std::move(hook);
}

FakeEvent::FakeEvent() : state_(std::make_shared<internal::FakeEventState>()) {}

NamedEvent FakeEvent::open(bool modify) const {
  return SharedMemoryAccess::event(modify, nullptr, state_);
}

void FakeEvent::signal() const {
  std::lock_guard lock(state_->mutex);
  state_->signalled = true;
}

bool FakeEvent::is_signalled() const {
  std::lock_guard lock(state_->mutex);
  return state_->signalled;
}

void FakeEvent::answer_waits(std::function<WaitResult(std::uint32_t)> answer) const {
  std::lock_guard lock(state_->mutex);
  state_->answer = std::move(answer);
}

std::vector<std::uint32_t> FakeEvent::wait_time_outs() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy made under the lock, so later waits do not change it.
  return state_->wait_time_outs;
}

int FakeEvent::set_count() const {
  std::lock_guard lock(state_->mutex);
  return state_->set_count;
}

}  // namespace wendivalo::platform
