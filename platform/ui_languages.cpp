#include "platform/ui_languages.h"

#include <cstdlib>
#include <string_view>

namespace wendivalo::platform {

std::optional<std::string> ui_language_preferred(const EnvRead& env) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env(name);
    if (value == nullptr || *value == '\0') continue;
    std::string_view text = value;
    if (std::string_view(name) == "LANGUAGE") text = text.substr(0, text.find(':'));
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") return std::nullopt;
    std::string out(text);
    for (char& c : out) {
      if (c == '_') c = '-';
    }
    return out;
  }
  return std::nullopt;
}

std::optional<std::string> ui_language_preferred() {
  return ui_language_preferred([](const char* name) { return std::getenv(name); });
}

}  // namespace wendivalo::platform
