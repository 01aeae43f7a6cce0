// The strict JSON reader every record reader builds on, and a small typed layer.
//
// `json::parse` reads one JSON text into a `json::Value` tree that keeps what a
// strict record reader needs and a plain JSON library throws away: whether a
// number was written as an integer, every member of an object in document
// order (duplicates included), and where each value stands in the text.
// It refuses: nesting deeper than 127 arrays/objects (the top level counts as
// one), anything but space, tab, line feed or carriage return after the top
// value, invalid UTF-8 and lone surrogate escapes. Every error text ends with
// " at line L, column C" (both counted from 1, columns in bytes).
//
// The typed layer reads records, lists, maps, words and array forms from a
// Value with the same error form:
//
//   auto doc = json::parse(text);
//   if (!doc) return base::fail(doc.error());
//   auto rec = json::RecordReader::open(*doc);           // refuses duplicate keys
//   if (!rec) return base::fail(rec.error());
//   auto name = rec->required_text("name");               // absent: error
//   auto laps = rec->optional<std::uint32_t>("laps", 0);  // absent: the default
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace wendivalo::base::json {

enum class Kind {
  null,
  boolean,
  unsigned_integer,  // written without '.', 'e' or '-', fits 64 bits
  negative_integer,  // written with '-' and without '.' or 'e', fits int64
  floating,          // everything else, including integers too large for 64 bits
  string,
  array,
  object,
};

struct Position {
  std::size_t line = 1;
  std::size_t column = 1;

  bool operator==(const Position&) const = default;
};

struct Member;

struct Value {
  // Made null member by member: a value-initialised aggregate would be
  // cleared whole first, which for a tree of thousands of values costs more
  // than filling them.
  Value();
  // Leaves its buffers to the thread's store (base/json_buffers.h).
  ~Value();
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;

  Kind kind = Kind::null;
  bool boolean = false;
  std::uint64_t unsigned_integer = 0;
  std::int64_t negative_integer = 0;
  double floating = 0;          // also set for the two integer kinds
  std::string text;             // string
  std::vector<Value> items;     // array
  std::vector<Member> members;  // object, document order, duplicates kept
  Position at;                  // where the value was read

  bool is_number() const {
    return kind == Kind::unsigned_integer || kind == Kind::negative_integer ||
           kind == Kind::floating;
  }
  // The last member named `key`, or null.
  const Value* find(std::string_view key) const;
};

struct Member {
  Member() {}  // as Value()
  Member(std::string k, Value v) : key(std::move(k)), value(std::move(v)) {}

  std::string key;
  Value value;
};

inline Value::Value() {}  // here, where Member is complete

namespace detail {
void keep_members(std::vector<Member>& members) noexcept;
void keep_items(std::vector<Value>& items) noexcept;
void keep_text(std::string& text) noexcept;
}  // namespace detail

// Most values hold no buffer: only those that do call out.
inline Value::~Value() {
  if (members.capacity() != 0) detail::keep_members(members);
  if (items.capacity() != 0) detail::keep_items(items);
  if (text.capacity() > 15) detail::keep_text(text);
}

inline constexpr std::size_t kMaxDepth = 127;

// Parses one whole JSON text under the rules above. A byte order mark before
// the value is refused like any other byte that is not white space.
Result<Value> parse(std::string_view text);

// The next bytes of a stream as they arrive, an empty text at its end, or the
// source's own error (a time-out, a broken connection).
using ChunkSource = std::function<Result<std::string>()>;

// Parses one JSON text as its bytes arrive from `next`, which is called only
// when the parser needs another byte, under the rules of `parse` and with the
// same results and errors however the bytes are cut into chunks. After the
// value the stream is read to its end, where only white space may stand. A
// failing source gives its own error, and `*source_failed` (when given) tells
// that apart from an error of the text.
Result<Value> parse_stream(const ChunkSource& next, bool* source_failed = nullptr);

// "{reason} at line L, column C" for the place of `v`.
std::string error_at(const Value& v, std::string_view reason);
// "invalid type: {what v is}, expected {expected} at line L, column C".
std::string invalid_type(const Value& v, std::string_view expected);

// Same kinds and contents, member order included; positions are ignored.
bool equal(const Value& a, const Value& b);

// Scalars. Each refuses every other kind (null included) with an error naming
// what was expected.
Result<bool> read_bool(const Value& v);
Result<double> read_float(const Value& v);  // any JSON number
Result<std::string> read_text(const Value& v);
// An integer field: only a number written as an integer that fits T
// (std::int8_t to std::int64_t, std::uint8_t to std::uint64_t). "-0" reads as 0.
template <class T>
Result<T> read_integer(const Value& v);
// A word of `words`, compared exactly; also accepted as {"word": null}. With a
// catch-all, a word outside the set reads as the catch-all.
Result<std::string> read_word(const Value& v, std::span<const std::string_view> words,
                              std::optional<std::string_view> catch_all = std::nullopt);
// The same as the word's place in `words`; with a catch-all place, a word
// outside the set reads as that place.
Result<std::size_t> read_word_index(const Value& v, std::span<const std::string_view> words,
                                    std::optional<std::size_t> catch_all = std::nullopt);
// The same as an enumeration whose values number the words in order; with
// `last_is_catch_all`, a word outside the set reads as the set's last word.
template <class E>
Result<E> read_word_as(const Value& v, std::span<const std::string_view> words,
                       bool last_is_catch_all = false) {
  std::optional<std::size_t> catch_all;
  if (last_is_catch_all && !words.empty()) catch_all = words.size() - 1;
  Result<std::size_t> at = read_word_index(v, words, catch_all);
  if (!at) return fail(at.error());
  return static_cast<E>(*at);
}

// A record given as an object (keys in any order, a key given twice fails,
// unknown keys ignored) or, where `fields` is non-empty, as an array of its
// values in that order with at least `min_array_len` of them and at most all.
// The reader points into `v` and `fields`: both must outlive it.
class RecordReader {
 public:
  static Result<RecordReader> open(const Value& v, std::span<const std::string_view> fields = {},
                                   std::size_t min_array_len = 0);

  // The field's value, or null when absent (for the array form: past the end).
  const Value* find(std::string_view key) const;
  const Value& whole() const { return *value_; }

  // An absent required field: "missing field `key`" at the record.
  Result<const Value*> required(std::string_view key) const;
  Result<std::string> required_text(std::string_view key) const;
  template <class T>
  Result<T> required_integer(std::string_view key) const;

  // Absent: the fallback. Null is refused like any other wrong type.
  template <class T>
  Result<T> optional(std::string_view key,
                     T fallback) const;  // bool, double, std::string, integers
  // For the fields that allow null: absent and null both read as nothing.
  template <class T>
  Result<std::optional<T>> nullable(std::string_view key) const;  // as optional

 private:
  RecordReader(const Value* v, std::span<const std::string_view> fields)
      : value_(v), fields_(fields) {}
  const Value* value_;
  std::span<const std::string_view> fields_;
};

// A list (needs an array; null fails) read item by item.
template <class T, class F>
Result<std::vector<T>> read_list(const Value& v, F&& read_item) {
  if (v.kind != Kind::array) return fail(invalid_type(v, "an array"));
  std::vector<T> out;
  out.reserve(v.items.size());
  for (const Value& item : v.items) {
    Result<T> r = read_item(item);
    if (!r) return fail(r.error());
    out.push_back(std::move(*r));
  }
  return out;
}

// A list of texts (an array of strings only).
Result<std::vector<std::string>> read_texts(const Value& v);

// A map (needs an object; null fails); a key given twice keeps the later value.
template <class T, class F>
Result<std::map<std::string, T>> read_map(const Value& v, F&& read_item) {
  if (v.kind != Kind::object) return fail(invalid_type(v, "an object"));
  std::map<std::string, T> out;
  for (const Member& m : v.members) {
    Result<T> r = read_item(m.value);
    if (!r) return fail(r.error());
    out.insert_or_assign(m.key, std::move(*r));
  }
  return out;
}

// A generic value: objects with keys in byte order, a key given twice keeping
// its later value (the form the readers of untyped replies and meta.json use).
Value generic(Value v);

}  // namespace wendivalo::base::json
