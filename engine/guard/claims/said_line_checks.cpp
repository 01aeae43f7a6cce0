/*
 * Compares one line already said with the present moment or with a new candidate, by age and then
 * by content. Age is tested first, so lines outside the window cost no lower-casing or word
 * comparison. The functions keep no state, and the caller runs them over its stored lines.
 */
#include "engine/guard/claims/said_line_checks.h"

#include <array>
#include <string>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

bool said_line_since_has_phrase(double since_s, std::span<const std::string_view> phrases,
                                const SaidLine& line) {
  return line.t_s >= since_s && text_contains_any(base::to_lower(line.text), phrases);
}

bool said_line_in_window_has_phrase(double now_s, double window_s,
                                    std::span<const std::string_view> phrases,
                                    const SaidLine& line) {
  // The limit is exclusive: with a window of 120, a line exactly 120 s old no longer counts.
  return now_s - line.t_s < window_s && text_contains_any(base::to_lower(line.text), phrases);
}

bool said_line_60s_phrase_not_other(double now_s, std::span<const std::string_view> wanted,
                                    std::span<const std::string_view> excluded,
                                    const SaidLine& line) {
  if (!(now_s - line.t_s < 60)) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(line.text, lower_buffer, lower_spill);
  // An excluded phrase wins even when a wanted one is present, so "don't box" can be kept from
  // counting as "box".
  return text_contains_any(lower, wanted) && !text_contains_any(lower, excluded);
}

bool said_line_120s_same_news(double now_s, std::string_view candidate, const Facts& facts,
                              const SaidLine& line) {
  if (!(now_s - line.t_s < 120)) return false;
  if (!guard_text_words_similar(line.text, candidate) ||
      guard_text_numbers_differ(line.text, candidate)) {
    return false;
  }
  // With the switch off names are not compared, so a change of driver alone still counts as the
  // same news.
  return !feature_on("pe.name_news") || !guard_text_names_differ(line.text, candidate, facts);
}

bool said_tyre_state_recently(double now_s, const SaidLine& line) {
  return said_line_in_window_has_phrase(now_s, 120, said_tyre_state_phrases, line);
}

bool word_run_matches_set(std::string_view word, const SaidLine& line) {
  // Comparing whole runs keeps "box" from matching inside "boxing".
  for (const std::string_view run : split_alnum_words(line.text))
    if (run == word) return true;
  return false;
}

}  // namespace wendivalo::engine
