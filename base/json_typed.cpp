// The typed layer over json::Value: scalars, words and records.
#include "base/json.h"

#include <fmt/format.h>

#include <limits>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::base::json {
namespace {

// A text from the document as an error shows it: JSON-escaped, so control
// characters stay readable, and cut after a few dozen bytes on a character
// boundary.
std::string excerpt(std::string_view s) {
  // The limit counts raw bytes before escaping, so the text returned can be longer than 40
  // characters when escapes expand it.
  constexpr std::size_t kLimit = 40;
  bool cut = s.size() > kLimit;
  if (cut) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // before a lead byte. With a three-byte character at bytes 39 to 41, byte 40 is a
    // continuation, `end` drops to 39 and the whole character is left out.
    std::size_t end = kLimit;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s = s.substr(0, end);
  }
  // The writer does the escaping; its result always has a quote at each end, and these are taken
  // off again because callers put their own marks around the excerpt.
  std::string quoted = write_compact(make_text(std::string(s)));
  std::string out = quoted.substr(1, quoted.size() - 2);
  if (cut) out += "...";
  return out;
}

// Names the kind of a value for an error and, for scalars, shows the value too. Arrays and objects
// give only their kind, so a large document can't flood the message.
std::string describe(const Value& v) {
  switch (v.kind) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return v.boolean ? "boolean `true`" : "boolean `false`";
    case Kind::unsigned_integer:
    case Kind::negative_integer:
      return fmt::format("integer `{}`", write_compact(v));
    case Kind::floating:
      return fmt::format("floating point `{}`", write_compact(v));
    case Kind::string:
      return fmt::format("string \"{}\"", excerpt(v.text));
    case Kind::array:
      return "array";
    case Kind::object:
      return "object";
  }
  return "value";
}

// The width comes from the type itself: std::uint8_t gives "an unsigned 8-bit integer".
template <class T>
std::string integer_name() {
  return fmt::format("{} {}-bit integer", std::is_signed_v<T> ? "a signed" : "an unsigned",
                     sizeof(T) * 8);
}

// The second key of the first pair given twice, in document order.
const Member* first_duplicate(const std::vector<Member>& members) {
  // Few members are compared pairwise, which needs no allocation: at most 120 comparisons for 16
  // keys. Both ways return the earliest member whose key has already occurred, so the error
  // doesn't depend on the size of the object.
  if (members.size() <= 16) {
    for (std::size_t i = 1; i < members.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (members[j].key == members[i].key) return &members[i];
      }
    }
    return nullptr;
  }
  // The set holds views into the members' keys, so `members` must stay unchanged while it is in
  // use.
  std::unordered_set<std::string_view> seen;
  seen.reserve(members.size());
  for (const Member& m : members) {
    if (!seen.insert(m.key).second) return &m;
  }
  return nullptr;
}

// Picks the reader for T at compile time, so that `optional` and `nullable` can each be written
// once for all field types. bool is tested before the integers because std::is_integral_v holds
// for it as well.
template <class T>
Result<T> read_as(const Value& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return read_bool(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return read_float(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return read_text(v);
  } else {
    static_assert(std::is_integral_v<T>);
    return read_integer<T>(v);
  }
}

}  // namespace

std::string invalid_type(const Value& v, std::string_view expected) {
  return error_at(v, fmt::format("invalid type: {}, expected {}", describe(v), expected));
}

Result<bool> read_bool(const Value& v) {
  if (v.kind != Kind::boolean) return fail(invalid_type(v, "a boolean"));
  return v.boolean;
}

// Integers are accepted too, which relies on an integer value also carrying its double in
// `floating`, as make_unsigned and make_signed set it. Integers beyond 2^53 may arrive rounded.
Result<double> read_float(const Value& v) {
  if (!v.is_number()) return fail(invalid_type(v, "a number"));
  return v.floating;
}

Result<std::string> read_text(const Value& v) {
  if (v.kind != Kind::string) return fail(invalid_type(v, "a string"));
  return v.text;
}

// The document's integer must fit T exactly; nothing wraps or is clamped. For std::uint8_t, 200 is
// returned, while 300 falls through to the "invalid value" error at the end. A floating value such
// as 1.0 is an "invalid type", even though it is whole.
template <class T>
Result<T> read_integer(const Value& v) {
  if (v.kind == Kind::unsigned_integer) {
    // std::in_range compares by mathematical value whatever the signedness, so the cast after it
    // can't change the number.
    if (std::in_range<T>(v.unsigned_integer)) return static_cast<T>(v.unsigned_integer);
  } else if (v.kind == Kind::negative_integer) {
    if (std::in_range<T>(v.negative_integer)) return static_cast<T>(v.negative_integer);
  } else {
    return fail(invalid_type(v, integer_name<T>()));
  }
  return fail(error_at(v, fmt::format("invalid value: {}, expected {}", describe(v), integer_name<T>())));
}

// Accepts a word either as a string or as an object with that word as its only key and null as its
// value: "a" and {"a": null} read alike. The result is the word's position in `words`; an unknown
// word gives `catch_all` if there is one, otherwise an error listing the choices.
Result<std::size_t> read_word_index(const Value& v, std::span<const std::string_view> words,
                                    std::optional<std::size_t> catch_all) {
  const std::string* word = nullptr;
  if (v.kind == Kind::string) {
    word = &v.text;
  } else if (v.kind == Kind::object) {
    if (v.members.size() != 1) {
      return fail(error_at(v, fmt::format("invalid length {}, expected an object whose only key is a word",
                                          v.members.size())));
    }
    const Member& only = v.members.front();
    if (only.value.kind != Kind::null) return fail(invalid_type(only.value, "null"));
    word = &only.key;
  } else {
    return fail(invalid_type(v, "a word"));
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == *word) return i;
  }
  // Only an unknown word reaches the catch-all; a value of the wrong shape has already failed
  // above.
  if (catch_all) return *catch_all;
  std::string expected;
  for (std::string_view w : words) {
    if (!expected.empty()) expected += ", ";
    expected += fmt::format("`{}`", w);
  }
  return fail(error_at(v, fmt::format("unknown variant `{}`, expected one of {}", excerpt(*word), expected)));
}

Result<std::string> read_word(const Value& v, std::span<const std::string_view> words,
                              std::optional<std::string_view> catch_all) {
  // The catch-all need not be a word of the set: it stands one past its end.
  Result<std::size_t> at =
      read_word_index(v, words, catch_all ? std::optional<std::size_t>(words.size()) : std::nullopt);
  if (!at) return fail(at.error());
  // An index equal to words.size() can only come from the catch-all passed above, so `*catch_all`
  // is read only when it is set.
  return std::string(*at < words.size() ? words[*at] : *catch_all);
}

// Checks the shape of a record once, before its fields are read. The reader keeps a pointer to
// `v`, so the value must outlive it.
Result<RecordReader> RecordReader::open(const Value& v, std::span<const std::string_view> fields,
                                        std::size_t min_array_len) {
  if (v.kind == Kind::object) {
    // Duplicates are refused for all keys, including those not in `fields`; a unique key outside
    // the list is let through without an error.
    if (const Member* dup = first_duplicate(v.members)) {
      return fail(error_at(dup->value, fmt::format("duplicate field `{}`", excerpt(dup->key))));
    }
    return RecordReader(&v, fields);
  }
  // An array gives the fields by position, in the order of `fields`. Trailing ones may be left out
  // down to `min_array_len`: with four fields and a minimum of two, lengths 2 to 4 pass and 1 or 5
  // fail. Without field names there is no positional form.
  if (v.kind == Kind::array && !fields.empty()) {
    std::size_t n = v.items.size();
    if (n < min_array_len || n > fields.size()) {
      std::string expected = min_array_len >= fields.size()
                                 ? fmt::format("{} values", fields.size())
                                 : fmt::format("{} to {} values", min_array_len, fields.size());
      return fail(error_at(v, fmt::format("invalid length {}, expected {}", n, expected)));
    }
    return RecordReader(&v, fields);
  }
  return fail(invalid_type(v, fields.empty() ? "an object" : "an object or an array"));
}

// For an array the key's place in `fields_` is the item's index, so reordering the names changes
// how arrays are read. Null means the field is absent, either left off the end or not listed; a
// field given as JSON null is still found.
const Value* RecordReader::find(std::string_view key) const {
  if (value_->kind == Kind::object) return value_->find(key);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i] == key) return i < value_->items.size() ? &value_->items[i] : nullptr;
  }
  return nullptr;
}

Result<const Value*> RecordReader::required(std::string_view key) const {
  const Value* v = find(key);
  // The error is placed at the record, as an absent field has no position of its own.
  if (v == nullptr) return fail(error_at(*value_, fmt::format("missing field `{}`", key)));
  return v;
}

Result<std::string> RecordReader::required_text(std::string_view key) const {
  Result<const Value*> v = required(key);
  if (!v) return fail(v.error());
  return read_text(**v);
}

template <class T>
Result<T> RecordReader::required_integer(std::string_view key) const {
  Result<const Value*> v = required(key);
  if (!v) return fail(v.error());
  return read_integer<T>(**v);
}

// The fallback stands in only for an absent field. An explicit null goes to the reader and fails
// as a wrong type; `nullable` is the one that accepts it.
template <class T>
Result<T> RecordReader::optional(std::string_view key, T fallback) const {
  const Value* v = find(key);
  if (v == nullptr) return fallback;
  return read_as<T>(*v);
}

template <class T>
Result<std::optional<T>> RecordReader::nullable(std::string_view key) const {
  const Value* v = find(key);
  // Absent and null both become an empty optional, so the caller can't tell them apart.
  if (v == nullptr || v->kind == Kind::null) return std::optional<T>{};
  Result<T> r = read_as<T>(*v);
  if (!r) return fail(r.error());
  return std::optional<T>{std::move(*r)};
}

// The templates are defined in this source file, so other sources can link only against the
// instantiations listed here. A further integer type needs its own line below.
#define WENDIVALO_JSON_INTEGER(T)                                                     \
  template Result<T> read_integer<T>(const Value&);                                   \
  template Result<T> RecordReader::required_integer<T>(std::string_view) const;       \
  template Result<T> RecordReader::optional<T>(std::string_view, T) const;            \
  template Result<std::optional<T>> RecordReader::nullable<T>(std::string_view) const;
WENDIVALO_JSON_INTEGER(std::int8_t)
WENDIVALO_JSON_INTEGER(std::int16_t)
WENDIVALO_JSON_INTEGER(std::int32_t)
WENDIVALO_JSON_INTEGER(std::int64_t)
WENDIVALO_JSON_INTEGER(std::uint8_t)
WENDIVALO_JSON_INTEGER(std::uint16_t)
WENDIVALO_JSON_INTEGER(std::uint32_t)
WENDIVALO_JSON_INTEGER(std::uint64_t)
#undef WENDIVALO_JSON_INTEGER

template Result<bool> RecordReader::optional<bool>(std::string_view, bool) const;
template Result<double> RecordReader::optional<double>(std::string_view, double) const;
template Result<std::string> RecordReader::optional<std::string>(std::string_view, std::string) const;
template Result<std::optional<bool>> RecordReader::nullable<bool>(std::string_view) const;
template Result<std::optional<double>> RecordReader::nullable<double>(std::string_view) const;
template Result<std::optional<std::string>> RecordReader::nullable<std::string>(std::string_view) const;

Result<std::vector<std::string>> read_texts(const Value& v) {
  return read_list<std::string>(v, read_text);
}

}  // namespace wendivalo::base::json
