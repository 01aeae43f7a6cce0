// Clause checks of the driving-advice and fight rules: a time loss in a
// corner told without its reason or its fix, a late-throttle remark with no
// tip, a defend call while a faster car is let by, and an attack call on a
// car too far ahead. Each check answers, for one clause, whether it must go;
// the caller decides when the rule applies (the gate) and runs the clause
// filter with the rule's reasons.
//
//   const CornerFixContext context = corner_fix_context_new(book, facts);
//   advice_clause_filter(log, t, line, &book,
//                        [&](std::string_view c) { return advice_corner_fix_check(context, c); },
//                        kCornerFix.drop_reason, kCornerFix.cut_reason);
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

inline constexpr LineCheckReasons kCornerFix{"advice_corner_fix_check",
                                             "dropped: corner tip without the fix",
                                             "corner tip cut: without the fix"};
inline constexpr LineCheckReasons kThrottleLater{"advice_says_throttle_later",
                                                 "dropped: late on the throttle without the fix",
                                                 "throttle tip cut: without the fix"};
inline constexpr LineCheckReasons kDefendWhileLettingBy{
    "advice_defend_while_letting_by", "dropped: defend call while a faster car is let by",
    "defend call cut: a faster car to let by"};
inline constexpr LineCheckReasons kAttackTooFar{"advice_attack_too_far",
                                                "dropped: attack call, car ahead too far",
                                                "attack call cut: car ahead too far"};

inline constexpr std::array<LineCheckReasons, 4> kAdviceClauseRules{
    kCornerFix, kThrottleLater, kDefendWhileLettingBy, kAttackTooFar};

// What the corner-fix check reads besides the clause. The book (its lists
// `lost`, `losing_time`, `slower`, `corner_tips` and `box_now`) is borrowed.
struct CornerFixContext {
  const PhraseBook& book;
  // The lines of `corners`, lower-cased, without the turn numbers ("T4").
  std::vector<std::string> corner_names;
  // The last word of each line of `drivers`, lower-cased.
  std::vector<std::string> driver_names;
};

CornerFixContext corner_fix_context_new(const PhraseBook& book, const Facts& facts);
CornerFixContext corner_fix_context_new(const PhraseBook& book, const DerivedFacts& derived);

// A time loss told without a fix. A loss said with its delta to the
// reference, compared with a rival or with a place, or denied, stays; so
// does one with a corner tip, a fix the data reader finds (s4.corner_fix)
// or a box call.
bool advice_corner_fix_check(const CornerFixContext& context, std::string_view clause);
// The same, given the clause's lower-cased copy.
bool advice_corner_fix_check(const CornerFixContext& context, std::string_view clause,
                             std::string_view lower);

// A delta placeholder with the throttle said to come later, and no tip.
bool advice_says_throttle_later(std::span<const std::string_view> tips, std::string_view clause);
// The same, given the clause's lower-cased copy.
bool advice_says_throttle_later(std::span<const std::string_view> tips, std::string_view clause,
                                std::string_view lower);

// A defend phrase, while the gate holds.
bool advice_defend_while_letting_by(bool gate, std::span<const std::string_view> defend,
                                    std::string_view clause);

// An attack call (or, with s3.attack_moves, a move phrase) while the gate
// holds and the "attack_far" rule is on. In an answer with
// s3.race_math_verdict on, a clause naming exactly one race-math target that
// we catch at the current pace stays.
bool advice_attack_too_far(bool gate, std::span<const std::string_view> attack,
                           std::span<const std::string_view> go_inside, std::string_view kind,
                           const Facts& facts, std::string_view clause);

// The defend gate: s3.no_opposite_calls on, `let_by` in the facts and a
// faster car called less than 10 s before `now_s`.
bool defend_while_letting_by_applies(const GuardState& state, double now_s, const Facts& facts);

// The attack gate: `gap_ahead` missing, not a number (a decimal comma reads
// as a point) or more than 1.5 s.
bool attack_too_far_applies(const Facts& facts);

}  // namespace wendivalo::engine
