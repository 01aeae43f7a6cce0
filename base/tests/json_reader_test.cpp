/*
 * Feeds JSON text to `parse` and `parse_stream` and checks the resulting Value tree, or the exact
 * error text with its line and column. Many tests walk a table of rows, where an ASSERT ends the
 * test before a failed result could be dereferenced and SCOPED_TRACE names the row in a failure
 * message. Later tests build on `parse`: the stream tests take its result as the expected one, and
 * tests of `generic` and `equal` use it to make their inputs. The tests share no state, so they
 * can run in any order.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"

namespace wendivalo::base::json {
namespace {

using namespace std::string_view_literals;

// Puts one `0` inside `depth` pairs, so nested(2, "[", "]") gives `[[0]]`. The number itself opens
// no level, so `depth` is exactly how many arrays or objects are open at once.
std::string nested(std::size_t depth, std::string_view open, std::string_view close) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += open;
  s += "0";
  for (std::size_t i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(json_parse, keeps_how_each_number_was_written) {
  struct Row {
    std::string_view text;
    Kind kind;
    double floating;
  };
  // A fraction or exponent makes a number floating even when its value is whole, and a minus sign
  // makes `-0` a negative integer. Doubles near 2^64 cannot tell neighbours apart:
  // 18446744073709551615.0 rounds to 2^64, so the second and third rows expect the same `floating`
  // and differ only in kind.
  const Row rows[] = {
      {"0", Kind::unsigned_integer, 0},
      {"18446744073709551615", Kind::unsigned_integer, 18446744073709551615.0},
      // One past 64 bits is no longer an integer.
      {"18446744073709551616", Kind::floating, 18446744073709551616.0},
      {"-1", Kind::negative_integer, -1},
      {"-0", Kind::negative_integer, 0},
      {"-9223372036854775808", Kind::negative_integer, -9223372036854775808.0},
      {"-9223372036854775809", Kind::floating, -9223372036854775809.0},
      {"2.0", Kind::floating, 2},
      {"1e2", Kind::floating, 100},
      {"-1.5E-3", Kind::floating, -0.0015},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(v->kind, row.kind);
    // Compared for the integer kinds too, so the parser must fill `floating` beside the exact
    // integer field. The sign of zero does not show here, as -0.0 equals 0.0.
    EXPECT_EQ(v->floating, row.floating);
  }
  // The table compares doubles, which cannot show a last digit lost at these sizes. The integer
  // fields can.
  EXPECT_EQ(parse("18446744073709551615")->unsigned_integer, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(parse("-9223372036854775808")->negative_integer, std::numeric_limits<std::int64_t>::min());
}

TEST(json_parse, reads_escapes_and_utf8_text) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"\"\xF0\x9F\x8F\x81 ok\"", "\xF0\x9F\x8F\x81 ok"},
      {R"("a\u0000b")", std::string_view("a\0b", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_TRUE(v) << v.error();
    ASSERT_EQ(v->kind, Kind::string);
    EXPECT_EQ(v->text, row.want);
  }
}

TEST(json_parse, keeps_members_in_document_order_with_duplicates) {
  Result<Value> v = parse(R"({"b": 1, "a": [true, null], "b": "two"})");
  ASSERT_TRUE(v) << v.error();
  ASSERT_EQ(v->kind, Kind::object);
  // An ASSERT, since the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(v->members.size(), 3u);
  EXPECT_EQ(v->members[0].key, "b");
  EXPECT_EQ(v->members[1].key, "a");
  EXPECT_EQ(v->members[2].key, "b");
  ASSERT_EQ(v->members[1].value.items.size(), 2u);
  EXPECT_EQ(v->members[1].value.items[0].kind, Kind::boolean);
  EXPECT_EQ(v->members[1].value.items[1].kind, Kind::null);
  ASSERT_NE(v->find("b"), nullptr);
  EXPECT_EQ(v->find("b")->text, "two");  // the last one
  EXPECT_EQ(v->find("c"), nullptr);
}

TEST(json_parse, records_where_each_value_starts) {
  const std::string_view text =
      "{\n"
      "  \"name\": \"x\",\n"
      "  \"laps\": [12, -3.5e1,\ttrue],\n"
      "\t\"inner\" : {\"k\":null}\n"
      "}";
  Result<Value> v = parse(text);
  ASSERT_TRUE(v) << v.error();
  struct Row {
    const Value* value;
    std::size_t line;
    std::size_t column;
  };
  // This reference and the pointers in the rows lead into the tree that `v` owns, so `v` must stay
  // alive and unchanged until the loop ends.
  const Value& laps = *v->find("laps");
  const Row rows[] = {
      {&*v, 1, 1},
      {v->find("name"), 2, 11},
      {&laps, 3, 11},
      {&laps.items[0], 3, 12},
      {&laps.items[1], 3, 16},
      {&laps.items[2], 3, 24},
      {v->find("inner"), 4, 12},
      {v->find("inner")->find("k"), 4, 17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(write_compact(*row.value));
    EXPECT_EQ(row.value->at.line, row.line);
    EXPECT_EQ(row.value->at.column, row.column);
  }
}

TEST(json_parse, nests_127_levels_and_refuses_the_128th) {
  struct Row {
    std::string_view open;
    std::string_view close;
  };
  const Row rows[] = {{"[", "]"}, {"{\"a\":", "}"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.open);
    Result<Value> ok = parse(nested(127, row.open, row.close));
    EXPECT_TRUE(ok) << ok.error();
    Result<Value> deep = parse(nested(128, row.open, row.close));
    ASSERT_FALSE(deep);
    // The error points at the opener of the 128th level, right after 127 complete openers: 127 * 1
    // + 1 = 128 for `[`, and 127 * 5 + 1 = 636 for `{"a":`.
    const std::size_t column = 127 * row.open.size() + 1;
    EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1, column " + std::to_string(column));
  }
  // The limit counts open levels, not how many there are in all.
  std::string wide = "[";
  // Makes 601 arrays, yet at most three are open at once: the outer one and the two of the current
  // `[[1]]`. A depth counter that did not go down at `]` would hit the limit here.
  for (int i = 0; i < 300; ++i) wide += (i ? ",[[1]]" : "[[1]]");
  wide += "]";
  EXPECT_TRUE(parse(wide));
  // Far deeper input stops at the limit without trouble.
  EXPECT_FALSE(parse(std::string(100000, '[')));
}

TEST(json_parse, allows_only_white_space_after_the_value) {
  struct Row {
    std::string_view text;
    std::string_view error;  // empty: reads
  };
  const Row rows[] = {
      {"{}\n\n", ""},
      {" \t\r\n[1]\r\n\r\n  \t", ""},
      {"1 2", "trailing characters at line 1, column 3"},
      {"{} x", "trailing characters at line 1, column 4"},
      {"{}{}", "trailing characters at line 1, column 3"},
      {"[1]\n\n,", "trailing characters at line 3, column 1"},
      {"1\f", "trailing characters at line 1, column 2"},  // form feed is no JSON blank
      {"0001", "trailing characters at line 1, column 2"},  // a number ends after a leading 0
      {"-1.5e+3e", "trailing characters at line 1, column 8"},
      {"{\"a\":1} // note", "trailing characters at line 1, column 9"},
      // nlohmann stops at a NUL byte as if the text ended there.
      {"\"a\"\0"sv, "trailing characters at line 1, column 4"},
      {"{}\n\0{\"more\": 1}"sv, "trailing characters at line 2, column 1"},
      {"1 \0"sv, "trailing characters at line 1, column 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    if (row.error.empty()) {
      EXPECT_TRUE(v) << v.error();
    } else {
      ASSERT_FALSE(v);
      EXPECT_EQ(v.error(), row.error);
    }
  }
}

TEST(json_parse, refuses_malformed_text_with_its_line_and_column) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  // Where the position falls depends on the error. `tru` runs out of input one past its three
  // characters, at column 4, while `1e400` is a complete number and is reported at its last
  // character, column 5. A number too large for a double is an error rather than infinity.
  const Row rows[] = {
      {"{\n  \"a\": 1,\n  \"b\": ]\n}",
       "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 3, column 8"},
      {"[1,]", "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 1, column 4"},
      {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1, column 1"},
      {"tru", "syntax error while parsing value - invalid literal at line 1, column 4"},
      {"\"a\nb\"",
       "syntax error while parsing value - invalid string: control character U+000A (LF) must be escaped to "
       "\\u000A or \\n at line 1, column 3"},
      {"1e400", "number overflow parsing '1e400' at line 1, column 5"},
      {"\xEF\xBB\xBF{}", "expected a value, found a byte order mark at line 1, column 1"},
      {"{'a':1}", "syntax error while parsing object key - invalid literal; expected string literal at line 1, column 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), row.error);
  }
}

TEST(json_parse, refuses_invalid_utf8_and_lone_surrogates) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  const Row rows[] = {
      {"[\"ok\",\n\"a\xFF\"]", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 2, column 3"},
      {"\"\xC3\x28\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column 3"},
      {"\"\xC0\xAF\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column 2"},  // overlong
      {"\"\xED\xA0\x80\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column 3"},  // encoded surrogate
      {"\"\xF0\x9F\x98\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, column 5"},  // cut short
      {"{\"k\xFE\":1}", "syntax error while parsing object key - invalid string: ill-formed UTF-8 byte; expected string literal at line 1, column 4"},
      {R"("\ud800")",
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF at line 1, column 8"},
      {R"("\ud800\u0041")",
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF at line 1, column 13"},
      {R"("\udc00")",
       "syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF at line 1, column 7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), row.error);
  }
}

// A source that hands out `text` in pieces of `size` bytes, then ends or fails.
ChunkSource pieces_of(std::string text, std::size_t size, std::optional<std::string> then_error = {}) {
  // The offset lives on the heap because the lambda's call operator is const and could not change
  // a captured number. Copies of the source share it and go on from the same place.
  auto at = std::make_shared<std::size_t>(0);
  return [text = std::move(text), size, then_error, at]() -> Result<std::string> {
    // An empty string marks the end, so `size` must be above 0: with 0 the first piece would
    // already be empty and look like the end.
    if (*at >= text.size()) {
      if (then_error) return fail(*then_error);
      return std::string();
    }
    // substr cuts the last piece to what is left: `[1, 2` in threes gives `[1,`, then ` 2`, then
    // the end.
    std::string piece = text.substr(*at, size);
    *at += piece.size();
    return piece;
  };
}

TEST(json_parse_stream, gives_what_parse_gives_however_the_bytes_arrive) {
  const std::string texts[] = {
      "{\"a\": [1, -2, 3.5, \"\\u00e9t\u00e9\"],\n \"b\": {\"c\": null, \"c\": true}}  \r\n",
      "12",
      "[1, 2",
      "{\"a\": 1} x",
      "000000000000000963,1]]",
      "{\"a\": 1}\n\n{}",
      "\xEF\xBB\xBF{}",
      "{\"a\": \"\xC3\"}",
      "{\"a\": 1}\0 ",
      "",
      std::string(130, '[') + std::string(130, ']'),
  };
  for (const std::string& text : texts) {
    Result<Value> whole = parse(text);
    // Size 1 splits escapes, multi-byte characters and the byte order mark across pieces, while
    // 4096 exceeds the longest text, 260 bytes, and so delivers each non-empty text in one piece.
    for (std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << text << " in pieces of " << size);
      // Starts out true so that the check below proves parse_stream clears it, even when the text
      // itself is malformed.
      bool source_failed = true;
      Result<Value> streamed = parse_stream(pieces_of(text, size), &source_failed);
      EXPECT_FALSE(source_failed);
      ASSERT_EQ(streamed.has_value(), whole.has_value());
      if (whole) {
        EXPECT_TRUE(equal(*streamed, *whole));
        EXPECT_EQ(streamed->items.empty() ? Position{} : streamed->items.back().at,
                  whole->items.empty() ? Position{} : whole->items.back().at);
      } else {
        // Errors must match to the letter, so line and column have to be counted across piece
        // borders.
        EXPECT_EQ(streamed.error(), whole.error());
      }
    }
  }
}

TEST(json_parse_stream, a_failing_source_gives_its_own_error) {
  bool source_failed = false;
  // The nine bytes arrive as five pieces, the last one a lone comma, and the sixth call fails. The
  // source's text must come back unchanged, with no position added.
  auto cut = parse_stream(pieces_of("{\"a\": [1,", 2, "time-out while reading the body"), &source_failed);
  ASSERT_FALSE(cut);
  EXPECT_TRUE(source_failed);
  EXPECT_EQ(cut.error(), "time-out while reading the body");

  // A body that ends early with no source error is a reading error.
  auto ended = parse_stream(pieces_of("{\"a\": [1,", 2), &source_failed);
  ASSERT_FALSE(ended);
  // The flag is still true from the first call, so this shows that it is reset.
  EXPECT_FALSE(source_failed);
  EXPECT_NE(ended.error().find("at line 1, column"), std::string::npos) << ended.error();
}

TEST(json_generic, sorts_keys_by_bytes_and_keeps_the_later_duplicate) {
  Result<Value> v = parse(R"({"b": 1, "\u00e9": 2, "B": {"z": 1, "a": 2, "z": 3}, "a": [{"y": 1, "x": 2}], "b": 4})");
  ASSERT_TRUE(v) << v.error();
  Value g = generic(std::move(*v));
  EXPECT_EQ(write_compact(g), "{\"B\":{\"a\":2,\"z\":3},\"a\":[{\"x\":2,\"y\":1}],\"b\":4,\"\xC3\xA9\":2}");
}

TEST(json_generic, sorts_a_large_object_and_keeps_the_later_of_each_duplicate) {
  // More keys than a small object holds, each given twice and out of order.
  std::vector<Member> members;
  for (int round = 0; round < 2; ++round) {
    for (int i = 39; i >= 0; --i) {
      // Even `i` names itself and odd `i` becomes 79 - i, so 39, 38, 37 give k40, k38, k42. That
      // makes 40 distinct keys, the even numbers 0 to 78, in mixed order. Values are 0 to 39 in
      // the first round and 100 to 139 in the second.
      members.push_back(
          {"k" + std::to_string(i % 2 == 0 ? i : 79 - i), make_signed(round * 100 + i)});
    }
  }
  Value g = generic(make_object(std::move(members)));
  ASSERT_EQ(g.members.size(), 40u);
  // Strictly less, so this rules out leftover duplicates as well as wrong order. Keys compare as
  // text: `k10` comes before `k8`.
  for (std::size_t i = 1; i < g.members.size(); ++i)
    EXPECT_LT(g.members[i - 1].key, g.members[i].key);
  for (const Member& m : g.members) {
    SCOPED_TRACE(m.key);
    EXPECT_GE(m.value.unsigned_integer, 100u);  // the second round's value
  }
  // Already in order: unchanged.
  Value again = generic(g);
  EXPECT_TRUE(equal(again, g));
}

TEST(json_generic, keeps_a_sorted_object_and_still_merges_a_key_given_twice) {
  struct Row {
    std::string_view text;
    std::string_view generic_text;
  };
  // In `a`, `a`, `b` no key is smaller than the one before it, yet there is a duplicate to merge.
  // A test for an object that needs no work must therefore ask for strictly rising keys, and must
  // still look inside the values, as the fourth row shows.
  const Row rows[] = {
      {R"({"a": 1, "b": {"c": 2, "d": [{"e": 3}]}})", R"({"a":1,"b":{"c":2,"d":[{"e":3}]}})"},
      {R"({"a": 1, "a": 2, "b": 3})", R"({"a":2,"b":3})"},
      {R"({"b": 1, "b": 2})", R"({"b":2})"},
      {R"({"a": {"x": 1, "x": 2}})", R"({"a":{"x":2}})"},
      {R"({})", R"({})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Value> v = parse(row.text);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(write_compact(generic(std::move(*v))), row.generic_text);
  }
}

TEST(json_equal, compares_contents_but_not_positions) {
  Result<Value> a = parse("{\"a\": [1, -2, 2.5, \"x\", null, true]}");
  Result<Value> b = parse("\n\n  {\"a\":[1,-2,2.5,\"x\",null,true]}");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(equal(*a, *b));
  struct Row {
    std::string_view left;
    std::string_view right;
  };
  // Equality is stricter than equal numeric value: `1` and `1.0`, or `-0` and `0`, differ in kind.
  // The order of members counts too, so objects written in different orders match only after
  // `generic` has sorted them.
  const Row differ[] = {
      {"1", "1.0"}, {"1", "-1"}, {"-0", "0"}, {"[1]", "[1,1]"}, {R"({"a":1,"b":2})", R"({"b":2,"a":1})"},
      {"\"a\"", "\"b\""}, {"true", "false"}, {"null", "false"},
  };
  for (const Row& row : differ) {
    SCOPED_TRACE(std::string(row.left) + " vs " + std::string(row.right));
    EXPECT_FALSE(equal(*parse(row.left), *parse(row.right)));
  }
}

}  // namespace
}  // namespace wendivalo::base::json
