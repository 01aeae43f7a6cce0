/*
 * Caches the sentences and the lower-cased copy of one working text. Questions go through
 * read_from, which clears both flags when the text differs; a part whose flag is clear is then
 * rebuilt from the kept copy. The fields are mutable, so even a const LineReadings is written
 * here.
 */
#include "engine/guard/text/line_readings.h"

#include "base/unicode.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

// The readings of another text are dropped, and the text kept.
void read_from(const LineReadings& readings, std::string_view text) {
  // Compared by content, so equal text in another buffer keeps the readings; fresh readings match
  // an empty text with both flags still false.
  if (readings.text == text) return;
  readings.text.assign(text);
  readings.sentences_read = false;
  readings.lower_read = false;
}

}  // namespace

std::span<const std::pair<std::size_t, std::size_t>> readings_sentence_ranges(
    const LineReadings& readings, std::string_view text) {
  read_from(readings, text);
  if (!readings.sentences_read) {
    readings.sentences.clear();
    // Split from the kept copy and stored as offsets, so they fit whichever equal text the caller
    // passes.
    for (const std::string_view sentence : guard_split_sentences(readings.text))
      readings.sentences.emplace_back(
          static_cast<std::size_t>(sentence.data() - readings.text.data()), sentence.size());
    readings.sentences_read = true;
  }
  return readings.sentences;
}

void readings_sentences(const LineReadings& readings, std::string_view text,
                        std::vector<std::string_view>& sentences) {
  const std::span<const std::pair<std::size_t, std::size_t>> ranges =
      readings_sentence_ranges(readings, text);
  sentences.clear();
  sentences.reserve(ranges.size());
  for (const auto& [at, length] : ranges) sentences.push_back(text.substr(at, length));
}

const PhraseSearchText& readings_lower(const LineReadings& readings, std::string_view text) {
  read_from(readings, text);
  if (!readings.lower_read) {
    readings.lower = base::to_lower(readings.text);
    readings.lower_words = phrase_search_text(readings.lower);
    readings.lower_read = true;
  }
  // The copy may have moved with the readings.
  readings.lower_words.text = readings.lower;
  return readings.lower_words;
}

bool readings_have_any_phrase(const LineReadings& readings, std::string_view text,
                              std::span<const std::string_view> phrases) {
  // An empty list answers at once and leaves the kept text in place.
  if (phrases.empty()) return false;
  return text_contains_any(readings_lower(readings, text), phrases);
}

}  // namespace wendivalo::engine
