/*
 * Checks the readers that turn parsed JSON values into labels, topics and texts, both for what
 * they accept and for the words of their errors. `doc` parses each text first and the readers get
 * the parsed value, so the line and column in an error have to come through that value.
 * label_outcome folds a label or its error into one string, which lets good and bad inputs be
 * compared in the same way.
 */
#include "collector/records/record_matchers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "collector/records/tests/json_doc.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Topic;

// "<topic codes>/<severity>" or the error text.
std::string label_outcome(std::string_view object_text) {
  const json::Value v = doc(object_text);
  auto label = label_topics_from_buffer(v.members);
  if (!label) return label.error();
  std::string out;
  // The codes are joined without a separator, which stays clear while they are single digits.
  // Tyres is 1 and pace is 3, so with severity 3 they give `13/3`; no topics and severity 0 give
  // `/0`.
  for (Topic t : label->topics) out += std::to_string(static_cast<int>(t));
  return out + "/" + std::to_string(label->severity);
}

TEST(label_topics_from_buffer, takes_both_keys_and_skips_the_rest) {
  EXPECT_EQ(
      label_outcome(R"({"text":"x","topics":["tyres","pace"],"why":null,"severity":3,"z":[1]})"),
      "13/3");
  // A topic may also be an object with the word as its single key and null as the value. 255 is
  // the highest severity an unsigned 8-bit integer holds.
  EXPECT_EQ(label_outcome(R"({"severity":255,"topics":[{"tyres":null},"race_info"]})"), "16/255");
  EXPECT_EQ(label_outcome(R"({"topics":[],"severity":0})"), "/0");
}

TEST(label_topics_from_buffer, fails_with_the_reason) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  // A missing key is reported without line and column, unlike the other faults here. Those point
  // at a value: 32 is where the number of `severity` starts, and 36 is the second `topics` list,
  // not its key.
  const Row rows[] = {
      {R"({"topics":["tyres"],"severity":256})",
       "invalid value: integer `256`, expected an unsigned 8-bit integer at line 1, column 32"},
      {R"({"topics":["tyres"],"severity":-1})",
       "invalid value: integer `-1`, expected an unsigned 8-bit integer at line 1, column 32"},
      {R"({"topics":["tyres"],"severity":2.0})",
       "invalid type: floating point `2.0`, expected an unsigned 8-bit integer at line 1, column "
       "32"},
      {R"({"topics":["fuel"],"severity":1})",
       "unknown variant `fuel`, expected one of `near_cars`, `tyres`, `corners`, `pace`, `car`, "
       "`strategy`, "
       "`race_info` at line 1, column 12"},
      {R"({"topics":[{"tyres":null,"pace":null}],"severity":1})",
       "invalid value: map, expected map with a single key at line 1, column 12"},
      {R"({"topics":[1],"severity":1})",
       "invalid type: integer `1`, expected string or map at line 1, column 12"},
      {R"({"topics":"tyres","severity":1})",
       "invalid type: string \"tyres\", expected an array at line 1, column 11"},
      {R"({"topics":["tyres"]})", "missing field `severity`"},
      {R"({"severity":1})", "missing field `topics`"},
      {R"({"topics":[],"severity":1,"topics":[]})",
       "duplicate field `topics` at line 1, column 36"},
      {R"({"severity":1,"topics":[],"severity":1})",
       "duplicate field `severity` at line 1, column 38"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(label_outcome(row.text), row.want);
  }
}

TEST(topic_from_buffer, takes_a_position_or_a_word) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  // With seven topics, 6 is the last position and 7 the first out of range. A negative number
  // fails as a wrong type, not as a range error, and a word must match in case. Inside the
  // `topics` list of a label a position is refused, as the row with `[1]` above shows.
  const Row rows[] = {
      {"6", "6"},
      {"0", "0"},
      {R"("corners")", "2"},
      {"7", "invalid value: integer `7`, expected variant index 0 <= i < 7 at line 1, column 1"},
      {R"("Tyres")",
       "unknown variant `Tyres`, expected one of `near_cars`, `tyres`, `corners`, `pace`, `car`, "
       "`strategy`, "
       "`race_info` at line 1, column 1"},
      {"-1", "invalid type: integer `-1`, expected variant identifier at line 1, column 1"},
      {"1.0",
       "invalid type: floating point `1.0`, expected variant identifier at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto r = topic_from_buffer(doc(row.text));
    EXPECT_EQ(r ? std::to_string(static_cast<int>(*r)) : r.error(), row.want);
  }
}

TEST(texts_from_buffer, take_strings_and_lists_of_strings_only) {
  // The escape stands for one letter and comes out as its two UTF-8 bytes.
  EXPECT_EQ(*text_from_buffer(doc(R"("pit \u00e9")")), "pit \xc3\xa9");
  EXPECT_EQ(*texts_from_buffer(doc(R"(["a", ""])")), (std::vector<std::string>{"a", ""}));
  for (std::string_view text : {"1", "null", "[\"a\"]"}) {
    auto r = text_from_buffer(doc(text));
    ASSERT_FALSE(r) << text;
    EXPECT_NE(r.error().find("invalid type"), std::string::npos) << r.error();
  }
  // One item of a wrong kind fails the whole list, and a lone string is not taken for a list of
  // one.
  for (std::string_view text : {"\"a\"", "null", "[\"a\", 1]", "[null]"}) {
    auto r = texts_from_buffer(doc(text));
    ASSERT_FALSE(r) << text;
    EXPECT_NE(r.error().find("invalid type"), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace wendivalo::collector
