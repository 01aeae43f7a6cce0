/*
 * Scans the remembered lines from the oldest and stops at the first one that passes its test, so
 * an empty memory gives false. The two searches with a 120 s window split the candidate into words
 * at most once per call, when they meet the first line inside the window, and refill one buffer
 * for each heard line.
 */
#include "engine/guard/claims/guard_memory.h"

#include <algorithm>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/claims/said_line_checks.h"

namespace wendivalo::engine {

bool guard_memory_any_claim(const std::deque<SaidLine>& said, double now_s,
                            std::span<const std::string_view> wanted,
                            std::span<const std::string_view> excluded) {
  return std::any_of(said.begin(), said.end(), [&](const SaidLine& line) {
    return said_line_60s_phrase_not_other(now_s, wanted, excluded, line);
  });
}

bool guard_memory_any_claim_other(const std::deque<SaidLine>& said, double now_s,
                                  std::string_view candidate, const Facts& facts) {
  // said_line_120s_same_news with the candidate split once and one buffer for
  // each heard line.
  TextWords wanted;
  TextWords heard;
  bool wanted_ready = false;
  return std::any_of(said.begin(), said.end(), [&](const SaidLine& line) {
    // Written as a negated less-than, so the limit itself is out: at now 250, a line said at 130
    // is skipped and one said at 131 is compared. A NaN time is skipped too.
    if (!(now_s - line.t_s < 120)) return false;
    if (!wanted_ready) text_words_fill(wanted, candidate);
    wanted_ready = true;
    text_words_fill(heard, line.text);
    if (!text_words_similar(heard, wanted) || guard_text_numbers_differ(line.text, candidate))
      return false;
    // With the feature off, similar words without a new number are enough to match. With it on,
    // names that differ make the candidate fresh news even when the rest reads the same.
    return !feature_on("pe.name_news") || !guard_text_names_differ(line.text, candidate, facts);
  });
}

bool guard_memory_has_name(const std::deque<SaidLine>& said, std::string_view text) {
  return std::any_of(said.begin(), said.end(),
                     [&](const SaidLine& line) { return line.text == text; });
}

bool guard_recent_line_matches(const std::deque<SaidLine>& said, double now_s,
                               std::string_view candidate) {
  // The candidate is split once; each heard line reuses one buffer.
  TextWords wanted;
  TextWords heard;
  bool wanted_ready = false;
  return std::any_of(said.begin(), said.end(), [&](const SaidLine& line) {
    if (!(now_s - line.t_s < 120)) return false;
    if (!wanted_ready) text_words_fill(wanted, candidate);
    wanted_ready = true;
    text_words_fill(heard, line.text);
    // guard_near_repeat(line.text, candidate), with the words split once.
    return text_words_similar(heard, wanted) && !guard_text_numbers_differ(line.text, candidate);
  });
}

}  // namespace wendivalo::engine
