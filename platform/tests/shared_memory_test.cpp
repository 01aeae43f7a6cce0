#include "platform/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared_memory_fake.h"

namespace wendivalo::platform {
namespace {

std::string unique_name(std::string_view what) {
  static int counter = 0;
  return "wendivalo-test-" + std::to_string(::getpid()) + "-" + std::string(what) + "-" +
         std::to_string(++counter);
}

std::string text_of(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The other party's side of a shared-memory object: created with the given
// bytes, unlinked when the test ends.
class GameObject {
 public:
  GameObject(std::string name, std::string_view content, bool sized = true)
      : name_(std::move(name)) {
    fd_ = ::shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd_, 0) << std::strerror(errno);
    if (sized) {
      EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(content.size())), 0);
    }
    write(0, content);
  }
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() {
    ::close(fd_);
    unlink();
  }
  void write(std::size_t at, std::string_view content) {
    EXPECT_EQ(::pwrite(fd_, content.data(), content.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(content.size()));
  }
  std::string read(std::size_t at, std::size_t n) const {
    std::string out(n, '\0');
    EXPECT_EQ(::pread(fd_, out.data(), n, static_cast<off_t>(at)), static_cast<ssize_t>(n));
    return out;
  }
  void truncate(std::size_t n) { EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(n)), 0); }
  void unlink() { ::shm_unlink(("/" + name_).c_str()); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
};

// The other party's semaphore, unlinked when the test ends.
class GameSemaphore {
 public:
  explicit GameSemaphore(std::string name) : name_(std::move(name)) {
    sem_ = ::sem_open(("/" + name_).c_str(), O_CREAT | O_EXCL, 0600, 0);
    EXPECT_NE(sem_, SEM_FAILED) << std::strerror(errno);
  }
  GameSemaphore(const GameSemaphore&) = delete;
  GameSemaphore& operator=(const GameSemaphore&) = delete;
  ~GameSemaphore() {
    ::sem_close(sem_);
    ::sem_unlink(("/" + name_).c_str());
  }
  void post() { ::sem_post(sem_); }
  int value() const {
    int v = -1;
    ::sem_getvalue(sem_, &v);
    return v;
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  sem_t* sem_ = SEM_FAILED;
};

TEST(shm_open_mapping, reads_the_live_bytes_another_process_writes) {
  GameObject game(unique_name("map"), "first frame.");
  auto map = shm_open_mapping("Local\\" + game.name(), false);
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->is_open());
  EXPECT_EQ(map->size(), 12u);
  EXPECT_FALSE(map->writable());
  EXPECT_TRUE(map->writable_bytes().empty());
  EXPECT_EQ(text_of(map->bytes()), "first frame.");

  std::vector<std::byte> copy(16, std::byte{'.'});
  game.write(0, "later");
  ASSERT_TRUE(shm_copy_view(*map, copy));
  EXPECT_EQ(text_of(copy), "later frame.....");  // the view's bytes, the rest untouched
  std::vector<std::byte> small(11);
  EXPECT_FALSE(shm_copy_view(*map, small));
}

TEST(shm_open_mapping, drops_the_namespace_prefix_and_refuses_what_is_not_there) {
  GameObject game(unique_name("names"), "x");
  struct Row {
    std::string name;
    bool opens;
  };
  const Row rows[] = {
      {"Local\\" + game.name(), true},
      {"Global\\" + game.name(), true},
      {game.name(), true},
      {"Session\\1\\" + game.name(), false},  // only the two prefixes are dropped
      {"Local\\" + game.name() + "-missing", false},
      {"Local\\", false},
      {"", false},
      {"Local\\sub/" + game.name(), false},
      {"Local\\..", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shm_open_mapping(row.name, false).has_value(), row.opens);
    EXPECT_EQ(shm_open_mapping(row.name, true).has_value(), row.opens);
  }
}

TEST(shm_open_mapping, an_empty_object_counts_as_not_opened) {
  GameObject game(unique_name("empty"), "", false);
  EXPECT_FALSE(shm_open_mapping(game.name(), false));
  EXPECT_FALSE(shm_open_mapping(game.name(), true));
}

TEST(shm_open_mapping, a_writable_view_writes_through_to_every_party) {
  GameObject game(unique_name("lock"), std::string(8, '\0'));
  auto writer = shm_open_mapping(game.name(), true);
  auto reader = shm_open_mapping(game.name(), false);
  ASSERT_TRUE(writer && reader);
  ASSERT_EQ(writer->writable_bytes().size(), 8u);
  std::memcpy(writer->writable_bytes().data() + 4, "busy", 4);
  EXPECT_EQ(game.read(4, 4), "busy");
  EXPECT_EQ(text_of(reader->bytes().subspan(4)), "busy");
}

TEST(shm_open_mapping, an_unlinked_object_stays_readable_but_cannot_be_opened_again) {
  GameObject game(unique_name("gone"), "still here");
  auto map = shm_open_mapping(game.name(), false);
  ASSERT_TRUE(map);
  game.unlink();
  EXPECT_FALSE(shm_open_mapping(game.name(), false));
  std::vector<std::byte> copy(map->size());
  ASSERT_TRUE(shm_copy_view(*map, copy));
  EXPECT_EQ(text_of(copy), "still here");
}

TEST(shm_copy_view, refuses_a_view_whose_object_shrank_instead_of_faulting) {
  // Larger than a page, so the lost pages would raise SIGBUS when read.
  GameObject game(unique_name("shrunk"), std::string(3 * 4096, 'a'));
  auto map = shm_open_mapping(game.name(), false);
  ASSERT_TRUE(map);
  game.truncate(4096);
  std::vector<std::byte> copy(map->size(), std::byte{'z'});
  EXPECT_FALSE(shm_copy_view(*map, copy));
  EXPECT_EQ(copy.front(), std::byte{'z'});

  SharedMapping closed;
  EXPECT_FALSE(shm_copy_view(closed, copy));
}

TEST(shared_mapping, moving_hands_the_view_over_and_close_releases_it) {
  GameObject game(unique_name("move"), "abc");
  auto opened = shm_open_mapping(game.name(), false);
  ASSERT_TRUE(opened);
  SharedMapping held = std::move(*opened);
  EXPECT_FALSE(opened->is_open());
  EXPECT_EQ(held.size(), 3u);
  EXPECT_EQ(text_of(held.bytes()), "abc");
  held.close();
  EXPECT_FALSE(held.is_open());
  EXPECT_TRUE(held.bytes().empty());
}

TEST(shm_open_event, waits_on_the_named_semaphore_and_consumes_one_signal) {
  GameSemaphore game(unique_name("event"));
  auto event = shm_open_event("Local\\" + game.name(), false);
  ASSERT_TRUE(event);
  EXPECT_FALSE(event->is_stand_in());
  EXPECT_EQ(shm_wait_event(*event, 0), WaitResult::timed_out);
  game.post();
  EXPECT_EQ(shm_wait_event(*event, 0), WaitResult::signalled);
  EXPECT_EQ(shm_wait_event(*event, 0), WaitResult::timed_out);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shm_wait_event(*event, 30), WaitResult::timed_out);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(shm_open_event, a_blocked_wait_wakes_when_the_other_party_signals) {
  GameSemaphore game(unique_name("wake"));
  auto event = shm_open_event(game.name(), false);
  ASSERT_TRUE(event);
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game.post();
  });
  EXPECT_EQ(shm_wait_event(*event, 60'000), WaitResult::signalled);
  other.join();
  std::thread again([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game.post();
  });
  EXPECT_EQ(shm_wait_event(*event, kWaitForever), WaitResult::signalled);
  again.join();
}

TEST(shm_set_event, needs_the_modify_right_and_holds_at_most_one_signal) {
  GameSemaphore game(unique_name("set"));
  auto waiter = shm_open_event(game.name(), false);
  auto setter = shm_open_event(game.name(), true);
  ASSERT_TRUE(waiter && setter);
  EXPECT_FALSE(waiter->can_set());
  EXPECT_FALSE(shm_set_event(*waiter));
  EXPECT_EQ(game.value(), 0);
  EXPECT_TRUE(shm_set_event(*setter));
  EXPECT_TRUE(shm_set_event(*setter));
  EXPECT_EQ(game.value(), 1);
  EXPECT_EQ(shm_wait_event(*waiter, 0), WaitResult::signalled);
  EXPECT_EQ(shm_wait_event(*waiter, 0), WaitResult::timed_out);
}

TEST(shm_open_event, without_a_semaphore_the_wait_sleeps_the_time_out_and_says_look) {
  auto event = shm_open_event("Local\\" + unique_name("absent"), true);
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->is_stand_in());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shm_wait_event(*event, 20), WaitResult::signalled);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  EXPECT_TRUE(shm_set_event(*event));
}

TEST(shm_open_event, refuses_a_name_no_semaphore_can_have_and_a_closed_event_fails) {
  for (std::string_view name : {"", "Global\\", "Local\\a/b"}) {
    SCOPED_TRACE(name);
    auto event = shm_open_event(name, false);
    ASSERT_FALSE(event);
    EXPECT_NE(event.error().find("event name"), std::string::npos);
  }
  NamedEvent closed;
  EXPECT_EQ(shm_wait_event(closed, 0), WaitResult::failed);
  EXPECT_FALSE(shm_set_event(closed));
}

TEST(fake_mapping, views_see_the_game_side_and_the_hook_runs_after_each_copy) {
  FakeMapping game(8);
  SharedMapping view = game.open(false);
  SharedMapping lock = game.open(true);
  EXPECT_TRUE(view.writable_bytes().empty());
  ASSERT_EQ(lock.writable_bytes().size(), 8u);
  std::memcpy(game.bytes().data(), "tick0001", 8);
  EXPECT_EQ(text_of(view.bytes()), "tick0001");

  game.after_copy([](std::span<std::byte> live) { std::memcpy(live.data(), "tick0002", 8); });
  std::vector<std::byte> copy(8);
  ASSERT_TRUE(shm_copy_view(view, copy));
  EXPECT_EQ(text_of(copy), "tick0001");
  EXPECT_EQ(text_of(view.bytes()), "tick0002");

  EXPECT_FALSE(FakeMapping(0).open(false).is_open());
}

TEST(fake_event, answers_waits_as_the_test_scripts_them) {
  FakeEvent game;
  NamedEvent waiter = game.open(false);
  NamedEvent setter = game.open(true);
  EXPECT_FALSE(waiter.is_stand_in());
  EXPECT_EQ(shm_wait_event(waiter, 10), WaitResult::timed_out);
  game.signal();
  EXPECT_EQ(shm_wait_event(waiter, 20), WaitResult::signalled);
  EXPECT_EQ(shm_wait_event(waiter, kWaitForever), WaitResult::timed_out);
  EXPECT_EQ(game.wait_time_outs(), (std::vector<std::uint32_t>{10, 20, kWaitForever}));

  EXPECT_FALSE(shm_set_event(waiter));
  EXPECT_TRUE(shm_set_event(setter));
  EXPECT_EQ(game.set_count(), 1);
  EXPECT_TRUE(game.is_signalled());

  game.answer_waits(
      [](std::uint32_t ms) { return ms == 50 ? WaitResult::failed : WaitResult::signalled; });
  EXPECT_EQ(shm_wait_event(waiter, 50), WaitResult::failed);
  EXPECT_EQ(shm_wait_event(waiter, 5), WaitResult::signalled);
}

}  // namespace
}  // namespace wendivalo::platform
