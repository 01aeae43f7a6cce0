/*
 * Tests a radio line, or the decision behind it, against the facts and the waiting candidates.
 * Most functions are plain yes-or-no searches; the others build a damage signature, filter clauses
 * by the field order, or gather topic severities. They keep no state of their own, but some
 * results depend on feature switches as well as on the arguments. Placeholders are looked for in
 * their unfilled "{key}" form, so these checks need the text before values are put in.
 */
#include "engine/guard/claims/line_fact_tests.h"

#include <algorithm>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/claims/line_topic_severity.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Pieces of placeholder keys, not whole keys. "_gain}" includes the closing brace, so it matches
// only where a key ends in "_gain".
constexpr std::string_view kFindingFragments[] = {
    "catch_laps",  "gap_change_", "_gain}",        "best_delta_",   "sector_",        "corner_",
    "ref_delta",   "fuel_target", "energy_target", "tyre_laps",     "stop_next_laps", "must_stop_",
    "since_stop_", "pitting_",    "close_rate_",   "fuel_save_pct", "energy_save_pct"};

constexpr std::string_view kLockWords[] = {"trav", "lock"};
constexpr std::string_view kSpinWords[] = {"patin", "wheelspin", "spinning", "spin "};

// The order fixes each key's place in the damage signature, so moving or adding a key changes the
// signature for the same damage.
constexpr std::string_view kDamageKeys[] = {"damage_t",    "dented_panels",  "badly_dented",
                                            "damage_pct",  "suspension_pct", "f1_part",
                                            "f1_part_pct", "f1_part2",       "f1_part2_pct"};

constexpr std::string_view kContactWords[] = {"touch",  "contact", "hit",    "toque", "contato",
                                              "batida", "pancada", "encost", "bateu"};
constexpr std::string_view kGridWords[] = {"row", "fila", "pole"};

bool covers_key(std::span<const std::string> covers, std::string_view key) {
  return std::find(covers.begin(), covers.end(), key) != covers.end();
}

// Decides by the candidate's kind which words or placeholders count as saying it. A kind without a
// rule here counts as said, so a new kind is not reported as unsaid until it gets its own branch.
bool line_says_candidate(const CoveredCandidateContext& context, std::string_view kind) {
  const std::string_view text = context.text;
  const PhraseBook& book = context.book;
  // The best-lap placeholder stands in for the last lap only when both facts hold the same time;
  // otherwise it would tell of a different lap.
  if (kind == "lap")
    return guard_text_contains("{last_lap}", text) ||
           (context.last_lap_is_best && guard_text_contains("{best_lap}", text));
  if (kind == "contact" || kind == "contact_felt") return text_has_any_phrase(text, kContactWords);
  if (kind == "pits_open")
    return text_has_any_phrase(text, book.pits_open) || text_has_any_phrase(text, book.box_now) ||
           text_has_any_phrase(text, book.stay_out);
  if (kind == "grid_order")
    return !feature_on("s1.grid_order_kept") || text_has_any_phrase(text, kGridWords);
  if (kind == "leader_flag") return text_means_final_lap(book, text);
  if (kind == "fcy_last_lap") return text_has_any_phrase(text, book.restart);
  if (kind == "position_lost" || kind == "position_gained")
    return guard_text_contains("{class_place}", text);
  return true;
}

// Calls `test` with the key of each placeholder "{kb_...}" (a "{" closed by a
// "}" before the next "{") until it returns true.
template <class Test>
bool any_kb_placeholder(std::string_view text, Test test) {
  // Each piece stops before the next "{", so an unclosed brace cannot borrow a later one's end: in
  // "{kb_a {kb_b}" the first piece has no "}" and is skipped, and `test` gets "kb_b". After the
  // last "{" the count is larger than the rest of the text, and substr cuts it to the end.
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const std::string_view piece = text.substr(open + 1, text.find('{', open + 1) - open - 1);
    const std::size_t close = piece.find('}');
    if (close == std::string_view::npos) continue;
    const std::string_view key = piece.substr(0, close);
    if (key.size() > 2 && key.starts_with("kb_") && test(key)) return true;
  }
  return false;
}

}  // namespace

bool corner_advice_backed(std::span<const CornerAdviceRef> refs) {
  // all_of is true for an empty range, so without this a line with no corner advice would count as
  // backed.
  if (refs.empty()) return false;
  return std::all_of(refs.begin(), refs.end(), [](const CornerAdviceRef& ref) {
    // Must come before the search below, which dereferences `fixes`. One corner without known
    // fixes fails the whole line, even when the others are backed.
    if (!ref.fixes || ref.fixes->empty()) return false;
    return std::all_of(ref.advised.begin(), ref.advised.end(), [&](FixKind kind) {
      return std::find(ref.fixes->begin(), ref.fixes->end(), kind) != ref.fixes->end();
    });
  });
}

bool line_has_finding_detail(std::string_view text, const Facts& facts,
                             std::span<const CornerAdviceRef> corner_refs) {
  if (guard_text_contains("{", text) && text_contains_any(text, kFindingFragments)) return true;
  if (corner_advice_backed(corner_refs)) return true;
  const std::optional<std::string_view> slip = fact_text(facts, "slip_kind");
  if (!slip) return false;
  if (*slip == "lock") return text_has_any_phrase(text, kLockWords);
  // Reached for each slip kind other than "lock", so a new kind would be tested against the spin
  // words.
  return text_has_any_phrase(text, kSpinWords);
}

bool text_has_known_kb_placeholder(std::string_view text, const Facts& facts) {
  return any_kb_placeholder(text, [&](std::string_view key) { return fact_present(facts, key); });
}

bool guard_missing_kb_fact(std::string_view text, const Facts& facts) {
  // Not the negation of text_has_known_kb_placeholder: for "{kb_a} {kb_b}" with only kb_a in the
  // facts both are true, and for a text without such placeholders both are false.
  return any_kb_placeholder(text, [&](std::string_view key) { return !fact_present(facts, key); });
}

std::string guard_damage_signature(const Facts& facts) {
  std::string signature;
  for (std::size_t i = 0; i < std::size(kDamageKeys); ++i) {
    if (i > 0) signature += '|';
    // A missing fact still fills its place with "-", so values cannot shift into another key's
    // slot. With only damage_t "40" and damage_pct "12" the result is "40|-|-|12|-|-|-|-|-".
    signature += fact_text(facts, kDamageKeys[i]).value_or("-");
  }
  return signature;
}

std::string guard_side_from_order(std::string_view text, const Facts& facts,
                                  const PhraseBook& book) {
  if (!feature_on("s3.side_from_order") || !fact_present(facts, "field_gaps"))
    return std::string(text);
  // Views of the facts' rows, which outlive the check.
  std::vector<std::string_view> surnames;
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    if (const std::optional<std::string_view> surname = row_surname(row))
      surnames.push_back(*surname);
    // Not a match, so the search goes on and the surnames of all rows are collected in field
    // order.
    return false;
  });
  return advice_rival_side_clauses(text, book, surnames, facts);
}

TopicSeverity guard_line_topic_severity(const GuardState& state, const LineDecision& decision,
                                        std::string_view text) {
  return guard_line_topic_severity(state.waiting_candidates, state.portuguese, decision, text);
}

// Collects what the decision already accounts for and lets line_topic_severity weigh the text
// against it. A covered id that matches no waiting candidate adds nothing.
TopicSeverity guard_line_topic_severity(std::span<const WaitingCandidate> offered, bool portuguese,
                                        const LineDecision& decision, std::string_view text) {
  std::vector<TopicSeverity> given;
  for (const WaitingCandidate& waiting : offered)
    if (covers_key(decision.covers, waiting.candidate.id))
      given.push_back(event_topic_severity(waiting.candidate.kind));
  // The decision's own topics join as one more entry, with the severity capped at 2, so a decision
  // with severity 5 counts as 2.
  if (decision.topics)
    given.push_back({.topics = {decision.topics->begin(), decision.topics->end()},
                     .outside = false,
                     .severity = std::min<std::uint8_t>(decision.severity, 2)});
  return line_topic_severity(text, portuguese, given);
}

bool facts_last_lap_is_best(const Facts& facts) {
  const std::optional<std::string_view> best = fact_text(facts, "best_lap");
  const std::optional<std::string_view> last = fact_text(facts, "last_lap");
  // Compares the texts, not the times: "1:31.9" and "1:31.90" differ. If either fact is missing
  // the answer is false.
  return best && last && *best == *last;
}

bool covered_candidate_unsaid(const CoveredCandidateContext& context,
                              const WaitingCandidate& candidate) {
  // False therefore has two meanings: the decision does not cover this candidate, or it does and
  // the line says it.
  if (!covers_key(context.covers, candidate.candidate.id)) return false;
  return !line_says_candidate(context, candidate.candidate.kind);
}

}  // namespace wendivalo::engine
