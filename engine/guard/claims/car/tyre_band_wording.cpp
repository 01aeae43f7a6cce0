/*
 * Rewrites tyre temperature wording that disagrees with the bands in the facts. Both public
 * functions read the bands first and return early when they give no ground for a change; otherwise
 * they hand rewrite_sentences a lambda that changes at most one phrase per sentence. Phrases are
 * looked up in a lower-cased copy of equal length, so the offsets found there can cut the original
 * sentence.
 */
#include "engine/guard/claims/car/tyre_band_wording.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/records/tyre_band.h"
#include "engine/words/pit_words.h"

namespace wendivalo::engine {
namespace {

// Window wording, then the hot wording that joins it when the band is not hot.
constexpr std::string_view kWindowPhrasesEn[] = {
    "in the working window", "in their window", "in the window", "on target", "spot on",
    "up to temperature",     "overheating",     "too hot"};
// Counts the window phrases at the head of the list, so the hot ones start at index 6 with
// "overheating". A new window phrase goes before that point and raises the count.
constexpr std::size_t kWindowOnlyEn = 6;
// Longer phrases come before the shorter ones they contain. With "na janela" first, "na janela de
// trabalho" would leave "de trabalho" behind.
constexpr std::string_view kWindowPhrasesPt[] = {
    "na janela de trabalho", "na janela",      "no ponto",       "no alvo", "na temperatura ideal",
    "na temperatura certa",  "superaquecidos", "superaquecendo", "quentes"};
constexpr std::size_t kWindowOnlyPt = 6;

constexpr std::string_view kTyreWords[] = {"tyre", "tire",     "pneu",   "front",
                                           "rear", "dianteir", "traseir"};

// One of these anywhere in the sentence rules out the front axle, even in "pneus da frente", since
// the words also describe a car ahead.
constexpr std::string_view kAheadPhrases[] = {"à frente", "a frente", "na frente", "da frente"};
// Stems such as "dianteir" cover the masculine, feminine and plural endings.
constexpr std::string_view kFrontWords[] = {"frente", "dianteir", "front"};
constexpr std::string_view kRearWords[] = {"traseir", "rear"};
// Both languages share one list, so the portuguese flag only picks the replacement words. "Too
// hot" precedes "hot", or "rears too hot" would become "rears too still coming in".
constexpr std::string_view kHotWords[] = {
    "quentes demais", "quente demais", "superaquecidos", "superaquecido", "superaquecendo",
    "quentes",        "quente",        "too hot",        "overheating",   "hot"};
constexpr std::string_view kColdWords[] = {"frios", "frio", "frias", "fria", "cold"};

// A missing fact and a word that names no band both come back as no value, so callers treat them
// alike.
std::optional<TyreBand> band_fact(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return std::nullopt;
  return tyre_band_from_word(*value);
}

// Each sentence rewritten (or kept) by `rewrite`, joined with one space.
template <typename Rewrite>
std::string rewrite_sentences(std::string_view text, Rewrite rewrite) {
  std::string out;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    if (!out.empty()) out += ' ';
    out += rewrite(sentence);
  }
  return out;
}

// The offsets are bytes into the sentence, with end just past the phrase. They have to come from a
// copy of the same length, or the cut could fall inside a character.
std::string replaced(std::string_view sentence, std::size_t start, std::size_t end,
                     std::string_view with) {
  std::string out(sentence.substr(0, start));
  out += with;
  out += sentence.substr(end);
  return out;
}

// The first word of the list, in list order, that stands whole in the
// lower-cased sentence, with where it stands.
std::optional<PhraseMatch> first_whole_word(std::string_view lower,
                                            std::span<const std::string_view> words) {
  // Words are tried one at a time, so an earlier entry wins even where a later one stands sooner
  // in the sentence.
  for (const std::string_view& word : words)
    if (auto match = find_phrase_at_word_bounds(lower, std::span(&word, 1))) return match;
  return std::nullopt;
}

}  // namespace

std::string claims_tyre_window_words(std::string_view text, const Facts& facts, bool portuguese) {
  const std::optional<TyreBand> band = band_fact(facts, "tyre_band");
  // A set in its window returns here before hot wording is looked at, so this function leaves
  // "overheating" alone in that case.
  if (!band || *band == TyreBand::window) return std::string(text);
  const std::string words = words_tyre_temp_band(portuguese, *band);
  std::span<const std::string_view> phrases =
      portuguese ? std::span<const std::string_view>(kWindowPhrasesPt)
                 : std::span<const std::string_view>(kWindowPhrasesEn);
  // For a hot set the hot phrases are true and are dropped from the search: "overheating" stays,
  // while "spot on" becomes "too hot".
  if (*band == TyreBand::hot) phrases = phrases.first(portuguese ? kWindowOnlyPt : kWindowOnlyEn);

  return rewrite_sentences(text, [&](std::string_view sentence) {
    const std::string lower = lowercase_same_length(sentence);
    for (const std::string_view phrase : phrases) {
      const std::size_t at = lower.find(phrase);
      if (at == std::string::npos) continue;
      // Looking for a tyre word can wait until a phrase is found, and without one no other phrase
      // could change the sentence either.
      if (!text_has_any_phrase(sentence, kTyreWords)) return std::string(sentence);
      return replaced(sentence, at, at + phrase.size(), words);
    }
    return std::string(sentence);
  });
}

std::string claims_axle_hot_cold_words(std::string_view text, const Facts& facts, bool portuguese) {
  const std::optional<TyreBand> front_band = band_fact(facts, "front_tyre_band");
  const std::optional<TyreBand> rear_band = band_fact(facts, "rear_tyre_band");
  if (!front_band || !rear_band) return std::string(text);

  return rewrite_sentences(text, [&](std::string_view sentence) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    // This copy only answers whether words occur. The view may rest on the buffer or the spill
    // string, so both are declared before it and live as long.
    const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
    const bool front =
        !text_contains_any(lower, kAheadPhrases) && text_contains_any(lower, kFrontWords);
    const bool rear = text_contains_any(lower, kRearWords);
    // Equal flags mean no axle or both. In "fronts hot, rears cold" it would be unclear which word
    // belongs to which band.
    if (front == rear) return std::string(sentence);
    const TyreBand band = rear ? *rear_band : *front_band;

    // Positions come from a copy that keeps every byte where it was.
    const std::string same_length = lowercase_same_length(sentence);
    std::optional<PhraseMatch> word;
    // Only words that contradict the band are sought. A hot axle rules out cold words, and one in
    // its window rules out both kinds, hot ones tried first. The other bands rule out hot words
    // only, so "cold" may stand for tyres that are still coming in.
    if (band == TyreBand::hot) {
      word = first_whole_word(same_length, kColdWords);
    } else if (band == TyreBand::window) {
      word = first_whole_word(same_length, kHotWords);
      if (!word) word = first_whole_word(same_length, kColdWords);
    } else {
      word = first_whole_word(same_length, kHotWords);
    }
    if (!word) return std::string(sentence);
    return replaced(sentence, word->start, word->end, words_tyre_temp_band(portuguese, band));
  });
}

}  // namespace wendivalo::engine
