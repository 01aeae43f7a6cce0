/*
 * Splits a radio line into sentences and clauses, holds each clause outside a question to the
 * facts, and joins what survives into a new line. A check answers keep, cut, hold or rewrite; a
 * cut or hold ends the clause's checks, while a rewrite passes its new text on to the checks after
 * it. SentenceState carries what the clauses of one sentence share, and the remembered rival lasts
 * for the whole line. A sentence that lost a clause is tidied before it is rebuilt, and the new
 * line is used only if some check gave a reason.
 */
#include "engine/guard/claims/finder/claim_finder.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf.h"
#include "engine/guard/claims/car/car_state_claims.h"
#include "engine/guard/claims/claim_clause_filters.h"
#include "engine/guard/claims/claim_context.h"
#include "engine/guard/claims/race/box_fuel_penalty_checks.h"
#include "engine/guard/claims/race/fight_lap_count_checks.h"
#include "engine/guard/claims/rivals/reach_claims.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Indexed by the numeric value of ClaimReason, so the order here and in kDropTexts has to follow
// that enum.
constexpr std::array<std::string_view, 10> kCutTexts = {
    "cut: a reach claim no verdict backs",
    "cut: a trend claim no verdict backs",
    "cut: a tyre claim no verdict backs",
    "cut: a box or stay-out claim no verdict backs",
    "cut: a claim on the car's state no verdict backs",
    "cut: a fuel claim no verdict backs",
    "cut: a place or lap count in words the facts don't back",
    "cut: an attack or defend call with no car in range or in reach",
    "cut: a penalty served or owed that the game's count doesn't back",
    "cut: a best-lap comparison the two best laps contradict",
};

// Apart from the prefix, each entry matches the one at the same index in kCutTexts; the tests
// compare the two.
constexpr std::array<std::string_view, 10> kDropTexts = {
    "dropped: a reach claim no verdict backs",
    "dropped: a trend claim no verdict backs",
    "dropped: a tyre claim no verdict backs",
    "dropped: a box or stay-out claim no verdict backs",
    "dropped: a claim on the car's state no verdict backs",
    "dropped: a fuel claim no verdict backs",
    "dropped: a place or lap count in words the facts don't back",
    "dropped: an attack or defend call with no car in range or in reach",
    "dropped: a penalty served or owed that the game's count doesn't back",
    "dropped: a best-lap comparison the two best laps contradict",
};

// What one sentence's checks share and leave behind.
struct SentenceState {
  std::string_view lower;  // the sentence body, lower-cased
  // Read only once a clause makes a box call: most sentences make none.
  bool topics_read = false;
  // Storage that `topics` points into: a copy of this struct made after the topics were read would
  // still refer to the first one's array.
  std::array<std::string_view, 6> topic_names{};
  std::span<const std::string_view> topics;
  // Set only by the clause directly before, when it has fewer than three words; a longer clause
  // empties it.
  std::string previous_short_clause;  // lower-cased, or empty
  // Set when a reach clause is taken out with its rival kept, so that tidy_after_cut can put the
  // real gap in its place. A later hold in the same sentence replaces it.
  std::optional<ClaimRival> held_reach_rival;
};

// The names of the topics whose words the lower-cased sentence holds, in
// their fixed order.
std::span<const std::string_view> sentence_topics(std::string_view lower,
                                                  const ClaimPhraseTables& phrases,
                                                  std::array<std::string_view, 6>& out) {
  // As many lists as `out` has slots, so the count below cannot run past its end. A seventh topic
  // needs both arrays enlarged, here and in SentenceState.
  const std::array<std::pair<std::string_view, std::span<const std::string_view>>, 6> lists = {{
      {"damage", phrases.damage_words},
      {"fuel", phrases.fuel_topic_words},
      {"flat", phrases.flat_words},
      {"penalty", phrases.penalty_words},
      {"strategy", phrases.strategy_words},
      {"weather", phrases.weather_words},
  }};
  std::size_t count = 0;
  for (const auto& [name, words] : lists)
    if (find_phrase_at_word_bounds(lower, words)) out[count++] = name;
  return std::span<const std::string_view>(out.data(), count);
}

std::span<const std::string_view> topics_of(SentenceState& sentence,
                                            const ClaimPhraseTables& phrases) {
  // Reads the sentence as it was written, so a topic word still counts for a box call after its
  // own clause was cut or rewritten.
  if (!sentence.topics_read) {
    sentence.topics = sentence_topics(sentence.lower, phrases, sentence.topic_names);
    sentence.topics_read = true;
  }
  return sentence.topics;
}

// A check's number is its case in run_check and its slot in kRaceOnly. It is not its ClaimReason
// value: the fight check is number 6, but its reason's texts sit at index 7. Tyres (2), car state
// (4), penalty (7) and best lap (8) are judged in every session.
constexpr std::size_t kCheckCount = 10;
// The checks that judge race claims only; outside a race they keep.
constexpr std::array<bool, kCheckCount> kRaceOnly = {true, true, false, true,  false,
                                                     true, true, false, false, true};

ClaimCheckOutcome run_check(std::size_t index, std::string_view clause, std::string_view lower,
                            const ClaimContext& context, const ClaimRival* remembered,
                            SentenceState& sentence, bool is_answer) {
  switch (index) {
    case 0:
      return check_reach_claim(clause, lower, context, remembered);
    case 1:
      return check_trend_claim(clause, lower, context, remembered);
    case 2:
      return check_tyre_claim(clause, lower, context, context.portuguese);
    case 3: {
      const BoxClaimCall call = box_claim_call(lower, context);
      if (call == BoxClaimCall::none) return ClaimKeep{};
      return check_box_claim_call(call, lower, context, topics_of(sentence, context.phrases),
                                  is_answer);
    }
    case 4:
      return check_car_state_claim(lower, context);
    case 5:
      return check_fuel_claim(lower, context, sentence.previous_short_clause);
    case 6:
      return check_fight_claim(clause, lower, context);
    case 7:
      return check_penalty_claim(lower, context);
    case 8:
      return check_best_lap_claim(lower, context, remembered);
    // Number 9, the counts in words. Raising kCheckCount without adding a case would run this
    // check again under the new number.
    default:
      return check_count_claim(lower, sentence.lower, context);
  }
}

// Runs the ten checks on one clause, rewriting it (and its lower-cased copy)
// in place. True when every check let it stay.
bool check_clause(std::string& clause, std::string& lower, const ClaimContext& context,
                  const ClaimRival* remembered, SentenceState& sentence, bool is_answer,
                  std::vector<ClaimReason>& reasons) {
  // One clause can leave several reasons, since checking goes on after a rewrite; they are
  // recorded in check order.
  for (std::size_t index = 0; index < kCheckCount; ++index) {
    if (kRaceOnly[index] && !context.race) continue;
    ClaimCheckOutcome outcome =
        run_check(index, clause, lower, context, remembered, sentence, is_answer);
    if (std::holds_alternative<ClaimKeep>(outcome)) continue;
    if (const ClaimCut* cut = std::get_if<ClaimCut>(&outcome)) {
      reasons.push_back(cut->reason);
      return false;
    }
    // The clause goes just as with a cut, but the rival is kept for the follow-up.
    if (ClaimHoldReach* hold = std::get_if<ClaimHoldReach>(&outcome)) {
      reasons.push_back(ClaimReason::reach_claim);
      sentence.held_reach_rival = std::move(hold->rival);
      return false;
    }
    ClaimRewrite& rewrite = std::get<ClaimRewrite>(outcome);
    reasons.push_back(rewrite.reason);
    // A rewrite to nothing counts as a cut, with its reason already recorded.
    if (base::trim_white_space(rewrite.new_text).empty()) return false;
    clause = std::move(rewrite.new_text);
    // Without this the later checks would judge the old wording, such as "tyres are cold" after
    // the clause became "Tyres are in the window".
    lower = lowercase_same_length(clause);
  }
  return true;
}

// The clean-up of a sentence that lost a clause: bare fuel words go, the
// held rival's gap may come in, and a rival's name left standing alone, or
// before a joiner, goes.
void tidy_after_cut(std::vector<std::string>& kept, const SentenceState& sentence,
                    const ClaimContext& context, const PhraseBook& book, bool may_add_gap_clause) {
  // Comes first so that a leftover like "Fuel" from "Fuel, no damage." is gone before the clauses
  // are looked at for names or a gap is added.
  drop_bare_fuel_word_clauses(kept, context.phrases.fuel_words, context.phrases.energy_words);
  // Runs even when no clause is left: "He's out of reach." can become "Orwen 1.4 ahead." The name
  // clean-up below is skipped on this path.
  if (sentence.held_reach_rival) {
    reach_follow_up(kept, *sentence.held_reach_rival, context, may_add_gap_clause);
    return;
  }
  if (kept.empty()) return;
  // "No damage, Orwen." is down to "Orwen" here, and dropping it empties the sentence.
  if (claim_clause_only_names_rival(context, kept.back())) kept.pop_back();
  // "No damage, Orwen, but he's far." has "Orwen" and "but he's far" left; the name goes, and the
  // rebuilt sentence is "He's far." At most one name is removed this way. The i + 1 form also
  // copes with a list the pop above emptied.
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    if (claim_clause_only_names_rival(context, kept[i]) &&
        leading_joiner_size(kept[i + 1], book.joiners) > 0) {
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

// Puts a single blank between sentences, so the written spacing between them is not carried over.
void append_sentence(std::string& out, std::string_view sentence) {
  if (sentence.empty()) return;
  if (!out.empty()) out += ' ';
  out += sentence;
}

}  // namespace

ClaimCheckResult guard_check_claims(std::string_view text, const Facts& facts, bool portuguese,
                                    bool is_answer, bool may_add_gap_clause) {
  return guard_check_claims(text, claim_context_new(facts, portuguese), is_answer,
                            may_add_gap_clause);
}

ClaimCheckResult guard_check_claims(std::string_view text, const ClaimContext& context,
                                    bool is_answer, bool may_add_gap_clause) {
  const PhraseBook& book = phrase_book_for(context.portuguese);
  ClaimCheckResult result;
  std::string out;
  // Points into the context's rivals and outlives the sentence, so in "Dahl is 2.1 behind. He's
  // closing." the second sentence is judged against Dahl.
  const ClaimRival* remembered = nullptr;
  std::vector<std::string> kept;
  std::vector<std::string_view> views;

  for (const std::string_view sentence : guard_split_sentences(text)) {
    const SentenceEnd end = sentence_end_mark(sentence);
    // Passed through before any clause is read, so a rival named only in a question does not
    // become the remembered one.
    if (end.end_mark == "?") {
      append_sentence(out, sentence);
      continue;
    }
    const std::vector<std::string_view> clauses = split_clauses_trimmed(end.body);
    // Has to outlive `state`, which only holds a view of it.
    const std::string sentence_lower = lowercase_same_length(end.body);
    SentenceState state;
    state.lower = sentence_lower;
    kept.clear();
    bool cut = false;

    for (const std::string_view written : clauses) {
      std::string clause(written);
      std::string lower = lowercase_same_length(clause);
      // Done before the checks, so a clause is judged with the rival it names itself; the name is
      // remembered even if the clause is then cut.
      if (const ClaimRival* named = claim_rival_named(context, lower)) remembered = named;
      const bool stays =
          check_clause(clause, lower, context, remembered, state, is_answer, result.reasons);
      // Has to precede the move into `kept`, which would leave nothing to count. A clause that was
      // cut is remembered too: after "No damage" the next fuel check is given "no damage".
      if (white_space_word_count(clause) < 3)
        state.previous_short_clause = std::move(lower);
      else
        state.previous_short_clause.clear();
      if (stays)
        kept.push_back(std::move(clause));
      else
        cut = true;
    }

    // With no cut, a sentence can differ only by a rewrite. An unchanged one is added as written,
    // while "Tyres are cold; keep pushing" is rebuilt as "Tyres are in the window, keep pushing."
    if (!cut) {
      bool same = kept.size() == clauses.size();
      for (std::size_t i = 0; same && i < kept.size(); ++i) same = kept[i] == clauses[i];
      if (same) {
        append_sentence(out, sentence);
        continue;
      }
    } else {
      tidy_after_cut(kept, state, context, book, may_add_gap_clause);
    }
    if (kept.empty()) continue;
    // Taken only now because tidying may erase or add strings in `kept`, which would leave earlier
    // views dangling.
    views.assign(kept.begin(), kept.end());
    append_sentence(out, rebuilt_clause_sentence(views, end.end_mark, book));
  }

  // Returns the input itself rather than `out`, whose blanks between sentences may differ from
  // those written.
  if (result.reasons.empty())
    result.text = std::string(text);
  else
    result.text = std::move(out);
  return result;
}

std::string_view claim_reason_cut_text(ClaimReason reason) {
  const auto index = static_cast<std::size_t>(reason);
  // A value outside the table, a negative one included since the cast makes it huge, gives an
  // empty text.
  return index < kCutTexts.size() ? kCutTexts[index] : std::string_view();
}

std::string_view claim_reason_drop_text(ClaimReason reason) {
  const auto index = static_cast<std::size_t>(reason);
  // The same bound as for the cut texts, against this table's own size.
  return index < kDropTexts.size() ? kDropTexts[index] : std::string_view();
}

}  // namespace wendivalo::engine
