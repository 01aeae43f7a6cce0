/*
 * Turns the character into its UTF-8 bytes so that the general string replacement can do the
 * searching and copying.
 */
#include "engine/guard/text/text_replace.h"

#include "base/utf.h"
#include "base/words.h"

namespace wendivalo::engine {

std::string guard_text_replace_char(std::string_view text, char32_t pattern,
                                    std::string_view replacement) {
  std::string encoded;
  base::append_utf8(encoded, pattern);
  return base::replace_all(text, encoded, replacement);
}

}  // namespace wendivalo::engine
