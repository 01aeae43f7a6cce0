// The guard's advice rules as data: each rule is a descriptor (its name, the
// mode it cuts in, what gates it, its check and its two logged reasons), and
// one harness runs an ordered table of them over a line through the clause
// filter. Every rule runs on the text the previous one returned; the first
// rule that leaves nothing ends the run, its drop already logged.
//
//   const AdviceRuleInput input{.facts = facts, .state = state, .now_s = now,
//                               .book = phrase_book_for(state.portuguese),
//                               .portuguese = state.portuguese};
//   AdviceRuleRun run{input};
//   AdviceRunResult result = advice_run_rules(advice_line_rules(), run, state.log, line);
//   if (!result.text) ...  // dropped by result.dropped_by->name
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/advice/advice_lowered_pieces.h"
#include "engine/guard/claims/rivals/advice_clause_checks.h"
#include "engine/guard/review/guard_log.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Whole sentences go, or clauses of them (the clause filter's two modes).
enum class AdviceRuleMode : std::uint8_t { sentence, clause };

// What every rule of one run reads; all borrowed for the run.
struct AdviceRuleInput {
  const Facts& facts;
  const GuardState& state;
  double now_s = 0;
  const PhraseBook& book;  // of the line's language
  bool portuguese = false;
  std::string_view kind{};             // the line's kind: "answer", "brain", ...
  std::string_view phase{};            // the session phase text
  std::string_view answer_text{};      // the whole answer, when the line is one of its lines
  const QueuedLine* queued = nullptr;  // the picked line, in the final check
  // The guard-off list the rule tags are asked against; null: the process's.
  const std::vector<std::string>* rules_off = nullptr;
  // What the caller derived from the facts already; null: the run derives it.
  const DerivedFacts* derived = nullptr;
  // The readings of the line's working text; null: each rule reads the text.
  const LineReadings* readings = nullptr;
  // Where the runs over one line keep the pieces they lower-cased, so that a
  // piece is lower-cased once for all of them; null: each run keeps its own.
  AdviceLoweredPieces* lowered = nullptr;
};

// One piece a check judges, with its lower-cased copy (made once per run).
struct AdviceText {
  std::string_view text{};
  std::string_view lower{};
};

// What the rules of one run share: the inputs, the line as the running rule
// received it, and what gates worked out from them, so that nothing is
// lower-cased or worked out twice.
struct AdviceRuleRun {
  // Each member from its own initializer: a run made by aggregate
  // initialization would be cleared whole first, the lowered bytes with it.
  explicit AdviceRuleRun(const AdviceRuleInput& in) : input(in) {}

  const AdviceRuleInput& input;
  // What the run derives from the facts when the input brings nothing derived
  // (advice_derived), made at its first use: most runs are given it.
  mutable std::optional<DerivedFacts> own_derived{};
  // The line as the running rule received it; valid only while its gate runs.
  std::string_view line{};

  // Corner tips and lap calls.
  std::vector<std::string> corner_advice_flags{};  // sentences the finding doesn't back
  std::optional<CornerFixContext> corner_fix{};    // built on first use

  // Race situation.
  std::vector<std::string> pass_calls{};    // the place-gained calls of the last 30 s, lower-cased
  std::span<const std::string> surnames{};  // of `drivers`, lower-cased
  std::string line_as_handed{};             // the line as the explanation rule received it
  std::string_view line_as_handed_lower{};  // its lower-cased copy (advice_lowered)

  // Pieces lower-cased so far, with their lower-cased copies, when the input
  // brings no place of its own for them.
  AdviceLoweredPieces lowered{};
};

// Worked out once per rule, on `run.line`, before its check runs: whether the
// rule applies, and (in `run`) what its check reads. A closed gate leaves the
// line unchanged and logs nothing.
using AdviceRuleGate = bool (*)(AdviceRuleRun& run);
// True when the piece (a sentence with its end mark, or a trimmed clause)
// breaks the rule and must go.
using AdviceRuleCheck = bool (*)(const AdviceRuleRun& run, AdviceText piece);
// A rule that works on the whole line instead of piece by piece (it moves
// parts of clauses, or decides for the line as a whole): the line as the rule
// leaves it; empty when nothing is left.
using AdviceRuleRewrite = std::string (*)(const AdviceRuleRun& run, std::string_view line);

struct AdviceRule {
  std::string_view name{};
  AdviceRuleMode mode = AdviceRuleMode::sentence;
  std::string_view rule_tag;      // asked with guard_rule_on; empty: none
  std::string_view feature;       // asked with feature_on; empty: none
  AdviceRuleGate gate = nullptr;  // null: always open
  AdviceRuleCheck breaks = nullptr;
  std::string_view drop_reason{};
  std::string_view cut_reason{};
  // Used in place of `breaks` when set. An empty reason logs nothing: with no
  // drop reason an empty result leaves the line as it was, with no cut
  // reason a cut line goes on unlogged.
  AdviceRuleRewrite rewrite = nullptr;
};

struct AdviceRunResult {
  std::optional<std::string> text;         // nothing when the line was dropped
  const AdviceRule* dropped_by = nullptr;  // the rule that dropped it
};

// Runs the rules in order over the line, each through the logging clause
// filter, appending every cut and the drop to `log`.
AdviceRunResult advice_run_rules(std::span<const AdviceRule> rules, AdviceRuleRun& run,
                                 std::vector<GuardLogEntry>& log, std::string line);

// One rule over the line: the line (unchanged or cut), or nothing (dropped).
// When the rule changed the line without logging it (a rewrite with no cut
// reason), the line as it came is moved to `unlogged_from` if one is given.
std::optional<std::string> advice_run_rule(const AdviceRule& rule, AdviceRuleRun& run,
                                           std::vector<GuardLogEntry>& log, std::string line,
                                           std::optional<std::string>* unlogged_from = nullptr);

// What the rules derive from the facts: the input's, else the run's own.
inline const DerivedFacts& advice_derived(const AdviceRuleRun& run) {
  if (run.input.derived != nullptr) return *run.input.derived;
  if (!run.own_derived) run.own_derived.emplace(DerivedFacts{run.input.facts});
  return *run.own_derived;
}

// The lower-cased copy of a text, made once per run (or once for all the
// runs that share the input's pieces).
std::string_view advice_lowered(AdviceRuleRun& run, std::string_view text);

// The rule of that name in the table, or null.
const AdviceRule* advice_rule_named(std::span<const AdviceRule> rules, std::string_view name);

}  // namespace wendivalo::engine
