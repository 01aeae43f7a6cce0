// Looking for the race's names and the books' phrases in a line, and reading
// small facts, for the guard's checks. Lengths are counted in Unicode
// characters; positions are byte offsets.
//
//   facts {"corners": "Eau Rouge\nT1"}:
//   guard_any_long_word_matches("brake later into eau rouge", facts) -> true
//   guard_any_long_word_matches("t1 is slippery", facts)             -> false  ("T1" is too short)
//   text_has_phrase_of_two_lists("he is behind, ahead", {"ahead"}, {"behind"})
//       -> {"ahead", 14, 0}
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Whether the lower-cased text holds a named place: a line of the `corners`
// or `passing_spots` fact, or the whole `next_spot` value (its line feeds
// included), lower-cased and of at least 4 characters, anywhere in the text,
// also inside a longer word.
bool guard_any_long_word_matches(std::string_view lower_text, const Facts& facts);

// Whether the lower-cased text names a car to let by (a line of `let_by`) or
// a car close by: a line of `space_ahead` while `space_ahead_s` reads as a
// number below 5, and the same for `space_behind`. A car counts when
// word_matches_word_list holds for it.
bool guard_words_any_match(std::string_view lower_text, const Facts& facts);

// Whether the last white-space word of `text` (the whole text when it has
// none), lower-cased and at least 3 characters long, is byte-equal to a run
// of letters of `reference`; the reference is compared as it is.
bool word_matches_word_list(std::string_view reference, std::string_view text);

// A phrase found by plain search: the phrase as listed, the byte offset of
// its first occurrence, and its index in the two lists read as one (the
// first list's entries, then the second's).
struct PhraseAt {
  std::string_view phrase;
  std::size_t position = 0;
  std::size_t index = 0;

  bool operator==(const PhraseAt&) const = default;
};

// The first phrase, the first list before the second and each in its order,
// that occurs in the text.
std::optional<PhraseAt> text_has_phrase_of_two_lists(std::string_view text,
                                                     std::span<const std::string_view> first,
                                                     std::span<const std::string_view> second);

// The smallest of `start` and the first-occurrence positions of the phrases
// of both lists: with the phrases after the one found above, the position of
// the earliest phrase of the two lists.
std::size_t text_first_phrase_position(std::string_view text, std::size_t start,
                                       std::span<const std::string_view> first,
                                       std::span<const std::string_view> second);

// The value of the next key, `first` before `second`, that the facts hold,
// starting at `next` (an index into the two lists read as one) and moving
// `next` past it; keys the facts lack are passed over. Nothing when no key
// is left. Start with next = 0.
std::optional<std::string_view> facts_present_keys_next(std::span<const std::string_view> first,
                                                        std::span<const std::string_view> second,
                                                        const Facts& facts, std::size_t& next);

// Whether the text ends with the phrase (bytes compared, the phrase need not
// start a word) and its `word_count` words are at most one more than the
// phrase's. Words are the pieces between runs of Unicode white space.
bool text_ends_with_word(std::string_view text, std::size_t word_count, std::string_view phrase);

}  // namespace wendivalo::engine
