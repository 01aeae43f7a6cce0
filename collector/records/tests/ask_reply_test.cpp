/*
 * Checks that an ask reply reads into the right record or the right error, that the record is
 * written back in its JSON form, and that field keys are looked up exactly. Replies go through a
 * stream that can be cut into pieces, so one text can be read whole or byte by byte. One reply
 * with every field set and the record expected from it are shared by several tests, so the two
 * have to be changed together. Tables of short replies cover the defaults and the refusals, and a
 * failing row names itself by its text.
 */
#include "collector/records/ask_reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/tests/no_level.h"
#include "collector/testing/reply_pieces.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

base::Result<AskAnswer> read_ask(const std::string& text, std::size_t piece = 0) {
  ReplyStream reply = testing::reply_in_pieces(text, piece);
  return ask_answer_from_reply(reply);
}

// Every field set, as the server might send it.
constexpr const char* kFullReply = R"({
  "question": "how long until the alarm?", "command": "radio_level", "say": ["Copy.", "Less talk."],
  "watch": "Car 7", "at": "14:30", "in_min": 12, "minutes": 20.5, "laps": 3,
  "driver": "Okafor", "radio": {"overall": "less", "topics": {"tyres": "more"}, "v": 2},
  "quiet_s": 45, "ms": 18446744073709551615, "drop": ["pit-7", "r12"],
  "notes": [{"about": "knows", "text": "likes short answers", "keep_min": 240}, ["car", "understeer"]],
  "unknown": {"deep": [1, 2, {"x": null}]}
})";

// The record kFullReply has to read as. Its `v` inside radio and its `unknown` object leave no
// trace here, which checks that unfamiliar keys are skipped, nested ones too.
AskAnswer full_answer() {
  AskAnswer a;
  a.question = "how long until the alarm?";
  a.command = "radio_level";
  a.say = {"Copy.", "Less talk."};
  a.watch = "Car 7";
  a.at = "14:30";
  a.in_min = 12.0;
  a.minutes = 20.5;
  a.laps = 3.0;
  a.driver = "Okafor";
  // The level words become numbers: "less" is 1 overall, and "more" for tyres is 3 in the second
  // slot.
  a.radio = engine::RadioLevels{1, {N, 3, N, N, N, N, N}};
  a.quiet_s = 45.0;
  // The largest 64-bit value would round to 18446744073709551616 in a double, so this fails if ms
  // is ever read through one.
  a.ms = std::numeric_limits<std::uint64_t>::max();
  a.drop = {"pit-7", "r12"};
  // The second note comes from the array form, `["car", "understeer"]`, whose missing third value
  // reads as 0.
  a.notes = {{"knows", "likes short answers", 240}, {"car", "understeer", 0}};
  return a;
}

TEST(ask_answer_from_reply, reads_every_field) {
  auto a = read_ask(kFullReply);
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(*a, full_answer());
}

TEST(ask_answer_from_reply, gives_the_same_record_or_error_a_byte_at_a_time) {
  // A record, a wrong type and a missing field: the outcome must not depend on where the pieces
  // are cut, and the error texts are compared whole, position included.
  const std::string texts[] = {kFullReply, R"({"question":"q","command":"c","say":["a"],"ms":1.5})",
                               R"({"question":"q","command":"c"})"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto whole = read_ask(text);
    auto bytes = read_ask(text, 1);
    ASSERT_EQ(whole.has_value(), bytes.has_value());
    if (whole)
      EXPECT_EQ(*whole, *bytes);
    else
      EXPECT_EQ(whole.error(), bytes.error());
  }
}

TEST(ask_answer_from_reply, takes_defaults_and_null_for_the_optional_fields) {
  struct Row {
    std::string text;
    AskAnswer want;
  };
  // Each row changes only what its text sets in a default record, so comparing whole records also
  // shows that no other field was touched.
  auto answer = [](auto&& set) {
    AskAnswer a;
    a.question = "q";
    set(a);
    return a;
  };
  const Row rows[] = {
      {R"({"question":"q","command":"","say":[]})", answer([](AskAnswer&) {})},
      {R"({"question":"q","command":"","say":[],"watch":null,"at":null,"in_min":null,"minutes":null,)"
       R"("laps":null,"driver":null,"radio":null,"quiet_s":null})",
       answer([](AskAnswer&) {})},
      {R"({"question":"q","command":"quiet","say":[],"quiet_s":45})", answer([](AskAnswer& a) {
         a.command = "quiet";
         a.quiet_s = 45.0;
       })},
      {R"({"question":"q","command":"alarm","say":[],"in_min":1.5})", answer([](AskAnswer& a) {
         a.command = "alarm";
         a.in_min = 1.5;
       })},
      {R"({"question":"q","command":"","say":[],"radio":{}})", answer([](AskAnswer& a) {
         // An empty radio object is not the same as null: it gives a set of levels, with 2
         // overall.
         a.radio = engine::RadioLevels{2, {N, N, N, N, N, N, N}};
       })},
      {R"({"other":1,"say":["hi"],"command":"x","question":"q"})", answer([](AskAnswer& a) {
         a.command = "x";
         a.say = {"hi"};
       })},
      // The array form: at least the first three values, later ones default.
      {R"(["q","",[]])", answer([](AskAnswer&) {})},
      {R"(["q","watch",["ok"],"Car 7",null,null,null,null,null,null,null,5,["a"],[]])",
       answer([](AskAnswer& a) {
         a.command = "watch";
         a.say = {"ok"};
         a.watch = "Car 7";
         // Seven nulls stand for at to quiet_s, which puts the 5 in twelfth place, that of ms.
         a.ms = 5;
         a.drop = {"a"};
       })},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto a = read_ask(row.text);
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(*a, row.want);
  }
}

TEST(ask_answer_from_reply, refuses_the_whole_reply) {
  struct Row {
    std::string text;
    std::string error_part;
  };
  // ms, drop and notes may be left out but not given as null, unlike watch or radio. The array
  // form is tried just outside its bounds, with 2 and 15 values where 3 to 14 are allowed.
  const Row rows[] = {
      {R"({"question":"q","command":""})", "missing field `say`"},
      {R"({"question":"q","command":"","say":null})", "invalid type: null"},
      {R"({"say":[]})", "missing field `question`"},  // the first missing one in order
      {R"({"question":"q","say":[]})", "missing field `command`"},
      // A wrong value is reported before a missing field.
      {R"({"ms":-1})", "expected an unsigned 64-bit integer"},
      {R"({"question":"q","command":"","say":[],"ms":1.5})", "invalid type: floating point `1.5`"},
      {R"({"question":"q","command":"","say":[],"ms":null})", "invalid type: null"},
      {R"({"question":"q","command":"","say":[],"drop":null})", "invalid type: null"},
      {R"({"question":"q","command":"","say":[],"notes":null})", "invalid type: null"},
      {R"({"question":"q","command":"","say":["a",1]})", "invalid type: integer `1`"},
      {R"({"question":"q","command":"","say":[],"quiet_s":"45"})", "expected a number"},
      // Levels that do not read fail the reply whatever the command.
      {R"({"question":"q","command":"quiet","say":[],"radio":{"overall":"loud"}})",
       "unknown variant `loud`"},
      {R"({"question":"q","command":"","say":[],"radio":"less"})", "expected an object"},
      {R"({"question":"q","command":"a","command":"b","say":[]})", "duplicate field `command`"},
      {R"(["q",""])", "invalid length 2, expected 3 to 14 values"},
      {R"(["q","",[],null,null,null,null,null,null,null,null,0,[],[],1])", "invalid length 15"},
      {R"("q")", "invalid type: string"},
      {R"({"question":"q","command":"","say":[]} {})", "at line 1, column"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto a = read_ask(row.text);
    ASSERT_FALSE(a);
    EXPECT_NE(a.error().find(row.error_part), std::string::npos) << a.error();
  }
}

TEST(ask_answer_to_json, leaves_out_absent_and_empty_fields) {
  // command and ms are not set, yet both are written, as "" and 0; drop and notes are left out
  // when empty.
  AskAnswer bare;
  bare.question = "q";
  bare.say = {"a"};
  EXPECT_EQ(json::write_compact(ask_answer_to_json(bare)),
            R"({"question":"q","command":"","say":["a"],"ms":0})");

  // Whole numbers held as floating point come out as 12.0 and 3.0, while ms stays an integer. A
  // keep_min of zero is written as 0.0, not left out.
  EXPECT_EQ(
      json::write_compact(ask_answer_to_json(full_answer())),
      R"({"question":"how long until the alarm?","command":"radio_level","say":["Copy.","Less talk."],)"
      R"("watch":"Car 7","at":"14:30","in_min":12.0,"minutes":20.5,"laps":3.0,"driver":"Okafor",)"
      R"("radio":{"overall":"less","topics":{"tyres":"more"}},"quiet_s":45.0,)"
      R"("ms":18446744073709551615,"drop":["pit-7","r12"],)"
      R"("notes":[{"about":"knows","text":"likes short answers","keep_min":240.0},)"
      R"({"about":"car","text":"understeer","keep_min":0.0}]})");

  // A field that is set but not finite is written as null, so its key stays; an absent one has no
  // key.
  AskAnswer odd = bare;
  odd.quiet_s = std::nan("");
  odd.laps = std::numeric_limits<double>::infinity();
  EXPECT_EQ(json::write_compact(ask_answer_to_json(odd)),
            R"({"question":"q","command":"","say":["a"],"laps":null,"quiet_s":null,"ms":0})");
}

TEST(ask_answer_to_json, the_race_log_form_comes_in_byte_order) {
  AskAnswer a;
  a.question = "box?";
  a.command = "none";
  a.ms = 910;
  // generic reorders the keys by bytes, where the plain form above keeps the record's own order.
  EXPECT_EQ(json::write_compact(json::generic(ask_answer_to_json(a))),
            R"({"command":"none","ms":910,"question":"box?","say":[]})");
  std::vector<std::string> keys;
  for (const json::Member& m : json::generic(ask_answer_to_json(full_answer())).members)
    keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"at", "command", "driver", "drop", "in_min", "laps",
                                            "minutes", "ms", "notes", "question", "quiet_s",
                                            "radio", "say", "watch"}));
}

TEST(ask_answer_field_id, the_fourteen_keys_and_nothing_else) {
  const char* const keys[] = {"question", "command", "say",   "watch",   "at", "in_min", "minutes",
                              "laps",     "driver",  "radio", "quiet_s", "ms", "drop",   "notes"};
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(keys[i]);
    // The position in keys is the enumerator's value, so the list has to follow the order of
    // AskAnswerField.
    EXPECT_EQ(ask_answer_field_id(keys[i]), static_cast<AskAnswerField>(i));
  }
  for (const char* other : {"mood", "Question", "say ", "", "level"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(ask_answer_field_id(other), std::nullopt);
  }
  // A reply with such a key reads as if it were not there.
  auto with = read_ask(R"({"question":"q","command":"","say":[],"mood":{"x":[1]},"level":3})");
  auto without = read_ask(R"({"question":"q","command":"","say":[]})");
  ASSERT_TRUE(with && without);
  EXPECT_EQ(*with, *without);
}

TEST(ask_answer_to_json, reads_back_as_the_same_record) {
  auto first = read_ask(kFullReply);
  ASSERT_TRUE(first) << first.error();
  // Compares records and not texts, because the first reading drops the unknown keys and the
  // writing turns 12 into 12.0.
  auto again = read_ask(json::write_compact(ask_answer_to_json(*first)));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *first);
}

}  // namespace
}  // namespace wendivalo::collector
