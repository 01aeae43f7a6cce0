/*
 * Turns the override text into a map from switch name to typed value. The outer loop cuts the text
 * at commas and hands each non-empty item to the item reader, which finds the row, lets its kind
 * decide how the text is read and then checks the value against the row's options. One bad item
 * fails the whole text, and no partial map is returned.
 */
#include "engine/features/feature_env.h"

#include <vector>

#include "base/utf.h"

namespace wendivalo::engine {
namespace {

std::string options_text(const std::vector<std::string>& options) {
  std::string out = "[";
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    out += options[i];
    out += '"';
  }
  return out + "]";
}

}  // namespace

base::Result<std::pair<std::string, Value>> feature_env_item(const FeatureTable& table,
                                                             std::string_view item) {
  // Splits at the first equals sign, so a=b=c has the name a and the text b=c.
  const std::size_t eq = item.find('=');
  if (eq == std::string_view::npos) return base::fail(std::string(item) + ": not name=value");
  const std::string_view name = base::trim_white_space(item.substr(0, eq));
  const std::string_view text = base::trim_white_space(item.substr(eq + 1));
  const Feature* row = feature_table_find(table, name);
  if (row == nullptr) return base::fail(std::string(name) + " is not in features.json");
  Value value;
  switch (row->kind) {
    case FeatureKind::boolean:
      if (text != "on" && text != "off") return base::fail(std::string(item) + ": not name=on|off");
      value = text == "on";
      break;
    case FeatureKind::single:
      value = std::string(text);
      break;
    case FeatureKind::multi: {
      // Empty pieces are kept, so "a+" holds an empty word and fails below.
      std::vector<std::string> words;
      // For a+b the plus is at 1: the loop stores a and moves from to 2, and the last piece, b, is
      // added after it. Blanks around a plus stay in the words.
      std::size_t from = 0;
      for (std::size_t plus = text.find('+'); plus != std::string_view::npos;
           plus = text.find('+', from)) {
        words.emplace_back(text.substr(from, plus - from));
        from = plus + 1;
      }
      words.emplace_back(text.substr(from));
      value = std::move(words);
      break;
    }
  }
  if (!feature_value_fits(*row, value)) {
    return base::fail(std::string(item) + ": not one of " + options_text(row->options));
  }
  return std::pair{std::string(name), std::move(value)};
}

base::Result<FeatureEnv> feature_env_overrides(const FeatureTable& table,
                                               std::optional<std::string_view> text) {
  FeatureEnv env;
  if (!text || !base::utf8_valid(*text)) return env;
  std::string_view rest = *text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // With no comma left, npos makes substr take all of the rest, and the loop ends after this
    // item.
    const std::string_view item = base::trim_white_space(rest.substr(0, comma));
    if (!item.empty()) {
      auto read = feature_env_item(table, item);
      if (!read) return base::fail(read.error());
      env.insert_or_assign(std::move(read->first), std::move(read->second));
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return env;
}

}  // namespace wendivalo::engine
