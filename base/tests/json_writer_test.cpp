#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::base::json {
namespace {

using namespace std::string_view_literals;

Value sample() {
  return make_object({
      {"a", make_unsigned(1)},
      {"b", make_array({make_unsigned(1), make_float(2.5)})},
      {"c",
       make_object(
           {{"t", make_text("x")}, {"n", make_null()}, {"e", make_array()}, {"o", make_object()}})},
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
  EXPECT_EQ(write_compact(make_unsigned(std::numeric_limits<std::uint64_t>::max())),
            "18446744073709551615");
  EXPECT_EQ(write_compact(make_signed(std::numeric_limits<std::int64_t>::min())),
            "-9223372036854775808");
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
  // Texts are scanned eight or sixteen bytes at a time, the last piece
  // overlapping the one before: every place in and around a piece, and the
  // last bytes of a text, must still be seen.
  for (std::size_t length = 0; length <= 40; ++length) {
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
        // A key is followed by its colon, written with the same words.
        EXPECT_EQ(write_compact(make_object({{text, make_unsigned(7)}})), "{\"" + want + "\":7}");
      }
    }
    // Bytes above 0x7f and the characters just above 0x20 are no escapes.
    const std::string plain(length, static_cast<char>(0xE9 - (length % 2) * 0xC9));  // 0xE9 or 0x20
    EXPECT_EQ(write_compact(make_text(plain)), "\"" + plain + "\"");
    EXPECT_EQ(write_indented(make_object({{plain, make_text(plain)}})),
              "{\n  \"" + plain + "\": \"" + plain + "\"\n}");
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

TEST(json_write, a_text_holds_only_what_its_own_write_wrote) {
  // Each write starts where the one before began, in the same buffer.
  const std::string longer = write_compact(make_text(std::string(3000, 'x')));
  EXPECT_EQ(longer.size(), 3002u);
  EXPECT_EQ(write_compact(make_array({make_unsigned(1)})), "[1]");
  EXPECT_EQ(write_compact(make_text("")), R"("")");
  // Past the size kept between writes, and back.
  const std::string huge = write_compact(make_text(std::string(3 << 20, 'y')));
  EXPECT_EQ(huge.size(), (3u << 20) + 2);
  EXPECT_EQ(huge.substr(huge.size() - 3), "yy\"");
  EXPECT_EQ(write_indented(make_array({make_null()})), "[\n  null\n]");
}

// The printer's layout of a double, worked out the long way: the shortest
// scientific digits of std::to_chars placed by the rules of the writer.
std::string float_layout(double d) {
  if (!std::isfinite(d)) return "null";
  std::string out = std::signbit(d) ? "-" : "";
  if (d == 0) return out + "0.0";
  char buf[40];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  const std::string sci(buf, end);
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  const int point = std::stoi(sci.substr(e + 1)) + 1;
  const int length = static_cast<int>(digits.size());
  if (length <= point && point <= 16) return out + digits + std::string(point - length, '0') + ".0";
  if (0 < point && point <= 16) return out + digits.substr(0, point) + "." + digits.substr(point);
  if (-5 < point && point <= 0) return out + "0." + std::string(-point, '0') + digits;
  out += digits[0];
  if (length > 1) out += "." + digits.substr(1);
  return out + "e" + std::to_string(point - 1);
}

TEST(json_write, every_kind_of_double_takes_the_layout_of_its_shortest_digits) {
  std::mt19937_64 random(49);
  std::vector<double> values;
  for (int i = 0; i < 8000; ++i) {
    // Any bits at all.
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
    // Decimals of a few digits, as most figures of a race are.
    const std::uint64_t m = random() % 100000000000ull;
    const int k = static_cast<int>(random() % 12);
    values.push_back(static_cast<double>(m) / std::pow(10.0, k));
    values.push_back(static_cast<double>(m % 100000) / std::pow(10.0, k));
    // 32-bit floats: their exact double (the server's) and the double of
    // their shortest text (the pages').
    const float f = static_cast<float>(static_cast<double>(m % 1000000) / std::pow(10.0, k % 7));
    values.push_back(f);
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, f);
    double page = 0;
    std::from_chars(text, end, page);
    values.push_back(page);
    // Whole numbers near and past the fast ranges, and sums that leave
    // rounding in the last digit.
    values.push_back(static_cast<double>(random() >> (10 + random() % 40)));
    values.push_back(static_cast<double>(m) / 1000.0 + static_cast<double>(k) / 10.0);
  }
  for (double edge : {1e-5, 1e-4, 1e-3, 1e14, 1e15, 1e16, 1125899906842624.0, 9007199254740992.0,
                      0.1, 0.5, 123456789.12345678, 99999999.999999985}) {
    double below = edge, above = edge;
    for (int i = 0; i < 40; ++i) {
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, 1e300));
    }
    values.push_back(edge);
  }
  for (double v : values) {
    for (double d : {v, -v}) {
      const std::string want = float_layout(d);
      ASSERT_EQ(write_compact(make_float(d)), want) << std::hexfloat << d;
    }
  }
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

// The value walked with the writer's own calls: each member by key and
// each scalar by its kind, the containers opened and closed.
void stream_value(Writer& w, const Value& v) {
  switch (v.kind) {
    case Kind::null:
      w.null();
      return;
    case Kind::boolean:
      w.boolean(v.boolean);
      return;
    case Kind::unsigned_integer:
      w.unsigned_number(v.unsigned_integer);
      return;
    case Kind::floating:
      w.f64(v.floating);
      return;
    case Kind::string:
      w.text(v.text);
      return;
    case Kind::array:
      w.begin_array();
      for (const Value& item : v.items) stream_value(w, item);
      w.end_array();
      return;
    case Kind::object:
      w.begin_object();
      for (const Member& m : v.members) {
        w.key_text(m.key);
        stream_value(w, m.value);
      }
      w.end_object();
      return;
    case Kind::negative_integer:
      // "-0" as read has no writer call of its own.
      if (v.negative_integer == 0) {
        w.value(v);
      } else {
        w.signed_number(v.negative_integer);
      }
      return;
  }
}

TEST(json_writer_stream, writes_the_bytes_of_write_compact) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Value cases[] = {
      sample(),
      make_null(),
      make_text("plain"),
      make_array(),
      make_object(),
      make_array({make_array(), make_object(), make_array({make_null()}), make_object()}),
      make_object({{"a\"b\\\n\x01", make_text("tab\there \"q\" \x1f end of a longer text")},
                   {"", make_text("")},
                   {std::string(40, 'k'), make_text(std::string(300, 'v'))}}),
      make_array({make_float(nan), make_float(-0.0), make_float(0.1), make_float(1e16),
                  make_float(1e-7), make_float(600.0), make_unsigned(18446744073709551615ull),
                  make_signed(-7), make_signed(std::numeric_limits<std::int64_t>::min())}),
      make_object(
          {{"list", make_array({make_object({{"x", make_unsigned(1)}, {"y", make_object()}}),
                                make_object({{"x", make_bool(true)}, {"z", make_array()}})})},
           {"after", make_bool(false)}}),
  };
  for (const Value& v : cases) {
    const std::string want = write_compact(v);
    SCOPED_TRACE(want);
    Writer walked;
    stream_value(walked, v);
    EXPECT_EQ(walked.str(), want);
    // A whole tree given as one value stands where a walked one would.
    Writer embedded;
    embedded.begin_object();
    embedded.key("first");
    embedded.value(v);
    embedded.key("second");
    stream_value(embedded, v);
    embedded.end_object();
    EXPECT_EQ(embedded.str(), write_compact(make_object({{"first", v}, {"second", v}})));
  }
}

TEST(json_writer_stream, writes_literal_keys_and_words_after_their_commas) {
  Writer w;
  w.begin_object();
  w.key("a");
  w.null();
  w.key("list");
  w.begin_array();
  w.boolean(true);
  w.boolean(false);
  w.null();
  w.begin_object();
  w.end_object();
  w.end_array();
  w.key("");
  w.unsigned_number(0);
  w.key_text("made \"here\"");
  w.boolean(false);
  w.end_object();
  EXPECT_EQ(w.str(), R"({"a":null,"list":[true,false,null,{}],"":0,"made \"here\"":false})");
}

TEST(json_writer_stream, writes_a_present_value_as_itself_and_an_absent_one_as_null) {
  const Value tree = make_object({{"k", make_unsigned(1)}});
  const std::optional<std::uint8_t> place = 250;
  Writer w;
  w.begin_array();
  w.text_or_null(std::string("a\"b"));
  w.text_or_null(std::nullopt);
  w.f64_or_null(2.5);
  w.f64_or_null(std::nullopt);
  w.unsigned_or_null(place);
  w.unsigned_or_null(std::nullopt);
  w.boolean_or_null(false);
  w.boolean_or_null(std::nullopt);
  w.value_or_null(&tree);
  w.value_or_null(nullptr);
  w.value_or_null(std::optional<Value>(tree));
  w.value_or_null(std::optional<Value>());
  w.end_array();
  EXPECT_EQ(w.str(), R"(["a\"b",null,2.5,null,250,null,false,null,{"k":1},null,{"k":1},null])");
}

TEST(json_writer_stream, writes_raw_text_where_the_tree_would_stand) {
  // Written once as text, then placed into bigger records: as a member, in a
  // list after another value, first in a list, and as null when absent.
  const Value tree = make_object({{"t_s", make_float(4.5)}, {"list", make_array({make_null()})}});
  const std::string written = write_compact(tree);
  Writer by_tree;
  Writer by_text;
  for (Writer* w : {&by_tree, &by_text}) {
    const bool text = w == &by_text;
    w->begin_object();
    w->key("first");
    text ? w->raw(written) : w->value(tree);
    w->key("list");
    w->begin_array();
    text ? w->raw(written) : w->value(tree);
    w->unsigned_number(1);
    text ? w->raw(written) : w->value(tree);
    w->end_array();
    w->key("absent");
    text ? w->raw_or_null(nullptr) : w->value_or_null(nullptr);
    w->key("present");
    text ? w->raw_or_null(&written) : w->value_or_null(&tree);
    w->end_object();
  }
  EXPECT_EQ(by_text.str(), by_tree.str());
  EXPECT_EQ(by_text.str(),
            R"({"first":{"t_s":4.5,"list":[null]},"list":[{"t_s":4.5,"list":[null]},1,)"
            R"({"t_s":4.5,"list":[null]}],"absent":null,"present":{"t_s":4.5,"list":[null]}})");
}

TEST(json_writer_stream, leaves_the_next_text_of_the_thread_its_own) {
  // The writer borrows the thread's scratch text, as write_compact does.
  std::string first;
  {
    Writer w;
    w.text(std::string(5000, 'x'));
    first = w.str();
  }
  EXPECT_EQ(first.size(), 5002u);
  Writer w;
  w.begin_array();
  w.unsigned_number(1);
  // A tree printed while the writer is open takes a buffer of its own.
  EXPECT_EQ(write_compact(make_array({make_text("inner")})), R"(["inner"])");
  w.unsigned_number(2);
  w.end_array();
  EXPECT_EQ(w.str(), "[1,2]");
}

}  // namespace
}  // namespace wendivalo::base::json

namespace wendivalo::base::json {
namespace {

// Appending writes the bytes write_compact gives, after what the text held,
// whatever room the text had; long pieces grow it whole.
TEST(json_append, writes_what_write_compact_writes_after_the_text_it_is_given) {
  const std::string long_text(5000, 'x');
  const Value doc = *parse(R"({"a":[1,-2,0.5,"q\"\n",null,true],"b":{"c":1e300}})");
  for (std::size_t room : {std::size_t{0}, std::size_t{3}, std::size_t{128}, std::size_t{9000}}) {
    std::string out = "[";
    out.reserve(room);
    append_compact(out, doc);
    out += ',';
    append_text(out, "tab\there");
    out += ',';
    append_text(out, long_text);
    out += ',';
    append_float(out, 2.0);
    out += ',';
    append_float(out, std::nan(""));
    out += ',';
    append_float(out, -0.25);
    out += ',';
    append_unsigned(out, 18446744073709551615u);
    out += ']';
    EXPECT_EQ(out, "[" + write_compact(doc) + ",\"tab\\there\",\"" + long_text +
                       "\",2.0,null,-0.25,18446744073709551615]")
        << "room " << room;
  }
}

}  // namespace
}  // namespace wendivalo::base::json
