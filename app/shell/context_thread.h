// The context thread: the application's context is built on a thread of its
// own with an 8 MiB stack (the build is deep), and the caller waits for it.
// It is the only thread started before the application is built.
//
//   AppContext context = context_thread_run(app_context_build);
#pragma once

#include <cstddef>
#include <functional>

#include "app/shell/app_context.h"

namespace wendivalo::app {

inline constexpr std::size_t kContextStackBytes = 8388608;
inline constexpr int kStopStatus = 101;  // a start that stops: the runtime's status

// Runs `work` on the context thread and waits for it. When the thread cannot
// be started the process stops with "unable to create thread with 8MiB
// stack"; when `work` throws, its message goes to standard error and the
// process ends with status 101. `stack_bytes` is for tests.
void context_thread_run_work(const std::function<void()>& work,
                             std::size_t stack_bytes = kContextStackBytes);

AppContext context_thread_run(const std::function<AppContext()>& build);

}  // namespace wendivalo::app
