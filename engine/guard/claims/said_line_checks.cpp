#include "engine/guard/claims/said_line_checks.h"

#include <string>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

bool said_line_60s_phrase_not_other(double now_s, std::span<const std::string_view> wanted,
                                    std::span<const std::string_view> excluded,
                                    const SaidLine& line) {
  if (!(now_s - line.t_s < 60)) return false;
  const std::string lower = base::to_lower(line.text);
  return text_contains_any(lower, wanted) && !text_contains_any(lower, excluded);
}

bool said_line_120s_same_news(double now_s, std::string_view candidate, const Facts& facts,
                              const SaidLine& line) {
  if (!(now_s - line.t_s < 120)) return false;
  if (!guard_text_words_similar(line.text, candidate) ||
      guard_text_numbers_differ(line.text, candidate)) {
    return false;
  }
  return !feature_on("pe.name_news") || !guard_text_names_differ(line.text, candidate, facts);
}

}  // namespace wendivalo::engine
