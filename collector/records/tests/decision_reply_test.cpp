/*
 * Pins both directions of the decision reply: a body is fed through a stream and parsed into an
 * answer, and an answer is turned back into JSON. Two sample bodies carry most tests, one with
 * just the required parts and one that uses every field. Reading is all or nothing, so a single
 * bad value loses the whole reply and yields an error text. The final test joins the two
 * directions by writing an answer, reading it again and comparing.
 */
#include "collector/records/decision_reply.h"
#include "collector/testing/reply_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Priority;
using engine::Topic;


// The stream ends with this call, so the answer handed back has to hold its own data. The chunk
// size sets how the body is cut; the tests compare the default with 1 and 7.
base::Result<Answer> read(std::string body, std::size_t chunk = 0) {
  ReplyStream reply = testing::reply_in_pieces(std::move(body), chunk);
  return answer_from_reply(reply);
}

// Decision and usage are the required fields; the rest fall back to empty lists, false and 0.
constexpr std::string_view kMinimal = R"({"decision":{},"usage":{"input":1200,"output":80}})";

// Every field used, with a label, claims and notes.
const std::string kFull = R"({
  "model": "any", "ms": 845, "cached": true,
  "decision": {"say": [{"covers": ["gap_ahead"], "text": "Gap {gap}.", "priority": "urgent",
                        "expires_s": 9.5, "why": "closing", "topics": ["near_cars"], "severity": 2,
                        "extra": {"a": [1]}}],
               "drop": ["fuel"],
               "claims": [{"tone": "calm", "open": "copy", "claims": [{"kind": "gap", "call": "push"}]}]},
  "usage": {"output": 80, "input": 1200, "model": [1]},
  "notes": [{"about": "knows", "text": "Likes short calls.", "keep_min": 240}, ["car", "Loose rear"]],
  "look": ["corner:Parabolica", "fight"]
})";

TEST(answer_from_reply, fills_defaults_from_decision_and_usage) {
  auto a = read(std::string(kMinimal));
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(*a, (Answer{BrainDecision{}, Usage{1200, 80}, {}, {}, false, 0}));
}

// Fields the reader has no place for, such as model and extra, are skipped even when their value
// is nested. Usage is matched by key, so output before input does no harm.
TEST(answer_from_reply, reads_every_field) {
  auto a = read(kFull);
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(a->usage, (Usage{1200, 80}));
  EXPECT_TRUE(a->cached);
  EXPECT_EQ(a->ms, 845u);
  EXPECT_EQ(a->look, (std::vector<std::string>{"corner:Parabolica", "fight"}));
  // The second note comes as an array of two, so its missing third value becomes a keep_min of 0.
  EXPECT_EQ(a->notes, (std::vector<Note>{{"knows", "Likes short calls.", 240}, {"car", "Loose rear", 0}}));
  ASSERT_EQ(a->decision.say.size(), 1u);
  EXPECT_EQ(a->decision.say[0].label, (Label{{Topic::near_cars}, 2}));
  EXPECT_EQ(a->decision.say[0].priority, Priority::urgent);
  ASSERT_EQ(a->decision.claims.size(), 1u);
  EXPECT_EQ(a->decision.claims[0].claims, (std::vector<Claim>{{Kind::gap, "", "", Call::push, ""}}));
}

// An answer may also be an array, read by position as decision, usage, notes, look, cached, ms.
// The last four may be dropped from the end, which gives the 2 to 6 values the error text speaks
// of. Usage has the same short form, as input then output.
TEST(answer_from_reply, takes_the_forms_the_server_may_send) {
  const std::string minimal(kMinimal);
  const Answer want = *read(minimal);
  for (std::string body : {std::string(R"([{}, {"input":1200,"output":80}])"),
                           std::string(R"([{}, [1200, 80], [], []])"),
                           minimal + "\n   \t\r\n",
                           std::string(R"({"usage":{"input":1200,"output":80,"model":"x"},"decision":{},"notes":[]})")}) {
    SCOPED_TRACE(body);
    auto a = read(body);
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(*a, want);
  }
  auto six = read(R"([{}, [1, 2], [["car", "x"]], ["track"], true, 5])");
  ASSERT_TRUE(six) << six.error();
  EXPECT_EQ(*six, (Answer{{}, {1, 2}, {{"car", "x", 0}}, {"track"}, true, 5}));
}

TEST(answer_from_reply, refuses_the_whole_reply) {
  struct Row {
    std::string_view body;
    std::string_view want;  // part of the error text
  };
  // Leaving out an optional top-level field is fine, but sending it as null is not. Counts must be
  // written as whole numbers: 1e3 is refused although it equals 1000, and 18446744073709551616 is
  // one more than 64 unsigned bits can hold. In the trailing characters row the valid object fills
  // columns 1 to 29, so the x stands at column 30.
  const Row rows[] = {
      {R"({"decision":{}})", "missing field `usage`"},
      {R"({"ms":1})", "missing field `decision`"},
      {R"({"decision":{},"usage":{"input":1200}})", "missing field `output`"},
      {R"({"decision":{},"usage":[1200]})", "invalid length 1, expected 2 values"},
      {R"({"decision":{},"usage":[1,2,3]})", "invalid length 3"},
      {R"([{}])", "invalid length 1, expected 2 to 6 values"},
      {R"([{},[1,2],[],[],false,0,null])", "invalid length 7"},
      {R"({"decision":{},"usage":[1,2],"ms":12.5})", "invalid type: floating point `12.5`"},
      {R"({"decision":{},"usage":[1,2],"ms":-1})", "invalid value: integer `-1`"},
      {R"({"decision":{},"usage":[1,2],"ms":1e3})", "invalid type"},
      {R"({"decision":{},"usage":[1,2],"ms":18446744073709551616})", "invalid type"},
      {R"({"decision":{},"usage":[1.0,2]})", "invalid type: floating point `1.0`"},
      {R"({"decision":{},"usage":[1,2],"cached":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"decision":{},"usage":[1,2],"notes":null})", "invalid type: null, expected an array"},
      {R"({"decision":{},"usage":[1,2],"look":null})", "invalid type: null"},
      {R"({"decision":{},"usage":[1,2],"look":[1]})", "invalid type"},
      {R"({"decision":{},"usage":[1,2],"cached":null})", "invalid type: null"},
      {R"({"decision":{},"usage":[1,2],"ms":null})", "invalid type: null"},
      {R"({"decision":null,"usage":[1,2]})", "invalid type: null"},
      {R"({"decision":{},"usage":null})", "invalid type: null"},
      {R"({"decision":{},"usage":[1,2],"look":[],"look":[]})", "duplicate field `look`"},
      {R"({"decision":{"say":[{}]},"usage":[1,2]})", "missing field `text`"},
      {R"({"decision":{},"usage":[1,2],"notes":[{"about":"car"}]})", "missing field `text`"},
      {"{\"decision\":{},\"usage\":[1,2]}x", "trailing characters at line 1, column 30"},
      {"\"decision\"", "invalid type: string \"decision\", expected an object or an array"},
      {"", "unexpected end of input"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    auto a = read(std::string(row.body));
    ASSERT_FALSE(a);
    EXPECT_NE(a.error().find(row.want), std::string::npos) << a.error();
  }
}

TEST(answer_from_reply, takes_a_null_field_but_not_a_cut_off_null) {
  const std::string head = R"({"usage":[1,2],"decision":{"say":[{"text":"t","why":)";
  auto whole = read(head + "null}]}}");
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->decision.say.at(0).why, std::nullopt);
  // The cuts put the end of input, a closing brace and a wrong letter where the last l belongs;
  // none of them may pass for null.
  for (std::string_view cut : {"nul", "nul}]}}", "nulx}]}}"}) {
    SCOPED_TRACE(cut);
    auto a = read(head + std::string(cut));
    ASSERT_FALSE(a);
    EXPECT_NE(a.error().find("syntax error"), std::string::npos) << a.error();
  }
}

TEST(answer_from_reply, reads_the_same_however_the_body_is_cut) {
  const Answer whole = *read(kFull);
  // Pieces of one byte split every name, number and word longer than a character, so the parser
  // has to carry its state from piece to piece.
  auto bytewise = read(kFull, 1);
  ASSERT_TRUE(bytewise) << bytewise.error();
  EXPECT_EQ(*bytewise, whole);
  auto sevens = read(kFull, 7);
  ASSERT_TRUE(sevens) << sevens.error();
  EXPECT_EQ(*sevens, whole);

  // A body that stops early is an error with its place, wherever it stops.
  for (std::size_t n = 0; n < kFull.size(); ++n) {
    // The full body ends on its closing brace, so every shorter prefix is incomplete, and a length
    // of 0 tests the empty body.
    auto a = read(kFull.substr(0, n), 1);
    ASSERT_FALSE(a) << n;
    EXPECT_NE(a.error().find(" at line "), std::string::npos) << a.error();
  }
}

TEST(answer_to_json, writes_declaration_order_and_leaves_out_empty_lists) {
  // The lists say and drop are written even when empty, whereas notes, look and the decision's
  // claims vanish.
  const Answer minimal{BrainDecision{}, Usage{1200, 80}, {}, {}, false, 0};
  EXPECT_EQ(
      json::write_compact(answer_to_json(minimal)),
      R"({"decision":{"say":[],"drop":[]},"usage":{"input":1200,"output":80},"cached":false,"ms":0})");
  // The race log's form: byte order, the same four keys.
  EXPECT_EQ(
      json::write_compact(json::generic(answer_to_json(minimal))),
      R"({"cached":false,"decision":{"drop":[],"say":[]},"ms":0,"usage":{"input":1200,"output":80}})");

  const Answer full = *read(kFull);
  const json::Value written = answer_to_json(full);
  std::vector<std::string> keys;
  for (const json::Member& m : written.members) keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"decision", "usage", "notes", "look", "cached", "ms"}));
  EXPECT_EQ(json::write_compact(*written.find("notes")),
            R"([{"about":"knows","text":"Likes short calls.","keep_min":240.0},)"
            R"({"about":"car","text":"Loose rear","keep_min":0.0}])");
}

TEST(answer_to_json, the_decision_as_the_pages_show_it) {
  Answer a;
  // The bare line shows the defaults: priority engineer, null for expiry and reason, and no topics
  // or severity because it has no label.
  BrainLine bare;
  bare.text = "Push now.";
  BrainLine labelled{{"gap_ahead"}, "Gap {gap}.", Priority::urgent,
                     9.5,           "closing",    engine::Label{{Topic::near_cars}, 2}};
  a.decision.say = {bare, labelled};
  a.decision.claims = {TypedLine{}};
  // JSON has no number for infinity, so keep_min goes out as null.
  a.notes = {Note{"car", "Loose rear", std::numeric_limits<double>::infinity()}};
  a.look = {"fight"};
  a.cached = true;
  a.ms = 845;
  EXPECT_EQ(
      json::write_compact(answer_to_json(a)),
      R"({"decision":{"say":[{"covers":[],"text":"Push now.","priority":"engineer",)"
      R"("expires_s":null,"why":null},{"covers":["gap_ahead"],"text":"Gap {gap}.",)"
      R"("priority":"urgent","expires_s":9.5,"why":"closing","topics":["near_cars"],"severity":2}],)"
      R"("drop":[],"claims":[{"covers":[],"priority":"engineer","tone":"neutral","open":"none",)"
      R"("claims":[]}]},"usage":{"input":0,"output":0},)"
      R"("notes":[{"about":"car","text":"Loose rear","keep_min":null}],"look":["fight"],)"
      R"("cached":true,"ms":845})");
}

TEST(usage_to_json, both_counts) {
  // The largest 64-bit count must keep every digit; passing through a double would round it up to
  // 18446744073709551616.
  EXPECT_EQ(json::write_compact(usage_to_json({18446744073709551615u, 0})),
            R"({"input":18446744073709551615,"output":0})");
}

TEST(answer_to_json, reads_back_equal) {
  for (const std::string& body : {kFull, std::string(kMinimal)}) {
    const Answer a = *read(body);
    // Answers are compared, not texts, since the skipped fields of the full body don't come back.
    // Both samples hold finite numbers only; an infinite keep_min would be written as null.
    auto back = read(json::write_compact(answer_to_json(a)));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, a);
  }
}

}  // namespace
}  // namespace wendivalo::collector
