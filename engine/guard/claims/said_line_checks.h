// Tests of one heard line against a new one, for the guard's searches over its
// said memory. `now_s` is on the same clock as SaidLine::t_s.
//
//   said_line_since_has_phrase(since, {"box"}, line)
//   said_line_60s_phrase_not_other(now, {"box"}, {"don't box"}, line)
//   said_line_120s_same_news(now, "Gap 1.4 to Rossi", facts, line)
#pragma once

#include <span>
#include <string_view>

#include "engine/guard/review/said_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Phrases that state how warm the tyres are, in both languages at once.
inline constexpr std::string_view kSaidTyreStatePhrases[] = {
    "pneus frios", "pneu frio",      "pneus ainda frios", "frente fria",
    "tyres cold",  "tyres are cold", "cold tyres",        "tires cold",
    "cold tires",  "pneus quentes",  "tyres hot",         "hot tyres"};
inline constexpr std::span<const std::string_view> said_tyre_state_phrases{kSaidTyreStatePhrases};

// Said at `since` or later, and its lower-cased text holds one of the phrases
// (plain substrings; the phrases are lower case).
bool said_line_since_has_phrase(double since_s, std::span<const std::string_view> phrases,
                                const SaidLine& line);

// Said less than `window_s` ago, and its lower-cased text holds one of the
// phrases.
bool said_line_in_window_has_phrase(double now_s, double window_s,
                                    std::span<const std::string_view> phrases,
                                    const SaidLine& line);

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

// Said less than 120 s ago and states how warm the tyres are.
bool said_tyre_state_recently(double now_s, const SaidLine& line);

// One run of letters and digits of the heard text is the word, byte for byte
// (no case folding).
bool word_run_matches_set(std::string_view word, const SaidLine& line);

}  // namespace wendivalo::engine
