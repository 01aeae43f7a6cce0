#include "app/commands/task_pools.h"

namespace wendivalo::app {
namespace {

thread_local const WorkerPool* t_pool = nullptr;

void worker_loop(WorkerPool& pool) {
  t_pool = &pool;
  std::unique_lock<std::mutex> lock(pool.mutex);
  for (;;) {
    ++pool.idle;
    pool.wake.wait(lock, [&] { return !pool.work.empty() || pool.stopping; });
    --pool.idle;
    if (pool.work.empty()) return;  // stopping, and nothing left to run
    std::function<void()> next = std::move(pool.work.front());
    pool.work.pop_front();
    lock.unlock();
    try {
      next();
    } catch (...) {
      // The dispatcher turns a command's exception into its rejection; what
      // reaches here has no call left to tell.
    }
    next = nullptr;
    lock.lock();
  }
}

void pool_push(WorkerPool& pool, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.work.push_back(std::move(work));
    // One more thread when every thread is busy with earlier work, up to
    // the pool's bound. A thread that cannot start stops the process.
    if (pool.idle < pool.work.size() && pool.threads.size() < pool.max) {
      pool.threads.emplace_back([&pool] { worker_loop(pool); });
    }
  }
  pool.wake.notify_one();
}

void pool_stop(WorkerPool& pool) {
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.stopping = true;
  }
  pool.wake.notify_all();
  // Threads are added only under the lock by pool_push, which no one calls
  // any more; the list is safe to walk.
  for (std::thread& t : pool.threads) t.join();
}

}  // namespace

TaskPools::TaskPools(std::size_t task_threads, std::size_t blocking_max)
    : tasks_(std::make_unique<WorkerPool>()), blocking_(std::make_unique<WorkerPool>()) {
  tasks_->max = task_threads;
  blocking_->max = blocking_max;
  std::lock_guard<std::mutex> lock(tasks_->mutex);
  WorkerPool& pool = *tasks_;
  for (std::size_t i = 0; i < task_threads; ++i) {
    pool.threads.emplace_back([&pool] { worker_loop(pool); });
  }
}

TaskPools::~TaskPools() {
  // The tasks first: a task may still hand work to the blocking pool.
  pool_stop(*tasks_);
  pool_stop(*blocking_);
}

void TaskPools::spawn(std::function<void()> task) { pool_push(*tasks_, std::move(task)); }

void TaskPools::spawn_blocking(std::function<void()> work) {
  pool_push(*blocking_, std::move(work));
}

std::size_t TaskPools::task_threads() const {
  std::lock_guard<std::mutex> lock(tasks_->mutex);
  return tasks_->threads.size();
}

std::size_t TaskPools::blocking_threads() const {
  std::lock_guard<std::mutex> lock(blocking_->mutex);
  return blocking_->threads.size();
}

bool TaskPools::on_task_thread() const { return t_pool == tasks_.get(); }

}  // namespace wendivalo::app
