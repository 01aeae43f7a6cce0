#include "collector/ptt/ptt_worker.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "collector/testing/thread_wakes.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;

long voluntary_switches(long tid) {
  return collector::testing::voluntary_switches(::getpid(), tid);
}

TEST(ptt_worker, sleeps_without_waking_until_the_stop_flag_is_raised) {
  auto folder = std::make_shared<SessionFolder>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::promise<long> tid;
  std::thread worker([&, stop_flag = std::shared_ptr<const std::atomic<bool>>(stop)] {
    tid.set_value(static_cast<long>(::syscall(SYS_gettid)));
    ptt_worker(folder, stop_flag, PttConfig{});
  });
  const long id = tid.get_future().get();
  std::this_thread::sleep_for(50ms);
  const long before = voluntary_switches(id);
  std::this_thread::sleep_for(400ms);
  const long after = voluntary_switches(id);
  ASSERT_GE(before, 0);
  // A worker polling every 20 ms would wake about 20 times.
  EXPECT_LE(after - before, 2);

  const auto raised = std::chrono::steady_clock::now();
  stop->store(true);
  stop->notify_all();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - raised, 100ms);
}

}  // namespace
}  // namespace wendivalo::collector
