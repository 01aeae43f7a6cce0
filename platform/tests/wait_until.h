// Polling until a condition holds, for tests of the input threads.
#pragma once

#include <chrono>
#include <thread>

namespace wendivalo::platform {
namespace {

// True as soon as `done()` is; false after `limit`.
template <class F>
bool wait_until(F&& done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace
}  // namespace wendivalo::platform
