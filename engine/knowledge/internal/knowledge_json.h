// Lenient member access for the knowledge documents: a value of the wrong kind
// reads as missing, never as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace wendivalo::engine::internal {

// The object's member `key` (the last when given twice), or null when `v` is
// no object or has no such member.
const base::json::Value* kb_member(const base::json::Value& v, std::string_view key);

// The member as a string trimmed of white space; nothing when missing or not
// a string (an empty text stays empty).
std::optional<std::string> kb_trimmed(const base::json::Value& v, std::string_view key);

// kb_trimmed, with an empty text counted as absent.
std::optional<std::string> kb_trimmed_non_empty(const base::json::Value& v, std::string_view key);

// The member trimmed, nothing when missing, not a string or blank.
std::optional<std::string> kb_required(const base::json::Value& v, std::string_view key);

// The member trimmed, empty when missing or not a string.
std::string kb_text_or_empty(const base::json::Value& v, std::string_view key);

// JSON true only.
bool kb_true(const base::json::Value& v, std::string_view key);

// A number written as an integer that fits a signed 64-bit value.
std::optional<std::int64_t> kb_integer(const base::json::Value* v);

// Any JSON number.
std::optional<double> kb_number(const base::json::Value* v);

// The items of the member array that `read` accepts, in order; a missing or
// non-array member gives none.
template <class T, class F>
std::vector<T> kb_list(const base::json::Value& v, std::string_view key, F&& read) {
  std::vector<T> out;
  const base::json::Value* list = kb_member(v, key);
  if (list == nullptr || list->kind != base::json::Kind::array) return out;
  for (const base::json::Value& item : list->items) {
    if (auto record = read(item)) out.push_back(std::move(*record));
  }
  return out;
}

}  // namespace wendivalo::engine::internal
