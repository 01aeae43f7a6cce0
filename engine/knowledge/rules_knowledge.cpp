/*
 * Builds a table of game documents from JSON texts through small readers that give nothing for an
 * element they cannot use, and answers lookups by a linear scan of that table. Embedded texts and
 * texts from a caller both pass through add_document, so they fail in the same way. The embedded
 * table is a function-local static that is only read once built, so pointers found in it stay good
 * until the program ends. Pointers found in a caller's table last only while that table lives
 * unchanged.
 */
#include "engine/knowledge/rules_knowledge.h"

#include <array>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "base/json.h"
#include "base/resources.h"
#include "base/utf.h"
#include "engine/knowledge/internal/knowledge_json.h"
#include "engine/knowledge/internal/rules_resources.h"

namespace wendivalo::engine {
namespace {

using base::json::Kind;
using base::json::Value;
using internal::kb_list;
using internal::kb_member;
using internal::kb_required;
using internal::kb_text_or_empty;

// The embedded documents, in the order whose indices the errors name.
constexpr std::array<std::string_view, 3> kEmbeddedDocuments = {"f1.json", "iracing.json",
                                                               "lmu.json"};

// A "v" that is missing or not a number drops the whole figure. Reading it as 0 instead would put
// a false number into the rule.
std::optional<RuleNumber> read_number(const Value& v) {
  std::optional<std::string> label = kb_required(v, "label");
  const Value* value = kb_member(v, "v");
  if (!label || value == nullptr || !value->is_number()) return std::nullopt;
  return RuleNumber{std::move(*label), kb_text_or_empty(v, "unit"), value->floating,
                    knowledge_conf_read(v)};
}

std::optional<EngineerWording> read_wording(const Value& v) {
  std::optional<std::string> say = kb_required(v, "say");
  if (!say) return std::nullopt;
  return EngineerWording{kb_text_or_empty(v, "when"), std::move(*say), knowledge_conf_read(v)};
}

std::optional<WrongSaying> read_saying(const Value& v) {
  std::optional<std::string> say = kb_required(v, "say");
  if (!say) return std::nullopt;
  return WrongSaying{std::move(*say), kb_text_or_empty(v, "why"), knowledge_conf_read(v)};
}

// Trimming matters because rule_in_session compares words exactly: " race " has to become "race"
// to match.
std::optional<std::string> read_session(const Value& v) {
  if (v.kind != Kind::string) return std::nullopt;
  return std::string(base::trim_white_space(v.text));
}

std::optional<GameRule> read_rule(const Value& v) {
  std::optional<std::string> id = kb_required(v, "id");
  std::optional<std::string> title = kb_required(v, "title");
  if (!id || !title) return std::nullopt;
  GameRule rule;
  rule.id = std::move(*id);
  rule.topic = kb_text_or_empty(v, "topic");
  rule.title = std::move(*title);
  rule.rule = kb_text_or_empty(v, "rule");
  rule.sessions = kb_list<std::string>(v, "sessions", read_session);
  rule.numbers = kb_list<RuleNumber>(v, "numbers", read_number);
  rule.engineer_says = kb_list<EngineerWording>(v, "engineer_says", read_wording);
  rule.wrong_to_say = kb_list<WrongSaying>(v, "wrong_to_say", read_saying);
  // kb_required is used on optional members here for its other effect: nothing instead of an empty
  // text, so a present trigger or served always has words.
  rule.trigger = kb_required(v, "trigger");
  rule.served = kb_required(v, "served");
  if (const Value* differs = kb_member(v, "differs_from_real"))
    rule.differs_from_real = knowledge_text_read(*differs);
  rule.conf = knowledge_conf_read(v);
  return rule;
}

// The index goes into error texts only. From a broken text 0 and a good text 1 come the error
// "file 0: ..." and documents[0] holding text 1, so a document's position is not its index.
void add_document(GameRulesTable& table, std::size_t index, std::string_view text) {
  auto doc = base::json::parse(text);
  if (!doc) {
    table.errors.push_back(fmt::format("file {}: {}", index, doc.error()));
    return;
  }
  std::optional<std::string> id = kb_required(*doc, "id");
  if (!id) {
    table.errors.push_back(fmt::format("file {}: no id", index));
    return;
  }
  table.documents.push_back(
      GameKnowledge{std::move(*id), kb_list<GameRule>(*doc, "rules", read_rule)});
}

// A value outside the three cases gets an empty id, which matches no document because add_document
// turns away a text without an id.
std::string_view sim_document_id(snapshot::Sim sim) {
  switch (sim) {
    case snapshot::Sim::lmu:
      return "lmu";
    case snapshot::Sim::f1:
      return "f1";
    case snapshot::Sim::iracing:
      return "iracing";
  }
  return {};
}

GameRulesTable embedded_table() {
  GameRulesTable table;
  const auto resources = internal::rules_resources();
  // i counts the list, not the documents found: with f1.json absent, a broken lmu.json is still
  // reported as file 2.
  for (std::size_t i = 0; i < kEmbeddedDocuments.size(); ++i) {
    // A document not yet built in is simply not there.
    if (auto text = base::find_resource(resources, kEmbeddedDocuments[i]))
      add_document(table, i, *text);
  }
  return table;
}

}  // namespace

GameRulesTable game_rules_table_from_texts(std::span<const std::string_view> texts) {
  GameRulesTable table;
  for (std::size_t i = 0; i < texts.size(); ++i) add_document(table, i, texts[i]);
  return table;
}

const GameRulesTable& game_rules_table() {
  // The language runs this initialiser once, even when several threads make the first call
  // together.
  static const GameRulesTable table = embedded_table();
  return table;
}

const GameKnowledge* game_rules_for(const GameRulesTable& table, snapshot::Sim sim) {
  const std::string_view id = sim_document_id(sim);
  for (const GameKnowledge& doc : table.documents)
    if (doc.id == id) return &doc;
  return nullptr;
}

const GameKnowledge* game_rules_for(snapshot::Sim sim) {
  return game_rules_for(game_rules_table(), sim);
}

const GameRule* find_game_rule(const GameKnowledge& rules, std::string_view id) {
  for (const GameRule& rule : rules.rules)
    if (rule.id == id) return &rule;
  return nullptr;
}

// Words match exactly, so {"race", "qualifying"} holds in "race" but not in "practice" or "Race".
bool rule_in_session(const GameRule& rule, std::string_view session_kind) {
  for (const std::string& session : rule.sessions)
    if (session == "all" || session == session_kind) return true;
  return false;
}

}  // namespace wendivalo::engine
