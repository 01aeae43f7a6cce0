// Tests of one heard line against a new one, for the guard's searches over its
// said memory. `now_s` is on the same clock as SaidLine::t_s.
//
//   said_line_60s_phrase_not_other(now, {"box"}, {"don't box"}, line)
//   said_line_120s_same_news(now, "Gap 1.4 to Rossi", facts, line)
#pragma once

#include <span>
#include <string_view>

#include "engine/guard/review/said_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Said less than 60 s ago, and its lower-cased text holds one of `wanted` and
// none of `excluded` (plain substrings; the phrases are lower case). An empty
// `wanted` list is never met.
bool said_line_60s_phrase_not_other(double now_s, std::span<const std::string_view> wanted,
                                    std::span<const std::string_view> excluded,
                                    const SaidLine& line);

// Said less than 120 s ago with nearly the same words and no number that the
// candidate adds. With pe.name_news on, a candidate that names a driver the
// heard line did not is news too.
bool said_line_120s_same_news(double now_s, std::string_view candidate, const Facts& facts,
                              const SaidLine& line);

}  // namespace wendivalo::engine
