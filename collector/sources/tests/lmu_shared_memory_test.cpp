/*
 * Checks how a reader attaches to the game plug-in's shared memory and copies its image out under
 * the plug-in's lock. The tests play the plug-in: they create real POSIX shared-memory objects and
 * named semaphores, attach to them by name, and compare the copied bytes with the published ones.
 * Where something must happen in the middle of a copy, or a wait needs a scripted answer,
 * in-process fakes stand in for the real objects. Both sides meet in a lock record of two 32-bit
 * words plus one event, and most checks are about the state in which a copy leaves that record.
 */
#include "collector/sources/lmu_shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared_memory_fake.h"

namespace wendivalo::collector {
namespace {

// Names of this process's own objects, so parallel runs never meet the game's
// or each other's.
LmuShmNames unique_names() {
  // Counts up on each call, so tests and table rows in one process also get fresh names. The
  // O_EXCL creations below would fail on a name that still exists.
  static int counter = 0;
  const std::string prefix =
      "wendivalo-lmu-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-";
  return {prefix + "LMU_Data", prefix + "LMU_Data_HoldEvent", prefix + "LMU_Data_DataEvent",
          prefix + "LMU_SharedMemoryLockData", prefix + "LMU_SharedMemoryLockEvent"};
}

// Byte i is (i * 7 + seed) mod 256, so seed 3 gives 3, 10, 17 and so on. Since 7 and 256 share no
// factor, the pattern repeats only after 256 bytes, and a copy shifted by fewer bytes than that
// compares unequal.
std::vector<std::byte> image_of(std::size_t size, unsigned seed) {
  std::vector<std::byte> image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = std::byte(static_cast<unsigned char>(i * 7 + seed));
  return image;
}

// A shared-memory object as the plug-in creates it; unlinked at the end.
class PluginMapping {
 public:
  // The slash is added here because POSIX object names start with one, while the names handed to
  // lmu_shm_attach do not carry it. The object gets exactly the size of the content.
  PluginMapping(std::string name, std::span<const std::byte> content) : name_("/" + std::move(name)) {
    fd_ = ::shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd_, 0) << std::strerror(errno);
    EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(content.size())), 0);
    EXPECT_EQ(::pwrite(fd_, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  }
  // The destructor closes the descriptor and unlinks the name, so a copy would do both twice.
  PluginMapping(const PluginMapping&) = delete;
  PluginMapping& operator=(const PluginMapping&) = delete;
  ~PluginMapping() {
    ::close(fd_);
    ::shm_unlink(name_.c_str());
  }
  // Resizes the live object through the descriptor kept open since construction; a reader that has
  // already mapped it keeps its mapping.
  void truncate(std::size_t n) { EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(n)), 0); }

 private:
  std::string name_;
  int fd_ = -1;
};

// A named semaphore as the plug-in creates its events; unlinked at the end.
class PluginEvent {
 public:
  explicit PluginEvent(std::string name) : name_("/" + std::move(name)) {
    // The count starts at 0, so value() later shows the posts that no wait has consumed.
    sem_ = ::sem_open(name_.c_str(), O_CREAT | O_EXCL, 0600, 0);
    EXPECT_NE(sem_, SEM_FAILED) << std::strerror(errno);
  }
  PluginEvent(const PluginEvent&) = delete;
  PluginEvent& operator=(const PluginEvent&) = delete;
  ~PluginEvent() {
    ::sem_close(sem_);
    ::sem_unlink(name_.c_str());
  }
  void set() { ::sem_post(sem_); }
  int value() const {
    // Stays -1 if the query fails, so a comparison with 0 fails as well.
    int v = -1;
    ::sem_getvalue(sem_, &v);
    return v;
  }

 private:
  std::string name_;
  sem_t* sem_ = SEM_FAILED;
};

// The plug-in's view of the lock record {waiters, busy}.
struct LockRecord {
  // Only views the bytes: the mapping must outlive the record and hold at least 8 bytes, aligned
  // for a 32-bit integer.
  explicit LockRecord(std::span<std::byte> bytes) : bytes_(bytes) {}
  // An atomic_ref, because the code under test or another thread changes the same word through its
  // own view.
  std::atomic_ref<std::int32_t> waiters() const { return std::atomic_ref<std::int32_t>(word(0)); }
  std::atomic_ref<std::int32_t> busy() const { return std::atomic_ref<std::int32_t>(word(4)); }

 private:
  std::int32_t& word(std::size_t at) const {
    return *reinterpret_cast<std::int32_t*>(bytes_.data() + at);
  }
  std::span<std::byte> bytes_;
};

// The plug-in's complete set of objects.
struct FullPlugin {
  explicit FullPlugin(const LmuShmNames& names, std::size_t image_size = 4096)
      : image(image_of(image_size, 3)),
        data(names.data, image),
        lock_data(names.lock_data, std::vector<std::byte>(8)),
        hold(names.hold_event),
        ready(names.data_event),
        lock_event(names.lock_event) {}
  // Must stay declared before data: members are initialised in declaration order, and data is
  // filled from this image.
  std::vector<std::byte> image;
  PluginMapping data;
  PluginMapping lock_data;
  PluginEvent hold;
  PluginEvent ready;
  PluginEvent lock_event;
};

TEST(lmu_shm_attach, is_none_while_the_game_is_not_running) {
  EXPECT_FALSE(lmu_shm_attach(false, unique_names()));
  EXPECT_FALSE(lmu_shm_attach(true, unique_names()));
}

TEST(lmu_shm_attach, keeps_each_part_only_when_the_plugin_published_it_whole) {
  struct Row {
    const char* what;
    bool sync, hold, ready, lock_data, lock_event;
    std::size_t lock_size;
    bool want_events, want_lock;
  };
  // Events need sync and both semaphores; the lock needs sync, a record of at least 8 bytes and
  // its semaphore. Neither depends on the other, so a row can want one without the other, and
  // without sync both are left out even when published.
  const Row rows[] = {
      {"everything, synced", true, true, true, true, true, 8, true, true},
      {"everything, data only", false, true, true, true, true, 8, false, false},
      {"a larger lock record is fine", true, true, true, true, true, 4096, true, true},
      {"no events: locked but unsynced", true, false, false, true, true, 8, false, true},
      {"one event is no events", true, true, false, true, true, 8, false, true},
      {"the other event alone", true, false, true, true, true, 8, false, true},
      {"lock record under 8 bytes", true, true, true, true, true, 7, true, false},
      {"lock record without its event", true, true, true, true, false, 8, true, false},
      {"lock event without its record", true, true, true, false, true, 8, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const LmuShmNames names = unique_names();
    PluginMapping data(names.data, image_of(1000, 1));
    // Optional, so that a part switched off in the row is never created. All of them are unlinked
    // at the end of the row.
    std::optional<PluginEvent> hold, ready, lock_event;
    std::optional<PluginMapping> lock_data;
    if (row.hold) hold.emplace(names.hold_event);
    if (row.ready) ready.emplace(names.data_event);
    if (row.lock_event) lock_event.emplace(names.lock_event);
    if (row.lock_data) lock_data.emplace(names.lock_data, std::vector<std::byte>(row.lock_size));

    auto shm = lmu_shm_attach(row.sync, names);
    ASSERT_TRUE(shm);
    // The object's own size, not one rounded up to a memory page.
    EXPECT_EQ(shm->data.size(), 1000u);
    EXPECT_FALSE(shm->data.writable());
    EXPECT_EQ(shm->events.has_value(), row.want_events);
    EXPECT_EQ(shm->lock.has_value(), row.want_lock);
    EXPECT_EQ(lmu_shm_synced(*shm), row.want_events && row.want_lock);
    if (shm->lock) {
      // Unlike the image, the lock record must be writable, since taking the lock changes its
      // words.
      EXPECT_TRUE(shm->lock->mapping.writable());
      EXPECT_TRUE(shm->lock->event.can_set());
    }
    lmu_shm_release(*shm);
    EXPECT_FALSE(shm->data.is_open());
    EXPECT_FALSE(shm->events || shm->lock);
  }
}

TEST(lmu_shm_copy, takes_and_frees_a_free_lock_without_waking_anyone) {
  const LmuShmNames names = unique_names();
  FullPlugin plugin(names);
  auto shm = lmu_shm_attach(true, names);
  ASSERT_TRUE(shm && shm->lock);
  // Looks through the very mapping the copy uses, so the checks below see the words it leaves
  // behind.
  LockRecord record(shm->lock->mapping.writable_bytes());

  // Shorter than the 4096-byte image and filled with other bytes, so the copy has to both grow and
  // overwrite it.
  std::vector<std::byte> buffer(10, std::byte{0xEE});
  ASSERT_TRUE(lmu_shm_copy(*shm, buffer));
  EXPECT_EQ(buffer, plugin.image);
  EXPECT_EQ(record.busy().load(), 0);
  EXPECT_EQ(record.waiters().load(), 0);
  // With no waiters counted, freeing the lock must not post; a stray post would let a later wait
  // return at once.
  EXPECT_EQ(plugin.lock_event.value(), 0);

  // A longer buffer is cut to the image again.
  buffer.resize(9000);
  ASSERT_TRUE(lmu_shm_copy(*shm, buffer));
  EXPECT_EQ(buffer, plugin.image);
}

TEST(lmu_shm_copy, holds_the_lock_during_the_copy_and_wakes_a_waiter_that_came_meanwhile) {
  platform::FakeMapping game(64);
  platform::FakeMapping lock_record(8);
  platform::FakeEvent lock_event;
  LockRecord record(lock_record.bytes());
  std::vector<int> busy_during_copy;
  // Runs inside the copy, before the lock is freed, which is the only moment when busy can be seen
  // as 1 from this single thread.
  game.after_copy([&](std::span<std::byte>) {
    busy_during_copy.push_back(record.busy().load());
    record.waiters().store(1);  // the plug-in starts waiting while we hold the lock
  });
  LmuAttachment shm;
  shm.data = game.open(false);
  shm.lock.emplace(LmuLock{lock_record.open(true), lock_event.open(true)});

  std::vector<std::byte> buffer;
  ASSERT_TRUE(lmu_shm_copy(shm, buffer));
  EXPECT_EQ(busy_during_copy, std::vector<int>{1});
  EXPECT_EQ(record.busy().load(), 0);
  EXPECT_EQ(lock_event.set_count(), 1);
  EXPECT_EQ(buffer.size(), 64u);
}

TEST(lmu_shm_copy, waits_on_the_event_when_the_plugin_holds_the_lock_past_the_spins) {
  const LmuShmNames names = unique_names();
  FullPlugin plugin(names, 330'000);
  auto shm = lmu_shm_attach(true, names);
  ASSERT_TRUE(shm && shm->lock);
  // A second mapping of the same object, so that the thread's stores reach the copy through shared
  // memory, as another process's would.
  auto plugin_side = platform::shm_open_mapping(names.lock_data, true);
  ASSERT_TRUE(plugin_side);
  LockRecord record(plugin_side->writable_bytes());
  // Set before the copy starts, so that its first tries cannot succeed.
  record.busy().store(1);

  std::atomic<bool> saw_waiter{false};
  std::thread game([&] {
    // Bounds the loop, so a copy that never counts itself as a waiter fails the test instead of
    // hanging it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (record.waiters().load() != 1 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::yield();
    saw_waiter = record.waiters().load() == 1;
    // Freed before the event is set, so that the woken copy finds the lock free.
    record.busy().store(0);
    if (record.waiters().load() > 0) plugin.lock_event.set();
  });
  std::vector<std::byte> buffer;
  // Kept in a variable and asserted after the join: a failed ASSERT returns at once, and
  // destroying a thread that is still joinable ends the process.
  const bool copied = lmu_shm_copy(*shm, buffer);
  game.join();

  EXPECT_TRUE(saw_waiter);
  ASSERT_TRUE(copied);
  EXPECT_EQ(buffer, plugin.image);
  EXPECT_EQ(record.waiters().load(), 0);
  EXPECT_EQ(record.busy().load(), 0);
}

TEST(lmu_shm_copy, gives_up_after_one_unanswered_wait_and_leaves_everything_as_it_was) {
  const LmuShmNames names = unique_names();
  FullPlugin plugin(names);
  auto shm = lmu_shm_attach(true, names);
  ASSERT_TRUE(shm && shm->lock);
  LockRecord record(shm->lock->mapping.writable_bytes());
  record.busy().store(1);
  // The copy may add itself while it waits but must take only itself off again: 2, then 3, then 2.
  record.waiters().store(2);  // the plug-in's own waiters stay counted

  std::vector<std::byte> buffer(5, std::byte{0x42});
  EXPECT_FALSE(lmu_shm_copy(*shm, buffer));
  EXPECT_EQ(buffer, std::vector<std::byte>(5, std::byte{0x42}));
  EXPECT_EQ(record.waiters().load(), 2);
  EXPECT_EQ(record.busy().load(), 1);
}

TEST(lmu_shm_copy, tries_again_after_each_wake_up_until_a_wait_times_out) {
  platform::FakeMapping game(16);
  platform::FakeMapping lock_record(8);
  platform::FakeEvent lock_event;
  LockRecord record(lock_record.bytes());
  record.busy().store(1);
  // The first wake-up is lost to the plug-in taking the lock again; the second
  // wait times out.
  int calls = 0;
  // busy stays 1 throughout, so the signalled answer leads to another failed try and a second
  // wait, and the timed-out one ends the copy.
  lock_event.answer_waits([&calls](std::uint32_t) {
    return ++calls == 1 ? platform::WaitResult::signalled : platform::WaitResult::timed_out;
  });
  LmuAttachment shm;
  shm.data = game.open(false);
  shm.lock.emplace(LmuLock{lock_record.open(true), lock_event.open(true)});

  std::vector<std::byte> buffer;
  EXPECT_FALSE(lmu_shm_copy(shm, buffer));
  // Both waits ask for the full time-out; the second is not shortened by the first.
  EXPECT_EQ(lock_event.wait_time_outs(), (std::vector<std::uint32_t>{50, 50}));
  EXPECT_EQ(record.waiters().load(), 0);
  EXPECT_TRUE(buffer.empty());
}

TEST(lmu_shm_copy, copies_at_once_without_a_lock) {
  const LmuShmNames names = unique_names();
  FullPlugin plugin(names);
  // Attached without sync, so the lock is left out although the plug-in published a complete one.
  auto shm = lmu_shm_attach(false, names);
  ASSERT_TRUE(shm);
  std::vector<std::byte> buffer;
  ASSERT_TRUE(lmu_shm_copy(*shm, buffer));
  EXPECT_EQ(buffer, plugin.image);
}

TEST(lmu_shm_copy, refuses_an_image_that_shrank_and_still_frees_the_lock) {
  const LmuShmNames names = unique_names();
  FullPlugin plugin(names);
  auto shm = lmu_shm_attach(true, names);
  ASSERT_TRUE(shm && shm->lock);
  // Done after attaching: the mapping was made for 4096 bytes while the object now has 100, so the
  // copy itself has to notice the change.
  plugin.data.truncate(100);

  std::vector<std::byte> buffer(3, std::byte{1});
  EXPECT_FALSE(lmu_shm_copy(*shm, buffer));
  EXPECT_EQ(buffer, std::vector<std::byte>(3, std::byte{1}));
  EXPECT_EQ(LockRecord(shm->lock->mapping.writable_bytes()).busy().load(), 0);
}

}  // namespace
}  // namespace wendivalo::collector
