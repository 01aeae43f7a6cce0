// The field writers the record writers of the collector share: numbers that
// are not finite as null, optional values as null, fixed groups as arrays, a
// 32-bit float in either form, texts made valid UTF-8 on the way in, and the
// tables that give a record's members in both orders.
//
// A race context is written for every server call and again for the pages,
// so the writers fill each value where it ends up instead of building
// temporaries: a json::Value is large, and moving it costs. A record is a
// table of its members in declaration order (the pages' order); its byte
// order is worked out when the program is compiled, and the server form is
// written in it, so json::generic finds every object of a context sorted.
//
//   constexpr auto kDrs = record<engine::DrsState>({
//       {"open", [](Members& m, const engine::DrsState& d, JsonForm) { m.boolean(d.open); }},
//       {"allowed", [](Members& m, const engine::DrsState& d, JsonForm) { m.boolean(d.allowed); }},
//   });
//   json::Value v = record_value(kDrs, drs, form);
#pragma once

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_buffers.h"
#include "base/utf.h"
#include "collector/records/json_form.h"

namespace wendivalo::collector::internal {

// Whether every byte is below 0x80, eight at a time: nearly every text is.
// The last eight bytes overlap those before them, and a text of fewer is
// read in pieces of fixed size, so no text is read byte by byte.
inline bool ascii_only(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t high = 0;
  if (n >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      high |= w;
    }
    std::memcpy(&w, p + n - 8, 8);
    high |= w;
  } else if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    high = lo | hi;
  } else if (n >= 2) {
    std::uint16_t lo, hi;
    std::memcpy(&lo, p, 2);
    std::memcpy(&hi, p + n - 2, 2);
    high = lo | hi;
  } else if (n == 1) {
    high = static_cast<unsigned char>(p[0]);
  }
  return (high & 0x8080808080808080ull) == 0;
}

template <std::size_t N>
void construct_short_string(std::string* s, const char* p) {
  std::construct_at(s, p, N);
}

template <std::size_t... N>
constexpr auto short_string_constructors(std::index_sequence<N...>) {
  return std::array<void (*)(std::string*, const char*), sizeof...(N)>{
      &construct_short_string<N>...};
}

// Sets `s` to the `n` bytes at `p`. A text of up to 15 bytes, which
// std::string keeps in itself, is built in place with a length known at
// compile time: the keys and most values of a context are that short, and
// assigning or moving one in copies it with a call to memcpy, which costs
// more than the text. Building it cannot fail, so `s` is never left ended.
inline void set_string(std::string& s, const char* p, std::size_t n) {
  static constexpr auto kShort = short_string_constructors(std::make_index_sequence<16>());
  if (n < kShort.size()) {
    std::destroy_at(&s);
    kShort[n](&s, p);
  } else {
    base::json::assign_text(s, p, n);
  }
}

// Texts from the games and from the server may hold any bytes; the printer
// writes bytes as given, so a text that is not UTF-8 is mended first.
inline void set_text(base::json::Value& v, std::string_view s) {
  v.kind = base::json::Kind::string;
  if (ascii_only(s) || base::utf8_valid(s)) {
    set_string(v.text, s.data(), s.size());
  } else {
    v.text = base::utf8_lossy(s);
  }
}

// A text written as given, as json::make_text does: for texts the collector
// read itself with the strict reader, or made.
inline void set_text_as_given(base::json::Value& v, std::string_view s) {
  v.kind = base::json::Kind::string;
  set_string(v.text, s.data(), s.size());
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

// The items of one array in the making, filled in place: `array` becomes an
// array with room for `count` items.
class Items {
 public:
  Items(base::json::Value& array, std::size_t count) : items_(array.items) {
    array.kind = base::json::Kind::array;
    base::json::reserve_items(items_, count);
  }
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;

  base::json::Value& add() { return items_.emplace_back(); }

 private:
  std::vector<base::json::Value>& items_;
};

inline void set_texts(base::json::Value& v, const std::vector<std::string>& list) {
  Items items(v, list.size());
  for (const std::string& s : list) set_text(items.add(), s);
}

// As json::make_texts.
inline void set_texts_as_given(base::json::Value& v, const std::vector<std::string>& list) {
  Items items(v, list.size());
  for (const std::string& s : list) set_text_as_given(items.add(), s);
}

template <std::size_t N>
void set_f64s(base::json::Value& v, const std::array<double, N>& values) {
  Items items(v, N);
  for (double d : values) set_f64(items.add(), d);
}

// The members of one object in the making, in the order they are put, filled
// in place: `object` becomes an object with room for `most` members.
//
// Each writer comes in two forms: with its key (`m.text("id", s)`), and
// without one for the writers of a record's table, which write the member
// `next` named; a writer of a table that writes nothing leaves its member out.
class Members {
 public:
  Members(base::json::Value& object, std::size_t most) : out_(object.members) {
    object.kind = base::json::Kind::object;
    base::json::reserve_members(out_, most);
#ifndef NDEBUG
    most_ = most;
#endif
  }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;

  // The key of the member the next keyless writer puts; it must outlive that
  // call (the keys of the tables are static texts).
  void next(std::string_view key) { next_ = key; }

  // A new member under `key`, its value null, to be filled by the caller.
  [[gnu::noinline]] base::json::Value& member(std::string_view key) {
    // Room was made for every member: one more would move those before it.
    assert(out_.size() < most_);
    base::json::Member& m = out_.emplace_back();
    set_string(m.key, key.data(), key.size());
    return m.value;
  }
  base::json::Value& value() { return member(next_); }

  void text(std::string_view s) { set_text(value(), s); }
  void f64(double d) { set_f64(value(), d); }
  // Absent: null.
  void f64(const std::optional<double>& d) {
    base::json::Value& v = value();
    if (d) set_f64(v, *d);
  }
  void f32(float f, JsonForm form) { set_f32(value(), f, form); }
  void unsigned_number(std::uint64_t n) { set_unsigned(value(), n); }
  void signed_number(std::int64_t n) { set_signed(value(), n); }
  void boolean(bool b) { set_bool(value(), b); }
  void null() { value(); }
  void texts(const std::vector<std::string>& list) { set_texts(value(), list); }

  // Only when present.
  void text_if(const std::optional<std::string>& s) {
    if (s) text(*s);
  }
  void text_if(const std::optional<std::string_view>& s) {
    if (s) text(*s);
  }
  void f64_if(const std::optional<double>& d) {
    if (d) f64(*d);
  }
  template <class Int>
  void unsigned_if(const std::optional<Int>& n) {
    if (n) unsigned_number(*n);
  }
  template <class Int>
  void signed_if(const std::optional<Int>& n) {
    if (n) signed_number(*n);
  }
  // Absent: null.
  void text_or_null(const std::optional<std::string>& s) {
    if (s) {
      text(*s);
    } else {
      null();
    }
  }
  template <class Int>
  void unsigned_or_null(const std::optional<Int>& n) {
    if (n) {
      unsigned_number(*n);
    } else {
      null();
    }
  }

  // The same with the key.
  base::json::Value& value(std::string_view key) { return member(key); }
  void text(std::string_view key, std::string_view s) { set_text(member(key), s); }
  void f64(std::string_view key, double d) { set_f64(member(key), d); }
  void unsigned_number(std::string_view key, std::uint64_t n) { set_unsigned(member(key), n); }
  void null(std::string_view key) { member(key); }

 private:
  std::vector<base::json::Member>& out_;
  std::string_view next_;
#ifndef NDEBUG
  std::size_t most_ = 0;
#endif
};

// One member of a record: its key and the writer of its value, which writes
// nothing for a member left out.
template <class R>
struct Field {
  std::string_view key;
  void (*write)(Members& m, const R& record, JsonForm form);
};

// A record's members in declaration order, and their places in byte order of
// the keys.
template <class R, std::size_t N>
struct Record {
  std::array<Field<R>, N> fields;
  std::array<std::uint8_t, N> byte_order;
  // How many members a record writes, for a table whose records are many and
  // most of whose members are left out; without it, room is made for all.
  std::size_t (*count)(const R& record) = nullptr;
};

// Not a constant expression: a table that calls it does not compile.
inline void two_members_have_the_same_key() {}

template <class R, std::size_t N>
consteval Record<R, N> record(const Field<R> (&fields)[N],
                              std::size_t (*count)(const R&) = nullptr) {
  static_assert(N < 256);
  Record<R, N> out{};
  out.count = count;
  for (std::size_t i = 0; i < N; ++i) {
    out.fields[i] = fields[i];
    out.byte_order[i] = static_cast<std::uint8_t>(i);
  }
  // Insertion sort: string_view compares as unsigned bytes, the server's order.
  for (std::size_t i = 1; i < N; ++i) {
    for (std::size_t j = i; j > 0; --j) {
      const std::string_view before = fields[out.byte_order[j - 1]].key;
      const std::string_view after = fields[out.byte_order[j]].key;
      if (before == after) two_members_have_the_same_key();
      if (before < after) break;
      std::swap(out.byte_order[j - 1], out.byte_order[j]);
    }
  }
  return out;
}

// Writes `r` into `out` as an object: in declaration order for the pages, in
// byte order for the server.
template <class R, std::size_t N>
void write_record(base::json::Value& out, const Record<R, N>& rec, const R& r, JsonForm form) {
  Members m(out, rec.count != nullptr ? rec.count(r) : N);
  for (std::size_t i = 0; i < N; ++i) {
    const Field<R>& field = rec.fields[form == JsonForm::server ? rec.byte_order[i] : i];
    m.next(field.key);
    field.write(m, r, form);
  }
}

template <class R, std::size_t N>
base::json::Value record_value(const Record<R, N>& rec, const R& r, JsonForm form) {
  base::json::Value v;
  write_record(v, rec, r, form);
  return v;
}

// An array of records.
template <class R, std::size_t N>
void write_records(base::json::Value& out, const Record<R, N>& rec, const std::vector<R>& list,
                   JsonForm form) {
  Items items(out, list.size());
  for (const R& r : list) write_record(items.add(), rec, r, form);
}

}  // namespace wendivalo::collector::internal
