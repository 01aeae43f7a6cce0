/*
 * Looks up fixed Portuguese and English phrases in lower-cased text to find claims about the aids,
 * the pace and later braking. Three of the four claim tests come in two forms, one for text as
 * written and one for text already lowered. A broader test of a whole line lets a caller pass over
 * it before its clauses are tried. The fight and wet tests read the facts before the words.
 */
#include "engine/guard/claims/car/aid_claims.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kAidNames[] = {
    "tc", "abs", "bias", "balanço", "controle de tração", "traction control"};
constexpr std::string_view kMechanismPhrases[] = {
    "segura",         "solta",       "deixa o carro",  "deixa a traseira",  "deixa a frente",
    "ajuda a",        "faz o carro", "faz a traseira", "dá mais aderência", "tira potência",
    "corta potência", "holds",       "lets the",       "lets you",          "makes the car",
    "helps the",      "cuts power",  "gives more grip"};
constexpr std::string_view kTrafficCauses[] = {"travou no tráfego",   "preso no tráfego",
                                               "segurado no tráfego", "stuck in traffic",
                                               "held up in traffic",  "held up by traffic"};
constexpr std::string_view kPaceIsThere[] = {"o ritmo tá aí", "o ritmo está aí", "ritmo tá bom",
                                             "the pace is there", "pace is good"};
constexpr std::string_view kSettingChangeWords[] = {
    "clique",   "click",   "step",    "passo", "acima",  "abaixo", "mais tc",
    "menos tc", "more tc", "less tc", "sobe",  "diminu", "aument"};

bool has_word(const std::vector<std::string_view>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The sentence, lower-cased, asks for a TC, ABS or bias click.
bool tc_change_words(std::string_view lower) {
  // A word "tc", "abs" or "bias" is that text in the sentence: most hold none
  // of the three, and their words are read only once an aid is named.
  const bool may_name_word = lower.find("tc") != std::string_view::npos ||
                             lower.find("abs") != std::string_view::npos ||
                             lower.find("bias") != std::string_view::npos;
  std::vector<std::string_view> words;
  if (may_name_word) words = claims_text_words(lower);
  // The three short names count only as whole words, since "watch" holds "tc" and "absolutely"
  // holds "abs"; the long names are looked for as text.
  const bool aid =
      (may_name_word &&
       (has_word(words, "tc") || has_word(words, "abs") || has_word(words, "bias"))) ||
      text_contains_any(lower, {"traction control", "controle de tração", "balanço de freio"});
  if (!aid) return false;
  // "traction control up" holds none of the three short names, so its words are read only here.
  // Without them the "up" would be missed, as kSettingChangeWords has no entry for it.
  if (!may_name_word) words = claims_text_words(lower);
  const bool change = text_contains_any(lower, kSettingChangeWords) || has_word(words, "up") ||
                      has_word(words, "down");
  return aid && change;
}

}  // namespace

// The aid is looked for in the context alone, as the clause may say only "it". The clause is
// lower-cased only once the context has named an aid.
bool claims_aid_mechanism_words(std::string_view clause, std::string_view context) {
  if (!claims_names_listed(base::to_lower(context), kAidNames)) return false;
  return text_contains_any(base::to_lower(clause), kMechanismPhrases);
}

bool claims_lower_aid_mechanism_words(std::string_view clause_lower,
                                      std::string_view context_lower) {
  return claims_names_listed(context_lower, kAidNames) &&
         text_contains_any(clause_lower, kMechanismPhrases);
}

bool claims_cause_words(std::string_view clause) {
  return claims_lower_cause_words(base::to_lower(clause));
}

bool claims_lower_cause_words(std::string_view lower) {
  // Blaming traffic counts even with a number beside it. Only the pace phrases are excused by one:
  // "the pace is there, 0.2 up" gives false, "the pace is there" gives true.
  if (text_contains_any(lower, kTrafficCauses)) return true;
  return text_contains_any(lower, kPaceIsThere) && !has_ascii_digit(lower) &&
         lower.find('{') == std::string_view::npos;
}

// A digit does not make this false: in "the pace is there, 3 laps left" the first clause has no
// digit of its own and still counts as a cause. Whatever the two clause tests come to accept must
// be accepted here too.
bool claims_lower_line_may_explain(std::string_view ascii_line_lower) {
  return (text_contains_any(ascii_line_lower, kMechanismPhrases) &&
          claims_names_listed(ascii_line_lower, kAidNames)) ||
         text_contains_any(ascii_line_lower, kTrafficCauses) ||
         text_contains_any(ascii_line_lower, kPaceIsThere);
}

bool claims_tc_change_in_fight(std::string_view sentence, const Facts& facts) {
  if (!feature_on("sk.traction_help")) return false;
  if (!facts_in_fight(facts)) return false;
  return tc_change_words(base::to_lower(sentence));
}

bool claims_lower_tc_change_in_fight(std::string_view lower, const Facts& facts) {
  return feature_on("sk.traction_help") && facts_in_fight(facts) && tc_change_words(lower);
}

bool claims_brake_later_wet(std::string_view sentence, const Facts& facts) {
  if (!fact_present(facts, "wet_corner")) return false;
  // The sentence may yield several kinds; one brake_later among them is enough.
  const std::vector<FixKind> kinds = digest_read_the_data_kinds(sentence);
  return std::find(kinds.begin(), kinds.end(), FixKind::brake_later) != kinds.end();
}

}  // namespace wendivalo::engine
