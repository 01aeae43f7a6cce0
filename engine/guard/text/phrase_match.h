// Looking for listed phrases in a radio line. Phrase lists are lower case, so
// a line is lower-cased first; lowercase_same_length keeps every byte offset,
// so a range found in the lower-cased copy also applies to the line itself.
//
//   const std::string lower = lowercase_same_length("Damaged front wing");
//   find_phrase_at_word_bounds(lower, {"damage*"})  -> {"damage*", 0, 7}
//   find_phrase_at_word_bounds("the car is undamaged", {"damage*"})  -> none
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// A phrase found at word bounds. `phrase` views the list's entry as written
// ("*" included); for a prefix phrase `end` is the end of the whole word.
struct PhraseMatch {
  std::string_view phrase;
  std::size_t start = 0;  // byte offsets into the text, end exclusive
  std::size_t end = 0;

  bool operator==(const PhraseMatch&) const = default;
};

// Each character lower-cased when its lower case is one character of the same
// UTF-8 length; any other character (and any ill-formed byte) is kept.
std::string lowercase_same_length(std::string_view text);

// The earliest word-bounded match of any phrase, the longest among those that
// start together, the first listed among equal ones. Word characters are
// Unicode letters and digits; "'", "-" and "_" are bounds. A phrase ending in
// "*" is a prefix of a word and matches to the end of that word. Only the
// first bounded occurrence of each phrase counts. Matching is byte-exact, and
// an empty phrase (or a lone "*") matches nothing.
std::optional<PhraseMatch> find_phrase_at_word_bounds(std::string_view text,
                                                      std::span<const std::string_view> phrases);

// A text with the pairs of adjacent bytes it holds, taken once when many
// phrase lists are searched in the same text: a phrase with a pair the text
// lacks is passed over without a search. The text must outlive it.
struct PhraseSearchText {
  std::string_view text;
  // One bit per pair, by a hash of its two bytes: set when the text holds a
  // pair of that hash. Bits, not bytes: the table is two cache lines, and a
  // rule asks of many texts kept at once.
  std::array<std::uint64_t, 16> pairs{};
};

PhraseSearchText phrase_search_text(std::string_view text);

// False only when the needle surely does not occur in the prepared text: it
// has a pair of adjacent bytes the text lacks.
bool text_may_hold(const PhraseSearchText& text, std::string_view needle);

// The pairs of the last few texts searched are kept on the thread; after
// this they are taken again.
void phrase_pairs_forget();

// The same answers as the plain overloads below and above, for the prepared text.
std::optional<PhraseMatch> find_phrase_at_word_bounds(const PhraseSearchText& text,
                                                      std::span<const std::string_view> phrases);
bool text_contains_any(const PhraseSearchText& text, std::span<const std::string_view> phrases);

// find_phrase_at_word_bounds(text, phrases).has_value(), ending at the first
// phrase found.
bool has_phrase_at_word_bounds(std::string_view text, std::span<const std::string_view> phrases);
bool has_phrase_at_word_bounds(const PhraseSearchText& text,
                               std::span<const std::string_view> phrases);

// base::to_lower(text): written into `buffer` when the text is plain ASCII
// and fits, else made in `spill`. Valid while both live.
//
//   std::array<char, 256> buffer;
//   std::string spill;
//   const std::string_view lower = lower_case_into(text, buffer, spill);
std::string_view lower_case_into(std::string_view text, std::span<char> buffer, std::string& spill);

// Whether the fully lower-cased text contains any phrase, anywhere.
bool text_has_any_phrase(std::string_view text, std::span<const std::string_view> phrases);

// Whether the text speaks of the race's final lap: it holds a final-lap phrase
// of the book and no phrase of the previous lap's time ("your last lap was").
// "last lap" (or "última volta") with a lap time after it, digits with a
// colon or a last or best lap placeholder, is that lap's time, no final lap.
bool text_means_final_lap(const PhraseBook& book, std::string_view text);
// The same for a text already lower-cased in full (base::to_lower).
bool lower_means_final_lap(const PhraseBook& book, std::string_view lower);

// Plain byte-exact substring test.
bool guard_text_contains(std::string_view phrase, std::string_view text);

// Whether the text holds any of the phrases as a plain byte-exact substring;
// callers lower-case the text first when the phrases are lower case.
bool text_contains_any(std::string_view text, std::span<const std::string_view> phrases);
bool text_contains_any(std::string_view text, std::initializer_list<std::string_view> phrases);

}  // namespace wendivalo::engine
