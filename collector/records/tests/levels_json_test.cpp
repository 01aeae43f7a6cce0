/*
 * Checks radio levels on their way between JSON, the packed byte form and the WENDIVALO_LEVEL
 * variable. The strict reader turns JSON into a LevelsWire, which is then packed into RadioLevels,
 * and the writers go the other way. The environment reader accepts a bare word or the JSON form
 * and, on a bad value, returns the defaults together with a problem to report. Expected levels are
 * written as bytes, so the tests also fix the number behind each word.
 */
#include "collector/records/levels_json.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/tests/no_level.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Level;
using engine::LevelsWire;
using engine::RadioLevels;
using engine::Topic;

// The bytes are 0 for only_important, 1 for less, 2 for normal and 3 for more, with N for a topic
// that has no level of its own. Topics go by position, near_cars at 0, tyres at 1 and strategy at
// 5, so changing the order of the enum breaks these tables.
RadioLevels bytes(std::uint8_t overall, std::array<std::uint8_t, 7> topics) {
  return RadioLevels{overall, topics};
}

// A text that is not JSON and JSON that is not a levels object both end as a failed result, so the
// callers check a single error.
base::Result<LevelsWire> read_text(const std::string& text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  return levels_wire_read(*doc);
}

TEST(levels_wire_read, reads_words_strictly_and_skips_other_keys) {
  struct Row {
    std::string text;
    LevelsWire want;
  };
  // A missing overall means normal. A key the reader does not know may even appear twice, while a
  // known one may not. A level can also be an object whose single key is the word and whose value
  // is null.
  const Row rows[] = {
      {"{}", {}},
      {R"({"overall":"less","topics":{"tyres":"more"}})",
       {Level::less, {{Topic::tyres, Level::more}}}},
      // Inside the map a topic given twice keeps its later level.
      {R"({"topics":{"pace":"more","pace":"less"}})",
       {Level::normal, {{Topic::pace, Level::less}}}},
      {R"({"version":3,"overall":"more","extra":null,"extra":[1]})", {Level::more, {}}},
      {R"({"overall":{"only_important":null},"topics":{"race_info":{"normal":null}}})",
       {Level::only_important, {{Topic::race_info, Level::normal}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto wire = read_text(row.text);
    ASSERT_TRUE(wire) << wire.error();
    EXPECT_EQ(*wire, row.want);
  }
}

TEST(levels_wire_read, refuses_what_is_not_a_levels_object) {
  struct Row {
    std::string text;
    std::string error_part;
  };
  // Words must match exactly, so Normal with a capital is unknown. Null does not stand for a
  // missing key here: both overall and topics refuse it.
  const Row rows[] = {
      {"null", "invalid type: null, expected an object"},
      {R"(["less"])", "invalid type: array"},
      {R"({"overall":"Normal"})", "unknown variant `Normal`"},
      {R"({"overall":null})", "invalid type: null"},
      {R"({"topics":null})", "invalid type: null, expected an object"},
      {R"({"topics":["tyres"]})", "invalid type: array"},
      {R"({"topics":{"weather":"less"}})", "unknown variant `weather`"},
      {R"({"topics":{"tyres":"loud"}})", "unknown variant `loud`"},
      {R"({"overall":"less","overall":"less"})", "duplicate field `overall`"},
      {R"({"topics":{},"topics":{}})", "duplicate field `topics`"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto wire = read_text(row.text);
    ASSERT_FALSE(wire);
    EXPECT_NE(wire.error().find(row.error_part), std::string::npos) << wire.error();
    // The reader gets only the parsed document, not the text, so the position must come from the
    // document's own values.
    EXPECT_NE(wire.error().find(" at line 1, column "), std::string::npos) << wire.error();
  }
}

TEST(levels_wire_from_json, packs_a_whole_text) {
  auto levels = levels_wire_from_json(" {} \r\n");
  ASSERT_TRUE(levels) << levels.error();
  // An empty object still gives an overall level, 2 for normal, but sets no topic. Blanks and line
  // breaks around it are allowed.
  EXPECT_EQ(*levels, bytes(2, {N, N, N, N, N, N, N}));

  levels = levels_wire_from_json(
      R"({"overall":"less","topics":{"strategy":"more","near_cars":"only_important"}})");
  ASSERT_TRUE(levels) << levels.error();
  // The text names strategy before near_cars, yet each lands in its own slot, 5 and 0.
  EXPECT_EQ(*levels, bytes(1, {0, N, N, N, N, 3, N}));

  // Anything after the first value is refused, even a second valid one, and so is an empty text.
  for (std::string text : {"{} {}", "{}x", R"({"overall":"less"} "more")", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(levels_wire_from_json(text));
  }
}

TEST(levels_wire_to_json, writes_both_keys_with_topics_in_topic_order) {
  struct Row {
    LevelsWire wire;
    std::string want;
  };
  // Built one by one: GCC 12 at -O2 takes the maps of a braced table of rows
  // for uninitialised.
  LevelsWire less;
  less.overall = Level::less;
  // Given with strategy first, the topics must still be written with near_cars first.
  less.topics = {{Topic::strategy, Level::only_important}, {Topic::near_cars, Level::more}};
  const Row rows[] = {
      {LevelsWire{}, R"({"overall":"normal","topics":{}})"},
      {less, R"({"overall":"less","topics":{"near_cars":"more","strategy":"only_important"}})"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(json::write_compact(levels_wire_to_json(row.wire)), row.want);
    // And it reads back to the same levels.
    auto back = levels_wire_from_json(row.want);
    ASSERT_TRUE(back) << back.error();
    // The text is packed by the reader and the original by the engine, so the two ways must agree
    // on the bytes.
    EXPECT_EQ(*back, engine::radio_levels_from_wire(row.wire));
  }
}

// Levels that are unset as a whole become null, while a single topic at N is left out of the
// topics object.
TEST(radio_levels_to_json, writes_unset_levels_as_null) {
  EXPECT_EQ(json::write_compact(radio_levels_to_json(engine::kRadioLevelsUnset)), "null");
  EXPECT_EQ(json::write_compact(radio_levels_to_json(bytes(3, {N, 1, N, N, N, N, N}))),
            R"({"overall":"more","topics":{"tyres":"less"}})");
}

TEST(radio_levels_from_env, reads_a_word_or_the_json_form_and_falls_back_to_the_defaults) {
  const RadioLevels defaults = bytes(2, {N, N, N, N, N, N, N});
  struct Row {
    std::optional<std::string> raw;
    RadioLevels want;
    bool problem;
  };
  // Unset, blank and undecodable values all count as nothing given, so they report no problem. Any
  // other value that cannot be read gives the full defaults and a problem. Words are matched by
  // case, so MORE fails, and an opening brace alone does not make a value valid JSON.
  const Row rows[] = {
      {std::nullopt, defaults, false},
      {"", defaults, false},
      {" \t\n ", defaults, false},
      {"\xff\xfe", defaults, false},  // not valid UTF-8 counts as empty
      {"  more \n", bytes(3, {N, N, N, N, N, N, N}), false},
      {"\u00a0less\u3000", bytes(1, {N, N, N, N, N, N, N}), false},  // Unicode blanks trimmed too
      {R"( {"topics":{"tyres":"less"}} )", bytes(2, {N, 1, N, N, N, N, N}), false},
      {"quiet", defaults, true},
      {"MORE", defaults, true},
      {R"(le"ss)", defaults, true},
      {"{overall}", defaults, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw.value_or("(unset)"));
    LevelsFromEnv got = radio_levels_from_env(row.raw);
    EXPECT_EQ(got.levels, row.want);
    EXPECT_EQ(got.problem.has_value(), row.problem)
        << (got.problem ? levels_problem_text(*got.problem) : "");
  }
}

TEST(radio_levels_from_env, names_the_trimmed_value_and_the_reading_error) {
  LevelsFromEnv got = radio_levels_from_env("  quiet ");
  // A bare word must fail with the same message as this JSON text. Reading errors carry a column,
  // so the space after the colon is part of what has to match.
  auto error = levels_wire_from_json(R"({"overall": "quiet"})");
  ASSERT_FALSE(error);
  ASSERT_TRUE(got.problem);
  EXPECT_EQ(got.problem->value, "quiet");
  EXPECT_EQ(levels_problem_text(*got.problem), "WENDIVALO_LEVEL=quiet: " + error.error());
  EXPECT_NE(got.problem->reason.find("unknown variant `quiet`"), std::string::npos);
}

TEST(radio_levels_from_env, reads_the_process_environment) {
  // The last argument makes setenv replace a value that is already there. The environment belongs
  // to the whole process, so the variable is removed again before the results are compared, and a
  // failed comparison cannot leave it set for later tests.
  ASSERT_EQ(::setenv("WENDIVALO_LEVEL", " less ", 1), 0);
  LevelsFromEnv set = radio_levels_from_env();
  ASSERT_EQ(::unsetenv("WENDIVALO_LEVEL"), 0);
  LevelsFromEnv unset = radio_levels_from_env();
  EXPECT_EQ(set.levels, bytes(1, {N, N, N, N, N, N, N}));
  EXPECT_EQ(unset.levels, bytes(2, {N, N, N, N, N, N, N}));
  EXPECT_FALSE(set.problem || unset.problem);
}

}  // namespace
}  // namespace wendivalo::collector
