/*
 * Checks that the app context is built on a thread of its own with an 8 MiB stack, that a failure
 * there ends the process with code 101, and that app_build refuses an incomplete context.
 */
#include "app/shell/context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "app/shell/app_context.h"

namespace wendivalo::app {
namespace {

// Asks for the running thread's real attributes; a failed query gives 0, which the size check
// below does not accept.
std::size_t own_stack_size() {
  pthread_attr_t attr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

TEST(context_thread_run, builds_on_a_thread_with_an_8_mib_stack) {
  std::size_t size = 0;
  pthread_t on = pthread_self();
  // The results are read right after this call, so it must return only once the thread has
  // finished.
  context_thread_run_work([&] {
    size = own_stack_size();
    on = pthread_self();
  });
  EXPECT_EQ(size, 8388608u);
  EXPECT_FALSE(pthread_equal(on, pthread_self()));
  const AppContext context = context_thread_run(app_context_build);
  EXPECT_EQ(context.identifier, "com.wendivalo.app");
  EXPECT_EQ(context.version, "0.13.8");
  EXPECT_TRUE(app_build(context));
}

TEST(context_thread_run_death, stops_when_the_thread_cannot_start_or_the_builder_throws) {
  // The threadsafe style runs the test program afresh for a death test instead of going on in a
  // bare fork, which matters because the code under test starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No system has this much address space for one stack.
  EXPECT_EXIT(context_thread_run_work([] {}, std::size_t{1} << 62), ::testing::ExitedWithCode(101),
              "unable to create thread with 8MiB stack");
  EXPECT_EXIT(context_thread_run_work([] { throw std::runtime_error("no context here"); }),
              ::testing::ExitedWithCode(101), "no context here");
}

TEST(app_build, refuses_a_context_without_its_parts) {
  AppContext context = app_context_build();
  context.windows.clear();
  const auto built = app_build(context);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error(), "the context has no main window");
  context = app_context_build();
  context.identifier.clear();
  EXPECT_FALSE(app_build(context));
}

}  // namespace
}  // namespace wendivalo::app
