// The answers json::parse must keep from the lexer's reader it replaced: the
// number kinds the typed readers rely on, out-of-range numbers, escapes,
// surrogates and UTF-8, the error texts and their places, and what a refused
// text leaves behind for the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "base/json.h"
#include "base/json_lexer_reader.h"

namespace wendivalo::base::json {
namespace {

using namespace std::string_view_literals;

TEST(json_parse_edges, numbers_keep_their_kind_and_value) {
  struct Row {
    std::string_view text;
    Kind kind;
    // Compared for integer rows too: "5" must also give 5 here, whatever the kind.
    double floating;
    // Kept apart because 0.0 == -0.0 holds, so comparing values can't tell the two zeros apart.
    bool negative_sign;  // of `floating`
  };
  // The kind follows the spelling first, then the range: a fraction or exponent makes a number
  // floating even when its value is whole, and an integer too large for 64 bits becomes floating
  // as well. -9223372036854775809 is one below the least signed 64-bit value, so it falls on the
  // floating side.
  const Row rows[] = {
      // The dispatcher refuses "5.0" and "5e0" as counts by their kind.
      {"5", Kind::unsigned_integer, 5, false},
      {"5.0", Kind::floating, 5, false},
      {"5e0", Kind::floating, 5, false},
      {"5E+0", Kind::floating, 5, false},
      {"-0", Kind::negative_integer, 0, false},
      {"-0.0", Kind::floating, 0, true},
      {"0.1", Kind::floating, 0.1, false},
      {"123456789012345678901234567890", Kind::floating, 123456789012345678901234567890.0, false},
      {"-9223372036854775809", Kind::floating, -9223372036854775809.0, true},
      {"1.7976931348623157e308", Kind::floating, 1.7976931348623157e308, false},
      {"4.9e-324", Kind::floating, 4.9e-324, false},
      // Below the range of doubles a number reads as 0 of its sign.
      {"1e-400", Kind::floating, 0, false},
      {"-1e-400", Kind::floating, 0, true},
      {"0.00000000000000000000000000000000000000000000000001e-300", Kind::floating, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(v->kind, row.kind);
    EXPECT_EQ(v->floating, row.floating);
    // "-0" is an integer, whose zero has no sign, so its double is +0; "-0.0" is read as a double
    // and keeps the sign bit.
    EXPECT_EQ(std::signbit(v->floating), row.negative_sign);
  }
  EXPECT_EQ(parse("5")->unsigned_integer, 5u);
  EXPECT_EQ(parse("-0")->negative_integer, 0);
  // One above the least signed 64-bit value. The least value itself can't be written as a plain
  // C++ literal, since its digits are read before the minus and don't fit.
  EXPECT_EQ(parse("-9223372036854775807")->negative_integer, -9223372036854775807);
}

TEST(json_parse_edges, strings_unescape_as_before) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  // A surrogate pair joins into one code point: D83D gives 0x3D << 10 = 0xF400, DE00 gives 0x200,
  // and with 0x10000 the sum is 0x1F600, four bytes in UTF-8. The row with a zero byte needs the
  // sv suffix on its result, or the expected text would end after "a".
  const Row rows[] = {
      {R"("\u00e9")", "\xC3\xA9"},
      {R"("\u00E9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("a\u0000b")", "a\0b"sv},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"\"\x7F\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"",
       "\x7F\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      // Escapes after a long run of plain bytes, and a long result.
      {R"("a text longer than sixteen bytes\nthen more")",
       "a text longer than sixteen bytes\nthen more"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(v->kind, Kind::string);
    EXPECT_EQ(v->text, row.want);
  }
}

TEST(json_parse_edges, refused_texts_keep_their_error_text) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  // Columns count bytes from 1 and name the last byte read, not the start of the token: in
  // "[-1e999]" the number fills columns 2 to 7 and the error says 7. Input that ends too early is
  // reported one past its last byte, as "1." at column 3. A zero byte counts as the end of input
  // where a value is expected, but as trailing characters after a complete value. Too large a
  // number is refused, while one too small reads as 0.
  const Row rows[] = {
      {"1e999", "number overflow parsing '1e999' at line 1, column 5"},
      {"[-1e999]", "number overflow parsing '-1e999' at line 1, column 7"},
      {"01", "trailing characters at line 1, column 2"},
      {"-01", "trailing characters at line 1, column 3"},
      {"1.",
       "syntax error while parsing value - invalid number; expected digit after '.' at line 1, "
       "column 3"},
      {"-",
       "syntax error while parsing value - invalid number; expected digit after '-' at line 1, "
       "column 2"},
      {"1e",
       "syntax error while parsing value - invalid number; expected '+', '-', or digit after "
       "exponent at line 1, "
       "column 3"},
      {"1E+",
       "syntax error while parsing value - invalid number; expected digit after exponent sign at "
       "line 1, column 4"},
      {"+1", "syntax error while parsing value - invalid literal at line 1, column 1"},
      {"tru", "syntax error while parsing value - invalid literal at line 1, column 4"},
      {R"("\uD83D")",
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
       "followed by "
       "U+DC00..U+DFFF at line 1, column 8"},
      {R"("\uD83D\u0041")",
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
       "followed by "
       "U+DC00..U+DFFF at line 1, column 13"},
      {R"("\uDE00")",
       "syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow "
       "U+D800..U+DBFF at "
       "line 1, column 7"},
      {R"("\u12G4")",
       "syntax error while parsing value - invalid string: '\\u' must be followed by 4 hex digits "
       "at line 1, column 6"},
      {R"("\x")",
       "syntax error while parsing value - invalid string: forbidden character after backslash at "
       "line 1, column 3"},
      {"\"\xC0\xAF\"",
       "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column "
       "2"},
      {"\"\xED\xA0\x80\"",
       "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column "
       "3"},
      {"\"\xF4\x90\x80\x80\"",
       "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column "
       "3"},
      {"\"\xE0\x80\x80\"",
       "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column "
       "3"},
      {"\"a\x01\"",
       "syntax error while parsing value - invalid string: control character U+0001 (SOH) must be "
       "escaped to "
       "\\u0001 at line 1, column 3"},
      {"\"abc",
       "syntax error while parsing value - invalid string: missing closing quote at line 1, column "
       "5"},
      {"[1,]",
       "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line "
       "1, column 4"},
      {R"({"a" 1})",
       "syntax error while parsing object separator - unexpected number literal; expected ':' at "
       "line 1, column 6"},
      {R"({"a":1,})",
       "syntax error while parsing object key - unexpected '}'; expected string literal at line 1, "
       "column 8"},
      {"[\n  1,\n  \"x\" \"y\"]",
       "syntax error while parsing array - unexpected string literal; expected ']' at line 3, "
       "column 9"},
      {"\xEF\xBB\xBF{}", "expected a value, found a byte order mark at line 1, column 1"},
      {"",
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal at line 1, column 1"},
      {"[1,\0]"sv,
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal at line 1, column 4"},
      {"1\0"sv, "trailing characters at line 1, column 2"},
      {"{\"a\":1}\n\n  }", "trailing characters at line 3, column 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_FALSE(v);
    // The whole message is compared, so a change of wording or of position counting fails here.
    EXPECT_EQ(v.error(), row.error);
  }
}

TEST(json_parse_edges, duplicate_keys_and_member_order_stay_as_written) {
  Result<Value> v = parse(R"({"b":1,"a":{"x":[1,{"y":2}],"x":3},"b":"two","":null})");
  ASSERT_TRUE(v) << v.error();
  ASSERT_EQ(v->members.size(), 4u);
  EXPECT_EQ(v->members[0].key, "b");
  EXPECT_EQ(v->members[1].key, "a");
  EXPECT_EQ(v->members[2].key, "b");
  EXPECT_EQ(v->members[3].key, "");
  // With a repeated key, find answers with the last one written: "two" from members[2], not the 1
  // from members[0].
  EXPECT_EQ(v->find("b")->text, "two");
  const Value& a = v->members[1].value;
  ASSERT_EQ(a.members.size(), 2u);
  EXPECT_EQ(a.members[0].value.items.size(), 2u);
  EXPECT_EQ(a.members[0].value.items[1].find("y")->unsigned_integer, 2u);
  // The same rule one level down: the later 3 wins over the array, which is still reachable by its
  // place in members.
  EXPECT_EQ(a.find("x")->unsigned_integer, 3u);
}

// A text refused deep inside leaves unfinished containers behind; the next
// text of the thread must not see them.
TEST(json_parse_edges, a_refused_text_leaves_nothing_for_the_next) {
  // The first text stops with four containers open and the second with two. The third fails inside
  // a string, after one inner array has already been finished.
  for (std::string_view bad :
       {R"([1,[2,{"a":[3,4,)"sv, R"({"a":{"b":[1,2,{"c":1}],"d":)"sv, R"([[1,2],[3,"\u12"]])"sv}) {
    SCOPED_TRACE(bad);
    ASSERT_FALSE(parse(bad));
    // Mixes nested arrays with an object, so a leftover item or member would change one of the
    // counts checked below.
    Result<Value> good = parse(R"([[5,6],{"k":[7]}])");
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->items.size(), 2u);
    EXPECT_EQ(good->items[0].items.size(), 2u);
    EXPECT_EQ(good->items[0].items[0].unsigned_integer, 5u);
    ASSERT_EQ(good->items[1].members.size(), 1u);
    EXPECT_EQ(good->items[1].members[0].value.items.size(), 1u);
  }
}

// Every text of the tables above, and a few with nesting and positions,
// answered alike by the lexer's reader.
TEST(json_parse_edges, answers_as_the_lexer_reader_does) {
  const std::string_view texts[] = {
      "5",
      "5.0",
      "5e0",
      "-0",
      "-0.0",
      "1e-400",
      "1e999",
      R"("\uD83D\uDE00")",
      "\"\xC0\xAF\"",
      "[1,]",
      "  {\n \"a\" : [ 1 , 2.5 , \"x\" , true , null ] ,\r\n\t\"b\":{}}  ",
      "[[[[[]]]]]",
      "{\"a\":1}x",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    Result<Value> got = parse(text);
    Result<Value> want = detail::parse_by_lexer(text);
    // An assertion, not an expectation: the lines below use error() or the value of both results,
    // which is valid only when both are in the same state.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!got) {
      EXPECT_EQ(got.error(), want.error());
      // A refused text holds no value, so there is nothing further to compare.
      continue;
    }
    EXPECT_TRUE(equal(*got, *want));
    EXPECT_EQ(got->at, want->at);
  }
}

// Numbers of every shape near the edges of the fast reading (19 digits,
// 2^53, powers of ten up to 22) read to the same bits as the lexer reads them.
TEST(json_parse_edges, numbers_read_to_the_bits_the_lexer_reader_gives) {
  // The fixed seed gives the same texts on every run. Plain % is used on the raw output because
  // the standard fixes the engine's sequence but not the results of its distributions.
  std::mt19937_64 random(20261228);
  const auto digits = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + random() % 10));
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    // 1 to 20 digits: the largest unsigned 64-bit integer has 20, so the longest texts fall on
    // both sides of the step from integer to floating.
    std::string whole = digits(1 + random() % 20);
    // JSON allows no zero before other digits, so "07" becomes "17"; a lone "0" stays.
    if (whole.size() > 1 && whole[0] == '0') whole[0] = '1';
    text += whole;
    // Two texts in three get a fraction, in which leading zeros are allowed.
    if (random() % 3 != 0) text += "." + digits(1 + random() % 20);
    if (random() % 2 != 0) {
      text += random() % 2 ? "e" : "E";
      if (random() % 2) text += random() % 2 ? "-" : "+";
      // An exponent of at most 39 on at most 20 whole digits stays below 1e59, far inside the
      // range of doubles. No text can overflow, so both readers must accept each one.
      text += std::to_string(random() % 40);
    }
    SCOPED_TRACE(text);
    Result<Value> got = parse(text);
    Result<Value> want = detail::parse_by_lexer(text);
    ASSERT_TRUE(want) << want.error();
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(got->kind, want->kind);
    // Both integer fields are compared whatever the kind, so a field the kind doesn't use must
    // match too.
    ASSERT_EQ(got->unsigned_integer, want->unsigned_integer);
    ASSERT_EQ(got->negative_integer, want->negative_integer);
    // Comparing bytes also catches a zero of the wrong sign, which == would let pass, and a result
    // one rounding step off.
    ASSERT_EQ(std::memcmp(&got->floating, &want->floating, sizeof(double)), 0);
  }
}

// A byte that ends the plain run of a string (its quote, an escape, a control
// character, a valid or broken UTF-8 sequence) at every place of the first
// words, read as the lexer reads it.
TEST(json_parse_edges, a_string_breaks_off_its_plain_run_at_any_byte) {
  // The last two act through the text that follows. The quote closes the string early, so "tail"
  // stands where ',' or '}' belongs and the text is refused. The lone backslash joins the "t" of
  // "tail" into a tab escape and is accepted.
  const std::string_view breaks[] = {
      "\\n",      "\\u00e9", "\x01", "\x1F", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\xC0\xAF", "\xFF",    "\x7F", "\"",   "\\"};
  // Zero to 19 plain bytes come before the break. The opening {"k":" takes six bytes, so the break
  // stands at offsets 6 to 25 of the whole text.
  for (std::size_t at = 0; at < 20; ++at) {
    for (std::string_view b : breaks) {
      std::string text = "{\"k\":\"" + std::string(at, 'a');
      text += b;
      text += "tail of the text\"}";
      SCOPED_TRACE(text);
      Result<Value> got = parse(text);
      Result<Value> want = detail::parse_by_lexer(text);
      ASSERT_EQ(got.has_value(), want.has_value());
      if (!got) {
        EXPECT_EQ(got.error(), want.error());
      } else {
        // at() throws if the object came back without a member, where [] would read past the end.
        EXPECT_EQ(got->members.at(0).value.text, want->members.at(0).value.text);
      }
    }
  }
}

TEST(json_parse_edges, reads_on_a_thread_of_its_own) {
  std::string text;
  // Declared outside the thread, so the result outlives the parsed value, which is destroyed when
  // the lambda returns.
  std::thread t([&] {
    Result<Value> v = parse(R"({"a":[1,2,3],"b":"a text of more than sixteen bytes"})");
    // A refusal puts its error text here, so a failing comparison below shows the reason.
    text = v ? v->find("b")->text : v.error();
  });
  // The join must come before the comparison: it ends the other thread's writing to `text`.
  t.join();
  EXPECT_EQ(text, "a text of more than sixteen bytes");
}

}  // namespace
}  // namespace wendivalo::base::json
