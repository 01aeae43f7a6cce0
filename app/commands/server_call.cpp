/*
 * Looks through a page's language text for control characters and returns the refusal text at the
 * first one, or nothing when the language may be sent.
 */
#include "app/commands/server_call.h"

#include <fmt/core.h>

namespace wendivalo::app {

std::optional<std::string> ui_language_refusal(std::string_view command,
                                               std::string_view language) {
  for (const char ch : language) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
    // cast keeps them above it, so other UTF-8 text passes.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      return fmt::format(
          "invalid args `uiLanguage` for command `{}`: control characters are not allowed",
          command);
    }
  }
  return std::nullopt;
}

}  // namespace wendivalo::app
