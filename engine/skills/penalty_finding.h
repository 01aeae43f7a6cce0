// The finding "a penalty to serve": what is owed, what it costs and how to
// serve it in the pits, as a template over `penalty_what`, `penalty_s` and
// `stop_go_s`. The strategy skill and the fact groups both use it.
//
//   penalty_finding({{"penalties", "1"}})
//     -> "a penalty to serve: what to serve is on your screen; in the pits: ..."
#pragma once

#include <optional>
#include <string>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Nothing unless `penalties` reads as a number above 0. A stop-and-go with
// no time penalty beside it is told step by step when both `s1.penalty_pit`
// and `s1.penalty_everywhere` are on.
std::optional<std::string> penalty_finding(const Facts& facts);

}  // namespace wendivalo::engine
