/*
 * Maps named shared-memory objects and opens named semaphores as events, and carries the in-memory
 * fakes through the same two value types. A name first goes through posix_object_name, whose empty
 * result means it cannot be used. The open functions then pass the raw descriptor, view or
 * semaphore to SharedMemoryAccess, which builds the value that owns it. Copying, waiting and
 * setting first check that the value is open, then branch on what backs it: a fake, a system
 * object or, for an event, neither.
 */
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "platform/internal/shared_memory_access.h"

namespace wendivalo::platform {

using internal::SharedMemoryAccess;

namespace internal {

// Drops at most one prefix, matched with its case: "Local\IRSDKDataValidEvent" becomes
// "/IRSDKDataValidEvent", while "Local\Global\X" keeps its second prefix and becomes "/Global\X".
// An empty result tells the callers that the name is refused.
std::string posix_object_name(std::string_view name) {
  for (std::string_view prefix : {std::string_view{"Local\\"}, std::string_view{"Global\\"}}) {
    if (name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  // The explicit length 2 puts the NUL character in the search set; built from the bare literal,
  // the view would hold only "/". A NUL inside a name would cut it short at c_str() and open
  // another object.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view{"/\0", 2}) != std::string_view::npos)
    return {};
#ifdef WENDIVALO_TEST_SEAMS
  // The tests' builds open the objects a test made under its own prefix, never
  // a game's that happens to run on the machine.
  if (const char* prefix = std::getenv("WENDIVALO_TEST_SHM_PREFIX"))
    return "/" + std::string(prefix) + std::string(name);
#endif
  return "/" + std::string(name);
}

}  // namespace internal

// Leaves the source with no view and fd_ -1, so its destructor neither unmaps nor closes what now
// belongs to this value.
SharedMapping::SharedMapping(SharedMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)),
      fd_(std::exchange(other.fd_, -1)),
      fake_(std::move(other.fake_)) {}

SharedMapping& SharedMapping::operator=(SharedMapping&& other) noexcept {
  // Without this test a self-move would close the view and keep nothing.
  if (this != &other) {
    close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    writable_ = std::exchange(other.writable_, false);
    fd_ = std::exchange(other.fd_, -1);
    fake_ = std::move(other.fake_);
  }
  return *this;
}

SharedMapping::~SharedMapping() { close(); }

void SharedMapping::close() {
  // Only a mapping from the system has a descriptor. A fake's data_ points into memory owned by
  // fake_, which must not be unmapped.
  if (fd_ >= 0) {
    if (data_ != nullptr) ::munmap(data_, size_);
    ::close(fd_);
  }
  // Back to the default state, so a second close, or the destructor after it, does nothing.
  data_ = nullptr;
  size_ = 0;
  writable_ = false;
  fd_ = -1;
  fake_.reset();
}

std::optional<SharedMapping> shm_open_mapping(std::string_view name, bool writable) {
  const std::string posix = internal::posix_object_name(name);
  if (posix.empty()) return std::nullopt;
  const int fd = ::shm_open(posix.c_str(), writable ? O_RDWR : O_RDONLY, 0);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // The size read here becomes the length of the view, so it has to be above 0: mmap refuses an
  // empty length.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* view =
      ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return std::nullopt;
  }
  return SharedMemoryAccess::mapping(static_cast<std::byte*>(view), size, writable, fd, nullptr);
}

bool shm_copy_view(const SharedMapping& mapping, std::span<std::byte> out) {
  if (!mapping.is_open() || out.size() < mapping.size()) return false;
  // Pages past a shrunk object's end raise SIGBUS when touched.
  if (const int fd = SharedMemoryAccess::fd(mapping); fd >= 0) {
    struct stat st {};
    // An object that has grown passes, and only the mapped part is copied: mapped at 4096 and now
    // 8192, it gives 4096 bytes; now 2048, it gives false.
    if (::fstat(fd, &st) != 0 || st.st_size < 0 ||
        static_cast<std::size_t>(st.st_size) < mapping.size())
      return false;
  }
  std::memcpy(out.data(), mapping.bytes().data(), mapping.size());
  // The hook runs after the memcpy, so what it changes is missing from this copy and shows up in
  // the next one.
  if (const auto& fake = SharedMemoryAccess::fake(mapping); fake && fake->after_copy)
    fake->after_copy(fake->bytes);
  return true;
}

NamedEvent::NamedEvent(NamedEvent&& other) noexcept
    : open_(std::exchange(other.open_, false)),
      modify_(std::exchange(other.modify_, false)),
      sem_(std::exchange(other.sem_, nullptr)),
      fake_(std::move(other.fake_)) {}

NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept {
  if (this != &other) {
    close();
    open_ = std::exchange(other.open_, false);
    modify_ = std::exchange(other.modify_, false);
    sem_ = std::exchange(other.sem_, nullptr);
    fake_ = std::move(other.fake_);
  }
  return *this;
}

NamedEvent::~NamedEvent() { close(); }

void NamedEvent::close() {
  if (sem_ != nullptr) ::sem_close(static_cast<sem_t*>(sem_));
  open_ = false;
  modify_ = false;
  sem_ = nullptr;
  fake_.reset();
}

base::Result<NamedEvent> shm_open_event(std::string_view name, bool modify) {
  const std::string posix = internal::posix_object_name(name);
  if (posix.empty()) return base::fail("not a usable event name: \"" + std::string(name) + "\"");
  sem_t* sem = ::sem_open(posix.c_str(), 0);
  return SharedMemoryAccess::event(modify, sem == SEM_FAILED ? nullptr : sem, nullptr);
}

namespace {

WaitResult wait_semaphore(sem_t* sem, std::uint32_t timeout_ms) {
  if (timeout_ms == kWaitForever) {
    while (::sem_wait(sem) != 0) {
      if (errno != EINTR) return WaitResult::failed;
    }
    return WaitResult::signalled;
  }
  timespec deadline{};
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(timeout_ms / 1000);
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1'000'000L;
  // One carry is enough, since both parts are below a second. 1500 ms added to 10 s and
  // 700,000,000 ns gives 11 s and 1,200,000,000 ns, which becomes 12 s and 200,000,000 ns.
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  // A monotonic deadline, so a change of the wall clock neither cuts nor stretches the wait.
  while (::sem_clockwait(sem, CLOCK_MONOTONIC, &deadline) != 0) {
    // The deadline is absolute, so a wait taken up again after an interruption still ends at the
    // same moment.
    if (errno == EINTR) continue;
    return errno == ETIMEDOUT ? WaitResult::timed_out : WaitResult::failed;
  }
  return WaitResult::signalled;
}

WaitResult wait_fake(internal::FakeEventState& fake, std::uint32_t timeout_ms) {
  std::function<WaitResult(std::uint32_t)> answer;
  {
    std::lock_guard lock(fake.mutex);
    fake.wait_time_outs.push_back(timeout_ms);
    if (!fake.answer) {
      if (!fake.signalled) return WaitResult::timed_out;
      // The signal is a flag and not a count: two signals before one wait are both used up by it.
      fake.signalled = false;
      return WaitResult::signalled;
    }
    // Copied so that the call below runs without the lock; an answer that calls signal() on the
    // same fake would otherwise lock the mutex it already holds.
    answer = fake.answer;
  }
  return answer(timeout_ms);
}

}  // namespace

WaitResult shm_wait_event(NamedEvent& event, std::uint32_t timeout_ms) {
  if (!event.is_open()) return WaitResult::failed;
  if (const auto& fake = SharedMemoryAccess::fake(event)) return wait_fake(*fake, timeout_ms);
  if (void* sem = SharedMemoryAccess::sem(event))
    return wait_semaphore(static_cast<sem_t*>(sem), timeout_ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
  return WaitResult::signalled;
}

bool shm_set_event(NamedEvent& event) {
  if (!event.can_set()) return false;
  if (const auto& fake = SharedMemoryAccess::fake(event)) {
    std::lock_guard lock(fake->mutex);
    fake->signalled = true;
    ++fake->set_count;
    return true;
  }
  if (void* raw = SharedMemoryAccess::sem(event)) {
    auto* sem = static_cast<sem_t*>(raw);
    // An event holds at most one signal; a semaphore would count them.
    int value = 0;
    if (::sem_getvalue(sem, &value) != 0) return false;
    // With a value of 1 nothing is posted and the call still succeeds; with 0 the post raises it
    // to 1.
    return value > 0 || ::sem_post(sem) == 0;
  }
  return true;
}

}  // namespace wendivalo::platform
