#include "engine/features/feature_json.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Words = std::vector<std::string>;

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

TEST(feature_set_from_json, needs_only_the_version) {
  auto set = feature_set_from_json(R"({"version": ""})");
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(set->title, "");
  EXPECT_TRUE(set->flags.empty());
  EXPECT_TRUE(set->values.empty());
}

TEST(feature_set_from_json, refuses_a_set_that_is_not_of_the_form) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  const Row rows[] = {
      {R"({"title": "x"})", "missing field `version` at line 1, column 1"},
      {R"({"version": "1", "values": {"ab.x": 3}})",
       "expected a bool, a word or a list of words at line 1, column 37"},
      {R"({"version": "1", "values": {"ab.x": ["a", 2]}})",
       "expected a bool, a word or a list of words at line 1, column 37"},
      {R"({"version": "1", "values": {"ab.x": null}})",
       "expected a bool, a word or a list of words at line 1, column 37"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto set = feature_set_from_json(row.text);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), row.error);
  }
  EXPECT_FALSE(feature_set_from_json(R"({"version": "1", "flags": {"s14.f1": "on"}})"));
  EXPECT_FALSE(feature_set_from_json(R"({"version": 1})"));
}

TEST(feature_set_to_json, writes_keys_in_order_and_reads_back) {
  Set set;
  set.version = "7";
  set.title = "Seven";
  set.flags = {{"s2.hush", false}, {"ab.x", true}};
  set.values = {{"ab.mode", Value{std::string("soft")}}, {"ab.parts", Value{Words{"a", "c"}}}};
  const std::string text = feature_set_to_json(set);
  EXPECT_EQ(text,
            R"({"version":"7","title":"Seven","flags":{"ab.x":true,"s2.hush":false},)"
            R"("values":{"ab.mode":"soft","ab.parts":["a","c"]}})");
  auto back = feature_set_from_json(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->version, set.version);
  EXPECT_EQ(back->title, set.title);
  EXPECT_EQ(back->flags, set.flags);
  EXPECT_EQ(back->values, set.values);
}

}  // namespace
}  // namespace wendivalo::engine
