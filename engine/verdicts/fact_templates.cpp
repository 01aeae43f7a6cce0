#include "engine/verdicts/fact_templates.h"

#include "engine/guard/fact_plausible.h"

namespace wendivalo::engine {

std::string fact_placeholder(std::string_view key) {
  std::string text;
  text.reserve(key.size() + 2);
  text.append("{").append(key).append("}");
  return text;
}

std::string facts_placeholder_map(const Facts& facts, std::string text) {
  // Nothing to fill without a brace; the common case for plain texts.
  if (text.find('{') == std::string::npos) return text;
  std::string placeholder;
  for (const auto& [key, value] : facts) {
    placeholder.assign("{").append(key).append("}");
    std::size_t pos = text.find(placeholder);
    while (pos != std::string::npos) {
      text.replace(pos, placeholder.size(), value);
      pos = text.find(placeholder, pos + value.size());
    }
  }
  return text;
}

std::string fill_template_from_facts(std::string_view text, const Facts& facts) {
  return facts_placeholder_map(facts, std::string(text));
}

std::vector<std::string> digest_map_entries_to_facts(Facts& facts) {
  std::vector<std::string> removed;
  for (auto it = facts.begin(); it != facts.end();) {
    if (fact_value_plausible(it->first, it->second)) {
      ++it;
      continue;
    }
    removed.push_back(it->first);
    it = facts.erase(it);
  }
  return removed;
}

}  // namespace wendivalo::engine
