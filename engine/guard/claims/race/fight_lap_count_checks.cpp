/*
 * Holds calls to attack or defend, best-lap comparisons, and places or lap counts said in words to
 * the facts. The three checks are independent but built alike: each looks for its trigger words,
 * keeps a clause that doesn't make its kind of claim, and compares the rest with the facts.
 * Missing facts weigh differently: they leave a fight call or a place without backing, but keep a
 * best-lap comparison. A rival named in the clause can change which facts apply. Nothing is
 * remembered between calls, so the caller passes in the rival last named.
 */
#include "engine/guard/claims/race/fight_lap_count_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// A hit exempts a defend clause from the range test; attack clauses don't consult these texts.
constexpr std::string_view kBoxNowTextsEn[] = {"box this lap",       "box now", "box, box",
                                               "think about boxing", "come in", "pit this lap"};
constexpr std::string_view kBoxNowTextsPt[] = {"box nessa volta", "box agora",
                                               "vem pro box",     "entra no box",
                                               "pensa em parar",  "para nessa volta"};

constexpr std::string_view kBestWords[] = {"melhor", "best"};
// "Mais rápid" is cut short to match both "rápido" and "rápida", so this list needs a search
// inside words; matching at word bounds would miss them.
constexpr std::string_view kFasterWords[] = {"mais rápid", "mais rapid", "quicker",
                                             "faster",     "à frente",   "ahead"};
constexpr std::string_view kSlowerWords[] = {"mais lent", "slower", "atrás", "behind"};
// Tells whose best lap is the subject, which decides the sign of the difference in
// check_best_lap_claim.
constexpr std::string_view kOurBestPhrases[] = {"seu melhor",   "sua melhor", "nosso melhor",
                                                "nossa melhor", "your best",  "our best"};

constexpr std::string_view kCountHedgeWords[] = {"quando", "caso", "when", "se", "if"};

constexpr std::string_view kPlaceLeadWords[] = {"em",   "no",    "na",     "in",     "to",  "for",
                                                "are",  "tá",    "now",    "pra",    "pro", "we're",
                                                "está", "agora", "you're", "estamos"};

constexpr std::string_view kPlaceNouns[] = {"lugar", "place", "colocado", "position", "posição"};

// Undoes the place noun alone: in "ahead of third place" the word before is "of", so the place
// isn't read as ours.
constexpr std::string_view kPlaceNotLeadWords[] = {"do",    "da",   "of",  "behind",
                                                   "ahead", "pelo", "pela"};

// Rules out ordinals of other things: "in third gear" has a lead word, but "gear" isn't listed, so
// no place is read.
constexpr std::string_view kPlaceNextWords[] = {
    "lugar", "place",  "colocado", "colocada", "posição", "position", "na",    "no",   "in",
    "da",    "do",     "de",       "of",       "geral",   "overall",  "agora", "now",  "por",
    "for",   "com",    "with",     "e",        "and",     "pra",      "pro",   "to",   "mas",
    "but",   "depois", "after",    "atrás",    "behind",  "à",        "a",     "ahead"};

// With one of these in the clause, the `place` fact may back an ordinal as well as `class_place`.
constexpr std::string_view kOverallWords[] = {"geral", "overall"};

// "Second" is also a unit of time ("one second a lap"): it is read as a place
// only after one of these words, or before one of the place nouns after them.
constexpr std::string_view kSecondLeadWords[] = {"you're", "we're", "for", "em", "no", "in", "to"};
constexpr std::string_view kSecondNextWords[] = {"colocado", "lugar", "place"};

// Sought in the whole sentence, since the tyres or the fuel may be named in a different clause
// from the count.
constexpr std::string_view kTyreFuelLifeWords[] = {
    "tyre",    "tire",    "pneu",     "fuel",        "wear",       "tread",
    "tyres",   "tires",   "pneus",    "stint",       "energy",     "battery",
    "energia", "bateria", "desgaste", "combustivel", "combustível"};

constexpr std::string_view kUntilEndWords[] = {"to",       "go",       "left",      "fim",
                                               "bandeira", "faltando", "remaining", "restantes"};

// The closest gap at which a call to attack or defend still makes sense.
constexpr double kFightRangeS = 1.5;

ClaimCheckOutcome keep_when(bool backed, ClaimReason reason) {
  if (backed) return ClaimKeep{};
  return ClaimCut{reason};
}

bool found(std::string_view text, std::span<const std::string_view> phrases) {
  return find_phrase_at_word_bounds(text, phrases).has_value();
}

// Compares whole words exactly, so each inflected or accented form needs its own entry.
bool listed(std::string_view word, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::optional<double> word_number(std::string_view word, std::span<const WordNumber> numbers) {
  for (const WordNumber& entry : numbers)
    if (entry.word == word) return entry.number;
  return std::nullopt;
}

// The first decimal number of the clause ("0.3", "0,3s"); lap times with a
// ":" are not differences.
std::optional<double> said_difference(std::string_view clause_lower) {
  for (std::string_view word : base::split_white_space(clause_lower)) {
    // Loops because endings pile up: "0,3s," loses the comma, then the "s", and leaves "0,3".
    while (!word.empty() && (word.back() == ',' || word.back() == '.' || word.back() == 's'))
      word.remove_suffix(1);
    // A separator must remain inside the word, so a bare "3" isn't taken for a difference in
    // seconds.
    if (word.find(':') != std::string_view::npos || !has_ascii_digit(word) ||
        word.find_first_of(",.") == std::string_view::npos)
      continue;
    std::string text(word);
    std::replace(text.begin(), text.end(), ',', '.');
    // The first word of the right shape settles it: if it can't be read as a number, later words
    // aren't tried.
    return claim_decimal_number(text);
  }
  return std::nullopt;
}

std::optional<double> whole_place(const Facts& facts, std::string_view key) {
  const std::optional<double> value = claim_fact_number(facts, key);
  if (!value) return std::nullopt;
  // Places are compared for exact equality with whole ordinals, so the fraction is dropped: 3.7
  // gives 3. Values outside 0 to 255 are first moved to the nearer end.
  return std::trunc(std::clamp(*value, 0.0, 255.0));
}

// Half a lap of slack at any time, and a full lap once three or more remain: with 3 left, "four"
// passes; with 2 left, "three" doesn't. "One lap" passes up to 2 left, and is the only count that
// passes when the fact is missing.
bool laps_left_backed(double said, std::optional<double> laps_left) {
  if (!laps_left) return said == 1.0;
  const double off = std::fabs(said - *laps_left);
  return off < 0.5 || (off <= 1.0 && *laps_left >= 3.0) || (said == 1.0 && *laps_left <= 2.0);
}

}  // namespace

std::span<const std::string_view> box_now_texts(bool portuguese) {
  // Only the texts of the chosen language are looked for.
  if (portuguese) return kBoxNowTextsPt;
  return kBoxNowTextsEn;
}
std::span<const std::string_view> count_hedge_words() { return kCountHedgeWords; }
std::span<const std::string_view> place_lead_words() { return kPlaceLeadWords; }
std::span<const std::string_view> place_nouns() { return kPlaceNouns; }
std::span<const std::string_view> place_not_lead_words() { return kPlaceNotLeadWords; }
std::span<const std::string_view> place_next_words() { return kPlaceNextWords; }
std::span<const std::string_view> tyre_fuel_life_words() { return kTyreFuelLifeWords; }
std::span<const std::string_view> until_end_words() { return kUntilEndWords; }

ClaimCheckOutcome check_fight_claim(std::string_view clause, std::string_view clause_lower,
                                    const ClaimContext& context) {
  if (!context.race || !claim_switch_on(context, "pe.fight_range")) return ClaimKeep{};
  const ClaimPhraseTables& phrases = context.phrases;
  // Attack is asked first, so a clause with both kinds of phrase is judged as an attack, against
  // the gap ahead, and gets no exemption for box talk.
  const bool attack = found(clause_lower, phrases.attack_phrases);
  if (!attack) {
    if (!found(clause_lower, phrases.defend_phrases)) return ClaimKeep{};
    // "Box this lap and defend" is about the stop, not a fight.
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const bool box_talk = found(clause_lower, phrases.box_call_phrases) ||
                          text_contains_any(lower_case_into(clause, lower_buffer, lower_spill),
                                            box_now_texts(context.portuguese));
    if (box_talk) return ClaimKeep{};
  }
  const Facts& facts = context.facts;
  std::optional<double> gap;
  std::optional<std::string_view> reach;
  const ClaimRival* rival = claim_rival_named(context, clause_lower);
  // A rival with side 2 has a gap and reach of its own. For other rivals, or none named, the kind
  // of call picks the facts, not the rival's side: attack reads ahead, defend reads behind.
  if (rival != nullptr && rival->side == 2) {
    gap = claim_rival_gap(facts, *rival);
    reach = claim_rival_reach(facts, *rival);
  } else {
    gap = claim_fact_number(facts, attack ? "gap_ahead" : "gap_behind");
    reach = fact_text(facts, attack ? "reach_ahead" : "reach_behind");
  }
  // Either fact is enough: a gap of 1.5 keeps, and 1.6 keeps only if the reach says "reachable".
  // With neither fact the call is cut.
  return keep_when((gap && *gap <= kFightRangeS) || (reach && *reach == "reachable"),
                   ClaimReason::fight_call);
}

ClaimCheckOutcome check_best_lap_claim(std::string_view clause_lower, const ClaimContext& context,
                                       const ClaimRival* remembered_rival) {
  if (!text_contains_any(clause_lower, kBestWords)) return ClaimKeep{};
  const bool faster = text_contains_any(clause_lower, kFasterWords);
  const bool slower = text_contains_any(clause_lower, kSlowerWords);
  // Both directions or neither leave no single claim to test, so the clause keeps.
  if (faster == slower) return ClaimKeep{};
  const std::optional<double> number = said_difference(clause_lower);
  if (!number) return ClaimKeep{};
  const ClaimRival* named = claim_rival_named(context, clause_lower);
  // The rival named in this clause goes before the remembered one.
  const ClaimRival* rival = named != nullptr ? named : remembered_rival;
  // Only the cars ahead and behind have a best-lap fact read here, so side 2 can't be compared and
  // keeps.
  if (rival == nullptr || rival->side == 2) return ClaimKeep{};

  const Facts& facts = context.facts;
  const std::optional<std::string_view> our_text = fact_text(facts, "best_lap");
  const std::optional<std::string_view> rival_text =
      fact_text(facts, rival->side == 0 ? "best_lap_ahead" : "best_lap_behind");
  if (!our_text || !rival_text) return ClaimKeep{};
  const std::optional<double> ours = claim_lap_time_s(*our_text);
  const std::optional<double> theirs = claim_lap_time_s(*rival_text);
  if (!ours || !theirs) return ClaimKeep{};

  // Positive: our best is the quicker one.
  const bool our_best_named = text_contains_any(clause_lower, kOurBestPhrases);
  // "Your best is faster" and "his best is slower" both say ours is quicker, hence positive; the
  // two other pairings give negative.
  const bool said_positive = faster == our_best_named;
  const double said = std::copysign(std::fabs(*number), said_positive ? 1.0 : -1.0);
  // Same sign rule as `said`: theirs 83.7 and ours 83.4 give +0.3.
  const double truth = *theirs - *ours;
  // A zero carries its sign bit, so equal best laps count as ours being quicker.
  const bool same_sign =
      !std::isnan(said) && !std::isnan(truth) && std::signbit(said) == std::signbit(truth);
  const double off = std::fabs(std::fabs(said) - std::fabs(truth));
  // A tenth of the true difference, but at least 0.2 s. For a true 0.3 s the slack is 0.2, so 0.4
  // passes and 0.6 doesn't; for 5 s it is 0.5.
  const double tolerance = std::max(0.1 * std::fabs(truth), 0.2);
  return keep_when(same_sign && off <= tolerance, ClaimReason::best_lap_comparison);
}

// Runs two passes, places first and then laps left. The first count without backing ends the
// check, so an unbacked place settles the clause before its laps are read.
ClaimCheckOutcome check_count_claim(std::string_view clause_lower, std::string_view sentence_lower,
                                    const ClaimContext& context) {
  if (!context.race) return ClaimKeep{};
  const ClaimPhraseTables& phrases = context.phrases;
  const std::vector<std::string_view> words = text_words(clause_lower);
  constexpr ClaimReason kCount = ClaimReason::count_in_words;
  // A clause on the finish or hedged keeps whatever it counts: asked only of
  // a count the facts don't back, as most clauses count nothing.
  const auto cut_unless_hedged = [&]() -> ClaimCheckOutcome {
    for (const std::string_view word : words)
      if (listed(word, phrases.finish_words) || listed(word, kCountHedgeWords)) return ClaimKeep{};
    return ClaimCut{kCount};
  };

  const Facts& facts = context.facts;
  // What backs a place is read once a place is said: most clauses say none.
  struct PlaceBacking {
    std::optional<double> class_place;
    std::optional<double> place;
    const ClaimRival* rival = nullptr;
    bool overall = false;
  };
  std::optional<PlaceBacking> backing;

  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::optional<double> value = word_number(word, phrases.ordinal_words);
    if (!value) continue;
    // An absent neighbour is empty, and no list holds an empty word.
    const std::string_view before = i > 0 ? words[i - 1] : std::string_view{};
    const bool has_next = i + 1 < words.size();
    const std::string_view next = has_next ? words[i + 1] : std::string_view{};
    // An ordinal at the end of the clause fits too, as in "you're third".
    const bool next_fits = !has_next || listed(next, kPlaceNextWords);
    // Two ways to be our place: a lead word before the ordinal, or a place noun after it with no
    // word before that gives the place to someone else.
    const bool our_place = listed(before, kPlaceLeadWords) ||
                           (listed(next, kPlaceNouns) && !listed(before, kPlaceNotLeadWords));
    // An extra condition, not a substitute: "one second a lap" is dropped here, and a "second"
    // that gets through must still pass the general test below.
    if ((word == "second" || word == "segundo") &&
        !(listed(before, kSecondLeadWords) || listed(next, kSecondNextWords)))
      continue;
    if (!our_place || !next_fits) continue;
    if (!backing)
      backing = PlaceBacking{whole_place(facts, "class_place"), whole_place(facts, "place"),
                             claim_rival_named(context, clause_lower),
                             text_contains_any(clause_lower, kOverallWords)};
    const auto& [class_place, place, rival, overall] = *backing;
    // The ordinal may also be the named rival's own known place. With `class_place` 3 and `place`
    // 5, a fifth place passes only if the clause says "overall" or a named rival is fifth.
    const bool backed = (class_place && *class_place == *value) ||
                        (rival != nullptr && rival->place_known && rival->place == *value) ||
                        (overall && place && *place == *value);
    if (!backed) return cut_unless_hedged();
  }

  // "Two laps of tyre life left" counts the tyres, not the race. It and the
  // laps left are read only for a count of laps left: most clauses say none.
  std::optional<std::optional<double>> laps_left;
  // Starts at the second word, because the number is taken from the word right before the lap
  // word.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!listed(words[i], phrases.lap_words)) continue;
    std::optional<double> said = word_number(words[i - 1], phrases.number_words);
    // Counts in digits are read too, when the word isn't a listed number word.
    if (!said) said = claim_decimal_number(words[i - 1]);
    if (!said) continue;
    bool counts_left = false;
    // Looks at up to three words before the lap word, starting at 0 near the front so the unsigned
    // index can't wrap.
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j)
      counts_left = counts_left || listed(words[j], phrases.remaining_words);
    // Up to three words after: in "two laps to go", "to" makes it a count of laps left.
    for (std::size_t j = i + 1; j <= i + 3 && j < words.size(); ++j)
      counts_left = counts_left || listed(words[j], kUntilEndWords);
    if (!counts_left) continue;
    // The outer optional records that the fact was read, the inner one whether it exists, so a
    // missing fact isn't looked up again.
    if (!laps_left) laps_left = claim_fact_number(facts, "laps_left");
    if (!laps_left_backed(*said, *laps_left))
      return text_has_listed_word(sentence_lower, kTyreFuelLifeWords)
                 ? ClaimCheckOutcome{ClaimKeep{}}
                 : cut_unless_hedged();
  }
  return ClaimKeep{};
}

}  // namespace wendivalo::engine
