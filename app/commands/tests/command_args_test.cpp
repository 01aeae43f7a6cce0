// Each argument kind's accept and refuse columns, as one table of JSON texts:
// what a value reads as, or the whole reason of its refusal.
#include "app/commands/command_args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"

namespace {

using namespace wendivalo::app;
namespace json = wendivalo::base::json;

// A decoded value as text: its alternative's name and its contents.
std::string arg_text(const ArgValue& v) {
  // The branches compare exact types, so a bool or a byte cannot slip into a wider number's
  // branch. The last branch takes whatever is left and reads its id; a new alternative without
  // such a member stops the build here until it gets a branch.
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return "text " + x;
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "flag true" : "flag false";
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          return "count " + std::to_string(x);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return "signed " + std::to_string(x);
        } else if constexpr (std::is_same_v<T, double>) {
          // make_float keeps the value a float in the text, so a number argument written as 7
          // shows as 7.0 and differs visibly from a count.
          return "number " + json::write_compact(json::make_float(x));
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
          // std::to_string promotes the byte to int, so 255 prints as digits; appending the value
          // itself would add a single character.
          return "byte " + std::to_string(x);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          // Present optional values print like their plain kinds, "text x" for both, so a wrong
          // choice between the two alternatives would not show for a present value, only for a
          // missing or null one.
          return x ? "text " + *x : "none";
        } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
          return x ? "signed " + std::to_string(*x) : "none";
        } else if constexpr (std::is_same_v<T, std::optional<std::vector<std::int64_t>>>) {
          // Missing and empty stay apart: no list gives "none", while [] gives "list" with nothing
          // after it.
          if (!x) return "none";
          std::string out = "list";
          for (const std::int64_t n : *x) out += " " + std::to_string(n);
          return out;
        } else if constexpr (std::is_same_v<T, CountNumberPairs>) {
          std::string out = "pairs";
          for (const auto& [n, d] : x) {
            out += " " + std::to_string(n) + "=" + json::write_compact(json::make_float(d));
          }
          return out;
        } else if constexpr (std::is_same_v<T, CountTextPairs>) {
          std::string out = "pairs";
          for (const auto& [n, s] : x) out += " " + std::to_string(n) + "=" + s;
          return out;
        } else if constexpr (std::is_same_v<T, json::Value>) {
          return "json " + json::write_compact(x);
        } else if constexpr (std::is_same_v<T, ItemId>) {
          // A numeric id prints as "id 7" and a text one as "id text 7", so the rows can check
          // that the string "7" is kept as text and not turned into a number.
          if (const auto* n = std::get_if<std::int64_t>(&x)) return "id " + std::to_string(*n);
          return "id text " + std::get<std::string>(x);
        } else if constexpr (std::is_same_v<T, std::optional<ItemId>>) {
          if (!x) return "none";
          if (const auto* n = std::get_if<std::int64_t>(&*x)) return "id " + std::to_string(*n);
          return "id text " + std::get<std::string>(*x);
        } else {
          return "channel " + std::to_string(x.id);
        }
      },
      v);
}

struct ArgCase {
  ArgKind kind;
  // nullptr and the text "null" are different inputs: the first hands the decoder no value at all,
  // the second a JSON null. The optional kinds read both as none.
  const char* json;      // nullptr: the key is missing
  // The leading "= " marks success, so a decoded text that happened to read like a refusal could
  // not be mistaken for one.
  std::string expected;  // "= value" or the refusal's reason
};

constexpr const char* kCount = "expected a whole number from 0 to 18446744073709551615, found ";
// The bounds are those of a 64-bit signed integer, and both of them are accepted in the rows
// below.
constexpr const char* kSigned =
    "expected a whole number from -9223372036854775808 to 9223372036854775807, found ";
constexpr const char* kByte = "expected a whole number from 0 to 255, found ";

TEST(command_args, each_kind_takes_what_it_accepts_and_refuses_the_rest_with_its_reason) {
  using K = ArgKind;
  // Copied into std::string because the rows append to them with +, which two character pointers
  // do not support.
  const std::string count = kCount;
  const std::string sig = kSigned;
  const std::string byte = kByte;
  // Minus zero is the subtle one: count refuses it and signed_number reads it as 0. The refusals
  // also show how large numbers were parsed: 9223372036854775808 is too big for signed but still
  // echoed exactly, while 18446744073709551616 exceeds 64 bits and comes back as the double
  // 1.8446744073709552e19.
  const ArgCase cases[] = {
      {K::text, R"("hi")", "= text hi"},
      {K::text, R"("")", "= text "},
      {K::text, "3", "expected a string, found 3"},
      {K::text, "null", "expected a string, found null"},
      {K::text, "[\"a\"]", "expected a string, found [\"a\"]"},
      {K::flag, "true", "= flag true"},
      {K::flag, "false", "= flag false"},
      {K::flag, "1", "expected true or false, found 1"},
      {K::flag, R"("true")", "expected true or false, found \"true\""},
      {K::count, "0", "= count 0"},
      {K::count, "18446744073709551615", "= count 18446744073709551615"},
      // Written with a fraction or an exponent: refused, never rounded.
      {K::count, "5.0", count + "5.0"},
      {K::count, "5e0", count + "5.0"},
      {K::count, "3.5", count + "3.5"},
      {K::count, "-1", count + "-1"},
      {K::count, "-0", count + "-0"},
      {K::count, R"("3")", count + "\"3\""},
      {K::count, "18446744073709551616", count + "1.8446744073709552e19"},
      {K::signed_number, "-9223372036854775808", "= signed -9223372036854775808"},
      {K::signed_number, "9223372036854775807", "= signed 9223372036854775807"},
      {K::signed_number, "-0", "= signed 0"},
      {K::signed_number, "9223372036854775808", sig + "9223372036854775808"},
      {K::signed_number, "-9223372036854775809", sig + "-9.223372036854776e18"},
      {K::signed_number, "1e2", sig + "100.0"},
      {K::signed_number, "2.0", sig + "2.0"},
      {K::number, "2.5", "= number 2.5"},
      {K::number, "7", "= number 7.0"},
      {K::number, "-1e3", "= number -1000.0"},
      {K::number, R"("2.5")", "expected a number, found \"2.5\""},
      {K::number, "null", "expected a number, found null"},
      {K::byte, "0", "= byte 0"},
      {K::byte, "255", "= byte 255"},
      {K::byte, "256", byte + "256"},
      {K::byte, "300", byte + "300"},
      {K::byte, "-1", byte + "-1"},
      {K::byte, "20.0", byte + "20.0"},
      {K::optional_text, nullptr, "= none"},
      {K::optional_text, "null", "= none"},
      {K::optional_text, R"("x")", "= text x"},
      {K::optional_text, "false", "expected a string or null, found false"},
      {K::optional_signed, nullptr, "= none"},
      {K::optional_signed, "null", "= none"},
      {K::optional_signed, "-4", "= signed -4"},
      {K::optional_signed, "4.5", "expected a whole number or null, found 4.5"},
      {K::optional_signed, R"("4")", "expected a whole number or null, found \"4\""},
      {K::optional_signed_list, nullptr, "= none"},
      {K::optional_signed_list, "null", "= none"},
      {K::optional_signed_list, "[]", "= list"},
      {K::optional_signed_list, "[1,-2,3]", "= list 1 -2 3"},
      {K::optional_signed_list, "[1,2.5]",
       "expected an array of whole numbers or null, found [1,2.5]"},
      {K::optional_signed_list, "[null]",
       "expected an array of whole numbers or null, found [null]"},
      {K::optional_signed_list, "7", "expected an array of whole numbers or null, found 7"},
      {K::count_number_pairs, "[]", "= pairs"},
      {K::count_number_pairs, "[[3,1.5],[4,2]]", "= pairs 3=1.5 4=2.0"},
      {K::count_number_pairs, "[[3,1.5,0]]",
       "expected an array of [whole number, number] pairs, found [[3,1.5,0]]"},
      {K::count_number_pairs, "[[-3,1.5]]",
       "expected an array of [whole number, number] pairs, found [[-3,1.5]]"},
      {K::count_number_pairs, "[[3.0,1.5]]",
       "expected an array of [whole number, number] pairs, found [[3.0,1.5]]"},
      {K::count_number_pairs, R"([[3,"1.5"]])",
       "expected an array of [whole number, number] pairs, found [[3,\"1.5\"]]"},
      {K::count_number_pairs, "null",
       "expected an array of [whole number, number] pairs, found null"},
      {K::count_text_pairs, R"([[1,"a"],[2,"b"]])", "= pairs 1=a 2=b"},
      {K::count_text_pairs, R"([[1,"a"],[2,3]])",
       "expected an array of [whole number, string] pairs, found [[1,\"a\"],[2,3]]"},
      {K::count_text_pairs, R"({"1":"a"})",
       "expected an array of [whole number, string] pairs, found {\"1\":\"a\"}"},
      {K::json, "null", "= json null"},
      {K::json, R"({"radio":{"levels":[1,2]}})", R"(= json {"radio":{"levels":[1,2]}})"},
      {K::channel, R"({"__channel":7})", "= channel 7"},
      {K::channel, R"({"__channel":-7})", "expected a channel, found {\"__channel\":-7}"},
      {K::channel, R"({"__channel":7,"x":1})",
       "expected a channel, found {\"__channel\":7,\"x\":1}"},
      {K::channel, "7", "expected a channel, found 7"},
      // Item ids as the server gives them, and as the pages keep them: text.
      {K::item_id, "12", "= id 12"},
      {K::item_id, "-5", "= id -5"},
      {K::item_id, R"("a b")", "= id text a b"},
      {K::item_id, R"("")", "= id text "},
      {K::item_id, "1.5", "expected a whole number or a string, found 1.5"},
      {K::item_id, "9223372036854775808",
       "expected a whole number or a string, found 9223372036854775808"},
      {K::item_id, "null", "expected a whole number or a string, found null"},
      {K::item_id, "[1]", "expected a whole number or a string, found [1]"},
      {K::optional_item_id, nullptr, "= none"},
      {K::optional_item_id, "null", "= none"},
      {K::optional_item_id, "-5", "= id -5"},
      {K::optional_item_id, R"("7")", "= id text 7"},
      {K::optional_item_id, "true", "expected a whole number, a string or null, found true"},
      {K::optional_item_id, "2.0", "expected a whole number, a string or null, found 2.0"},
  };
  for (const ArgCase& c : cases) {
    // Stays empty for a missing key. It also owns the parsed value for as long as the decoder uses
    // the pointer into it.
    std::optional<json::Value> doc;
    if (c.json) {
      auto parsed = json::parse(c.json);
      // A row whose JSON does not parse is a mistake in the table, not a refusal by the decoder,
      // so it ends the test. The decoder is never given text it would have to parse.
      ASSERT_TRUE(parsed) << c.json;
      doc = std::move(*parsed);
    }
    auto got = arg_decode(c.kind, doc ? &*doc : nullptr);
    // Folds both outcomes into one string, so a single comparison catches a wrong value, a wrong
    // reason, and a success where a refusal was due.
    const std::string text = got ? "= " + arg_text(*got) : got.error();
    EXPECT_EQ(text, c.expected) << (c.json ? c.json : "(missing)") << " as kind "
                                << static_cast<int>(c.kind);
  }
}

TEST(command_args, the_found_value_is_cut_to_40_characters_not_bytes) {
  // 45 characters of which some take two or three bytes: cut after the 40th.
  const std::string long_text = "\"" + std::string(30, 'a') + "ééé€€€ççç" + "zzzz\"";
  auto doc = json::parse(long_text);
  ASSERT_TRUE(doc);
  const std::string found = arg_found_text(*doc);
  // The opening quote counts as one of the forty, because the cut applies to the value written as
  // JSON and not to the string's contents. Nothing is added to mark the cut.
  EXPECT_EQ(found, "\"" + std::string(30, 'a') + "ééé€€€ççç");

  std::string many = "[";
  // Builds "[1,1,...,1" with a hundred ones and leaves the bracket open; it is closed for the
  // parser only, as the expected text ends long before it.
  for (int i = 0; i < 100; ++i) many += i ? ",1" : "1";
  auto big = json::parse(many + "]");
  ASSERT_TRUE(big);
  auto refused = arg_decode(ArgKind::text, &*big);
  ASSERT_FALSE(refused);
  // Everything here is ASCII, so forty bytes are forty characters: the bracket, twenty ones and
  // nineteen commas. This checks that a refusal applies the same cut as arg_found_text does on its
  // own.
  EXPECT_EQ(refused.error(), "expected a string, found " + many.substr(0, 40));
}

TEST(command_args, only_the_optional_kinds_read_a_missing_key_as_none) {
  // Walks the enumerators by number and relies on optional_item_id being the last. A kind added
  // after it would not be visited until this bound is moved.
  for (int k = 0; k <= static_cast<int>(ArgKind::optional_item_id); ++k) {
    const auto kind = static_cast<ArgKind>(k);
    // Lists the kinds by hand instead of asking the code under test, so a new optional kind has to
    // be added here as well.
    const bool optional = kind == ArgKind::optional_text || kind == ArgKind::optional_signed ||
                          kind == ArgKind::optional_signed_list ||
                          kind == ArgKind::optional_item_id;
    EXPECT_EQ(arg_optional(kind), optional) << k;
  }
}

}  // namespace
