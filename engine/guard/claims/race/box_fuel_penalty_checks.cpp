/*
 * Judges one lower-cased clause at a time: finds a listed phrase in it, then tests the facts that
 * would back that phrase. Box talk takes two steps: box_claim_call sorts the clause into none, box
 * or stay-out, and check_box_claim_call passes it with the sentence's topics to the judge for that
 * kind; check_box_claim runs both. Fuel and penalty clauses each have a single check of their own.
 * Nothing is stored between calls, so a result depends on the arguments, the context and the
 * constant tables alone.
 */
#include "engine/guard/claims/race/box_fuel_penalty_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// One hit keeps a fuel clause whatever the facts say, so each word added here loosens the check.
constexpr std::string_view kFuelHedgeWords[] = {"quando", "unless", "caso", "when", "se", "if"};

// Some entries, such as "just one lap", don't name fuel; check_fuel_claim therefore judges them
// only with a fuel word in the clause or in the short one before it.
constexpr std::string_view kOneLapFuelPhrases[] = {
    "só uma volta", "so uma volta",    "uma volta só", "apenas uma volta",
    "só 1 volta",   "one lap of fuel", "just one lap", "only one lap"};

// Read only for a saving phrase with no fuel or energy word near it, so that "save the tyres"
// isn't held to the fuel state.
constexpr std::string_view kSaveSubjectWords[] = {"freios", "brakes", "pneus", "tyres",
                                                  "tires",  "pneu",   "tyre",  "tire"};

// Looked for before the owed phrases: a clause holding both kinds is judged as a penalty served.
constexpr std::string_view kPenaltyServedPhrases[] = {
    "punição cumprida",       "punicao cumprida",       "penalidade cumprida",
    "cumpriu a punição",      "cumpriu a penalidade",   "punição paga",
    "punição feita",          "stop-and-go cumprido",   "stop and go cumprido",
    "drive-through cumprido", "drive through cumprido", "punição resolvida",
    "penalty served",         "penalty's served",       "penalty is served",
    "served the penalty",     "penalty done",           "penalty's done",
    "penalty is done",        "drive-through done",     "drive through done",
    "stop-go done",           "stop and go done",       "penalty cleared"};

constexpr std::string_view kPenaltyOwedPhrases[] = {
    "ainda deve a punição",  "ainda deve uma punição", "punição pendente",
    "punição a cumprir",     "ainda tem punição",      "ainda tem uma punição",
    "still owe the penalty", "still owe a penalty",    "penalty still to serve",
    "penalty pending",       "still have a penalty",   "penalty to serve"};

ClaimCheckOutcome keep_when(bool backed, ClaimReason reason) {
  if (backed) return ClaimKeep{};
  return ClaimCut{reason};
}

// Box and stay-out calls share this reason, so a cut doesn't tell which of the two was made.
constexpr ClaimReason kBox = ClaimReason::box_or_stay_out;
constexpr ClaimReason kFuel = ClaimReason::fuel_claim;

bool found(std::string_view text, std::span<const std::string_view> phrases) {
  return find_phrase_at_word_bounds(text, phrases).has_value();
}

// An entry with a blank is looked for anywhere in the clause; a single word
// must be one of the words of `word_source`.
bool clause_holds_entry(std::string_view clause_lower, std::string_view word_source,
                        std::span<const std::string_view> entries) {
  // The single words come from `word_source`, which may differ from the clause: box_claim_call
  // passes a copy without "por enquanto", while entries with a blank are still sought in the
  // clause itself.
  const std::vector<std::string_view> words = text_words(word_source);
  for (const std::string_view entry : entries) {
    if (entry.find(' ') != std::string_view::npos) {
      if (guard_text_contains(entry, clause_lower)) return true;
    } else if (std::find(words.begin(), words.end(), entry) != words.end()) {
      return true;
    }
  }
  return false;
}

// "Por enquanto" ("for now") holds the condition word "enquanto" but makes
// no call conditional.
std::string without_for_now(std::string_view clause_lower) {
  // "Fica na pista por enquanto" loses its "enquanto", but "fica na pista enquanto der" keeps it
  // and stays conditional. The result is shorter than the clause, so byte positions in it don't
  // match.
  return base::replace_all(clause_lower, "por enquanto", " ");
}

// An absent fact gives false. A caller for whom absence is fine has to test that apart, as the
// damage topic of a stay-out call does.
bool fact_is_one_of(const Facts& facts, std::string_view key,
                    std::initializer_list<std::string_view> words) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  return value && std::find(words.begin(), words.end(), *value) != words.end();
}

// Only the pieces of `box_why` count here, with no fallback to `box_reason`.
bool box_why_piece_is(const Facts& facts, std::string_view word) {
  const std::optional<std::string_view> why = fact_text(facts, "box_why");
  // The test of `why` comes first because box_reason_has turns to `box_reason` when there are no
  // pieces, and a stay-out call would then be cut for a reason that names neither penalty nor
  // strategy.
  return why && box_reason_has(why, facts, word);
}

// A stay-out call passes when the facts hold nothing against it, the reverse of a box call. The
// order of the early returns settles overlaps: an answer without topics keeps first, then a flat
// tyre cuts whatever the topics are, then a clause without topics is cut if any `box_reason`
// exists.
ClaimCheckOutcome check_stay_out(const ClaimContext& context,
                                 std::span<const std::string_view> topics, bool is_answer) {
  const Facts& facts = context.facts;
  if (topics.empty() && is_answer) return ClaimKeep{};
  if (fact_present(facts, "tyre_flat")) return ClaimCut{kBox};
  if (topics.empty()) return keep_when(!fact_present(facts, "box_reason"), kBox);
  for (const std::string_view topic : topics) {
    bool passes = true;
    // Cuts in either case: with `tyre_flat` present the function has already returned, and without
    // it no fact speaks of a flat tyre.
    if (topic == "flat") {
      passes = false;
    } else if (topic == "fuel") {
      // A missing `fuel_state` fails here, whereas a missing `repair_verdict` passes below.
      passes = fact_is_one_of(facts, "fuel_state", {"tight", "enough"});
    } else if (topic == "damage") {
      passes = !fact_present(facts, "repair_verdict") ||
               fact_is_one_of(facts, "repair_verdict", {"unknown", "stay"});
    } else {
      // Penalty, strategy, weather and unlisted topics share this test. With `box_why` missing,
      // both parts pass.
      passes = !box_why_piece_is(facts, "penalty") && !box_why_piece_is(facts, "strategy");
    }
    // One failing topic cuts the clause, even if the others pass.
    if (!passes) return ClaimCut{kBox};
  }
  return ClaimKeep{};
}

// Looks for a fact that speaks for boxing on this one topic; check_box_call needs a yes for each
// topic of the sentence.
bool box_topic_passes(const Facts& facts, std::string_view topic) {
  // With `box_why` missing, a reason test asks whether `box_reason` exists.
  const std::optional<std::string_view> reasons = fact_text(facts, "box_why");
  const auto reasons_hold = [&](std::string_view word) {
    return box_reason_has(reasons, facts, word);
  };
  if (topic == "flat") return fact_present(facts, "tyre_flat");
  // Any one of these is enough, so `fuel_state` "enough" with `energy_tank_state` "short" still
  // backs the call.
  if (topic == "fuel")
    return reasons_hold("last_lap") || fact_is(facts, "fuel_state", "short") ||
           fact_is(facts, "fuel_tank_state", "short") ||
           fact_is(facts, "energy_tank_state", "short");
  if (topic == "penalty") return reasons_hold("penalty");
  // No value is compared: one weather fact being present is enough, whatever it says.
  if (topic == "weather") {
    for (const std::string_view key :
         {"wet_pct", "rain_pct", "rain_chance_pct", "rain_in_min", "rain_now_pct", "on_wets"})
      if (fact_present(facts, key)) return true;
    return reasons_hold("strategy") || reasons_hold("asked");
  }
  if (topic == "damage") {
    // The verdict, once present, decides alone: "stay" fails the topic even if `box_why` lists a
    // repair.
    if (fact_present(facts, "repair_verdict")) return fact_is(facts, "repair_verdict", "box");
    return reasons_hold("repair");
  }
  if (topic == "strategy")
    return reasons_hold("strategy") || reasons_hold("last_lap") || reasons_hold("asked");
  // A topic with no test above passes, so a new topic name is not held to the facts until it gets
  // a branch here.
  return true;
}

ClaimCheckOutcome check_box_call(std::string_view clause_lower, const ClaimContext& context,
                                 std::span<const std::string_view> topics, bool is_answer) {
  const Facts& facts = context.facts;
  // A negated call, such as "don't box", keeps before topics or facts are looked at.
  if (clause_holds_entry(clause_lower, clause_lower, context.phrases.negation_words))
    return ClaimKeep{};
  if (topics.empty()) {
    return keep_when(is_answer || fact_present(facts, "box_reason"), kBox);
  }
  // With `fuel_state` "short" and `repair_verdict` "stay", topics {"fuel", "damage"} are cut: fuel
  // passes, damage doesn't.
  for (const std::string_view topic : topics)
    if (!box_topic_passes(facts, topic)) return ClaimCut{kBox};
  return ClaimKeep{};
}

bool names_in_clause_or_before(std::string_view clause_lower,
                               std::string_view previous_short_clause,
                               std::span<const std::string_view> words) {
  return found(clause_lower, words) || found(previous_short_clause, words);
}

// Rounds to the nearest lap, halves upward: "0.5" and "1.4" count as one, "0.4" and "1.5" don't. A
// missing or unreadable fact gives false, which cuts the claim.
bool fuel_laps_are_one(const Facts& facts) {
  const std::optional<std::string_view> text = fact_text(facts, "fuel_laps");
  if (!text) return false;
  const std::optional<double> laps = claim_decimal_number(base::trim_white_space(*text));
  return laps && std::round(*laps) == 1.0;
}

// Only the start of the key counts, not the value, so any fact whose key begins this way backs a
// call to save.
bool has_fuel_target(const Facts& facts) {
  return std::any_of(facts.begin(), facts.end(), [](const auto& fact) {
    const std::string_view key = fact.first;
    return key.starts_with("fuel_target") || key.starts_with("energy_target");
  });
}

}  // namespace

// These spans view constant arrays that last as long as the program, so callers may hold on to
// them.
std::span<const std::string_view> fuel_hedge_words() { return kFuelHedgeWords; }
std::span<const std::string_view> one_lap_fuel_phrases() { return kOneLapFuelPhrases; }
std::span<const std::string_view> save_subject_words() { return kSaveSubjectWords; }
std::span<const std::string_view> penalty_served_phrases() { return kPenaltyServedPhrases; }
std::span<const std::string_view> penalty_owed_phrases() { return kPenaltyOwedPhrases; }

BoxClaimCall box_claim_call(std::string_view clause_lower, const ClaimContext& context) {
  if (!context.race) return BoxClaimCall::none;
  const ClaimPhraseTables& phrases = context.phrases;
  // Stay-out wins when a clause holds phrases of both kinds.
  const bool stay_out = found(clause_lower, phrases.stay_out_phrases);
  if (!stay_out && !found(clause_lower, phrases.box_call_phrases)) return BoxClaimCall::none;
  if (clause_holds_entry(clause_lower, without_for_now(clause_lower), phrases.condition_words))
    return BoxClaimCall::none;
  return stay_out ? BoxClaimCall::stay_out : BoxClaimCall::box;
}

// Takes `call` as given: the race test and the condition words belong to box_claim_call and are
// not repeated, so pass the result for this same clause and context.
ClaimCheckOutcome check_box_claim_call(BoxClaimCall call, std::string_view clause_lower,
                                       const ClaimContext& context,
                                       std::span<const std::string_view> topics, bool is_answer) {
  switch (call) {
    case BoxClaimCall::none:
      break;
    case BoxClaimCall::stay_out:
      return check_stay_out(context, topics, is_answer);
    case BoxClaimCall::box:
      return check_box_call(clause_lower, context, topics, is_answer);
  }
  return ClaimKeep{};
}

ClaimCheckOutcome check_box_claim(std::string_view clause_lower, const ClaimContext& context,
                                  std::span<const std::string_view> topics, bool is_answer) {
  return check_box_claim_call(box_claim_call(clause_lower, context), clause_lower, context, topics,
                              is_answer);
}

ClaimCheckOutcome check_fuel_claim(std::string_view clause_lower, const ClaimContext& context,
                                   std::string_view previous_short_clause) {
  if (!context.race || has_ascii_digit(clause_lower)) return ClaimKeep{};
  const Facts& facts = context.facts;
  const ClaimPhraseTables& phrases = context.phrases;
  // A clause with no fuel phrase keeps: the hedges and the fuel words are
  // read only for one with a phrase, which few clauses hold.
  const bool one_lap = found(clause_lower, kOneLapFuelPhrases);
  // Kept apart from the other states because saving alone can also be about tyres or brakes.
  const bool save = found(clause_lower, phrases.fuel_save_phrases);
  const bool some_state = save || found(clause_lower, phrases.fuel_enough_phrases) ||
                          found(clause_lower, phrases.fuel_tight_phrases) ||
                          found(clause_lower, phrases.fuel_short_phrases);
  if (!one_lap && !some_state) return ClaimKeep{};
  if (text_has_listed_word(clause_lower, kFuelHedgeWords)) return ClaimKeep{};
  const bool names_fuel =
      names_in_clause_or_before(clause_lower, previous_short_clause, phrases.fuel_words);
  // Final once fuel is named: `fuel_laps` "1.3" keeps the clause and "2" cuts it, with no look at
  // the fuel state. Without a fuel word, the phrase may count race laps and is passed over.
  if (names_fuel && one_lap) return keep_when(fuel_laps_are_one(facts), kFuel);
  if (!some_state) return ClaimKeep{};
  const bool names_energy =
      names_in_clause_or_before(clause_lower, previous_short_clause, phrases.energy_words);
  if (save && !names_fuel && !names_energy && text_has_listed_word(clause_lower, kSaveSubjectWords))
    return ClaimKeep{};

  // A tank's own state is used when the clause names just that tank. Naming both or neither, or
  // lacking the tank's fact, falls back to `fuel_state`. If that is missing too, each state_is
  // test is false and only a saving call can still be backed, by a target.
  std::optional<std::string_view> state;
  if (names_energy && !names_fuel) state = fact_text(facts, "energy_tank_state");
  if (names_fuel && !names_energy) state = fact_text(facts, "fuel_tank_state");
  if (!state) state = fact_text(facts, "fuel_state");
  const auto state_is = [&](std::string_view word) { return state && *state == word; };

  const auto says = [&](std::span<const std::string_view> list) {
    return claim_fuel_phrase(clause_lower, names_fuel, names_energy, list);
  };
  // The first list that matches decides, so a clause both short and saving needs the state
  // "short"; the wider backing for saving doesn't help it.
  if (says(phrases.fuel_short_phrases)) return keep_when(state_is("short"), kFuel);
  if (says(phrases.fuel_tight_phrases)) return keep_when(state_is("tight"), kFuel);
  if (says(phrases.fuel_enough_phrases)) return keep_when(state_is("enough"), kFuel);
  if (says(phrases.fuel_save_phrases))
    return keep_when(state_is("tight") || state_is("short") || has_fuel_target(facts), kFuel);
  // Reached when a phrase was found at first but claim_fuel_phrase, given which tanks are named,
  // accepts none of the lists.
  return ClaimKeep{};
}

ClaimCheckOutcome check_penalty_claim(std::string_view clause_lower, const ClaimContext& context) {
  if (!claim_switch_on(context, "pe.penalty_claims")) return ClaimKeep{};
  const bool served = found(clause_lower, kPenaltyServedPhrases);
  if (!served && !found(clause_lower, kPenaltyOwedPhrases)) return ClaimKeep{};
  // Stays empty when the fact is missing or isn't a number, and then both claims are cut. "0"
  // keeps served and cuts owed; "2" does the opposite.
  std::optional<std::uint32_t> count;
  if (const std::optional<std::string_view> text = fact_text(context.facts, "penalties"))
    count = base::parse_integer<std::uint32_t>(*text);
  constexpr ClaimReason kPenalty = ClaimReason::penalty_claim;
  if (served) return keep_when(count && *count == 0, kPenalty);
  return keep_when(count && *count != 0, kPenalty);
}

}  // namespace wendivalo::engine
