/*
 * Judges two kinds of clause about rival cars against the facts of a race: whether a rival can be
 * caught, and which way a gap is moving. Both checks first look for a listed phrase, then settle
 * which rival is meant, then compare the claim with the fact and answer keep, cut, hold or
 * rewrite. A hold carries the rival whose gap reach_follow_up can then put at the end of the kept
 * clauses. Phrase offsets come from the lower-cased clause, so the checks need it to match the
 * clause they are given.
 */
#include "engine/guard/claims/rivals/reach_claims.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_clause_filters.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/clause_conditional.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/grounding/line_wording.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kGapWords[] = {"diferença", "gap", "distância", "vantagem"};

// Drops white space at the front and leaves the end alone, since leads such as "na " need their
// last space to match. The offset is taken between two pointers, so the trimmed view has to lie
// inside `text`; an all-white text returns early.
std::string_view trim_front_white_space(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  if (trimmed.empty()) return {};
  return text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

bool listed(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Whether what follows a "can catch" phrase says when or where he is caught
// ("at the restart", "him at the restart"): a pronoun may stand between.
bool reach_said_with_time(std::string_view after, std::span<const std::string_view> pronouns) {
  // Leads are matched as plain prefixes at the first non-space character. With " him at the
  // restart" the first try fails on "him", the pronoun is stepped over, and "at the restart" then
  // matches "at ".
  std::string_view rest = trim_front_white_space(after);
  const auto starts_with_lead = [](std::string_view text) {
    return std::any_of(reach_time_leads.begin(), reach_time_leads.end(),
                       [&](std::string_view lead) { return text.starts_with(lead); });
  };
  if (starts_with_lead(rest)) return true;
  // The pronoun must start exactly where the rest starts, so one behind a comma or other mark does
  // not count. One pronoun at most is stepped over.
  const std::vector<std::string_view> words = text_words(rest);
  if (words.empty() || words.front().data() != rest.data() || !listed(pronouns, words.front()))
    return false;
  return starts_with_lead(trim_front_white_space(rest.substr(words.front().size())));
}

// The rival a reach claim speaks of; null when none can be told.
const ClaimRival* reach_rival(std::string_view clause, std::string_view clause_lower,
                              const ClaimContext& context, const ClaimRival* remembered_rival) {
  // From the surest sign to the weakest: a name in the clause, a single role, the rival remembered
  // from earlier, then the side. The pointer returned may point into context.rival_list, so it
  // must not outlive that list.
  if (const ClaimRival* named = claim_rival_named(context, clause_lower)) return named;
  // Two or more roles leave the target unclear, so they are passed over, as is a role whose driver
  // is not in the rival list under exactly that name.
  const std::vector<std::string_view> roles = claims_rival_roles(clause, context.facts);
  if (roles.size() == 1) {
    const std::string key = std::string(roles.front()).append("_driver");
    if (const std::optional<std::string_view> driver = fact_text(context.facts, key)) {
      const auto found =
          std::find_if(context.rival_list.begin(), context.rival_list.end(),
                       [&](const ClaimRival& rival) { return rival.name == *driver; });
      if (found != context.rival_list.end()) return &*found;
    }
  }
  if (remembered_rival != nullptr) return remembered_rival;
  // Any answer other than 1 (behind) is read as 0 (ahead), so a clause with no side word is taken
  // to be about the car ahead.
  const std::uint8_t side = claim_side_word(clause_lower) == 1 ? 1 : 0;
  const auto by_side = std::find_if(context.rival_list.begin(), context.rival_list.end(),
                                    [&](const ClaimRival& rival) { return rival.side == side; });
  return by_side == context.rival_list.end() ? nullptr : &*by_side;
}

enum class TrendKind : std::uint8_t { closing, opening, steady };

std::string_view trend_fact_value(TrendKind kind) {
  switch (kind) {
    case TrendKind::closing:
      return "closing";
    case TrendKind::opening:
      return "opening";
    case TrendKind::steady:
      return "steady";
  }
  return {};
}

// The trend value the facts give for the car the clause speaks of.
std::optional<std::string_view> trend_value(const ClaimContext& context, const ClaimRival* rival,
                                            std::uint8_t side_word) {
  // A known rival's own side outranks the side word in the clause. A known rival on neither side
  // gets no value, as the trend facts read here cover the cars directly ahead and behind.
  const std::uint8_t side = rival != nullptr ? rival->side : side_word;
  if (side == 0) return fact_text(context.facts, "trend_ahead");
  if (side == 1) return fact_text(context.facts, "trend_behind");
  if (rival != nullptr) return std::nullopt;
  // With neither rival nor side known, the trends must not disagree: "closing" with "closing"
  // gives "closing", while "closing" with "opening" gives nothing.
  constexpr std::uint8_t kBothSides[] = {0, 1};
  const std::vector<std::string_view> trends = trend_facts_for_sides(context, kBothSides);
  if (trends.size() == 1) return trends.front();
  if (trends.size() == 2 && trends[0] == trends[1]) return trends.front();
  return std::nullopt;
}

// A text without words passes too, so an empty remainder counts as filler. The words are views
// into `lowered`, which must live until the test ends.
bool only_filler_words(std::string_view text) {
  const std::string lowered = lowercase_same_length(text);
  const std::vector<std::string_view> words = text_words(lowered);
  return std::all_of(words.begin(), words.end(),
                     [](std::string_view word) { return listed(trend_filler_words, word); });
}

// The last word of the name, capitalised: "Nils ORWEN" -> "Orwen".
std::string surname_for_radio(std::string_view name) {
  const std::string_view last = last_white_space_word(name);
  if (last.empty()) return {};
  // The first letter can take more than one byte: in "ÁVILA" it takes two, and cutting after one
  // would split the character before its case is changed.
  const std::size_t first = base::utf8_char_at(last, 0).length;
  return base::to_upper(last.substr(0, first)) + base::to_lower(last.substr(first));
}

}  // namespace

ClaimCheckOutcome check_reach_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context,
                                    const ClaimRival* remembered_rival) {
  if (!context.race) return ClaimKeep{};
  // The out-of-reach list is tried first, so a clause that matches both lists is judged as out of
  // reach. The ways out for conditional clauses and for a time or place apply to can-catch clauses
  // alone.
  const bool lost =
      find_phrase_at_word_bounds(clause_lower, context.phrases.reach_lost_phrases).has_value();
  if (!lost) {
    const std::optional<PhraseMatch> kept =
        find_phrase_at_word_bounds(clause_lower, context.phrases.reach_kept_phrases);
    if (!kept) return ClaimKeep{};
    if (clause_is_conditional(clause_lower) ||
        reach_said_with_time(clause_lower.substr(kept->end), context.phrases.pronoun_words))
      return ClaimKeep{};
  }
  const ClaimRival* rival = reach_rival(clause, clause_lower, context, remembered_rival);
  // With no rival to check against, the claim cannot be backed, so it goes.
  if (rival == nullptr) return ClaimCut{ClaimReason::reach_claim};
  const std::optional<std::string_view> verdict = claim_rival_reach(context.facts, *rival);
  // "Out of reach" stands only when the verdict says exactly that. A "reachable" verdict or a
  // missing one, which equals no text, gives a hold with the rival.
  if (lost) {
    if (verdict == "out_of_reach") return ClaimKeep{};
    return ClaimHoldReach{*rival};
  }
  if (verdict == "reachable") return ClaimKeep{};
  if (verdict == "out_of_reach") return ClaimCut{ClaimReason::reach_claim};
  // Without a clear verdict, a small gap is enough to back "can catch": 1.5 seconds passes, 1.6 is
  // cut, and so is an unknown gap.
  const std::optional<double> gap = claim_rival_gap(context.facts, *rival);
  if (gap && *gap <= 1.5) return ClaimKeep{};
  return ClaimCut{ClaimReason::reach_claim};
}

ClaimCheckOutcome check_trend_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context,
                                    const ClaimRival* remembered_rival) {
  if (!context.race) return ClaimKeep{};
  const ClaimPhraseTables& phrases = context.phrases;
  std::optional<PhraseMatch> trend;
  TrendKind kind = TrendKind::closing;
  const std::pair<std::span<const std::string_view>, TrendKind> lists[] = {
      {phrases.trend_closing_phrases, TrendKind::closing},
      {phrases.trend_opening_phrases, TrendKind::opening},
      {phrases.trend_steady_phrases, TrendKind::steady}};
  // The phrase that starts earliest decides the kind. The comparison is strict, so on a tie the
  // list tried first wins: closing, then opening, then steady.
  for (const auto& [list, list_kind] : lists) {
    const std::optional<PhraseMatch> found = find_phrase_at_word_bounds(clause_lower, list);
    if (found && (!trend || found->start < trend->start)) {
      trend = found;
      kind = list_kind;
    }
  }
  if (!trend) return ClaimKeep{};

  // "closing 0.3 a lap" says by how much: a rate, not a bare trend.
  const std::vector<std::string_view> after =
      base::split_white_space(clause_lower.substr(trend->end));
  // Just the next two words are looked at. If the phrase is "closing", then "closing by 0.3" is
  // kept here, but in "closing by about 0.3" the number comes third and the check goes on.
  for (std::size_t i = 0; i < after.size() && i < 2; ++i)
    if (has_ascii_digit(after[i])) return ClaimKeep{};

  const ClaimRival* named = claim_rival_named(context, clause_lower);
  const ClaimRival* rival = named != nullptr ? named : remembered_rival;
  const std::uint8_t side_word = claim_side_word(clause_lower);
  // A trend phrase alone may be about something other than a gap. A known rival, even one merely
  // remembered, a pronoun, a side word or a gap word ties it to the cars around.
  const bool speaks_of_gap = rival != nullptr ||
                             text_has_listed_word(clause_lower, phrases.pronoun_words) ||
                             side_word != 2 || text_contains_any(clause_lower, kGapWords);
  if (!speaks_of_gap) return ClaimKeep{};
  if (find_phrase_at_word_bounds(clause_lower, phrases.object_words)) return ClaimKeep{};
  if (rival != nullptr && !rival->listed) return ClaimKeep{};

  const std::optional<std::string_view> value = trend_value(context, rival, side_word);
  // Being told "you're catching him" misleads when the car ahead is out of reach, even if the gap
  // does shrink. So with trend_ahead "closing" and reach_ahead "out_of_reach" such a phrase is
  // still cut, although the trend matches. With no rival known, any side word but "behind" counts
  // as ahead.
  std::optional<PhraseMatch> catching;
  if (kind == TrendKind::closing) {
    const bool car_ahead = rival != nullptr ? rival->side == 0 : side_word != 1;
    if (car_ahead && fact_is(context.facts, "reach_ahead", "out_of_reach"))
      catching = find_phrase_at_word_bounds(clause_lower, phrases.catching_him_phrases);
  }
  // A missing trend value backs nothing, so the claim is cut or rewritten just like a contradicted
  // one.
  if (value && *value == trend_fact_value(kind) && !catching) return ClaimKeep{};

  // A trailing '*' is part of the list's notation and not of the clause, so it is stripped before
  // the phrase is cut out.
  std::string_view phrase = catching ? catching->phrase : trend->phrase;
  while (phrase.ends_with('*')) phrase.remove_suffix(1);
  std::string rest = guard_cut_phrase_clause(clause, clause_lower, phrase);
  // "he's closing" leaves "he's", which says nothing, so the rewrite becomes empty. If cutting
  // changed nothing, a rewrite would repeat the wrong claim, so the whole clause is cut instead.
  if (only_filler_words(rest)) rest.clear();
  if (rest == clause) return ClaimCut{ClaimReason::trend_claim};
  return ClaimRewrite{ClaimReason::trend_claim, std::move(rest)};
}

void reach_follow_up(std::vector<std::string>& kept_clauses, const ClaimRival& held_rival,
                     const ClaimContext& context, bool may_add_gap_clause) {
  // This runs before the early returns below, so bare yes/no clauses are dropped even when no gap
  // is added.
  drop_bare_yes_no_clauses(kept_clauses);
  if (std::any_of(kept_clauses.begin(), kept_clauses.end(),
                  [](const std::string& clause) { return has_ascii_digit(clause); }))
    return;
  const Facts& facts = context.facts;
  if ((held_rival.side == 0 && fact_present(facts, "gap_moving_ahead")) ||
      (held_rival.side == 1 && fact_present(facts, "gap_moving_behind")))
    return;
  const std::optional<double> gap = claim_rival_gap(facts, held_rival);
  if (!gap) return;

  // A rival on neither side is placed by comparing positions: with class_place 5 and the rival in
  // place 3, 5 > 3 puts him ahead.
  bool ahead = held_rival.side == 0;
  if (held_rival.side == 2 && held_rival.place_known) {
    const std::optional<double> own_place = claim_fact_number(facts, "class_place");
    ahead = own_place && *own_place > held_rival.place;
  }
  // 1.43 becomes "1.4" with no unit, while 12.6 is rounded to "13 seconds".
  const std::string gap_text =
      *gap < 10.0 ? base::format_fixed(*gap, 1) : base::format_fixed(*gap, 0) + " seconds";
  const bool pt = context.portuguese;
  std::string clause = surname_for_radio(held_rival.name);
  clause.append(pt ? " a " : " ").append(gap_text).append(" ");
  if (pt) {
    clause.append(ahead ? "à frente" : "atrás");
  } else {
    clause.append(ahead ? "ahead" : "behind");
  }
  // The rate fact belongs to the car ahead, and a rate to catch a car that is out of reach would
  // contradict the verdict. An unknown verdict still lets it in, giving for example "Orwen 1.4
  // ahead, needs 0.3 a lap".
  if (held_rival.side == 0 && claim_rival_reach(facts, held_rival) != "out_of_reach") {
    if (const std::optional<std::string_view> rate = fact_text(facts, "need_rate_ahead")) {
      clause.append(pt ? ", precisa de " : ", needs ")
          .append(*rate)
          .append(pt ? " por volta" : " a lap");
    }
  }
  std::string worded = fix_line_wording(clause, phrase_book_for(pt));
  // Bare-name clauses are dropped after this test, once it is certain that the new clause, which
  // carries the name itself, will follow. Dropping them earlier could lose the name with nothing
  // in its place.
  if (worded.empty() || !may_add_gap_clause) return;
  drop_bare_rival_name_clauses(kept_clauses, context);
  kept_clauses.push_back(std::move(worded));
}

}  // namespace wendivalo::engine
