// Test helper: expected facts written as text, "key=value;key=value", read
// into rows for facts_diff. A base text, then changes (a key already present
// takes the new value, a new key is added), then keys to drop ("a;b").
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/facts/tests/facts_diff.h"

namespace wendivalo::engine::testing {

// Calls f with each non-empty item of text between separators.
inline void for_each_item_split(std::string_view text, char separator, auto&& f) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(separator), text.size());
    if (end > 0) f(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

inline void for_each_item(std::string_view text, auto&& f) { for_each_item_split(text, ';', f); }

inline FactRows fact_rows(std::string_view base, std::string_view changes = {},
                          std::string_view gone = {}) {
  FactRows rows;
  const auto set = [&rows](std::string_view item) {
    const std::size_t eq = item.find('=');
    std::string key(item.substr(0, eq));
    std::string value(eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1));
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; });
    if (it != rows.end())
      it->second = std::move(value);
    else
      rows.emplace_back(std::move(key), std::move(value));
  };
  for_each_item(base, set);
  for_each_item(changes, set);
  for_each_item(gone, [&rows](std::string_view key) {
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; }),
        rows.end());
  });
  return rows;
}

// "key=value|key=value" read as rows in order, and only its keys.
inline FactRows rows_of(std::string_view text, char separator = '|') {
  FactRows rows;
  for_each_item_split(text, separator, [&rows](std::string_view item) {
    const std::size_t eq = item.find('=');
    rows.emplace_back(
        std::string(item.substr(0, eq)),
        std::string(eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1)));
  });
  return rows;
}

inline std::vector<std::string> keys_of(std::string_view text, char separator = '|') {
  std::vector<std::string> keys;
  for (const auto& [key, value] : rows_of(text, separator)) keys.push_back(key);
  return keys;
}

}  // namespace wendivalo::engine::testing
