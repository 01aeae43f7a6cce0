/*
 * Turns a comma-separated code list into phrases by letting corner_fix_first_word take known codes
 * off the front until none is left.
 */
#include "engine/moments/corner_fix_words.h"

#include <optional>

#include "engine/verdicts/corner_fix_text.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

std::vector<std::string> corner_fix_words(std::string_view codes) {
  std::vector<std::string> words;
  while (const std::optional<FixKind> kind = corner_fix_first_word(codes))
    words.emplace_back(fix_kind_words(*kind));
  return words;
}

}  // namespace wendivalo::engine
