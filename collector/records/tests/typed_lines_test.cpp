/*
 * Checks how a brain decision and its parts are read from JSON and written back. The reading tests
 * parse text with doc, pass the result to a reader and compare whole records, or look for a part
 * of the error text. Two writers are covered: brain_decision_to_json sorts the keys by byte, while
 * brain_decision_to_value keeps them in record order. The last test joins both directions, so a
 * field added to a record has to be handled by reader and writer alike.
 */
#include "collector/records/typed_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/tests/json_doc.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Priority;
using engine::Topic;

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function. EXPECT_TRUE records
// the failure and the test goes on with a default decision instead of reading a result that holds
// none. A comparison that then happens to match still leaves the test failed.
BrainDecision decision_of(std::string_view text) {
  auto d = brain_decision_read(doc(text));
  EXPECT_TRUE(d) << d.error();
  return d ? std::move(*d) : BrainDecision{};
}

BrainLine line_of(std::string_view text) {
  auto line = brain_line_read(doc(text));
  EXPECT_TRUE(line) << line.error();
  return line ? std::move(*line) : BrainLine{};
}

TEST(brain_decision_read, fills_defaults_for_absent_keys) {
  EXPECT_EQ(decision_of("{}"), BrainDecision{});

  // The claims entry can be a bare `{}` because none of its keys is required, while an entry of
  // say needs at least its text.
  const BrainDecision d = decision_of(R"({"say":[{"text":"Box this lap."}],"claims":[{}]})");
  ASSERT_EQ(d.say.size(), 1u);
  const BrainLine& line = d.say[0];
  EXPECT_EQ(line.text, "Box this lap.");
  EXPECT_TRUE(line.covers.empty());
  EXPECT_EQ(line.priority, Priority::engineer);
  EXPECT_EQ(line.expires_s, std::nullopt);
  EXPECT_EQ(line.why, std::nullopt);
  EXPECT_EQ(line.label, std::nullopt);
  ASSERT_EQ(d.claims.size(), 1u);
  EXPECT_EQ(d.claims[0],
            (TypedLine{{}, Priority::engineer, Tone::neutral, Open::none, {}, std::nullopt}));

  // A claim needs its kind and nothing else. An absent call reads as Call::none, which is not the
  // same as Call::other, the result for a word that is not known.
  const Claim only_kind = *claim_read(doc(R"({"kind":"fuel"})"));
  EXPECT_EQ(only_kind, (Claim{Kind::fuel, "", "", Call::none, ""}));
}

TEST(brain_decision_read, reads_every_field) {
  // The order of the keys does not matter: drop stands before say here. A tone may be a plain word
  // or an object with the word as its key and null as its value, so `{"calm": null}` gives
  // Tone::calm. Words are matched by case, so `Box` becomes Call::other although `box` is a known
  // call.
  const BrainDecision d = decision_of(R"({
    "drop": ["gap_ahead", "tyres"],
    "say": [{"covers": ["gap_ahead"], "text": "Gap {gap}.", "priority": "urgent",
             "expires_s": 12, "why": "closing", "topics": ["near_cars"], "severity": 2}],
    "claims": [{"covers": ["fuel"], "priority": "info", "tone": {"calm": null}, "open": "copy",
                "why": "asked", "claims": [{"kind": "reach", "subject": "car 7", "fact": "0.4 s/lap",
                                            "call": "attack", "because": "pace"},
                                           {"kind": "tyre_wear", "call": "Box"}]}]
  })");
  EXPECT_EQ(d.drop, (std::vector<std::string>{"gap_ahead", "tyres"}));
  ASSERT_EQ(d.say.size(), 1u);
  EXPECT_EQ(d.say[0], (BrainLine{{"gap_ahead"},
                                 "Gap {gap}.",
                                 Priority::urgent,
                                 12.0,
                                 "closing",
                                 Label{{Topic::near_cars}, 2}}));
  ASSERT_EQ(d.claims.size(), 1u);
  const TypedLine& typed = d.claims[0];
  EXPECT_EQ(typed.covers, std::vector<std::string>{"fuel"});
  EXPECT_EQ(typed.priority, Priority::info);
  EXPECT_EQ(typed.tone, Tone::calm);
  EXPECT_EQ(typed.open, Open::copy);
  EXPECT_EQ(typed.why, "asked");
  ASSERT_EQ(typed.claims.size(), 2u);
  EXPECT_EQ(typed.claims[0], (Claim{Kind::reach, "car 7", "0.4 s/lap", Call::attack, "pace"}));
  // Words a newer server may send read as `other`.
  EXPECT_EQ(typed.claims[1], (Claim{Kind::other, "", "", Call::other, ""}));
}

TEST(brain_line_read, keeps_a_label_only_when_both_keys_read) {
  struct Row {
    std::string_view rest;  // what stands beside "text"
    std::optional<Label> want;
  };
  // Severity must be a whole number from 0 to 255 written without a fraction, so 255 is kept while
  // 300, -1 and even 2.0 lose the label. One unknown topic drops the whole label, not just that
  // topic. An empty topics list with severity 0 is still a label and differs from nullopt. A
  // repeated severity costs the label too, even when both values agree.
  const Row rows[] = {
      {R"("topics":["tyres","pace"],"severity":2)", Label{{Topic::tyres, Topic::pace}, 2}},
      {R"("topics":[],"severity":0)", Label{{}, 0}},
      {R"("severity":255,"topics":[{"car":null}])", Label{{Topic::car}, 255}},
      {R"("topics":["tyres"],"severity":2.0)", std::nullopt},
      {R"("topics":["tyres"],"severity":2.5)", std::nullopt},
      {R"("topics":["tyres"],"severity":300)", std::nullopt},
      {R"("topics":["tyres"],"severity":-1)", std::nullopt},
      {R"("topics":["tyres"],"severity":"2")", std::nullopt},
      {R"("topics":["tyres"],"severity":null)", std::nullopt},
      {R"("topics":"tyres","severity":2)", std::nullopt},
      {R"("topics":["fuel"],"severity":2)", std::nullopt},
      {R"("topics":["tyres"])", std::nullopt},
      {R"("severity":2)", std::nullopt},
      {R"("topics":["tyres"],"severity":2,"severity":2)", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rest);
    const BrainLine line = line_of(std::string(R"({"text":"t",)") + std::string(row.rest) + "}");
    EXPECT_EQ(line.label, row.want);
    // A label that cannot be read never fails the line: the text still arrives, and only the label
    // is lost.
    EXPECT_EQ(line.text, "t");
  }
}

TEST(brain_line_read, reads_expiry_and_passes_over_other_keys) {
  EXPECT_EQ(line_of(R"({"text":"t","expires_s":null})").expires_s, std::nullopt);
  EXPECT_EQ(line_of(R"({"text":"t","expires_s":12})").expires_s, 12.0);
  // A negative expiry is passed on as it stands; the reader does not clamp it to zero.
  EXPECT_EQ(line_of(R"({"text":"t","expires_s":-0.5e1})").expires_s, -5.0);
  EXPECT_EQ(line_of(R"({"text":"t","why":null})").why, std::nullopt);
  // Unknown keys hold anything, even twice: only the line's own keys count.
  const BrainLine plain = line_of(R"({"text":"t"})");
  // The last row repeats x without harm, whereas repeating one of the line's own keys, such as
  // why, fails the whole decision.
  for (std::string_view extra :
       {R"("x":{"a":[1,{}]})", R"("x":[null])", R"("x":-3.5)", R"("x":1,"x":2)"}) {
    SCOPED_TRACE(extra);
    EXPECT_EQ(line_of(std::string(R"({"text":"t",)") + std::string(extra) + "}"), plain);
  }
}

TEST(brain_decision_read, fails_the_whole_decision) {
  struct Row {
    std::string_view text;
    std::string_view want;  // part of the error text
  };
  // One bad entry is enough: in the first row the line before it is complete, and still nothing is
  // returned. Column 22 is the opening brace of the object that lacks its text. Null is accepted
  // for why and expires_s but not for text, covers, priority or kind. An unknown priority is an
  // error, unlike an unknown kind or call, which read as other.
  const Row rows[] = {
      {R"({"say":[{"text":"a"},{"covers":[]}]})", "missing field `text` at line 1, column 22"},
      {R"({"claims":[{"claims":[{"subject":"x"}]}]})", "missing field `kind`"},
      {R"({"say":[{"text":"a","text":"b"}]})", "duplicate field `text`"},
      {R"({"say":[{"text":"a","why":"x","why":null}]})", "duplicate field `why`"},
      {R"({"claims":[{"tone":"calm","tone":"calm"}]})", "duplicate field `tone`"},
      {R"({"claims":[{"claims":[{"kind":"gap","fact":"","fact":""}]}]})", "duplicate field `fact`"},
      {R"({"drop":[],"drop":[]})", "duplicate field `drop`"},
      {R"({"say":{}})", "invalid type"},
      {R"({"say":null})", "invalid type"},
      {R"({"say":["text"]})", "invalid type"},
      {R"({"drop":["a",1]})", "invalid type"},
      {R"({"claims":[{"covers":null}]})", "invalid type"},
      {R"({"say":[{"text":null}]})", "invalid type"},
      {R"({"say":[{"text":"a","covers":[null]}]})", "invalid type"},
      {R"({"say":[{"text":"a","expires_s":"12"}]})", "invalid type"},
      {R"({"say":[{"text":"a","why":3}]})", "invalid type"},
      {R"({"claims":[{"why":false}]})", "invalid type"},
      {R"({"claims":[{"claims":[{"kind":"gap","subject":null}]}]})", "invalid type"},
      {R"({"claims":[{"claims":[{"kind":"gap","because":1}]}]})", "invalid type"},
      {R"({"claims":[{"claims":[{"kind":null}]}]})", "invalid type"},
      {R"({"claims":[{"claims":[{"kind":"gap","call":["box"]}]}]})", "invalid type"},
      {R"({"claims":[{"tone":true}]})", "invalid type"},
      {R"({"claims":[{"open":0}]})", "invalid type"},
      {R"({"say":[{"text":"a","priority":"high"}]})", "unknown variant `high`"},
      {R"({"claims":[{"priority":"Info"}]})", "unknown variant `Info`"},
      {R"({"say":[{"text":"a","priority":null}]})", "invalid type"},
      {"[]", "invalid type"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto d = brain_decision_read(doc(row.text));
    ASSERT_FALSE(d);
    // Only part of the message is compared, so most rows fix the kind of error and leave its place
    // open.
    EXPECT_NE(d.error().find(row.want), std::string::npos) << d.error();
  }
}

TEST(brain_decision_to_json, writes_keys_in_byte_order_with_the_absent_rules) {
  struct Row {
    json::Value written;
    std::string_view want;
  };
  BrainLine bare;
  bare.text = "Push now.";
  BrainLine full{{"b", "a"}, "Gap {gap}.", Priority::urgent,
                 12.0,       "closing",    Label{{Topic::pace, Topic::tyres}, 3}};
  BrainLine endless = bare;
  // JSON cannot hold infinity, so this expiry is written as null, the same as no expiry, and would
  // read back as nullopt.
  endless.expires_s = std::numeric_limits<double>::infinity();
  // The rules for absent values differ by record. A line of say writes null for a missing why, a
  // typed line leaves the key out. A decision leaves out claims when it has none, but a typed line
  // always writes its own list, even empty. Topics and severity appear only with a label. Sorting
  // touches keys alone: covers stays `["b","a"]`.
  const Row rows[] = {
      {claim_to_json(Claim{Kind::gap, "", "", Call::none, ""}),
       R"({"because":"","call":"none","fact":"","kind":"gap","subject":""})"},
      {claim_to_json(Claim{Kind::tyre_state, "fl", "hot", Call::box, "wear"}),
       R"({"because":"wear","call":"box","fact":"hot","kind":"tyre_state","subject":"fl"})"},
      {typed_line_to_json(TypedLine{}),
       R"({"claims":[],"covers":[],"open":"none","priority":"engineer","tone":"neutral"})"},
      {typed_line_to_json(
           TypedLine{{"x"}, Priority::info, Tone::other, Open::nice, {Claim{}}, "because"}),
       R"({"claims":[{"because":"","call":"none","fact":"","kind":"other","subject":""}],"covers":["x"],)"
       R"("open":"nice","priority":"info","tone":"other","why":"because"})"},
      {brain_decision_to_json(BrainDecision{}), R"({"drop":[],"say":[]})"},
      {brain_decision_to_json(BrainDecision{{bare}, {"gap"}, {}}),
       R"({"drop":["gap"],"say":[{"covers":[],"expires_s":null,"priority":"engineer","text":"Push now.","why":null}]})"},
      {brain_line_to_json(endless),
       R"({"covers":[],"expires_s":null,"priority":"engineer","text":"Push now.","why":null})"},
      {brain_line_to_json(full),
       R"({"covers":["b","a"],"expires_s":12.0,"priority":"urgent","severity":3,"text":"Gap {gap}.",)"
       R"("topics":["pace","tyres"],"why":"closing"})"},
      {brain_decision_to_json(BrainDecision{{}, {}, {TypedLine{}}}),
       R"({"claims":[{"claims":[],"covers":[],"open":"none","priority":"engineer","tone":"neutral"}],)"
       R"("drop":[],"say":[]})"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(json::write_compact(row.written), row.want);
  }
}

// The same write_compact call gives sorted keys for brain_decision_to_json and record order here,
// so the order comes from the value that is built and not from the text writer.
TEST(brain_decision_to_value, keeps_the_order_of_the_records) {
  BrainLine bare;
  bare.text = "Push now.";
  BrainLine labelled{{"gap"},      "Gap {gap}.", Priority::info,
                     std::nullopt, std::nullopt, Label{{Topic::pace}, 1}};
  TypedLine no_why{{"x"}, Priority::info, Tone::calm, Open::copy, {}, std::nullopt};
  TypedLine with_why = no_why;
  with_why.why = "asked";
  with_why.claims = {Claim{Kind::fuel, "tank", "fuel_laps", Call::save, "short"}};
  EXPECT_EQ(
      json::write_compact(
          brain_decision_to_value(BrainDecision{{bare, labelled}, {"fuel"}, {no_why, with_why}})),
      // A line without a label ends with "why" (null without a reason); with
      // one, with "topics" then "severity". A typed line without claims still
      // has "claims", and without a reason no "why".
      R"({"say":[{"covers":[],"text":"Push now.","priority":"engineer","expires_s":null,"why":null},)"
      R"({"covers":["gap"],"text":"Gap {gap}.","priority":"info","expires_s":null,"why":null,)"
      R"("topics":["pace"],"severity":1}],"drop":["fuel"],)"
      R"("claims":[{"covers":["x"],"priority":"info","tone":"calm","open":"copy","claims":[]},)"
      R"({"covers":["x"],"priority":"info","tone":"calm","open":"copy","claims":[{"kind":"fuel",)"
      R"("subject":"tank","fact":"fuel_laps","call":"save","because":"short"}],"why":"asked"}]})");
  // An empty decision still has say and drop, and claims is left out, just as in the sorted form.
  EXPECT_EQ(json::write_compact(brain_decision_to_value(BrainDecision{})),
            R"({"say":[],"drop":[]})");
}

TEST(brain_decision_to_json, reads_back_equal) {
  // The values are picked so that equality can hold: 7.25 is exact in binary, severity 200 is
  // within 0 to 255, and the quotes around P3 must survive escaping. The second claim is a default
  // one, whose kind is written as `other` and must read back as Kind::other.
  BrainDecision d;
  d.say = {BrainLine{{"gap_ahead"},
                     "Gap {gap} to \"P3\".",
                     Priority::urgent,
                     7.25,
                     std::nullopt,
                     Label{{Topic::near_cars, Topic::race_info}, 200}},
           BrainLine{{}, "Copy.", Priority::info, std::nullopt, "asked", std::nullopt}};
  d.drop = {"fuel", "tyres"};
  d.claims = {TypedLine{{"fuel"},
                        Priority::urgent,
                        Tone::praise,
                        Open::listen,
                        {Claim{Kind::check_in, "you", "P2", Call::hold, "fast"}, Claim{}},
                        std::nullopt}};
  // Goes through real text and not just the value, so number formatting and string escaping are
  // part of the round trip.
  auto back = brain_decision_read(doc(json::write_compact(brain_decision_to_json(d))));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, d);
}

}  // namespace
}  // namespace wendivalo::collector
