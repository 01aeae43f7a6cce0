// Per-thread memos (the news gate, the condition memo) start empty on a fresh
// thread, so each scenario runs on its own.
#pragma once

#include <thread>
#include <utility>

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

template <class F>
void on_fresh_thread(F&& f) {
  std::thread(std::forward<F>(f)).join();
}

}  // namespace
}  // namespace wendivalo::engine
