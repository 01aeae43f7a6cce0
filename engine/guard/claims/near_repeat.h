// Whether a new radio line repeats one the driver already heard: nearly the
// same words, no number said that the heard line did not say, no driver named
// that it did not name. Callers pass the heard line first.
//
//   guard_text_words_similar("Box this lap", "Box this lap for fresh tyres") -> true
//   guard_text_numbers_differ("Gap 1.2", "Gap 1.4")                          -> false
//   guard_text_numbers_differ("P3", "P4")                                    -> true
//   guard_text_numbers_differ("Five minutes left", "5 minutes left")         -> false
//   guard_cut_phrase_clause("Good pace and you're catching him.", lowered,
//                           "you're catching him")                            -> "Good pace."
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The words of the lower-cased text: maximal runs of Unicode letters and
// digits; everything else separates.
std::unordered_set<std::string> text_word_set(std::string_view text);

// The words the two share make up at least 60 % of the smaller word set. Two
// texts without words are not similar.
bool guard_text_words_similar(std::string_view a, std::string_view b);

// The same word set held as sorted distinct views into the lower-cased text,
// so that one text compared with many is split once and the buffers are
// reused from line to line. The views point into `lower`, so it is filled
// in place and never copied.
struct TextWords {
  std::string lower;
  std::vector<std::string_view> words;  // sorted, each once
};
void text_words_fill(TextWords& out, std::string_view text);
bool text_words_similar(const TextWords& a, const TextWords& b);

// `b` says a number (a run of digits, "." and ":") that `a` does not, after
// both are normalised (decimal commas, lap times to tenths). Decimals match
// within 0.5; whole numbers and lap times must be written alike. The count
// before a "min..." word of `b` is never news. Not symmetric.
bool guard_text_numbers_differ(std::string_view a, std::string_view b);

// `b` repeats `a`: nearly the same words and no number that `b` adds.
bool guard_near_repeat(std::string_view a, std::string_view b);

// `b` names a driver of the `drivers` fact (by the last word of the name, two
// characters or more) whom `a` does not name. False without the fact.
bool guard_text_names_differ(std::string_view a, std::string_view b, const Facts& facts);

// The same test for one new line `b` held against many heard lines: the
// surnames `b` names are found once, and a heard line is split only when
// there is one. `surnames` are those guard_text_names_differ reads (the last
// word of each line of `drivers`, lower-cased, two characters or more).
//
//   NameNews news;
//   name_news_fill(news, b, surnames);
//   name_news_in(news, a)  // == guard_text_names_differ(a, b, facts)
struct NameNews {
  TextWords line;                       // the words of `b`
  std::vector<std::string_view> named;  // the surnames among them, views into `surnames`
  TextWords heard;                      // the last heard line's words, the buffers reused
};
void name_news_fill(NameNews& out, std::string_view b, std::span<const std::string_view> surnames);
bool name_news_in(NameNews& news, std::string_view a);

// The text with the first occurrence of `phrase` cut out, together with a gap
// lead-in ("the gap's ", "a diferença ", ...) and a subject ("he's ", "ele tá
// ", ...) just before it and a joiner (" and", " but", " mas", " e") left
// dangling. `lowered` is the text through lowercase_same_length, so offsets
// found in it hold in the text. The end mark after the phrase closes what is
// left; a text that was only the phrase comes back empty. Everything outside
// the cut is kept as written.
std::string guard_cut_phrase_clause(std::string_view text, std::string_view lowered,
                                    std::string_view phrase);

}  // namespace wendivalo::engine
