#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace wendivalo::base::json {
namespace {

using namespace std::string_view_literals;

Value sample() {
  return make_object({
      {"a", make_unsigned(1)},
      {"b", make_array({make_unsigned(1), make_float(2.5)})},
      {"c", make_object({{"t", make_text("x")}, {"n", make_null()}, {"e", make_array()}, {"o", make_object()}})},
      {"d", make_signed(-3)},
      {"f", make_bool(false)},
  });
}

TEST(json_write, compact_and_indented_keep_member_order) {
  EXPECT_EQ(write_compact(sample()),
            R"({"a":1,"b":[1,2.5],"c":{"t":"x","n":null,"e":[],"o":{}},"d":-3,"f":false})");
  EXPECT_EQ(write_indented(sample()),
            "{\n"
            "  \"a\": 1,\n"
            "  \"b\": [\n"
            "    1,\n"
            "    2.5\n"
            "  ],\n"
            "  \"c\": {\n"
            "    \"t\": \"x\",\n"
            "    \"n\": null,\n"
            "    \"e\": [],\n"
            "    \"o\": {}\n"
            "  },\n"
            "  \"d\": -3,\n"
            "  \"f\": false\n"
            "}");
  EXPECT_EQ(write_indented(make_array()), "[]");
  EXPECT_EQ(write_indented(make_object()), "{}");
  EXPECT_EQ(write_indented(make_text("top")), "\"top\"");
}

TEST(json_write, floats_are_shortest_round_trip_text) {
  struct Row {
    double value;
    std::string_view want;
  };
  const Row rows[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.5, "2.5"},
      {-1.5, "-1.5"},
      {0.30000000000000004, "0.30000000000000004"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000.0"},
      {92.0, "92.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {1.5e300, "1.5e300"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1e-7, "1e-7"},
      // A 32-bit float written as its exact double.
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {1.25e-7, "1.25e-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(write_compact(make_float(row.value)), row.want);
  }
}

TEST(json_write, integers_keep_their_full_range) {
  EXPECT_EQ(write_compact(make_unsigned(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
  EXPECT_EQ(write_compact(make_signed(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(write_compact(make_signed(0)), "0");
  EXPECT_EQ(make_signed(5).kind, Kind::unsigned_integer);
}

TEST(json_write, escapes_what_json_requires_and_nothing_else) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {"plain", R"("plain")"},
      {"say \"box\"", R"("say \"box\"")"},
      {"a\\b", R"("a\\b")"},
      {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {"a\0b"sv, R"("a\u0000b")"},
      {"\x7f/", "\"\x7f/\""},
      {"caf\xC3\xA9 \xF0\x9F\x8F\x81", "\"caf\xC3\xA9 \xF0\x9F\x8F\x81\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(write_compact(make_text(std::string(row.text))), row.want);
    // Keys take the same escapes.
    EXPECT_EQ(write_compact(make_object({{std::string(row.text), make_null()}})),
              "{" + std::string(row.want) + ":null}");
  }
}

TEST(json_write, escapes_wherever_they_stand_in_a_long_text) {
  // Texts are scanned eight bytes at a time: every place in and around a
  // word, and the last bytes of a text, must still be seen.
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char special : {'"', '\\', '\n', '\x1f'}) {
        // Around it plain letters, or bytes above 0x7f (which borrow in the
        // eight-byte test).
        std::string text(length, length % 2 == 0 ? 'a' : '\xE9');
        text[at] = special;
        std::string want = text.substr(0, at);
        switch (special) {
          case '"':
            want += "\\\"";
            break;
          case '\\':
            want += "\\\\";
            break;
          case '\n':
            want += "\\n";
            break;
          default:
            want += "\\u001f";
        }
        want += text.substr(at + 1);
        SCOPED_TRACE(::testing::Message() << length << " " << at << " " << int(special));
        EXPECT_EQ(write_compact(make_text(text)), "\"" + want + "\"");
      }
    }
    // Bytes above 0x7f and the characters just above 0x20 are no escapes.
    const std::string plain(length, static_cast<char>(0xE9 - (length % 2) * 0xC9));  // 0xE9 or 0x20
    EXPECT_EQ(write_compact(make_text(plain)), "\"" + plain + "\"");
  }
}

TEST(json_write, long_output_grows_whole) {
  std::vector<Value> items;
  for (int i = 0; i < 5000; ++i)
    items.push_back(make_text(std::string(static_cast<std::size_t>(i % 40), 'x')));
  const std::string text = write_compact(make_array(items));
  Result<Value> back = parse(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_TRUE(equal(*back, make_array(items)));
  EXPECT_EQ(write_compact(make_null()), "null");
  EXPECT_EQ(write_compact(make_array()), "[]");
}

TEST(json_write, output_reads_back_as_the_same_value) {
  const std::string_view texts[] = {
      "null",
      "[true,false,0,-0,-1,18446744073709551615,-9223372036854775808]",
      "[0.1,1e21,1e-7,5e-324,1.7976931348623157e308,-2.5,1e16,123456789012345680.0]",
      "[18446744073709551616,-9223372036854775809]",
      R"({"b":{"y":[],"x":{}},"a":"\u0000\u001f\"\\\/\n\u00e9\ud83d\ude00","b":2})",
      R"([[[{"deep":[1,[2,[3]]]}]]])",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    Result<Value> v = parse(text);
    ASSERT_TRUE(v) << v.error();
    for (const std::string& written : {write_compact(*v), write_indented(*v)}) {
      Result<Value> back = parse(written);
      ASSERT_TRUE(back) << back.error() << "\n" << written;
      EXPECT_TRUE(equal(*v, *back)) << written;
    }
  }
  EXPECT_TRUE(equal(*parse(write_compact(sample())), sample()));
  // Text that is already compact and canonical comes out byte for byte.
  const std::string_view canonical = R"({"a":[1,-2,2.5,"x\n"],"b":{"c":null,"d":true}})";
  EXPECT_EQ(write_compact(*parse(canonical)), canonical);
}

}  // namespace
}  // namespace wendivalo::base::json
