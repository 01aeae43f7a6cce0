/*
 * Runs an ordered table of rules over one line, each rule getting the text the one before it
 * returned, until the table ends or a rule leaves nothing. A rule's tag, feature and gate are
 * asked first; then either its rewrite takes the whole line or the clause filter hands its check
 * one piece at a time. Checks get each piece with a lower-cased copy from a store kept by the run
 * or shared through its input.
 */
#include "engine/guard/advice/advice_rule.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// The gate comes last because it may write into `run`: a rule switched off by tag or feature
// leaves the run's working fields as they were.
bool rule_applies(const AdviceRule& rule, AdviceRuleRun& run) {
  if (!rule.rule_tag.empty()) {
    const bool on = run.input.rules_off ? guard_rule_on_with(*run.input.rules_off, rule.rule_tag)
                                        : guard_rule_on(rule.rule_tag);
    if (!on) return false;
  }
  if (!rule.feature.empty() &&
      !guard_switch_named(derived_switches(advice_derived(run)), rule.feature))
    return false;
  return rule.gate == nullptr || rule.gate(run);
}

std::optional<std::string> rewritten_line(const AdviceRule& rule, const AdviceRuleRun& run,
                                          std::vector<GuardLogEntry>& log, std::string line,
                                          std::optional<std::string>* unlogged_from) {
  std::string out = rule.rewrite(run, line);
  // Compared byte for byte, so a rewrite that only moves a space still counts as a cut.
  if (out == line) return line;
  if (base::trim_white_space(out).empty()) {
    if (rule.drop_reason.empty()) return line;
    log.push_back(GuardLogEntry{std::move(line), std::string(rule.drop_reason), run.input.now_s});
    return std::nullopt;
  }
  // `unlogged_from` is written only on this path; in other cases it keeps what the caller had in
  // it.
  if (!rule.cut_reason.empty()) {
    log.push_back(GuardLogEntry{std::move(line), std::string(rule.cut_reason), run.input.now_s});
  } else if (unlogged_from != nullptr) {
    *unlogged_from = std::move(line);
  }
  return out;
}

}  // namespace

// The returned view points into the store, whose bytes and list entries don't move, so it holds as
// long as the store does.
std::string_view advice_lowered(AdviceRuleRun& run, std::string_view text) {
  AdviceLoweredPieces& kept = run.input.lowered != nullptr ? *run.input.lowered : run.lowered;
  for (std::size_t i = 0; i < kept.count; ++i) {
    const AdviceLoweredPieces::Entry& entry = kept.entries[i];
    const char* const at = kept.bytes.data() + entry.at;
    if (std::string_view(at, entry.size) == text)
      return std::string_view(at + entry.size, entry.lower_size);
  }
  for (const auto& [piece, lower] : kept.more) {
    if (piece == text) return lower;
  }
  // The lower-cased text may lie in these locals, so it is copied into the store before returning.
  std::array<char, 256> buffer;
  std::string spill;
  const std::string_view lower = lower_case_into(text, buffer, spill);
  // Both copies must fit: with 2000 bytes used, a 30-byte piece and its 30-byte copy need 60 of
  // the 48 left and go to the list. A shorter piece may still fit later.
  if (kept.count < kept.entries.size() &&
      kept.bytes.size() - kept.used >= text.size() + lower.size()) {
    char* const at = kept.bytes.data() + kept.used;
    std::copy(text.begin(), text.end(), at);
    std::copy(lower.begin(), lower.end(), at + text.size());
    kept.entries[kept.count++] = {static_cast<std::uint16_t>(kept.used),
                                  static_cast<std::uint16_t>(text.size()),
                                  static_cast<std::uint16_t>(lower.size())};
    kept.used += text.size() + lower.size();
    return std::string_view(at + text.size(), lower.size());
  }
  const auto& added = kept.more.emplace_back(std::string(text), std::string(lower));
  return added.second;
}

std::optional<std::string> advice_run_rule(const AdviceRule& rule, AdviceRuleRun& run,
                                           std::vector<GuardLogEntry>& log, std::string line,
                                           std::optional<std::string>* unlogged_from) {
  run.line = line;
  const bool applies = rule_applies(rule, run);
  // Cleared before `line` is moved from, as the view would be left dangling.
  run.line = {};
  if (!applies) return line;
  if (rule.rewrite) return rewritten_line(rule, run, log, std::move(line), unlogged_from);
  auto breaks = [&](std::string_view piece) {
    return rule.breaks(run, AdviceText{piece, advice_lowered(run, piece)});
  };
  const PhraseBook* phrases = rule.mode == AdviceRuleMode::clause ? &run.input.book : nullptr;
  std::optional<std::string> out =
      advice_clause_filter(log, run.input.now_s, std::move(line), phrases, breaks, rule.drop_reason,
                           rule.cut_reason, run.input.readings);
  return out;
}

AdviceRunResult advice_run_rules(std::span<const AdviceRule> rules, AdviceRuleRun& run,
                                 std::vector<GuardLogEntry>& log, std::string line) {
  AdviceRunResult result{std::move(line), nullptr};
  for (const AdviceRule& rule : rules) {
    result.text = advice_run_rule(rule, run, log, std::move(*result.text));
    if (!result.text) {
      result.dropped_by = &rule;
      break;
    }
  }
  return result;
}

const AdviceRule* advice_rule_named(std::span<const AdviceRule> rules, std::string_view name) {
  for (const AdviceRule& rule : rules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

}  // namespace wendivalo::engine
