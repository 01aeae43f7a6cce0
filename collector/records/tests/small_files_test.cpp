/*
 * Checks the readers and writers of the small JSON records: meta, samples, driver names, generic
 * values and values read from a reply stream. Most tests hand literal text to a reader, assert
 * that it gave a value, and then compare fields, compact JSON or the error text. The samples tests
 * also write rows and read them back, so the reader and writer have to agree on one format.
 */
#include "collector/records/small_files.h"
#include "collector/testing/reply_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::TrackerSample;

// For n above zero this is valid JSON at whatever depth, `[[]]` for 2, so the nesting limit is the
// one reason to refuse it.
std::string arrays(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }

// The same float, bit for bit (so -0.0 differs from 0.0).
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Counts up from first in steps of one: row_of(-20) holds -20 to -10. Whole numbers this small are
// exact in a float, so they can be compared directly.
TrackerSample row_of(float first) {
  TrackerSample r{};
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = first + float(i);
  return r;
}

TEST(meta_json_read, holds_every_key_as_a_generic_value) {
  auto meta = meta_json_read(
      R"({"started_unix":1700000000,"collector_version":"0.9.0","z":{"b":1,"a":[2,{"d":0,"c":1}]},"k":1,"k":2})"
      "\n\n");
  ASSERT_TRUE(meta) << meta.error();
  // Five keys stand at the top level, but k comes twice and takes one entry, which leaves four.
  EXPECT_EQ(meta->size(), 4u);
  EXPECT_EQ(meta_started_unix(*meta), 1700000000u);
  EXPECT_EQ(meta_collector_version(*meta), "0.9.0");
  EXPECT_EQ(meta->at("k").unsigned_integer, 2u);  // the later of two
  // Nested objects come out in byte order of their keys.
  EXPECT_EQ(json::write_compact(meta->at("z")), R"({"a":[2,{"c":1,"d":0}],"b":1})");
}

TEST(meta_json_read, takes_a_start_time_for_the_list_only_as_a_whole_number) {
  struct Row {
    std::string text;
    std::optional<std::uint64_t> start;
    std::optional<std::string> version;
  };
  // A fraction, a negative number or a string gives no start time, yet the object itself still
  // reads. Zero is a real start time and differs from nullopt. A version must be a string, so both
  // 1 and null give none.
  const Row rows[] = {
      {R"({"started_unix":1700000000.5,"collector_version":"1"})", std::nullopt, "1"},
      {R"({"started_unix":-5,"collector_version":1})", std::nullopt, std::nullopt},
      {R"({"started_unix":"1700000000"})", std::nullopt, std::nullopt},
      {R"({"started_unix":0,"collector_version":null})", 0u, std::nullopt},
      {R"({})", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto meta = meta_json_read(row.text);
    ASSERT_TRUE(meta) << meta.error();
    EXPECT_EQ(meta_started_unix(*meta), row.start);
    EXPECT_EQ(meta_collector_version(*meta), row.version);
  }
  // Rebuilding a recorded session reads any number as its start.
  auto value = json_text_to_value(R"({"started_unix":1700000000.5})");
  ASSERT_TRUE(value);
  ASSERT_NE(value->find("started_unix"), nullptr);
  EXPECT_TRUE(value->find("started_unix")->is_number());
  EXPECT_EQ(value->find("started_unix")->floating, 1700000000.5);
}

TEST(meta_json_read, refuses_what_is_not_one_object) {
  const char* rows[] = {
      "[]", "\"meta\"", "null", "{} {}", "{}x", "\xEF\xBB\xBF{}", "", "{\"a\":}",
  };
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    auto meta = meta_json_read(text);
    ASSERT_FALSE(meta);
    EXPECT_NE(meta.error().find(" at line "), std::string::npos) << meta.error();
  }
}

TEST(generic_values, nest_127_deep_and_no_deeper) {
  EXPECT_TRUE(json_text_to_value(arrays(127)));
  auto too_deep = json_text_to_value(arrays(128));
  ASSERT_FALSE(too_deep);
  // The place is the bracket that goes one level too deep; with 128 opening brackets in a row,
  // that is column 128.
  EXPECT_EQ(too_deep.error(), "recursion limit exceeded at line 1, column 128");
  // In meta.json the object itself is the first level.
  EXPECT_TRUE(meta_json_read("{\"a\":" + arrays(126) + "}"));
  EXPECT_FALSE(meta_json_read("{\"a\":" + arrays(127) + "}"));
}

TEST(generic_values, keep_number_kinds_and_sort_keys_when_written) {
  // The key a comes twice and the later 7 wins. Keys sort by byte, so B (0x42) comes before a
  // (0x61), and 2.0 keeps its decimal point because it stays a floating value.
  auto v = json_text_to_value(R"({"b":-3,"a":2,"c":2.0,"B":[true,null],"a":7})");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->find("b")->kind, json::Kind::negative_integer);
  EXPECT_EQ(v->find("c")->kind, json::Kind::floating);
  EXPECT_EQ(json::write_compact(*v), R"({"B":[true,null],"a":7,"b":-3,"c":2.0})");
  // Any value is a whole text, scalars included; only white space may follow.
  EXPECT_TRUE(json_text_to_value(" 12 \r\n"));
  EXPECT_FALSE(json_text_to_value("12 13"));
}

TEST(samples_json_read, reads_attempts_of_rows_of_eleven_numbers) {
  auto empty = samples_json_read("[]");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());

  auto no_rows = samples_json_read(" [ [ ] ]\n\n");
  ASSERT_TRUE(no_rows) << no_rows.error();
  ASSERT_EQ(no_rows->size(), 1u);
  EXPECT_TRUE(no_rows->at(0).empty());

  auto ints = samples_json_read("[[[0,1,2,3,4,5,6,7,8,9,10]],[[-1.5,2e2,0.25,-0,3E-1,1,1,1,1,1,1],\n"
                                "[1,1,1,1,1,1,1,1,1,1,1]]]");
  ASSERT_TRUE(ints) << ints.error();
  ASSERT_EQ(ints->size(), 2u);
  EXPECT_EQ(ints->at(0).at(0), row_of(0));
  ASSERT_EQ(ints->at(1).size(), 2u);
  const TrackerSample& r = ints->at(1).at(0);
  EXPECT_EQ(r[0], -1.5f);
  EXPECT_EQ(r[1], 200.0f);
  EXPECT_EQ(r[2], 0.25f);
  // EXPECT_EQ would also accept 0.0 here, since the two zeros compare equal; comparing bits shows
  // that the minus of `-0` was kept.
  EXPECT_TRUE(same_bits(r[3], -0.0f));
  EXPECT_EQ(r[4], 0.3f);
}

// Range is judged by the value as a float, not by the look of the text. 1e39 fits a double but is
// above the largest float, about 3.4e38, and sixty ones with e-20 still come to about 1.1e39. The
// message quotes the number as it was written.
TEST(samples_json_read, fails_the_whole_file_with_the_place) {
  const std::string eleven = "1,2,3,4,5,6,7,8,9,10,11";
  struct Row {
    std::string text;
    std::string error;
  };
  // A wrong row length is reported at the row's opening bracket, column 3 in `[[[`, and a wrong
  // element where it starts. For the null after ten numbers that is column 25: three brackets,
  // then 21 characters of digits and commas. Text that ends early is reported one past its last
  // character, so `[[` gives column 3.
  const Row rows[] = {
      {"[[[" + eleven + ",12]]]", "invalid length 12, expected a row of 11 numbers at line 1, column 3"},
      {"[[[1,2,3,4,5,6,7,8,9,10]]]", "invalid length 10, expected a row of 11 numbers at line 1, column 3"},
      {"[[[]]]", "invalid length 0, expected a row of 11 numbers at line 1, column 3"},
      {"[[[1,2,3,4,5,6,7,8,9,10,null]]]", "invalid type: null, expected a number at line 1, column 25"},
      {"[[[1,2,3,4,5,6,7,8,9,10,\"11\"]]]", "invalid type: string, expected a number at line 1, column 25"},
      {"[[" + eleven + "]]", "invalid type: number, expected a row of 11 numbers at line 1, column 3"},
      {"[" + eleven + "]", "invalid type: number, expected an array of sample rows at line 1, column 2"},
      {"{}", "invalid type: object, expected an array of attempts at line 1, column 1"},
      {"null", "invalid type: null, expected an array of attempts at line 1, column 1"},
      {"[]\n[]", "trailing characters at line 2, column 1"},
      {"[] x", "trailing characters at line 1, column 4"},
      {"\xEF\xBB\xBF[]", "expected value at line 1, column 1"},
      {"", "EOF while parsing a value at line 1, column 1"},
      {"[[", "EOF while parsing a value at line 1, column 3"},
      {"[[],", "EOF while parsing a value at line 1, column 5"},
      {"[[]", "EOF while parsing a list at line 1, column 4"},
      {"[[],]", "expected an array of sample rows, found `]` at line 1, column 5"},
      {"[[[1,2,3,4,5,6,7,8,9,10,11,]]]", "expected a number, found `]` at line 1, column 28"},
      {"[[[01,2,3,4,5,6,7,8,9,10,11]]]", "expected `,` or `]` at line 1, column 5"},
      {"[[[1.,2,3,4,5,6,7,8,9,10,11]]]", "invalid number at line 1, column 6"},
      {"[[[+1,2,3,4,5,6,7,8,9,10,11]]]", "expected value at line 1, column 4"},
      {"[[[1e39,2,3,4,5,6,7,8,9,10,11]]]", "invalid value: `1e39`, expected a 32-bit float at line 1, column 4"},
      {"[[[1e400,2,3,4,5,6,7,8,9,10,11]]]",
       "invalid value: `1e400`, expected a 32-bit float at line 1, column 4"},
      {"[[[" + std::string(60, '1') + "e-20,2,3,4,5,6,7,8,9,10,11]]]",
       "invalid value: `" + std::string(60, '1') + "e-20`, expected a 32-bit float at line 1, column 4"},
      {"[\n [\n  [1,2,3,4,5,6,7,8,9,10,x]]]", "expected value at line 3, column 25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto r = samples_json_read(row.text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), row.error);
  }
  // Far too small for a double reads as zero, as any JSON reader takes it.
  auto tiny = samples_json_read("[[[1e-400,-1e-50,3,4,5,6,7,8,9,10,11]]]");
  ASSERT_TRUE(tiny) << tiny.error();
  // -1e-50 fits a double but lies below the smallest float above zero, about 1.4e-45, so it rounds
  // to zero and keeps its sign.
  EXPECT_TRUE(same_bits(tiny->at(0).at(0)[1], -0.0f));
}

TEST(samples_to_json, reads_back_every_float_exactly) {
  // The loop below indexes this array by row position, so it needs at least as many values as a
  // row has. 16777217 is 2^24 + 1, which a float cannot hold: it is already 16777216 here, and
  // that stored value is what must come back.
  const float awkward[] = {0.1f,
                           -2.5f,
                           1e-7f,
                           123456789.0f,
                           16777217.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(),
                           -0.0f,
                           1.0f / 3.0f};
  TrackerSample row{};
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = awkward[i];
  // The empty attempt in the middle must keep its place; if it were dropped, the one behind it
  // would move from index 2 to 1.
  const SessionSamples samples = {{row, row_of(1)}, {}, {row_of(-20)}};

  std::string text = samples_to_json(samples);
  auto back = samples_json_read(text);
  ASSERT_TRUE(back) << back.error() << "\n" << text;
  ASSERT_EQ(back->size(), samples.size());
  for (std::size_t a = 0; a < samples.size(); ++a) {
    ASSERT_EQ(back->at(a).size(), samples[a].size());
    for (std::size_t r = 0; r < samples[a].size(); ++r) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_TRUE(same_bits(back->at(a)[r][i], samples[a][r][i])) << a << " " << r << " " << i;
      }
    }
  }
  // Shortest texts, whole values with a decimal point; the strict reader agrees.
  EXPECT_EQ(samples_to_json({{row_of(0)}}), "[[[0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0]]]");
  // Widened to a double before writing, 0.1f would come out as 0.10000000149011612 instead.
  EXPECT_EQ(text.substr(0, 8), "[[[0.1,-");
  EXPECT_TRUE(json_text_to_value(text));
  EXPECT_EQ(samples_to_json({}), "[]");
}

TEST(samples_to_json, writes_a_value_that_is_not_finite_as_zero) {
  TrackerSample row = row_of(1);
  row[0] = std::numeric_limits<float>::quiet_NaN();
  row[1] = std::numeric_limits<float>::infinity();
  std::string text = samples_to_json({{row}});
  EXPECT_EQ(text, "[[[0.0,0.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0]]]");
  EXPECT_TRUE(samples_json_read(text));
}

TEST(dirty_drivers_json_read, reads_names_in_file_order) {
  struct Row {
    std::string text;
    std::vector<std::string> names;
  };
  // Repeated and empty names stay as they are, so the result is a list and not a set.
  const Row rows[] = {
      {"[]", {}},
      {R"(["Max Verstappen","S\u00e9bastien","Max Verstappen",""])" "\n",
       {"Max Verstappen", "Sébastien", "Max Verstappen", ""}},
  };
  for (const Row& row : rows) {
    auto names = dirty_drivers_json_read(row.text);
    ASSERT_TRUE(names) << names.error();
    EXPECT_EQ(*names, row.names);
  }
  // One element that is not a string fails the whole list. The \xC3 starts a two-byte UTF-8
  // character whose second byte is not there.
  const char* bad[] = {
      R"({"names":[]})", R"(["a",null])", R"(["a",1])", R"(["a"] ["b"])", "[\"a\xC3\"]", R"("a")", "",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto names = dirty_drivers_json_read(text);
    ASSERT_FALSE(names);
    EXPECT_NE(names.error().find(" at line "), std::string::npos) << names.error();
  }
}

// A reply handed over in pieces, optionally ending in the transport's error.

TEST(json_value_from_reply, reads_a_body_however_it_arrives) {
  const std::string body = R"({"b":[1,2.5,"x"],"a":{"z":null,"y":true}})" "\n";
  // One piece per character puts boundaries inside `null`, `true` and `2.5`, so tokens must be
  // joined across pieces.
  std::vector<std::string> bytes;
  for (char c : body) bytes.emplace_back(1, c);
  for (auto pieces : {std::vector<std::string>{body}, bytes}) {
    ReplyStream reply = testing::reply_of(pieces);
    auto v = json_value_from_reply(reply);
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(json::write_compact(*v), R"({"a":{"y":true,"z":null},"b":[1,2.5,"x"]})");
    EXPECT_EQ(reply.transport_error, std::nullopt);
  }
}

TEST(json_value_from_reply, tells_a_time_out_from_a_reading_error) {
  // The body stops inside an object, which alone would be a parse error. The transport's error
  // takes precedence, so the caller sees the cause, and it also stays set on the stream.
  ReplyStream cut = testing::reply_of({"{\"a\":"}, "time-out while reading the body");
  auto timed_out = json_value_from_reply(cut);
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(timed_out.error(), "time-out while reading the body");
  EXPECT_EQ(cut.transport_error, "time-out while reading the body");

  // The second text is the same cut body without a transport error, and now the parser's own
  // message comes back. The unset transport_error is what tells the two cases apart.
  for (std::string text : {"{\"a\":1} x", "{\"a\":", "<html>"}) {
    SCOPED_TRACE(text);
    ReplyStream reply = testing::reply_of({text});
    auto r = json_value_from_reply(reply);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(" at line 1, column "), std::string::npos) << r.error();
    EXPECT_EQ(reply.transport_error, std::nullopt);
  }
}

TEST(sample_row_append, writes_a_value_that_is_not_finite_as_its_caller_asks) {
  engine::TrackerSample row{};
  row[0] = 3;
  row[1] = 2.1f;
  row[2] = std::numeric_limits<float>::quiet_NaN();
  row[3] = std::numeric_limits<float>::infinity();
  const std::string rest = ",0.0,0.0,0.0,0.0,0.0,0.0,0.0]";
  // Starts with content to show that the row is appended and the string is not cleared first.
  std::string zero = "x";
  sample_row_append(zero, row, NotFinite::zero);
  EXPECT_EQ(zero, "x[3.0,2.1,0.0,0.0" + rest);
  std::string null;
  // A row with null in it is valid JSON, but samples_json_read would refuse it, as it takes
  // numbers only.
  sample_row_append(null, row, NotFinite::null);
  EXPECT_EQ(null, "[3.0,2.1,null,null" + rest);
}

}  // namespace
}  // namespace wendivalo::collector
