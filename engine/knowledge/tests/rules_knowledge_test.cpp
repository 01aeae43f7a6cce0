/*
 * Checks how rules documents are read from JSON text and how documents and rules are then looked
 * up. Texts go through game_rules_table_from_texts, which gives a table of documents in input
 * order beside a list of errors. A text that cannot be parsed or has no usable id costs its
 * document and adds an error, while a bad rule or item inside a good document is dropped silently.
 * The lookups work on the finished table and give null when nothing matches.
 */
#include "engine/knowledge/rules_knowledge.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/knowledge/tests/rules_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// The text is the sole input, so its index is 0 and an error about it starts with "file 0: ".
GameRulesTable one(std::string_view text) {
  const std::array<std::string_view, 1> texts = {text};
  return game_rules_table_from_texts(texts);
}

// Keeps document order and repeated ids, so one comparison shows which rules were dropped, which
// stayed and in what order.
std::vector<std::string> rule_ids(const GameKnowledge& doc) {
  std::vector<std::string> ids;
  for (const GameRule& r : doc.rules) ids.push_back(r.id);
  return ids;
}

TEST(game_rules_table_from_texts, reads_a_whole_rule) {
  const GameKnowledge* ir = game_rules_for(rules_testing::fixture_rules(), Sim::iracing);
  ASSERT_NE(ir, nullptr);
  const GameRule* r = find_game_rule(*ir, "pen_drive_through");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->topic, "penalty");
  EXPECT_EQ(r->title, "Drive-through penalty (black flag)");
  EXPECT_EQ(r->sessions, std::vector<std::string>{"race"});
  EXPECT_EQ(r->conf, 'V');
  ASSERT_TRUE(r->served.has_value());
  EXPECT_TRUE(r->served->starts_with("Drive through the pit lane at the limit"));
  ASSERT_TRUE(r->trigger.has_value());
  EXPECT_EQ(r->numbers, (std::vector<RuleNumber>{{"Laps to serve", "laps", 3.0, 'V'}}));
  ASSERT_EQ(r->engineer_says.size(), 2u);
  EXPECT_EQ(r->engineer_says[1].say, "Drive-through: just roll through the lane, no stop at the box.");
  ASSERT_EQ(r->wrong_to_say.size(), 2u);
  EXPECT_EQ(r->wrong_to_say[0].say, "Stop in your box for the drive-through");
  EXPECT_FALSE(r->differs_from_real.has_value());
  EXPECT_EQ(rules_testing::fixture_rules().errors, std::vector<std::string>{});
}

// Lenient reading: whatever is wrong in a document, the reader neither stops
// nor loses the rest of it.
TEST(game_rules_table_from_texts, malformed_documents_add_an_error_and_no_document) {
  struct Row {
    std::string_view text;
    std::string_view error_prefix;
  };
  // The brackets balance, so the text is well-formed JSON and only a limit on nesting can refuse
  // it. The string must stay alive while the rows are used, since Row holds just a view of it.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const Row rows[] = {
      {"", "file 0: "},
      {"not json", "file 0: "},
      {R"({"id": "f1", "rules": [)", "file 0: "},  // cut short
      {"{\"id\": \"f\xC3\"}", "file 0: "},          // invalid UTF-8
      {deep, "file 0: "},                           // nested too deep
      {R"({"id": "f1"} trailing)", "file 0: "},
      {R"({"id": "f1", "rules": [{"id": "a", "title": "A", "numbers": [{"label": "x", "v": 1e999}]}]})",
       "file 0: number overflow"},
      {"{}", "file 0: no id"},
      {"[]", "file 0: no id"},
      {"null", "file 0: no id"},
      {R"({"id": ""})", "file 0: no id"},
      {R"({"id": "   "})", "file 0: no id"},
      {R"({"id": 5, "rules": []})", "file 0: no id"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 40));
    const GameRulesTable table = one(row.text);
    EXPECT_TRUE(table.documents.empty());
    ASSERT_EQ(table.errors.size(), 1u);
    EXPECT_TRUE(table.errors[0].starts_with(row.error_prefix)) << table.errors[0];
    // "file 0: no id" also begins with "file 0: ", so the prefix check alone would accept a broken
    // text that was parsed after all and then found to lack an id. Rows with the bare prefix must
    // fail in the parser.
    if (row.error_prefix == "file 0: ") {
      EXPECT_NE(table.errors[0], "file 0: no id");
    }
  }
}

TEST(game_rules_table_from_texts, a_bad_document_leaves_the_others_in_order) {
  const std::array<std::string_view, 3> texts = {R"({"id": "f1", "rules": []})", "{oops",
                                                 R"({"id": "lmu"})"};
  const GameRulesTable table = game_rules_table_from_texts(texts);
  ASSERT_EQ(table.documents.size(), 2u);
  EXPECT_EQ(table.documents[0].id, "f1");
  EXPECT_EQ(table.documents[1].id, "lmu");
  EXPECT_TRUE(table.documents[1].rules.empty());  // no rules key: no rules
  ASSERT_EQ(table.errors.size(), 1u);
  EXPECT_TRUE(table.errors[0].starts_with("file 1: ")) << table.errors[0];
}

TEST(game_rules_table_from_texts, skips_bad_rules_and_items_and_keeps_the_rest) {
  const GameRulesTable table = one(R"({"id": " lmu ", "rules": [
    5, null, "rule",
    {"id": "no_title"},
    {"id": "", "title": "No id"},
    {"id": "blank_title", "title": "   "},
    {"id": 7, "title": "Number id"},
    {"id": "a", "title": " First ", "topic": 7, "rule": 3, "conf": "Verified",
     "sessions": ["race", 5, " all ", null],
     "trigger": "", "served": "  ",
     "numbers": [{"label": "Laps to serve", "v": 3},
                 {"label": "text value", "v": "3", "conf": "V"},
                 {"v": 1, "conf": "V"}, {"label": "", "v": 1},
                 {"label": "fraction", "v": 7.5, "unit": " s ", "conf": "S"},
                 5],
     "engineer_says": [{"say": ""}, {"when": "w", "say": "s", "conf": "V"}, "x", {"when": "only"}],
     "wrong_to_say": [{"why": "w"}, {"say": "s"}, []],
     "differs_from_real": {"conf": "V"}},
    {"id": "b", "title": "Second", "conf": "T", "differs_from_real": {"text": " Differs. ", "conf": "S"},
     "sessions": "race", "numbers": {}, "engineer_says": 3},
    {"id": "c", "title": "Third", "conf": "", "differs_from_real": "plain text"},
    {"id": "d", "title": "Fourth", "conf": 5, "sessions": []},
    {"id": "a", "title": "Duplicate id", "sessions": ["race"]}
  ]})");
  // The first seven entries of the list are unusable, yet none of them is reported: errors are
  // kept for whole documents.
  ASSERT_EQ(table.errors, std::vector<std::string>{});
  ASSERT_EQ(table.documents.size(), 1u);
  const GameKnowledge& doc = table.documents[0];
  EXPECT_EQ(doc.id, "lmu");
  // The second "a" stays in the list; a repeated id is not merged or dropped while reading.
  EXPECT_EQ(rule_ids(doc), (std::vector<std::string>{"a", "b", "c", "d", "a"}));

  const GameRule& a = doc.rules[0];
  EXPECT_EQ(a.title, "First");
  EXPECT_EQ(a.topic, "");
  EXPECT_EQ(a.rule, "");
  // "Verified" is read as 'V'. The "T" of b, the empty text of c and the number 5 of d all end up
  // as 'U'.
  EXPECT_EQ(a.conf, 'V');
  EXPECT_EQ(a.sessions, (std::vector<std::string>{"race", "all"}));
  EXPECT_FALSE(a.trigger.has_value());
  EXPECT_FALSE(a.served.has_value());
  // Two of the six items survive. A figure needs a label that is not empty and a numeric v, so the
  // text "3" is refused; a missing unit becomes empty and a missing conf becomes 'U'.
  EXPECT_EQ(a.numbers, (std::vector<RuleNumber>{{"Laps to serve", "", 3.0, 'U'},
                                                {"fraction", "s", 7.5, 'S'}}));
  EXPECT_EQ(a.engineer_says, (std::vector<EngineerWording>{{"w", "s", 'V'}}));
  // Only "say" is required here: the item with just a "why" is dropped, and the one with just a
  // "say" gets an empty reason and 'U'.
  EXPECT_EQ(a.wrong_to_say, (std::vector<WrongSaying>{{"s", "", 'U'}}));
  EXPECT_FALSE(a.differs_from_real.has_value());

  const GameRule& b = doc.rules[1];
  EXPECT_EQ(b.conf, 'U');
  // A bare "race" in place of a list is not taken as a list of one. With no sessions the rule then
  // fails rule_in_session for every kind.
  EXPECT_TRUE(b.sessions.empty());
  EXPECT_TRUE(b.numbers.empty());
  EXPECT_TRUE(b.engineer_says.empty());
  ASSERT_TRUE(b.differs_from_real.has_value());
  EXPECT_EQ(b.differs_from_real->text, "Differs.");
  EXPECT_EQ(b.differs_from_real->conf, 'S');

  EXPECT_EQ(doc.rules[2].conf, 'U');
  EXPECT_FALSE(doc.rules[2].differs_from_real.has_value());
  EXPECT_EQ(doc.rules[3].conf, 'U');

  // The first rule of an id is the one found.
  EXPECT_EQ(find_game_rule(doc, "a")->title, "First");
  EXPECT_EQ(find_game_rule(doc, "zz"), nullptr);
}

TEST(rule_in_session, takes_all_or_the_session_kind_and_nothing_else) {
  GameRule rule;
  rule.sessions = {"race", "all"};
  for (std::string_view kind : {"race", "qualifying", "practice", "warmup", "unknown"})
    EXPECT_TRUE(rule_in_session(rule, kind)) << kind;
  rule.sessions = {"practice", "qualifying"};
  EXPECT_TRUE(rule_in_session(rule, "qualifying"));
  EXPECT_FALSE(rule_in_session(rule, "race"));
  EXPECT_FALSE(rule_in_session(rule, "Qualifying"));
  rule.sessions = {};
  // An empty list means no session at all, not all sessions, and an empty kind does not match it
  // either.
  EXPECT_FALSE(rule_in_session(rule, "race"));
  EXPECT_FALSE(rule_in_session(rule, ""));
}

// "F1" comes first but differs in case, so it is passed over. Of the two documents with the id
// "f1" the earlier one is found, and a game with no document gives null.
TEST(game_rules_for, finds_the_document_of_the_game_by_its_exact_id) {
  const std::array<std::string_view, 4> texts = {
      R"({"id": "F1", "rules": []})",
      R"({"id": "f1", "rules": [{"id": "first", "title": "First"}]})",
      R"({"id": "f1", "rules": [{"id": "second", "title": "Second"}]})",
      R"({"id": "iracing"})"};
  const GameRulesTable table = game_rules_table_from_texts(texts);
  const GameKnowledge* f1 = game_rules_for(table, Sim::f1);
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(rule_ids(*f1), std::vector<std::string>{"first"});
  EXPECT_NE(game_rules_for(table, Sim::iracing), nullptr);
  EXPECT_EQ(game_rules_for(table, Sim::lmu), nullptr);
}

TEST(game_rules_table, the_built_in_documents_load_without_errors) {
  // Held by reference so that the address comparison below means something; a copy would have an
  // address of its own.
  const GameRulesTable& table = game_rules_table();
  EXPECT_EQ(table.errors, std::vector<std::string>{});
  EXPECT_EQ(&table, &game_rules_table());  // built once
  for (const GameKnowledge& doc : table.documents)
    EXPECT_TRUE(doc.id == "f1" || doc.id == "iracing" || doc.id == "lmu") << doc.id;
}

}  // namespace
}  // namespace wendivalo::engine
