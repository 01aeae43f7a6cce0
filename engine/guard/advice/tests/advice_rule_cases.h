// A table row for one advice rule: a line with its facts and guard state,
// and the text that should come back (nothing: dropped) with the one reason
// logged (none when the line comes back unchanged).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

struct AdviceRuleCase {
  std::string_view rule;
  Facts facts;
  std::string line;
  std::optional<std::string> want;  // nothing: dropped
  std::string_view reason{};        // empty: unchanged, nothing logged
  bool portuguese = false;
};

inline void expect_advice_rule_case(std::span<const AdviceRule> table, const AdviceRuleCase& row,
                                    GuardState state = guard_state_new(false),
                                    const std::vector<std::string>* rules_off = nullptr) {
  SCOPED_TRACE(std::string(row.rule) + ": " + row.line);
  const AdviceRule* rule = advice_rule_named(table, row.rule);
  ASSERT_NE(rule, nullptr);
  state.portuguese = row.portuguese;
  const AdviceRuleInput input{.facts = row.facts,
                              .state = state,
                              .now_s = 42,
                              .book = phrase_book_for(row.portuguese),
                              .portuguese = row.portuguese,
                              .kind = "brain",
                              .rules_off = rules_off};
  AdviceRuleRun run{input};
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(advice_run_rule(*rule, run, log, row.line), row.want);
  std::vector<GuardLogEntry> want_log;
  if (!row.reason.empty()) want_log.push_back({row.line, std::string(row.reason), 42});
  EXPECT_EQ(log, want_log);
}

}  // namespace wendivalo::engine
