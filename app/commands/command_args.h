// The kinds of a command's named arguments and how each is read from its
// member of the payload object. A number keeps the kind the strict reader
// gave it: a count, a signed number and a byte take only numbers written as
// whole numbers (5.0 and 5e0 are refused, never rounded).
//
//   auto after = arg_decode(ArgKind::count, payload.find("after"));
//   if (!after) reject("invalid args `after` for command `radio_since`: " + after.error());
//
// A refusal's reason is "{what the kind takes}, found {the value's compact
// JSON, cut to 40 characters}"; a missing key is the caller's to word, since
// its text names the command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::app {

// In the order of ArgValue's alternatives.
enum class ArgKind : std::uint8_t {
  text,
  flag,
  count,
  signed_number,
  number,
  byte,
  optional_text,
  optional_signed,
  optional_signed_list,
  count_number_pairs,
  count_text_pairs,
  json,
  channel,
  item_id,
  optional_item_id,
};

// A page channel as the framework passes it: {"__channel": N}.
struct ChannelRef {
  std::uint64_t id = 0;
  bool operator==(const ChannelRef&) const = default;
};

// An item id the server gave: a whole number (signed 64-bit) or the text
// the pages kept it as.
using ItemId = std::variant<std::int64_t, std::string>;

using CountNumberPairs = std::vector<std::pair<std::uint64_t, double>>;
using CountTextPairs = std::vector<std::pair<std::uint64_t, std::string>>;

using ArgValue =
    std::variant<std::string, bool, std::uint64_t, std::int64_t, double, std::uint8_t,
                 std::optional<std::string>, std::optional<std::int64_t>,
                 std::optional<std::vector<std::int64_t>>, CountNumberPairs, CountTextPairs,
                 base::json::Value, ChannelRef, ItemId, std::optional<ItemId>>;

// Whether a missing key (or, for these kinds, null) gives "none".
bool arg_optional(ArgKind kind);

// What the kind takes, as its refusals say it: "expected a string", ...
std::string_view arg_expected(ArgKind kind);

// Reads the member `value` (null when the key is missing; the caller has
// ruled out a missing required key) as `kind`. Text and JSON values are moved
// out of `value`. The error is the reason alone.
base::Result<ArgValue> arg_decode(ArgKind kind, base::json::Value* value);

// The value's compact JSON cut to its first 40 characters (code points).
std::string arg_found_text(const base::json::Value& value);

}  // namespace wendivalo::app
