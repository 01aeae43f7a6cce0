// The threads the asynchronous commands run on: four task threads, and a
// separate pool for their blocking work (server calls, reading recordings and
// saved sessions, dialogs, device measurements) that grows with demand to at
// most 32 threads. A task that waits for blocking work holds one task thread
// and never the event loop.
//
//   TaskPools pools;
//   pools.spawn([reply] { ... });
//   auto text = pools.blocking([] { return read_big_file(); }).get();
//
// Nothing escapes a pool's thread: work that throws is dropped there (the
// dispatcher catches a command's own exceptions first and rejects the call).
// The destructor lets the work already queued run, then joins every thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace wendivalo::app {

inline constexpr std::size_t kTaskThreads = 4;
inline constexpr std::size_t kBlockingThreadsMax = 32;

// A queue of work and the threads that take it: `fixed` threads from the
// start, or threads started one at a time up to `max` when work finds none idle.
struct WorkerPool {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> work;
  std::vector<std::thread> threads;
  std::size_t idle = 0;
  std::size_t max = 0;
  bool stopping = false;
};

class TaskPools {
 public:
  explicit TaskPools(std::size_t task_threads = kTaskThreads,
                     std::size_t blocking_max = kBlockingThreadsMax);
  ~TaskPools();
  TaskPools(const TaskPools&) = delete;
  TaskPools& operator=(const TaskPools&) = delete;

  void spawn(std::function<void()> task);
  void spawn_blocking(std::function<void()> work);

  // Runs `f` on the blocking pool; its result, or its exception, through the future.
  template <class F>
  std::future<std::invoke_result_t<F>> blocking(F&& f) {
    using T = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<T()>>(std::forward<F>(f));
    std::future<T> out = task->get_future();
    spawn_blocking([task] { (*task)(); });
    return out;
  }

  std::size_t task_threads() const;
  std::size_t blocking_threads() const;
  // Whether the calling thread is one of the task threads.
  bool on_task_thread() const;

 private:
  std::unique_ptr<WorkerPool> tasks_;
  std::unique_ptr<WorkerPool> blocking_;
};

}  // namespace wendivalo::app
