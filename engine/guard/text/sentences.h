// Cutting a radio line into sentences and putting sentences back together.
// A sentence ends at ".", "!" or "?" followed by a plain space (U+0020) or by
// the end of the text; any other mark stays inside its sentence. Sentences
// are views into the text, trimmed of Unicode white space, never empty, and
// keep their end marks.
//
//   guard_split_sentences("Wait... go now.")      -> {"Wait...", "go now."}
//   guard_split_sentences("Gap is 1.5 seconds.")  -> {"Gap is 1.5 seconds."}
//   guard_split_sentences("e.g. this")            -> {"e.g.", "this"}
//   sentence_end_mark("He's catching you?!")      -> {"He's catching you", "?!"}
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The sentences of `text` in order. Copies no text but into the thread's copy
// of the last text split; the list is the only allocation once that has room.
std::vector<std::string_view> guard_split_sentences(std::string_view text);

// The same sentences one at a time, without building the list.
struct SentenceReader {
  std::string_view text;
  std::size_t start = 0;  // where the next sentence begins
  bool done = false;
};
std::optional<std::string_view> guard_sentence_next(SentenceReader& reader);

// A sentence cut before the run of ".", "!" and "?" that ends it.
struct SentenceEnd {
  std::string_view body;      // empty for a sentence made only of marks
  std::string_view end_mark;  // the whole run ("?!", "..."), or empty
  bool operator==(const SentenceEnd&) const = default;
};

SentenceEnd sentence_end_mark(std::string_view sentence);

// Sentences joined with one space, each as it is.
std::string join_sentences(std::span<const std::string_view> sentences);

}  // namespace wendivalo::engine
