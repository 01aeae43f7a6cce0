// Counts heap allocations in benchmark binaries (the replacement operator new
// lives in alloc_counter.cpp, linked into benchmarks only).
#pragma once

#include <cstdint>

namespace wendivalo::base {
// Every thread's allocations.
std::int64_t alloc_count();
// The calling thread's alone: a step's own, while a writer thread works beside it.
std::int64_t alloc_count_this_thread();
}  // namespace wendivalo::base
