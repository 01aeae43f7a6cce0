// Searches over the guard's said memory (oldest first): was this line, or the
// same news, said lately. Each is true when some heard line passes its test.
//
//   if (guard_memory_has_name(said, text)) drop("already said");
//   if (guard_memory_any_claim_other(said, now, text, facts)) drop("near duplicate");
#pragma once

#include <deque>
#include <span>
#include <string_view>

#include "engine/guard/review/said_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// said_line_60s_phrase_not_other holds for some heard line.
bool guard_memory_any_claim(const std::deque<SaidLine>& said, double now_s,
                            std::span<const std::string_view> wanted,
                            std::span<const std::string_view> excluded);

// said_line_120s_same_news holds for some heard line.
bool guard_memory_any_claim_other(const std::deque<SaidLine>& said, double now_s,
                                  std::string_view candidate, const Facts& facts);

// Some heard line is exactly `text`, byte for byte.
bool guard_memory_has_name(const std::deque<SaidLine>& said, std::string_view text);

// Some line heard less than 120 s ago has nearly the same words as
// `candidate` and no number that the candidate adds. Names are not compared.
bool guard_recent_line_matches(const std::deque<SaidLine>& said, double now_s,
                               std::string_view candidate);

}  // namespace wendivalo::engine
