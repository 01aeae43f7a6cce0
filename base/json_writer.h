// Writes a json::Value as compact text or indented by two blanks. Object keys
// come out in the order of the Value's members, so a caller chooses the order
// (json::generic sorts them by bytes). Floating numbers are written as the
// shortest text that reads back, with ".0" on integral values and never in a
// form that depends on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace wendivalo::base::json {

std::string write_compact(const Value& v);
std::string write_indented(const Value& v);  // 2 blanks, "key": value, no trailing newline

// The same compact forms appended to `out`, for replies written piece by
// piece into one text without building a tree first: a whole value, a
// quoted text, a float (null when not finite), an unsigned integer.
void append_compact(std::string& out, const Value& v);
void append_text(std::string& out, std::string_view s);
void append_float(std::string& out, double d);
void append_unsigned(std::string& out, std::uint64_t n);

// Small builders for writers of records.
Value make_null();
Value make_bool(bool b);
Value make_text(std::string s);
Value make_unsigned(std::uint64_t n);
Value make_signed(std::int64_t n);
Value make_float(double d);
// A number that is not finite as 0: where a record needs a number, null would
// leave the whole record unreadable.
Value make_float_or_zero(double d);
Value make_array(std::vector<Value> items = {});
Value make_object(std::vector<Member> members = {});
// An array of strings.
Value make_texts(const std::vector<std::string>& texts);
// An array of `write(item)` for each item.
template <class T, class F>
Value make_list(const std::vector<T>& items, F&& write) {
  std::vector<Value> out;
  out.reserve(items.size());
  for (const T& item : items) out.push_back(write(item));
  return make_array(std::move(out));
}

}  // namespace wendivalo::base::json
