// Test helper: the difference between a built facts map and what a case
// expects, as readable lines ("" when they agree). `want` lists keys with
// their exact values; `absent` keys must be missing. With `exact`, any key of
// the map not in `want` is a difference too.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

using FactRows = std::vector<std::pair<std::string, std::string>>;

inline std::string shown(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

inline std::string facts_diff(const Facts& got, const FactRows& want,
                              const std::vector<std::string>& absent = {}, bool exact = false) {
  std::string diff;
  for (const auto& [key, value] : want) {
    const auto it = got.find(key);
    if (it == got.end())
      diff += "missing " + key + " (want " + shown(value) + ")\n";
    else if (it->second != value)
      diff += key + ": got " + shown(it->second) + ", want " + shown(value) + "\n";
  }
  for (const std::string& key : absent) {
    if (const auto it = got.find(key); it != got.end())
      diff += "unexpected " + key + " = " + shown(it->second) + "\n";
  }
  if (exact) {
    std::vector<std::string> extra;
    for (const auto& [key, value] : got) {
      const bool wanted = std::any_of(want.begin(), want.end(),
                                      [key = key](const auto& row) { return row.first == key; });
      if (!wanted) extra.push_back("extra " + key + " = " + shown(value) + "\n");
    }
    std::sort(extra.begin(), extra.end());
    for (const std::string& line : extra) diff += line;
  }
  return diff;
}

}  // namespace wendivalo::engine::testing
