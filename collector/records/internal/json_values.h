// The field writers the record writers of the collector share: numbers that
// are not finite as null, optional values as null, fixed groups as arrays, a
// 32-bit float in either form, and texts made valid UTF-8 on the way in.
//
// A race context is written for every server call and again for the pages,
// so the writers fill each value where it ends up instead of building
// temporaries: a json::Value is large, and moving it costs.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/records/json_form.h"

namespace wendivalo::collector::internal {

// Whether every byte is below 0x80, eight at a time: nearly every text is.
inline bool ascii_only(std::string_view s) {
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    high |= w;
  }
  for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// Texts from the games and from the server may hold any bytes; the printer
// writes bytes as given, so a text that is not UTF-8 is mended first.
inline void set_text(base::json::Value& v, std::string_view s) {
  v.kind = base::json::Kind::string;
  if (ascii_only(s) || base::utf8_valid(s)) {
    // Made whole and moved in: quicker than assign() into the empty text.
    v.text = std::string(s.data(), s.size());
  } else {
    v.text = base::utf8_lossy(s);
  }
}

inline void set_f64(base::json::Value& v, double d) {
  if (!std::isfinite(d)) return;  // a made value is null
  v.kind = base::json::Kind::floating;
  v.floating = d;
}

inline void set_unsigned(base::json::Value& v, std::uint64_t n) {
  v.kind = base::json::Kind::unsigned_integer;
  v.unsigned_integer = n;
  v.floating = static_cast<double>(n);
}

inline void set_signed(base::json::Value& v, std::int64_t n) {
  if (n >= 0) return set_unsigned(v, static_cast<std::uint64_t>(n));
  v.kind = base::json::Kind::negative_integer;
  v.negative_integer = n;
  v.floating = static_cast<double>(n);
}

inline void set_bool(base::json::Value& v, bool b) {
  v.kind = base::json::Kind::boolean;
  v.boolean = b;
}

// The exact double for the server; for the pages the double whose shortest
// text is the float's own shortest text, so the printer writes 0.1, not
// 0.10000000149011612.
inline void set_f32(base::json::Value& v, float f, JsonForm form) {
  if (!std::isfinite(f)) return;
  double d = f;
  if (form == JsonForm::page) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) std::from_chars(buf, end, d);
  }
  set_f64(v, d);
}

// The items of one array in the making.
class Items {
 public:
  explicit Items(std::size_t count) { items_.reserve(count); }

  base::json::Value& add() { return items_.emplace_back(); }

  base::json::Value array() && { return base::json::make_array(std::move(items_)); }

 private:
  std::vector<base::json::Value> items_;
};

inline base::json::Value texts(const std::vector<std::string>& list) {
  Items items(list.size());
  for (const std::string& s : list) set_text(items.add(), s);
  return std::move(items).array();
}

template <std::size_t N>
base::json::Value f64s(const std::array<double, N>& values) {
  Items items(N);
  for (double d : values) set_f64(items.add(), d);
  return std::move(items).array();
}

// The members of one object in the making, in the order they are put.
class Members {
 public:
  explicit Members(std::size_t most) { members_.reserve(most); }

  template <std::size_t N>
  base::json::Value& add(const char (&key)[N]) {
    base::json::Member& m = members_.emplace_back();
    m.key = std::string(key, N - 1);
    return m.value;
  }
  // A value made elsewhere (a nested record), moved in once.
  template <std::size_t N>
  void put(const char (&key)[N], base::json::Value v) {
    add(key) = std::move(v);
  }

  template <std::size_t N>
  void text(const char (&key)[N], std::string_view s) {
    set_text(add(key), s);
  }
  template <std::size_t N>
  void f64(const char (&key)[N], double d) {
    set_f64(add(key), d);
  }
  // Absent: null.
  template <std::size_t N>
  void f64(const char (&key)[N], const std::optional<double>& d) {
    base::json::Value& v = add(key);
    if (d) set_f64(v, *d);
  }
  template <std::size_t N>
  void f32(const char (&key)[N], float f, JsonForm form) {
    set_f32(add(key), f, form);
  }
  template <std::size_t N>
  void unsigned_number(const char (&key)[N], std::uint64_t n) {
    set_unsigned(add(key), n);
  }
  template <std::size_t N>
  void signed_number(const char (&key)[N], std::int64_t n) {
    set_signed(add(key), n);
  }
  template <std::size_t N>
  void boolean(const char (&key)[N], bool b) {
    set_bool(add(key), b);
  }
  template <std::size_t N>
  void null(const char (&key)[N]) {
    add(key);
  }

  // Only when present.
  template <std::size_t N>
  void text_if(const char (&key)[N], const std::optional<std::string>& s) {
    if (s) text(key, *s);
  }
  template <std::size_t N>
  void text_if(const char (&key)[N], const std::optional<std::string_view>& s) {
    if (s) text(key, *s);
  }
  template <std::size_t N>
  void f64_if(const char (&key)[N], const std::optional<double>& d) {
    if (d) f64(key, *d);
  }
  template <std::size_t N, class Int>
  void unsigned_if(const char (&key)[N], const std::optional<Int>& n) {
    if (n) unsigned_number(key, *n);
  }
  template <std::size_t N, class Int>
  void signed_if(const char (&key)[N], const std::optional<Int>& n) {
    if (n) signed_number(key, *n);
  }

  base::json::Value object() && { return base::json::make_object(std::move(members_)); }

 private:
  std::vector<base::json::Member> members_;
};

}  // namespace wendivalo::collector::internal
