/*
 * Copies a telemetry image out of memory shared with another process, under a lock kept in two
 * shared int32 words. Attaching opens the image and, when asked, the events and the lock. Copying
 * then takes the lock, copies and frees it, or copies straight away when the attachment holds no
 * lock. The waiter count and the busy word are reached through atomic references because the other
 * process changes them too.
 */
#include "collector/sources/lmu_shared_memory.h"

#include <atomic>
#include <cstdint>

namespace wendivalo::collector {
namespace {

constexpr std::size_t kLockRecordSize = 8;
constexpr int kSpinRounds = 800;
constexpr int kSpinsPerRound = 5;
constexpr std::uint32_t kLockWaitMs = 50;

using LockWord = std::atomic_ref<std::int32_t>;
static_assert(LockWord::is_always_lock_free, "the lock record is shared with another process");

inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// An event that exists only as the stand-in sleep is no event of the plug-in.
std::optional<platform::NamedEvent> open_plugin_event(const std::string& name, bool modify) {
  auto event = platform::shm_open_event(name, modify);
  if (!event || !event->is_open() || event->is_stand_in()) return std::nullopt;
  return std::move(*event);
}

// The mapping must hold both words, and its start must be aligned for atomic_ref, which has
// undefined behaviour on a misaligned object.
bool usable_lock_record(const platform::SharedMapping& mapping) {
  const auto bytes = mapping.writable_bytes();
  return bytes.size() >= kLockRecordSize &&
         reinterpret_cast<std::uintptr_t>(bytes.data()) % LockWord::required_alignment == 0;
}

std::int32_t& word_at(LmuLock& lock, std::size_t offset) {
  return *reinterpret_cast<std::int32_t*>(lock.mapping.writable_bytes().data() + offset);
}

bool try_take(LockWord busy) {
  std::int32_t expected = 0;
  return busy.compare_exchange_strong(expected, 1);
}

// Spins first, up to 800 * 5 = 4000 tries, and only then registers as a waiter and sleeps on the
// event. A wake-up only means the lock was freed, so the loop competes for it again.
bool take_lock(LmuLock& lock) {
  LockWord waiters(word_at(lock, 0));
  LockWord busy(word_at(lock, 4));
  for (int round = 0; round < kSpinRounds; ++round) {
    for (int i = 0; i < kSpinsPerRound; ++i) {
      if (try_take(busy)) return true;
      cpu_pause();
    }
  }
  waiters.fetch_add(1);
  for (;;) {
    if (try_take(busy)) {
      waiters.fetch_sub(1);
      return true;
    }
    if (platform::shm_wait_event(lock.event, kLockWaitMs) != platform::WaitResult::signalled) {
      // Each way out after the registration takes the waiter back; a count left behind would make
      // every later release signal an event nobody waits for.
      waiters.fetch_sub(1);
      return false;
    }
  }
}

void free_lock(LmuLock& lock) {
  LockWord busy(word_at(lock, 4));
  // Busy is cleared before the waiters are read, so a woken waiter finds the lock free.
  busy.exchange(0);
  if (LockWord(word_at(lock, 0)).load() > 0) (void)platform::shm_set_event(lock.event);
}

bool copy_image(const platform::SharedMapping& data, std::vector<std::byte>& buffer) {
  const std::size_t before = buffer.size();
  buffer.resize(data.size());
  if (platform::shm_copy_view(data, buffer)) return true;
  buffer.resize(before);  // nothing was copied, so this restores the old bytes
  return false;
}

}  // namespace

std::optional<LmuAttachment> lmu_shm_attach(bool sync, const LmuShmNames& names) {
  auto data = platform::shm_open_mapping(names.data, false);
  if (!data) return std::nullopt;
  LmuAttachment attachment;
  attachment.data = std::move(*data);
  if (!sync) return attachment;

  auto hold = open_plugin_event(names.hold_event, false);
  auto ready = open_plugin_event(names.data_event, false);
  if (hold && ready) attachment.events.emplace(std::move(*hold), std::move(*ready));

  auto lock_map = platform::shm_open_mapping(names.lock_data, true);
  if (lock_map && !usable_lock_record(*lock_map)) lock_map.reset();
  auto lock_event = open_plugin_event(names.lock_event, true);
  // A record without its event, or the reverse, is dropped: the wait and the wake-up need both.
  if (lock_map && lock_event)
    attachment.lock.emplace(LmuLock{std::move(*lock_map), std::move(*lock_event)});
  return attachment;
}

bool lmu_shm_synced(const LmuAttachment& attachment) {
  return attachment.events.has_value() && attachment.lock.has_value();
}

bool lmu_shm_copy(LmuAttachment& attachment, std::vector<std::byte>& buffer) {
  if (!attachment.lock) return copy_image(attachment.data, buffer);
  if (!take_lock(*attachment.lock)) return false;
  const bool copied = copy_image(attachment.data, buffer);
  free_lock(*attachment.lock);
  return copied;
}

void lmu_shm_release(LmuAttachment& attachment) {
  attachment.data.close();
  attachment.events.reset();
  attachment.lock.reset();
}

}  // namespace wendivalo::collector
