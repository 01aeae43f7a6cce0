// The answer the radio gives when it has nothing true to say to a question,
// in the radio's language; compared byte for byte, never translated.
#pragma once

#include <string_view>

namespace wendivalo::engine {

inline std::string_view answer_honest_fallback(bool portuguese) {
  return portuguese ? "Ainda não tenho isso." : "Don't have that yet.";
}

}  // namespace wendivalo::engine
