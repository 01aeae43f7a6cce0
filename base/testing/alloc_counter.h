// Counts heap allocations in benchmark binaries (the replacement operator new
// lives in alloc_counter.cpp, linked into benchmarks only).
#pragma once

#include <cstdint>

namespace wendivalo::base {
std::int64_t alloc_count();
}  // namespace wendivalo::base
