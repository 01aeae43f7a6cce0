/*
 * Runs one piece of work on a POSIX thread whose stack size the caller picks, which std::thread
 * cannot do, and blocks until it ends. The work travels in as a borrowed pointer, and the built
 * context comes back through a captured reference. No failure returns to the caller: each one ends
 * the process.
 */
#include "app/shell/context_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace wendivalo::app {
namespace {

struct ContextWork {
  const std::function<void()>* work;
};

// Ends the whole process from the context thread, as a panic there would.
[[noreturn]] void context_stop(const std::string& message) {
  std::fprintf(stderr, "the context thread stopped: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(kStopStatus);
}

void* context_main(void* arg) {
  const auto* job = static_cast<ContextWork*>(arg);
  // An exception must not leave a thread's start routine, so both handlers end the process here.
  try {
    (*job->work)();
  } catch (const std::exception& e) {
    context_stop(e.what());
  } catch (...) {
    context_stop("an unknown failure");
  }
  return nullptr;
}

[[noreturn]] void no_thread() {
  std::fputs("unable to create thread with 8MiB stack\n", stderr);
  std::fflush(stderr);
  std::_Exit(kStopStatus);
}

}  // namespace

void context_thread_run_work(const std::function<void()>& work, std::size_t stack_bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) no_thread();
  if (pthread_attr_setstacksize(&attr, stack_bytes) != 0) {
    pthread_attr_destroy(&attr);
    no_thread();
  }
  // `job` lives on this frame and the thread only borrows it; the join below keeps it valid.
  ContextWork job{&work};
  pthread_t thread;
  const int started = pthread_create(&thread, &attr, context_main, &job);
  pthread_attr_destroy(&attr);
  if (started != 0) no_thread();
  pthread_join(thread, nullptr);
}

AppContext context_thread_run(const std::function<AppContext()>& build) {
  AppContext context;
  context_thread_run_work([&] { context = build(); });
  return context;
}

}  // namespace wendivalo::app
