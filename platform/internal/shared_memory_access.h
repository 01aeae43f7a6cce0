// What the platform's own openers and fakes need of SharedMapping and
// NamedEvent: building them from parts, and the fakes' shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_memory.h"

namespace wendivalo::platform::internal {

struct FakeMappingState {
  std::vector<std::byte> bytes;
  std::function<void(std::span<std::byte>)> after_copy;
};

struct FakeEventState {
  std::mutex mutex;
  bool signalled = false;
  int set_count = 0;
  std::vector<std::uint32_t> wait_time_outs;
  std::function<WaitResult(std::uint32_t)> answer;
};

struct SharedMemoryAccess {
  static SharedMapping mapping(std::byte* data, std::size_t size, bool writable, int fd,
                               std::shared_ptr<FakeMappingState> fake) {
    SharedMapping m;
    m.data_ = data;
    m.size_ = size;
    m.writable_ = writable;
    m.fd_ = fd;
    m.fake_ = std::move(fake);
    return m;
  }
  static int fd(const SharedMapping& m) { return m.fd_; }
  static const std::shared_ptr<FakeMappingState>& fake(const SharedMapping& m) { return m.fake_; }

  static NamedEvent event(bool modify, void* sem, std::shared_ptr<FakeEventState> fake) {
    NamedEvent e;
    e.open_ = true;
    e.modify_ = modify;
    e.sem_ = sem;
    e.fake_ = std::move(fake);
    return e;
  }
  static void* sem(const NamedEvent& e) { return e.sem_; }
  static const std::shared_ptr<FakeEventState>& fake(const NamedEvent& e) { return e.fake_; }
};

// The POSIX name "/NAME" for a Windows object name: a "Local\" or "Global\"
// prefix is dropped. Empty when the rest cannot be a POSIX name.
std::string posix_object_name(std::string_view name);

}  // namespace wendivalo::platform::internal
