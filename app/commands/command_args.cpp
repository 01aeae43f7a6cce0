/*
 * Converts one JSON argument into the typed ArgValue that a command body reads, or into a refusal
 * naming what was expected and what was found. `arg_decode` picks the rule by kind and uses small
 * readers for whole numbers and pairs. It may move text out of the caller's value, but only once
 * that value has been accepted, so a refusal can still print it whole. Missing and null values are
 * told apart only where a kind needs it.
 */
#include "app/commands/command_args.h"

#include <limits>

#include "base/json_writer.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

constexpr std::size_t kFoundChars = 40;

// Builds the text after the key, for example "expected true or false, found 3". The value must not
// have been moved from yet, because it is written out here.
base::Failure refuse(ArgKind kind, const json::Value& value) {
  std::string text(arg_expected(kind));
  text += ", found ";
  text += arg_found_text(value);
  return base::fail(std::move(text));
}

// Goes by the kind the JSON reader gave the number, so a negative integer or a floating value is
// refused, not converted.
std::optional<std::uint64_t> as_count(const json::Value& v) {
  if (v.kind != json::Kind::unsigned_integer) return std::nullopt;
  return v.unsigned_integer;
}

// Two kinds can fit: negatives are taken as they are, and unsigned values up to
// 9223372036854775807. One more, 9223372036854775808, gives nullopt; without the comparison the
// cast would turn it negative.
std::optional<std::int64_t> as_signed(const json::Value& v) {
  if (v.kind == json::Kind::negative_integer) return v.negative_integer;
  if (v.kind == json::Kind::unsigned_integer &&
      v.unsigned_integer <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(v.unsigned_integer);
  }
  return std::nullopt;
}

// [count, X] with X read by `second`.
template <class T, class F>
std::optional<std::vector<std::pair<std::uint64_t, T>>> as_pairs(const json::Value& v, F&& second) {
  // All or nothing: one element that is not a pair, or whose first part is not a count, drops the
  // whole list. [[1,"a"],[2,"b"]] gives two pairs in the same order, duplicates of a count are
  // kept, and [] gives an empty list, not a refusal.
  if (v.kind != json::Kind::array) return std::nullopt;
  std::vector<std::pair<std::uint64_t, T>> out;
  out.reserve(v.items.size());
  for (const json::Value& item : v.items) {
    if (item.kind != json::Kind::array || item.items.size() != 2) return std::nullopt;
    const std::optional<std::uint64_t> count = as_count(item.items[0]);
    if (!count) return std::nullopt;
    std::optional<T> x = second(item.items[1]);
    if (!x) return std::nullopt;
    out.emplace_back(*count, std::move(*x));
  }
  return out;
}

}  // namespace

// The dispatcher asks this before decoding, to let a missing key through. The kinds listed must
// match those with a `none` branch in `arg_decode`: one left out here would have its missing key
// rejected before that branch could run.
bool arg_optional(ArgKind kind) {
  return kind == ArgKind::optional_text || kind == ArgKind::optional_signed ||
         kind == ArgKind::optional_signed_list || kind == ArgKind::optional_item_id;
}

std::string_view arg_expected(ArgKind kind) {
  switch (kind) {
    case ArgKind::text:
      return "expected a string";
    case ArgKind::flag:
      return "expected true or false";
    case ArgKind::count:
      return "expected a whole number from 0 to 18446744073709551615";
    case ArgKind::signed_number:
      return "expected a whole number from -9223372036854775808 to 9223372036854775807";
    case ArgKind::number:
      return "expected a number";
    case ArgKind::byte:
      return "expected a whole number from 0 to 255";
    case ArgKind::optional_text:
      return "expected a string or null";
    case ArgKind::optional_signed:
      return "expected a whole number or null";
    case ArgKind::optional_signed_list:
      return "expected an array of whole numbers or null";
    case ArgKind::count_number_pairs:
      return "expected an array of [whole number, number] pairs";
    case ArgKind::count_text_pairs:
      return "expected an array of [whole number, string] pairs";
    case ArgKind::json:
      return "expected a JSON value";  // refuses nothing present
    case ArgKind::channel:
      return "expected a channel";
    case ArgKind::item_id:
      return "expected a whole number or a string";
    case ArgKind::optional_item_id:
      return "expected a whole number, a string or null";
  }
  // Follows the switch for a value outside the listed kinds; with no default label there, a
  // compiler can warn when a new kind is not handled.
  return "expected a value";
}

// The text is compact JSON, so quotes and escapes count towards the limit: a string of 50 plain
// letters is shown as its opening quote and 39 letters.
std::string arg_found_text(const json::Value& value) {
  std::string text = json::write_compact(value);
  // Cut after the 40th code point: a byte that does not begin a UTF-8
  // sequence (10xxxxxx) continues the one before.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // True at the start of the 41st character, whose offset becomes the new length, so a
    // multi-byte character is never split. A text of exactly 40 characters does not get here and
    // stays whole.
    if (chars == kFoundChars) {
      text.resize(i);
      break;
    }
    ++chars;
  }
  return text;
}

base::Result<ArgValue> arg_decode(ArgKind kind, json::Value* value) {
  // Stands in for a missing argument, so the checks and refusals below can read `v` without
  // testing the pointer first.
  static const json::Value kNull;
  const json::Value& v = value ? *value : kNull;
  const bool none = value == nullptr || v.kind == json::Kind::null;
  switch (kind) {
    case ArgKind::text:
      if (v.kind != json::Kind::string) return refuse(kind, v);
      // The index selects the ArgValue alternative by position, so these numbers have to follow
      // the order in which ArgValue declares them.
      return ArgValue(std::in_place_index<0>, std::move(value->text));
    case ArgKind::flag:
      if (v.kind != json::Kind::boolean) return refuse(kind, v);
      return ArgValue(std::in_place_index<1>, v.boolean);
    case ArgKind::count:
      if (auto n = as_count(v)) return ArgValue(std::in_place_index<2>, *n);
      return refuse(kind, v);
    case ArgKind::signed_number:
      if (auto n = as_signed(v)) return ArgValue(std::in_place_index<3>, *n);
      return refuse(kind, v);
    case ArgKind::number:
      if (!v.is_number()) return refuse(kind, v);
      // Taken from `floating` for whatever kind of number was accepted, with no separate branch
      // for whole numbers; the JSON value has to carry it there.
      return ArgValue(std::in_place_index<4>, v.floating);
    case ArgKind::byte:
      // The range is tested before the narrowing cast: 255 passes, while 256 is refused and does
      // not wrap to 0.
      if (auto n = as_count(v); n && *n <= 255) {
        return ArgValue(std::in_place_index<5>, static_cast<std::uint8_t>(*n));
      }
      return refuse(kind, v);
    case ArgKind::optional_text:
      // A missing key and an explicit null give the same empty optional, so the body cannot tell
      // them apart.
      if (none) return ArgValue(std::in_place_index<6>, std::nullopt);
      if (v.kind != json::Kind::string) return refuse(kind, v);
      return ArgValue(std::in_place_index<6>, std::move(value->text));
    case ArgKind::optional_signed:
      if (none) return ArgValue(std::in_place_index<7>, std::nullopt);
      if (auto n = as_signed(v)) return ArgValue(std::in_place_index<7>, *n);
      return refuse(kind, v);
    case ArgKind::optional_signed_list: {
      if (none) return ArgValue(std::in_place_index<8>, std::nullopt);
      if (v.kind != json::Kind::array) return refuse(kind, v);
      std::vector<std::int64_t> out;
      out.reserve(v.items.size());
      for (const json::Value& item : v.items) {
        const std::optional<std::int64_t> n = as_signed(item);
        // One unsuitable item refuses the argument, and the message shows the list from its start,
        // not the item. An empty array is accepted as an empty list, distinct from null.
        if (!n) return refuse(kind, v);
        out.push_back(*n);
      }
      return ArgValue(std::in_place_index<8>, std::move(out));
    }
    case ArgKind::count_number_pairs: {
      // Needed because `*value` is dereferenced below, unlike the cases that work through `v`.
      if (!value) return refuse(kind, v);
      auto pairs = as_pairs<double>(*value, [](const json::Value& x) -> std::optional<double> {
        if (!x.is_number()) return std::nullopt;
        return x.floating;
      });
      if (!pairs) return refuse(kind, v);
      return ArgValue(std::in_place_index<9>, std::move(*pairs));
    }
    case ArgKind::count_text_pairs: {
      if (!value) return refuse(kind, v);
      // Copied, not moved: a later element that fails still shows the value whole.
      auto pairs =
          as_pairs<std::string>(*value, [](const json::Value& x) -> std::optional<std::string> {
            if (x.kind != json::Kind::string) return std::nullopt;
            return x.text;
          });
      if (!pairs) return refuse(kind, v);
      return ArgValue(std::in_place_index<10>, std::move(*pairs));
    }
    case ArgKind::json:
      // Tests the pointer and not the kind: an explicit null is a valid JSON value here and is
      // passed on as such.
      if (!value) return refuse(kind, v);
      return ArgValue(std::in_place_index<11>, std::move(*value));
    case ArgKind::channel:
      // The object must have that one member and nothing else: {"__channel":7} gives
      // ChannelRef{7}, while an extra member or a negative id is refused.
      if (v.kind == json::Kind::object && v.members.size() == 1 &&
          v.members[0].key == "__channel") {
        if (auto id = as_count(v.members[0].value)) {
          return ArgValue(std::in_place_index<12>, ChannelRef{*id});
        }
      }
      return refuse(kind, v);
    case ArgKind::item_id:
      // The JSON type is preserved: 12 becomes a number and "12" stays text. A whole number beyond
      // the signed 64-bit range fits neither branch and is refused.
      if (auto n = as_signed(v)) return ArgValue(std::in_place_index<13>, ItemId(*n));
      if (v.kind == json::Kind::string) {
        return ArgValue(std::in_place_index<13>, ItemId(std::move(value->text)));
      }
      return refuse(kind, v);
    case ArgKind::optional_item_id:
      // Tested first, so null means no item; the rules after it are those of `item_id`.
      if (none) return ArgValue(std::in_place_index<14>, std::nullopt);
      if (auto n = as_signed(v)) return ArgValue(std::in_place_index<14>, ItemId(*n));
      if (v.kind == json::Kind::string) {
        return ArgValue(std::in_place_index<14>, ItemId(std::move(value->text)));
      }
      return refuse(kind, v);
  }
  return refuse(kind, v);
}

}  // namespace wendivalo::app
