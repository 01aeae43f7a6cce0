// Remembers, per key and per thread, which level of the F1 tyre-wear line was
// already offered unasked, so each step of wear is offered once, and again
// after a fresh set (the tyre age, passed as the figure, goes down).
//
//   tyre_management_memo("f1", 12, 0);  // true: first time at level 0
//   tyre_management_memo("f1", 13, 0);  // false: already offered
//   tyre_management_memo("f1", 14, 1);  // true: a higher level
//   tyre_management_memo("f1", 2, 0);   // true: the age went down, fresh tyres
#pragma once

#include <cstdint>
#include <string_view>

namespace wendivalo::engine {

// Whether a line of this level may be offered now. A figure below the one
// seen last resets the key; a NaN figure never does. Never fails.
bool tyre_management_memo(std::string_view key, double figure, std::uint64_t level);

}  // namespace wendivalo::engine
