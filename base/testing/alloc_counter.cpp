// Kept in its own file: GCC warns -Wmismatched-new-delete when it inlines the
// malloc/free pair into callers.
#include "base/testing/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::int64_t> g_allocs{0};
thread_local std::int64_t t_allocs = 0;

void* counted_alloc(std::size_t n) {
  // Counted before malloc, so a failed request counts too. Relaxed order is enough, as the tally
  // orders no other memory.
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  ++t_allocs;
  // malloc(0) may return null, which would look like a failure; one byte gives operator new the
  // non-null pointer it must return.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace wendivalo::base {
std::int64_t alloc_count() { return g_allocs.load(std::memory_order_relaxed); }
std::int64_t alloc_count_this_thread() { return t_allocs; }
}  // namespace wendivalo::base

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
// Memory from counted_alloc comes from malloc, so every form here must end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
