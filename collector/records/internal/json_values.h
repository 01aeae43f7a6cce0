// The field writers the record writers of the collector share: numbers that
// are not finite as null, optional values as null, fixed groups as arrays, a
// 32-bit float in either form, texts made valid UTF-8 on the way in, and the
// tables that give a record's members in both orders.
//
// Every writer comes twice, with one meaning: into a json::Value, for a caller
// that keeps or extends the value, and straight into the text through a
// json::Writer, for one that only prints it. A record's table is written once,
// its members as generic lambdas, and serves both.
//
// A race context is written for every server call and again for the pages,
// so the writers fill each value where it ends up instead of building
// temporaries: a json::Value is large, and moving it costs. A record is a
// table of its members in declaration order (the pages' order); its byte
// order is worked out when the program is compiled, and the server form is
// written in it, so json::generic finds every object of a context sorted.
//
//   constexpr auto kDrs = record<engine::DrsState>(
//       field("open", [](auto& m, const engine::DrsState& d, JsonForm) { m.boolean(d.open); }),
//       field("allowed", [](auto& m, const engine::DrsState& d, JsonForm) { m.boolean(d.allowed);
//       }));
//   json::Value v = record_value<kDrs>(drs, form);
//   json::Writer w;
//   write_record<kDrs>(w, drs, form);  // the bytes write_compact gives for `v`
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
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_buffers.h"
#include "base/json_writer.h"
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
inline double f32_value(float f, JsonForm form) {
  double d = f;
  if (form == JsonForm::page && std::isfinite(f)) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) std::from_chars(buf, end, d);
  }
  return d;
}

inline void set_f32(base::json::Value& v, float f, JsonForm form) {
  set_f64(v, f32_value(f, form));
}

// A member made is null already.
inline void set_null(base::json::Value&) {}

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
  void next(base::json::Writer::Key key) { next_ = key.text; }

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

// The same writers straight into the text. Each puts exactly one value where
// the Value writers fill one, null where they leave the value null.
using base::json::Writer;

// The key of a TextMembers before its first member.
inline constexpr Writer::Key kNoKey = "";

inline void set_text(Writer& w, std::string_view s) {
  if (ascii_only(s) || base::utf8_valid(s)) {
    w.text(s);
  } else {
    w.text(base::utf8_lossy(s));
  }
}
inline void set_text_as_given(Writer& w, std::string_view s) { w.text(s); }
inline void set_f64(Writer& w, double d) { w.f64(d); }
inline void set_unsigned(Writer& w, std::uint64_t n) { w.unsigned_number(n); }
inline void set_signed(Writer& w, std::int64_t n) { w.signed_number(n); }
inline void set_bool(Writer& w, bool b) { w.boolean(b); }
inline void set_f32(Writer& w, float f, JsonForm form) { w.f64(f32_value(f, form)); }
inline void set_null(Writer& w) { w.null(); }

// An array in the text, closed when the items are done.
class TextItems {
 public:
  TextItems(Writer& w, std::size_t) : w_(w) { w_.begin_array(); }
  TextItems(const TextItems&) = delete;
  TextItems& operator=(const TextItems&) = delete;
  ~TextItems() { w_.end_array(); }

  Writer& add() { return w_; }

 private:
  Writer& w_;
};

// The items of an array of either output, for a writer of both.
inline Items items_in(base::json::Value& array, std::size_t count) { return Items(array, count); }
inline TextItems items_in(Writer& w, std::size_t count) { return TextItems(w, count); }

inline void set_texts(Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& s : list) set_text(w, s);
  w.end_array();
}

inline void set_texts_as_given(Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& s : list) w.text(s);
  w.end_array();
}

template <std::size_t N>
void set_f64s(Writer& w, const std::array<double, N>& values) {
  w.begin_array();
  for (double d : values) w.f64(d);
  w.end_array();
}

// Members in the text: the writers of Members, each writing its key and its
// value; the object is closed when the members are done.
class TextMembers {
 public:
  explicit TextMembers(Writer& w, std::size_t = 0) : w_(w) { w_.begin_object(); }
  TextMembers(const TextMembers&) = delete;
  TextMembers& operator=(const TextMembers&) = delete;
  ~TextMembers() { w_.end_object(); }

  void next(Writer::Key key) { next_ = key; }

  // A key made at run time; its value comes next.
  Writer& member(std::string_view key) {
    w_.key_text(key);
    return w_;
  }
  Writer& value() {
    w_.key(next_);
    return w_;
  }
  // The same with the key, a literal.
  Writer& value(Writer::Key key) {
    w_.key(key);
    return w_;
  }
  void null(Writer::Key key) { value(key).null(); }

  void text(std::string_view s) { set_text(value(), s); }
  void f64(double d) { value().f64(d); }
  void f64(const std::optional<double>& d) { value().f64_or_null(d); }
  void f32(float f, JsonForm form) { set_f32(value(), f, form); }
  void unsigned_number(std::uint64_t n) { value().unsigned_number(n); }
  void signed_number(std::int64_t n) { value().signed_number(n); }
  void boolean(bool b) { value().boolean(b); }
  void null() { value().null(); }
  void texts(const std::vector<std::string>& list) { set_texts(value(), list); }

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

 private:
  Writer& w_;
  Writer::Key next_ = kNoKey;
};

// The members of an object of either output, for a writer of both.
inline Members object_in(base::json::Value& object, std::size_t most) {
  return Members(object, most);
}
inline TextMembers object_in(Writer& w, std::size_t most) { return TextMembers(w, most); }

// One member of a record: its key and the writer of its value, a generic
// lambda that serves both outputs and writes nothing for a member left out.
template <class F>
struct Field {
  Writer::Key key;
  F write;
};

template <class F>
constexpr Field<F> field(Writer::Key key, F write) {
  return {key, write};
}

// A record's members in declaration order, and their places in byte order of
// the keys.
template <class R, class... F>
struct Record {
  static constexpr std::size_t size = sizeof...(F);
  std::array<Writer::Key, sizeof...(F)> keys;
  std::array<std::uint8_t, sizeof...(F)> byte_order;
  std::tuple<F...> writers;
  // How many members a record writes, for a table whose records are many and
  // most of whose members are left out; without it, room is made for all.
  std::size_t (*count)(const R& record) = nullptr;
};

// Not a constant expression: a table that calls it does not compile.
inline void two_members_have_the_same_key() {}

// Made when the program is compiled: a table is a constexpr variable.
template <class R, class... F>
constexpr Record<R, F...> record(std::size_t (*count)(const R&), Field<F>... fields) {
  static_assert(sizeof...(F) < 256);
  Record<R, F...> out{{fields.key...}, {}, {fields.write...}, count};
  constexpr std::size_t n = sizeof...(F);
  for (std::size_t i = 0; i < n; ++i) out.byte_order[i] = static_cast<std::uint8_t>(i);
  // Insertion sort: string_view compares as unsigned bytes, the server's order.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0; --j) {
      const std::string_view before = out.keys[out.byte_order[j - 1]].text;
      const std::string_view after = out.keys[out.byte_order[j]].text;
      if (before == after) two_members_have_the_same_key();
      if (before < after) break;
      std::swap(out.byte_order[j - 1], out.byte_order[j]);
    }
  }
  return out;
}

template <class R, class... F>
constexpr Record<R, F...> record(Field<F>... fields) {
  return record<R>(static_cast<std::size_t (*)(const R&)>(nullptr), fields...);
}

template <const auto& Rec, std::size_t I, class M, class R>
[[gnu::always_inline]] inline void write_field(M& m, const R& r, JsonForm form) {
  m.next(Rec.keys[I]);
  std::get<I>(Rec.writers)(m, r, form);
}

// Writes `r` into `out` (a json::Value or a json::Writer) as an object: in
// declaration order for the pages, in byte order for the server. The table
// is a template argument, so its order is known where each member is written.
template <const auto& Rec, class Out, class R>
void write_record(Out& out, const R& r, JsonForm form) {
  constexpr std::size_t n = std::remove_cvref_t<decltype(Rec)>::size;
  auto m = object_in(out, Rec.count != nullptr ? Rec.count(r) : n);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    if (form == JsonForm::server) {
      (write_field<Rec, Rec.byte_order[I]>(m, r, form), ...);
    } else {
      (write_field<Rec, I>(m, r, form), ...);
    }
  }
  (std::make_index_sequence<n>());
}

template <const auto& Rec, class R>
base::json::Value record_value(const R& r, JsonForm form) {
  base::json::Value v;
  write_record<Rec>(v, r, form);
  return v;
}

// An array of records.
template <const auto& Rec, class Out, class R>
void write_records(Out& out, const std::vector<R>& list, JsonForm form) {
  auto items = items_in(out, list.size());
  for (const R& r : list) write_record<Rec>(items.add(), r, form);
}

}  // namespace wendivalo::collector::internal
