#include "engine/moments/present_texts.h"

#include <algorithm>

namespace wendivalo::engine {

std::vector<std::string> digest_collect_present_texts(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& text) { return text.empty(); });
  return texts;
}

}  // namespace wendivalo::engine
