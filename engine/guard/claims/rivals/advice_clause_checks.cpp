/*
 * Decides for one clause at a time whether driving advice or a fight call has to go; true means
 * the clause is dropped. The corner-fix check works from a context holding the corner and driver
 * names already lower-cased, so one context can serve many clauses. It first looks for a loss,
 * then for an excuse, then for a fix. The defend and attack checks take their gate as a flag, and
 * the last two functions work those gates out from the facts and, for defending, the guard state.
 * Words are sought in a lower-cased copy, placeholders in the clause as written.
 */
#include "engine/guard/claims/rivals/advice_clause_checks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {
namespace {

// The entries here and in the lists below are sought in a lower-cased clause, so they have to be
// lower case themselves.
constexpr std::string_view kLossDenials[] = {
    "não tá custando", "não está custando", "não tá perdendo tempo", "não está perdendo tempo",
    "não custa tempo", "sem perder tempo",  "isn't costing",         "is not costing",
    "not costing",     "no time lost",      "not losing time",       "isn't losing time"};

constexpr std::string_view kCostWords[] = {"cost", "custou", "custa "};
constexpr std::string_view kPlaceWords[] = {"posição", "position", "place"};

constexpr std::string_view kThrottleWords[] = {"throttle", "power", "acelera", "gás", "potência"};
constexpr std::string_view kLaterWords[] = {"later", "depois", "mais tarde"};

// The race-math targets, tried in this order, and the words naming them.
// The turn lines of `corners` are "T" and the turn numbers.
bool is_turn_number_line(std::string_view line) {
  // Only the first two bytes decide: "T4" and "T10" are turn numbers, "Tarzan" is a name. The size
  // test comes first so that line[1] exists.
  return line.size() >= 2 && line[0] == 'T' && line[1] >= '0' && line[1] <= '9';
}

bool holds_any_name(std::string_view lower, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return guard_text_contains(name, lower); });
}

}  // namespace

CornerFixContext corner_fix_context_new(const PhraseBook& book, const Facts& facts) {
  // The DerivedFacts lasts only for this call; the context may outlive it because it holds copies
  // of the names. The caller's book is only referred to and has to outlive the context.
  return corner_fix_context_new(book, DerivedFacts{facts});
}

CornerFixContext corner_fix_context_new(const PhraseBook& book, const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  CornerFixContext context{book, {}, {}};
  // An empty name would be found in every clause.
  any_fact_line(facts, "corners", [&](std::string_view line) {
    if (!line.empty() && !is_turn_number_line(line))
      context.corner_names.push_back(base::to_lower(line));
    return false;
  });
  const std::span<const std::string> surnames = derived_lowercase_surnames(derived);
  context.driver_names.assign(surnames.begin(), surnames.end());
  return context;
}

bool advice_corner_fix_check(const CornerFixContext& context, std::string_view clause) {
  return advice_corner_fix_check(context, clause, base::to_lower(clause));
}

// With "Eau Rouge" among the corners, "Eau Rouge cost you a lot" counts as a loss through the
// corner name and "cost". It goes unless a driver, a delta, a tip, a found fix or a box call saves
// it.
bool advice_corner_fix_check(const CornerFixContext& context, std::string_view clause,
                             std::string_view lower) {
  const PhraseBook& book = context.book;
  enum class Step { name, fix };
  // A loss placeholder leaves this at `fix` and so skips the driver test below; a loss told in
  // words moves to `name`, where naming a rival excuses it.
  Step step = Step::fix;
  if (guard_text_contains("loss}", clause)) {
    if (guard_text_contains("delta}", clause)) return false;
  } else {
    // Denials are tried first because some contain a loss word: "isn't costing" holds "cost" and
    // would count as a loss beside a corner name.
    if (text_contains_any(lower, kLossDenials)) return false;
    if (text_contains_any(lower, book.losing_time)) {
      step = Step::name;
    } else {
      // Looser words such as "cost" count only beside a corner name, so without any corner names
      // this path finds no loss.
      if (!holds_any_name(lower, context.corner_names)) return false;
      if (!text_contains_any(lower, book.lost) && !text_contains_any(lower, book.slower) &&
          !text_contains_any(lower, kCostWords))
        return false;
      // Lost against a place: "slower than P3 here" stands.
      if (text_contains_any(clause, {"{class_place}", "{place}"}) ||
          text_contains_any(lower, kPlaceWords))
        return false;
      step = Step::name;
    }
  }
  if (step == Step::name &&
      (guard_text_contains("{driver_", clause) || holds_any_name(lower, context.driver_names)))
    return false;
  // The placeholder path has settled this already; here it spares a loss told in words.
  if (guard_text_contains("delta}", clause)) return false;
  if (text_contains_any(lower, book.corner_tips)) return false;
  if (feature_on("s4.corner_fix") && !digest_read_the_data_kinds(clause).empty()) return false;
  return !text_contains_any(lower, book.box_now);
}

bool advice_says_throttle_later(std::span<const std::string_view> tips, std::string_view clause) {
  // Tested here too so that a clause without a delta is not lower-cased for nothing.
  if (!guard_text_contains("delta}", clause)) return false;
  return advice_says_throttle_later(tips, clause, base::to_lower(clause));
}

bool advice_says_throttle_later(std::span<const std::string_view> tips, std::string_view clause,
                                std::string_view lower) {
  if (!guard_text_contains("delta}", clause)) return false;
  return text_contains_any(lower, kThrottleWords) && text_contains_any(lower, kLaterWords) &&
         !text_contains_any(lower, tips);
}

bool advice_defend_while_letting_by(bool gate, std::span<const std::string_view> defend,
                                    std::string_view clause) {
  return gate && text_contains_any(base::to_lower(clause), defend);
}

bool advice_attack_too_far(bool gate, std::span<const std::string_view> attack,
                           std::span<const std::string_view> go_inside, std::string_view kind,
                           const Facts& facts, std::string_view clause) {
  if (!gate || !guard_rule_on("attack_far")) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  const bool attack_call = text_contains_any(lower, attack) ||
                           (feature_on("s3.attack_moves") && text_contains_any(lower, go_inside));
  if (!attack_call) return false;
  // Only an answer can keep its attack call, and only with the feature on; every other kind loses
  // it here.
  if (kind == "answer" && feature_on("s3.race_math_verdict"))
    return !claims_one_role_in_reach(clause, facts);
  return true;
}

bool defend_while_letting_by_applies(const GuardState& state, double now_s, const Facts& facts) {
  // The optional time is tested before it is read. After a call at 100 s the gate is open at 109.9
  // s and shut at 110 s.
  return feature_on("s3.no_opposite_calls") && fact_present(facts, "let_by") &&
         state.faster_car_call_at && now_s - *state.faster_car_call_at < 10;
}

bool attack_too_far_applies(const Facts& facts) {
  const std::optional<double> gap = claim_fact_number(facts, "gap_ahead");
  // An unknown gap counts as too far. A gap of exactly 1.5 leaves attack calls alone.
  return !gap || *gap > 1.5;
}

}  // namespace wendivalo::engine
