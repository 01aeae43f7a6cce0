/*
 * Decides by plain text search whether words and names in a line match known ones, and whether a
 * line puts a car on the wrong side of the driver. The side test is the longest path: it blanks
 * placeholders, requires one car and one side, then works out whether the side is said of the car
 * or measured from it. Case is folded only in some functions, so callers must hand the others text
 * in the case they expect. Nothing is kept between calls.
 */
#include "engine/guard/claims/word_tests.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Apostrophes and hyphens join a word, so "you're" and "Jean-Eric" are single runs; digits end
// one, so "Orwen2" gives "Orwen".
bool is_name_word_char(char32_t c) { return c == '\'' || c == '-' || base::is_alphabetic(c); }

bool holds_run(const std::vector<std::string_view>& runs, std::string_view word) {
  return std::find(runs.begin(), runs.end(), word) != runs.end();
}

// Each preposition carries its own trailing blank, so it is joined straight to the name: "of " and
// "orwen" make "of orwen".
bool preposition_before(std::string_view text, std::string_view name) {
  for (const std::string_view preposition : kRelativePrepositions)
    if (contains(text, std::string(preposition) + std::string(name))) return true;
  return false;
}

// A placeholder's name is no side word: "{gap_ahead}" becomes a blank.
std::string without_placeholders(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A brace that is never closed finds no end and is copied like any other character, so the
    // text after it is not lost.
    const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += text[at++];
      continue;
    }
    // One blank in place of the placeholder keeps the words on either side apart.
    out += ' ';
    at = close + 1;
  }
  return out;
}

// Where the side word that takes `name` as its object starts: the name comes
// right after it, or after "of", "do", "da" or "de" ("behind dahl", "à frente
// do dahl"). The name is then the point the side is measured from.
std::optional<std::size_t> governing_side_word(std::string_view text, std::string_view name) {
  // Tries each place the name occurs, since the first may have no side word before it.
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + 1)) {
    std::string_view before = text.substr(0, at);
    for (const std::string_view preposition : kRelativePrepositions) {
      if (before.ends_with(preposition)) {
        // At most one preposition is taken off: "ahead of " becomes "ahead ", still with the blank
        // the next check needs.
        before.remove_suffix(preposition.size());
        break;
      }
    }
    // Without this blank the name would be the tail of a longer word, or stand at the very start
    // with nothing before it.
    if (!before.ends_with(' ')) continue;
    before.remove_suffix(1);
    for (const auto& words : {std::span<const std::string_view>(kRelativeAheadWords),
                              std::span<const std::string_view>(kRelativeBehindWords)}) {
      // The first listed word that ends the text wins. `before` is a prefix of `text`, so the
      // result is a byte offset into `text`: for "you're 1.4 ahead of trask" it is 11.
      for (const std::string_view word : words)
        if (before.ends_with(word)) return before.size() - word.size();
    }
  }
  return std::nullopt;
}

// The words before a side phrase leave the driver as its subject: they are
// only "you", a gap and its units ("you're 1.4 behind", "1.4 behind").
bool driver_is_subject(std::string_view before) {
  static constexpr std::string_view kDriverWords[] = {
      "you",     "you're", "youre", "are",    "we",        "we're", "now",      "still",
      "just",    "only",   "about", "around", "the",       "gap",   "is",       "seconds",
      "second",  "secs",   "s",     "tenths", "tenth",     "a",     "half",     "and",
      "você",    "voce",   "tá",    "ta",     "está",      "esta",  "estamos",  "nós",
      "gente",   "agora",  "ainda", "só",     "cerca",     "de",    "segundos", "segundo",
      "décimos", "décimo", "meio",  "e",      "diferença", "é"};
  // Digits belong to no run, so "you're 1.4 " yields just "you're" and passes; "he's" is not
  // listed and fails. Nothing before the side phrase also passes. The list is in lower case, and
  // so must the text be.
  for (const std::string_view word : split_runs(before, is_name_word_char)) {
    if (std::find(std::begin(kDriverWords), std::end(kDriverWords), word) == std::end(kDriverWords))
      return false;
  }
  return true;
}

}  // namespace

bool word_beats_longest_match(std::string_view reference, std::string_view best,
                              std::string_view candidate) {
  // The minimum is four bytes, and an equal length wins, so of two words of one size the later
  // candidate replaces the earlier.
  return candidate.size() >= 4 && contains(reference, candidate) && candidate.size() >= best.size();
}

std::optional<std::string_view> word_not_turn_or_known_name(
    std::span<const std::string_view> names, std::span<const std::string_view> other_names,
    std::string_view word) {
  // Case counts here: "Turn12" is dropped, "turnpike" is not.
  if (word.starts_with("Turn")) return std::nullopt;
  // An empty name is skipped because it is found inside every word and would drop them all.
  for (const std::string_view name : names)
    if (!name.empty() && (contains(name, word) || contains(word, name))) return std::nullopt;
  for (const std::string_view name : other_names)
    if (!name.empty() && contains(name, word)) return std::nullopt;
  return word;
}

std::optional<std::string> last_word_matches_reference(std::string_view reference, bool possessive,
                                                       std::string_view text) {
  // Needed before the search below: an empty text is found in any reference and would be returned
  // as a match.
  if (text.empty()) return std::nullopt;
  // A text found whole is returned whole, so "Nils Orwen" is not cut down to its last word.
  if (contains(reference, text)) return std::string(text);
  std::string_view last = last_white_space_word(text);
  if (last.empty()) last = text;
  // Counted in characters, so a single accented letter of two bytes is still too short.
  if (text_char_count(last) < 2) return std::nullopt;
  // Built once before the loop; it is compared just when `possessive` is set, and the word is
  // returned without its "'s".
  const std::string owned_possessive = std::string(last) + "'s";
  for (const std::string_view word : split_runs(reference, is_name_word_char))
    if (word == last || (possessive && word == owned_possessive)) return std::string(last);
  return std::nullopt;
}

bool long_word_in_text(std::string_view reference, std::string_view word) {
  return text_char_count(word) >= 4 && contains(base::to_lower(reference), base::to_lower(word));
}

bool long_word_occurs_in(std::string_view reference, std::string_view word) {
  // The reference is searched as given; passing one with capitals makes "ROUGE" miss "Rouge", as
  // the word is folded to "rouge".
  return text_char_count(word) >= 4 && contains(reference, base::to_lower(word));
}

bool last_word_in_word_list(std::string_view excluded, std::span<const std::string_view> words,
                            std::string_view text) {
  // The whole text is compared with `excluded` first, so a line equal to it never matches,
  // whatever its last word.
  return text != excluded && word_after_split_matches(text, words).has_value();
}

bool text_names_relative_position(std::string_view behind, std::string_view ahead,
                                  std::string_view text) {
  // Later offsets and views refer to this copy and not to `text`, whose bytes shift once a
  // placeholder is blanked.
  const std::string plain = without_placeholders(text);
  const std::vector<std::string_view> runs = split_alnum_words(plain);
  const bool ahead_word = text_contains_any(plain, kRelativeAheadWords);
  const bool behind_word = text_contains_any(plain, kRelativeBehindWords);
  // Whole runs are compared, so "orwenx" does not name Orwen.
  const bool names_behind_car = holds_run(runs, behind);
  const bool names_ahead_car = holds_run(runs, ahead);
  // Goes on only with exactly one car and one side. With both cars or both sides there is no
  // telling here which side belongs to which car.
  if (names_behind_car == names_ahead_car || ahead_word == behind_word) return false;
  const std::string_view name = names_behind_car ? behind : ahead;
  // "You're 1.4 behind Dahl" puts Dahl ahead: the side word measures the
  // driver from the name it takes.
  if (const std::optional<std::size_t> side_at = governing_side_word(plain, name)) {
    // If someone else is the subject, as in "he's 1.4 ahead of trask", the line says nothing of
    // where Trask stands from the driver.
    if (!driver_is_subject(std::string_view(plain).substr(0, *side_at))) return false;
    // The sense is reversed when the driver is measured from the car: "behind orwen" puts Orwen
    // ahead, which is wrong for the car behind.
    return names_behind_car ? behind_word : ahead_word;
  }
  // The name follows a preposition but no side word governs it, as in "ahead, lap of orwen", so
  // the side is not taken as said of that car.
  if (preposition_before(plain, name)) return false;
  // The car is the subject here, so the side word applies to it directly: "orwen is ahead" is
  // wrong for the car behind.
  return names_behind_car ? ahead_word : behind_word;
}

bool heard_clause_is_advice(const PhraseBook& book, std::span<const std::string_view> names,
                            std::string_view clause) {
  // Both buffers are declared ahead of the view so that they outlive every search through it.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
  for (const std::span<const std::string_view> list :
       {book.attack, book.defend, book.box_now, book.stay_out, book.corner_tips})
    if (text_contains_any(lower, list)) return true;
  // The names are searched as substrings and as written, so they must be in lower case already. An
  // empty one would be found in any clause and is passed over.
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view name) { return !name.empty() && contains(lower, name); });
}

}  // namespace wendivalo::engine
