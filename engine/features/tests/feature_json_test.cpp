/*
 * Pins down the JSON forms of override sets and single values: what is accepted, the exact error
 * texts with their positions, and the exact bytes written. Most cases are tables of rows run
 * through one loop, with SCOPED_TRACE naming the input that failed. Where a result is dereferenced
 * or its error read, an ASSERT on success or failure comes first, so a wrong outcome ends the test
 * instead of reading a result that isn't there.
 */
#include "engine/features/feature_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Words = std::vector<std::string>;

// Covers the object form with each kind of value at once: a word, a list, an empty list and a
// bool. The unknown key "unknown" must not disturb the rest, and "ab.flag" shows that a bool is
// also allowed under "values", apart from "flags".
TEST(feature_set_from_json, reads_the_server_form) {
  auto set = feature_set_from_json(R"({
    "version": "2024-06-01", "title": "June", "unknown": [1],
    "flags": {"s14.f1": true, "ir.iracing": false},
    "values": {"ab.mode": "hard", "ab.parts": ["a", "b"], "ab.none": [], "ab.flag": true}
  })");
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(set->version, "2024-06-01");
  EXPECT_EQ(set->title, "June");
  EXPECT_EQ(set->flags, (decltype(set->flags){{"ir.iracing", false}, {"s14.f1", true}}));
  EXPECT_EQ(set->values, (decltype(set->values){{"ab.flag", Value{true}},
                                                {"ab.mode", Value{std::string("hard")}},
                                                {"ab.none", Value{Words{}}},
                                                {"ab.parts", Value{Words{"a", "b"}}}}));
}

// Title, flags and values may all be missing; the set then reads the same as one that gives them
// empty.
TEST(feature_set_from_json, needs_only_the_version) {
  auto set = feature_set_from_json(R"({"version": ""})");
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(set->title, "");
  EXPECT_TRUE(set->flags.empty());
  EXPECT_TRUE(set->values.empty());
}

// The message is compared whole, so a change in wording or in how columns are counted fails here.
TEST(feature_set_from_json, refuses_a_set_that_is_not_of_the_form) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  // Columns count from 1. In the second row the opening part up to the blank after "ab.x": takes
  // 36 characters, so the value 3 stands at column 37. The list ["a", 2] is also reported at 37,
  // where the list begins, not at the 2 inside it.
  const Row rows[] = {
      {R"({"title": "x"})", "missing field `version` at line 1, column 1"},
      {R"({"version": "1", "values": {"ab.x": 3}})",
       "data did not match any variant of untagged enum Value at line 1, column 37"},
      {R"({"version": "1", "values": {"ab.x": ["a", 2]}})",
       "data did not match any variant of untagged enum Value at line 1, column 37"},
      {R"({"version": "1", "values": {"ab.x": null}})",
       "data did not match any variant of untagged enum Value at line 1, column 37"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto set = feature_set_from_json(row.text);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), row.error);
  }
  // Nothing is converted: a flag must be a JSON bool and the version a JSON string. These two
  // check the refusal alone, not its text.
  EXPECT_FALSE(feature_set_from_json(R"({"version": "1", "flags": {"s14.f1": "on"}})"));
  EXPECT_FALSE(feature_set_from_json(R"({"version": 1})"));
}

// The flags are given with "s2.hush" first but must be written with "ab.x" first. The text is then
// read back and compared field by field, so writer and reader have to agree on the form.
TEST(feature_set_to_json_pretty, writes_keys_in_order_and_reads_back) {
  Set set;
  set.version = "7";
  set.title = "Seven";
  set.flags = {{"s2.hush", false}, {"ab.x", true}};
  set.values = {{"ab.mode", Value{std::string("soft")}}, {"ab.parts", Value{Words{"a", "c"}}}};
  const std::string text = feature_set_to_json_pretty(set);
  EXPECT_EQ(text,
            "{\n"
            "  \"version\": \"7\",\n"
            "  \"title\": \"Seven\",\n"
            "  \"flags\": {\n"
            "    \"ab.x\": true,\n"
            "    \"s2.hush\": false\n"
            "  },\n"
            "  \"values\": {\n"
            "    \"ab.mode\": \"soft\",\n"
            "    \"ab.parts\": [\n"
            "      \"a\",\n"
            "      \"c\"\n"
            "    ]\n"
            "  }\n"
            "}");
  auto back = feature_set_from_json(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->version, set.version);
  EXPECT_EQ(back->title, set.title);
  EXPECT_EQ(back->flags, set.flags);
  EXPECT_EQ(back->values, set.values);
}

// An empty title is written too, and an empty map stays on its key's line.
TEST(feature_set_to_json_pretty, writes_every_key_and_empty_maps_as_braces) {
  Set set;
  set.version = "v";
  EXPECT_EQ(feature_set_to_json_pretty(set),
            "{\n  \"version\": \"v\",\n  \"title\": \"\",\n  \"flags\": {},\n  \"values\": {}\n}");
}

// In the array form the position decides the field, and places missing at the end read as empty:
// ["9", "t"] has a title but no flags or values.
TEST(feature_set_from_json, reads_the_array_form_and_skips_unknown_keys) {
  struct Row {
    std::string_view text;
    std::string_view version;
    std::string_view title;
    std::size_t flags;
    std::size_t values;
  };
  // The third row has one flag and two values, hence the counts 1 and 2. The fourth skips an
  // unknown key whose nested content includes a null, and the last allows white space after the
  // closing brace.
  const Row rows[] = {
      {R"(["9"])", "9", "", 0, 0},
      {R"(["9", "t"])", "9", "t", 0, 0},
      {R"(["9", "t", {"ab.x": true}, {"ab.y": "w", "ab.z": []}])", "9", "t", 1, 2},
      {R"({"version": "9", "comment": {"any": [null, 1]}})", "9", "", 0, 0},
      {"{\"version\": \"9\"}\r\n\t ", "9", "", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto set = feature_set_from_json(row.text);
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(set->version, row.version);
    EXPECT_EQ(set->title, row.title);
    EXPECT_EQ(set->flags.size(), row.flags);
    EXPECT_EQ(set->values.size(), row.values);
  }
}

// The later value replaces the earlier even when its type differs: "ab.y" goes from a word to a
// list. This holds inside the two maps; a top-level key given twice is an error.
TEST(feature_set_from_json, keeps_the_later_of_a_name_given_twice_in_a_map) {
  auto set = feature_set_from_json(R"({"version": "1", "flags": {"ab.x": true, "ab.x": false},)"
                                   R"( "values": {"ab.y": "first", "ab.y": ["a"]}})");
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(set->flags.at("ab.x"), false);
  EXPECT_EQ(set->values.at("ab.y"), Value{Words{"a"}});
}

TEST(feature_set_from_json, refuses_null_repeats_and_extra_values) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  // A repeated field is reported at its second value: the second "version" key starts at column 18
  // and its value at 29. A null is likewise reported where it stands, at 27 after "title" or
  // "flags" and at 28 after "values", which is one letter longer. A wrong array length points at
  // the array's start, and a second document after the first at its opening brace.
  const Row rows[] = {
      {R"({"version": "1", "version": "1"})", "duplicate field `version` at line 1, column 29"},
      {R"({"version": "1", "title": null})",
       "invalid type: null, expected a string at line 1, column 27"},
      {R"({"version": "1", "flags": null})",
       "invalid type: null, expected an object at line 1, column 27"},
      {R"({"version": "1", "values": null})",
       "invalid type: null, expected an object at line 1, column 28"},
      {R"({"version": null})", "invalid type: null, expected a string at line 1, column 13"},
      {R"([])", "invalid length 0, expected 1 to 4 values at line 1, column 1"},
      {R"(["1", "", {}, {}, 5])", "invalid length 5, expected 1 to 4 values at line 1, column 1"},
      {R"({"version": "1", "values": {"ab.x": {}}})",
       "data did not match any variant of untagged enum Value at line 1, column 37"},
      {R"({"version": "1"} {})", "trailing characters at line 1, column 18"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto set = feature_set_from_json(row.text);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), row.error);
  }
}

// Quotes decide the type: true is a bool, while "true" in quotes stays a word. An empty array is a
// valid empty list, but a single item that isn't a string spoils the whole list.
TEST(untagged_value_from_json_text, tries_a_bool_a_word_then_a_list) {
  struct Row {
    std::string_view text;
    std::optional<Value> value;  // nothing: refused
  };
  const Row rows[] = {
      {"true", Value{true}},
      {" false ", Value{false}},
      {R"("word")", Value{std::string("word")}},
      {R"("true")", Value{std::string("true")}},
      {R"(["a", "b"])", Value{Words{"a", "b"}}},
      {"[]", Value{Words{}}},
      {"1", std::nullopt},
      {"null", std::nullopt},
      {R"(["a", 1])", std::nullopt},
      {"{}", std::nullopt},
      {"true false", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto value = untagged_value_from_json_text(row.text);
    // Accepted or refused must match first; after that, testing value alone is enough before both
    // sides are dereferenced.
    ASSERT_EQ(value.has_value(), row.value.has_value());
    if (value) {
      EXPECT_EQ(*value, *row.value);
    }
  }
  // The loop checks only that null is refused; this adds the message and position for a text that
  // is nothing but the value.
  EXPECT_EQ(untagged_value_from_json_text("null").error(),
            "data did not match any variant of untagged enum Value at line 1, column 1");
}

}  // namespace
}  // namespace wendivalo::engine
