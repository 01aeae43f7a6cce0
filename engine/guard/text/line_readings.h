// What the rules of one line read of its working text again and again: its
// sentences and its lower-cased copy with its byte pairs. They are read at the
// first question about a text and kept until a question comes about another
// text (a rule changed the line), so the readings never stand for a text they
// were not read from. One line's run owns them and uses them on one thread.
//
//   LineReadings readings;
//   readings_sentences(readings, "Box now. Gap 1.2.")        -> {"Box now.", "Gap 1.2."}
//   readings_have_any_phrase(readings, "BOX now.", {"box"})  -> true
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

struct LineReadings {
  // All read from `text`; each part on first use.
  mutable std::string text{};
  mutable bool sentences_read = false;
  mutable std::vector<std::pair<std::size_t, std::size_t>> sentences{};  // offset, length
  mutable bool lower_read = false;
  mutable std::string lower{};  // base::to_lower(text)
  mutable PhraseSearchText lower_words{};
};

// guard_split_sentences(text), the views into `text` itself.
void readings_sentences(const LineReadings& readings, std::string_view text,
                        std::vector<std::string_view>& sentences);
// The same sentences as offsets into `text` and lengths, valid until the
// readings read another text.
std::span<const std::pair<std::size_t, std::size_t>> readings_sentence_ranges(
    const LineReadings& readings, std::string_view text);

// base::to_lower(text), prepared for phrase searches; it views the readings.
const PhraseSearchText& readings_lower(const LineReadings& readings, std::string_view text);

// text_has_any_phrase(text, phrases).
bool readings_have_any_phrase(const LineReadings& readings, std::string_view text,
                              std::span<const std::string_view> phrases);

}  // namespace wendivalo::engine
