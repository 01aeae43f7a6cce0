/*
 * Searches answer text for a few misleading ways of speaking and either reports them or, for the
 * last-lap wording, rewrites them. Phrases are looked up in lower-cased copies, while placeholders
 * and surnames are looked up in the text as written. Three of the checks weigh the wording against
 * the facts or the phrase book and give a yes or no; the renaming returns a new text built from
 * its sentences. Nothing is kept between calls and the public functions do not call one another,
 * so their order is free.
 */
#include "engine/guard/claims/race/limit_finish_wording.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Long forms only: the bare "tc" is looked up as a whole word in claims_tc_limit_said, because as
// a plain substring it would also be found in "pitch" or "match".
constexpr std::string_view kTcPhrases[] = {"controle de tração", "controle de tracao",
                                           "traction control"};
// The space in "not " keeps words such as "nothing" or "notes" from counting as a negation.
constexpr std::string_view kNegations[] = {"não",   "nao",    "nem",   "not ",
                                           "isn't", "is not", "never", "nunca"};
constexpr std::string_view kLimitPhrases[] = {
    "no limite",    "no máximo",  "no maximo",  "no teto",    "no topo", "at its limit",
    "at the limit", "at its top", "at the top", "at its max", "maxed",   "at the maximum"};
// One of these shows that "last lap" really means the race's final lap, so a sentence such as
// "Last lap, bring it home" keeps its wording.
constexpr std::string_view kFinalLapWords[] = {
    "final lap", "lap left", "lap to go", "home", "falta uma volta", "volta pro fim", "casa"};
constexpr std::string_view kGainWords[] = {"gain", "ganha"};
constexpr std::string_view kUntilTheFlag[] = {"até a bandeirada", "até a quadriculada",
                                              "até o fim",        "to the flag",
                                              "to the chequered", "to the checkered"};

// Clauses end just after ";", "?", "." or "!"; a "." between two digits is a
// decimal point ("0.2") and ends nothing.
std::vector<std::string_view> corner_clauses(std::string_view text) {
  std::vector<std::string_view> clauses;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != ';' && c != '?' && c != '.' && c != '!') continue;
    if (c == '.' && i > 0 && i + 1 < text.size() && is_ascii_digit(text[i - 1]) &&
        is_ascii_digit(text[i + 1]))
      continue;
    // The end mark stays with its clause and the next clause keeps its leading space: "a; b" gives
    // "a;" and " b".
    clauses.push_back(text.substr(start, i + 1 - start));
    start = i + 1;
  }
  // The tail is pushed even when empty, so there is at least one clause; a text ending in "."
  // yields a final empty one, which the caller skips for want of a placeholder.
  clauses.push_back(text.substr(start));
  return clauses;
}

// Whether `name` is one of the clause's maximal runs of letters.
bool clause_has_letter_word(std::string_view clause, std::string_view name) {
  std::size_t start = 0;
  // The end position gets a turn of its own and counts as a non-letter, so that a name standing
  // last in the clause is still compared. In "Trask's" the apostrophe closes the run "Trask",
  // which is then compared whole and case-sensitively.
  for (std::size_t pos = 0; pos <= clause.size();) {
    base::Utf8Char c{};
    const bool letter = pos < clause.size() && (c = base::utf8_char_at(clause, pos)).ok &&
                        base::is_alphabetic(c.code_point);
    if (!letter) {
      if (clause.substr(start, pos - start) == name) return true;
      if (pos == clause.size()) return false;
      pos += c.length;
      start = pos;
    } else {
      pos += c.length;
    }
  }
  return false;
}

}  // namespace

bool claims_tc_limit_said(std::string_view sentence, const Facts& facts) {
  if (!feature_on("ptt.read_the_data") || facts.empty()) return false;
  const std::optional<std::string_view> tc = fact_text(facts, "tc");
  const std::optional<std::string_view> tc_max = fact_text(facts, "tc_max");
  // With tc "6" and tc_max "11" the claim can be false and the search goes on; with "11" and "11"
  // it is true and stays. A missing fact contradicts nothing, so the sentence stays as well.
  if (!tc || !tc_max || *tc == *tc_max) return false;
  // The lower-cased view may point into either of these, so both must live as long as `lower` and
  // the words cut from it.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  // A negation anywhere lets the whole sentence pass, since "TC is not at its limit" agrees with
  // facts that show room left.
  if (text_contains_any(lower, kNegations)) return false;
  const std::vector<std::string_view> words = claims_text_words(lower);
  const bool tc_named = std::find(words.begin(), words.end(), "tc") != words.end() ||
                        text_contains_any(lower, kTcPhrases);
  return tc_named && text_contains_any(lower, kLimitPhrases);
}

std::string claims_last_lap_as_previous(std::string_view text, const PhraseBook& book) {
  const std::vector<std::string_view> sentences = guard_split_sentences(text);
  std::vector<std::string> rewritten;
  rewritten.reserve(sentences.size());
  for (std::string_view sentence : sentences) {
    std::string out(sentence);
    if (text_means_final_lap(book, sentence) &&
        !text_contains_any(base::to_lower(sentence), kFinalLapWords)) {
      // Renames run in the book's order on the original spelling, each on the result of the one
      // before, so reordering the pairs can change the text.
      for (const PhrasePair& fix : book.last_lap_renames)
        out = base::replace_all(out, fix.from, fix.to);
    }
    rewritten.push_back(std::move(out));
  }
  // Views are taken only after the loop, when `rewritten` no longer grows; they point into its
  // strings, which must outlive the join.
  const std::vector<std::string_view> views(rewritten.begin(), rewritten.end());
  return join_sentences(views);
}

bool claims_corner_time_as_rival(std::string_view text, const Facts& facts,
                                 const PhraseBook& book) {
  std::vector<std::string_view> surnames;
  // Returning false for each row keeps the walk going to the end, so it gathers the surnames
  // instead of stopping at a first match.
  any_fact_line(facts, "field_gaps", [&](std::string_view row) {
    if (const std::optional<std::string_view> surname = row_surname(row))
      surnames.push_back(*surname);
    return false;
  });
  if (surnames.empty()) return false;
  // The placeholder, the word for being faster or gaining, and the surname must share one clause.
  // With Trask in the field, "Trask gains in {corner...}" is reported, but "Trask is close; you
  // gain in {corner...}" is not.
  for (std::string_view clause : corner_clauses(text)) {
    if (clause.find("{corner") == std::string_view::npos) continue;
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
    if (!text_contains_any(lower, book.faster) && !text_contains_any(lower, kGainWords)) continue;
    for (std::string_view surname : surnames)
      if (clause_has_letter_word(clause, surname)) return true;
  }
  return false;
}

bool claims_mentions_finish(std::string_view text, const PhraseBook& book) {
  if (text.find("{start_class_place}") != std::string_view::npos) return true;
  // Phrases for driving on until the end are removed before the finish words are looked up: "push
  // to the chequered flag" becomes "push  flag", so the flag as a destination is not taken for a
  // finished race.
  std::string lower = base::to_lower(text);
  // Most lines hold none of them: nothing is copied.
  for (std::string_view phrase : kUntilTheFlag)
    if (lower.find(phrase) != std::string::npos) lower = base::replace_all(lower, phrase, "");
  return text_contains_any(lower, book.finish);
}

}  // namespace wendivalo::engine
