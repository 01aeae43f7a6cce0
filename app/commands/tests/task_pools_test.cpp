// The task threads and the blocking pool: four task threads, blocking work on
// threads of its own that grow to at most 32, exceptions through the future.
#include "app/commands/task_pools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace wendivalo::app;

TEST(task_pools, blocking_work_grows_its_pool_to_at_most_32_threads_and_all_of_it_runs) {
  std::atomic<int> done{0};
  std::mutex mutex;
  std::condition_variable cv;
  // A plain bool, so it is read and written only under mutex, unlike the two atomic counters.
  bool release = false;
  std::atomic<int> waiting{0};
  {
    // Declared after the mutex, the condition and the counters that the jobs capture by reference,
    // so the pool is gone before any of them.
    TaskPools pools;
    EXPECT_EQ(pools.task_threads(), 4u);
    // Threads for blocking work are made on demand; none exist before the first job.
    EXPECT_EQ(pools.blocking_threads(), 0u);
    for (int i = 0; i < 40; ++i) {
      // A job holds its thread until release, so no thread can be used again: 40 jobs fill 32
      // threads and leave eight in the queue.
      pools.spawn_blocking([&] {
        waiting.fetch_add(1);
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return release; });
        done.fetch_add(1);
      });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waiting.load() < 32 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(waiting.load(), 32);
    EXPECT_EQ(pools.blocking_threads(), 32u);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the lock, so a job that has just found release false cannot miss the notify that
      // follows.
      release = true;
    }
    cv.notify_all();
  }  // the destructor lets the queued eight run
  EXPECT_EQ(done.load(), 40);
}

TEST(task_pools, a_task_awaits_blocking_work_on_another_thread_and_gets_its_exception) {
  TaskPools pools;
  std::promise<std::string> result;
  pools.spawn([&] {
    const std::thread::id task_thread = std::this_thread::get_id();
    const bool on_task = pools.on_task_thread();
    // Started from inside a task, which then blocks in get() until the other pool's thread has
    // answered.
    auto elsewhere = pools.blocking(
        [&] { return std::this_thread::get_id() != task_thread && !pools.on_task_thread(); });
    auto failing = pools.blocking([]() -> int { throw std::runtime_error("read failed"); });
    std::string out = on_task && elsewhere.get() ? "elsewhere" : "same thread";
    try {
      // The exception thrown on the blocking thread comes out here, on the task's thread.
      failing.get();
    } catch (const std::exception& e) {
      out += std::string(", ") + e.what();
    }
    result.set_value(out);
  });
  EXPECT_EQ(result.get_future().get(), "elsewhere, read failed");
  EXPECT_FALSE(pools.on_task_thread());
}

TEST(task_pools, tasks_run_on_four_threads_at_once_and_a_throwing_one_stops_none) {
  TaskPools pools;
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> at_once{0};
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 40; ++i) {
    pools.spawn([&, i] {
      const int now = at_once.fetch_add(1) + 1;
      int seen = most.load();
      // Raises the maximum without a lock. If now is 3 and another thread stores 4 first, the
      // exchange fails, seen becomes 4 and the loop ends.
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      // Keeps tasks in flight long enough to overlap.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      at_once.fetch_sub(1);
      done.fetch_add(1);
      // Thrown after done is counted, so the eight throwing tasks (0, 5, up to 35) are part of the
      // 40.
      if (i % 5 == 0) throw std::runtime_error("escaped");
    });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (done.load() < 40 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(done.load(), 40);
  // An upper bound only, since how many tasks really overlap is up to the scheduler.
  EXPECT_LE(most.load(), 4);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_LE(threads.size(), 4u);
  EXPECT_EQ(pools.task_threads(), 4u);
}

}  // namespace
