/*
 * Picks out of a radio line the sentences that ask the driver how he is. Each sentence is
 * lower-cased and searched for the phrase book's check_in phrases of the chosen language, then for
 * a fixed list used with both. One entry point returns the matches joined and another only whether
 * there is one; both rest on the same sentence test, which keeps their answers in step.
 */
#include "engine/guard/claims/check_in_sentences.h"

#include <array>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// These are searched for in lower-cased text, so an entry must be lower case to match; "dá pra" is
// also listed without its accent to catch either spelling.
constexpr std::array<std::string_view, 6> kAlwaysCheckIn = {
    "tudo certo",         "dá pra continuar", "da pra continuar",
    "can you keep going", "are you alright",  "you good"};

bool holds_any(std::string_view text, std::span<const std::string_view> phrases) {
  for (std::string_view phrase : phrases)
    if (text.find(phrase) != std::string_view::npos) return true;
  return false;
}

bool checks_in(std::string_view sentence, std::span<const std::string_view> check_in_words) {
  // Buffer and spill are declared here so that they outlive `lower`, which may point into them.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  return holds_any(lower, check_in_words) || holds_any(lower, kAlwaysCheckIn);
}

}  // namespace

std::vector<std::string> claims_are_you_ok_question(
    std::span<const std::string> sentences, std::span<const std::string_view> check_in_words) {
  std::vector<std::string> kept;
  for (const std::string& sentence : sentences)
    if (checks_in(sentence, check_in_words)) kept.push_back(sentence);
  return kept;
}

std::optional<std::string> check_in_sentences(std::string_view text, bool portuguese) {
  const std::vector<std::string_view> split = guard_split_sentences(text);
  // The filter takes a span of std::string, so the split views are copied first.
  const std::vector<std::string> sentences(split.begin(), split.end());
  const std::vector<std::string> kept =
      claims_are_you_ok_question(sentences, phrase_book_for(portuguese).check_in);
  if (kept.empty()) return std::nullopt;
  std::string joined;
  for (const std::string& sentence : kept) {
    if (!joined.empty()) joined += ' ';
    joined += sentence;
  }
  return joined;
}

bool text_checks_on_driver(std::string_view text, bool portuguese) {
  const std::span<const std::string_view> words = phrase_book_for(portuguese).check_in;
  // Each sentence is a piece of the line, so a plain ASCII line that holds no
  // phrase lowered whole holds none in any sentence: most lines end here.
  if (text.size() <= 256 && base::is_ascii(text) && !checks_in(text, words))
    return false;
  // Sentences are read one at a time, and the first match ends the loop.
  SentenceReader sentences{text};
  while (const std::optional<std::string_view> sentence = guard_sentence_next(sentences))
    if (checks_in(*sentence, words)) return true;
  return false;
}

}  // namespace wendivalo::engine
