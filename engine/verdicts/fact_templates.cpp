#include "engine/verdicts/fact_templates.h"

#include <optional>
#include <string_view>

#include "engine/guard/claims/fact_implausible.h"

namespace wendivalo::engine {

std::string fact_placeholder(std::string_view key) {
  std::string text;
  text.reserve(key.size() + 2);
  text.append("{").append(key).append("}");
  return text;
}

namespace {

bool is_brace(char c) { return c == '{' || c == '}'; }

// The first brace at or after `from`, or npos. A plain scan: find_first_of
// looks each character up in the set, many times slower on long texts.
std::size_t find_brace(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (is_brace(text[i])) return i;
  return std::string_view::npos;
}

bool holds_brace(std::string_view text) { return find_brace(text, 0) != std::string_view::npos; }

// One pass over the text, each "{key}" looked up; none when the outcome could
// differ from filling key by key: braces that do not pair up one after the
// other, or a value bringing braces of its own.
std::optional<std::string> fill_in_one_pass(const Facts& facts, std::string_view text) {
  std::string out;
  std::size_t done = 0;
  while (true) {
    const std::size_t open = find_brace(text, done);
    if (open == std::string_view::npos) break;
    if (text[open] == '}') return std::nullopt;
    const std::size_t close = find_brace(text, open + 1);
    if (close == std::string_view::npos) break;
    if (text[close] == '{') return std::nullopt;
    const auto it = facts.find(text.substr(open + 1, close - open - 1));
    if (it != facts.end()) {
      if (holds_brace(it->second)) return std::nullopt;
      if (out.empty()) out.reserve(text.size() + 16);
      out.append(text.substr(done, open - done)).append(it->second);
    } else {
      out.append(text.substr(done, close + 1 - done));
    }
    done = close + 1;
  }
  // What is left holds no brace but perhaps a last "{", which fills nothing.
  out.append(text.substr(done));
  return out;
}

}  // namespace

std::string facts_placeholder_map(const Facts& facts, std::string text) {
  // Nothing to fill without a brace; the common case for plain texts.
  if (text.find('{') == std::string::npos) return text;
  if (std::optional<std::string> filled = fill_in_one_pass(facts, text)) return std::move(*filled);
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

std::vector<std::string> digest_map_entries_to_facts(const FactsOut& facts) {
  std::vector<std::string> removed;
  for (const auto& [key, value] : facts.facts)
    if (fact_value_implausible(key, value)) removed.push_back(key);
  for (const std::string& key : removed) fact_erase(facts, key);
  return removed;
}

}  // namespace wendivalo::engine
