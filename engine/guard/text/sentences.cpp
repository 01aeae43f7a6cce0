#include "engine/guard/text/sentences.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/utf.h"

namespace wendivalo::engine {
namespace {

bool is_sentence_mark(char c) { return c == '.' || c == '!' || c == '?'; }

// A mark closes a sentence when a plain space or the end of the text follows.
// Marks are ASCII and UTF-8 continuation bytes never are, so bytes will do.
// Letters and every byte above "?" are turned away by one comparison.
bool closes_sentence(std::string_view text, std::size_t pos) {
  const auto c = static_cast<unsigned char>(text[pos]);
  return c <= '?' && is_sentence_mark(static_cast<char>(c)) &&
         (pos + 1 == text.size() || text[pos + 1] == ' ');
}

// Whether any of the eight bytes may be a sentence mark; a word without one
// is passed over whole.
bool may_hold_mark(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const auto has = [&](unsigned char mark) {
    const std::uint64_t x = bytes ^ (kOnes * mark);
    return (x - kOnes) & ~x & kHigh;
  };
  return (has('.') | has('!') | has('?')) != 0;
}

// Where the sentence from `from` ends: at the mark that closes it, or at the
// end of the text.
std::size_t sentence_close(std::string_view text, std::size_t from) {
  std::size_t end = from;
  for (;;) {
    for (; end + 8 <= text.size(); end += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, text.data() + end, 8);
      if (may_hold_mark(bytes)) break;
    }
    const std::size_t stop = std::min(text.size(), end + 8);
    for (; end < stop; ++end)
      if (closes_sentence(text, end)) return end;
    if (end == text.size()) return end;
  }
}

}  // namespace

std::vector<std::string_view> guard_split_sentences(std::string_view text) {
  std::vector<std::string_view> sentences;
  if (base::trim_white_space(text).empty()) return sentences;
  // Radio lines have a few sentences: one allocation serves nearly all.
  sentences.reserve(8);

  // The rules of one check split the same text one after another: the last
  // text split is kept by its bytes, with where its sentences stand.
  struct LastSplit {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> sentences;  // offset, length
  };
  thread_local LastSplit last;
  if (last.text == text && !last.sentences.empty()) {
    for (const auto& [at, length] : last.sentences) sentences.push_back(text.substr(at, length));
    return sentences;
  }
  last.sentences.clear();
  SentenceReader reader{text};
  while (const std::optional<std::string_view> sentence = guard_sentence_next(reader)) {
    sentences.push_back(*sentence);
    last.sentences.emplace_back(static_cast<std::size_t>(sentence->data() - text.data()),
                                sentence->size());
  }
  last.text.assign(text);
  return sentences;
}

std::optional<std::string_view> guard_sentence_next(SentenceReader& reader) {
  const std::string_view text = reader.text;
  while (!reader.done) {
    const std::size_t end = sentence_close(text, reader.start);
    std::string_view piece;
    if (end < text.size()) {
      piece = text.substr(reader.start, end + 1 - reader.start);
      reader.start = end + 1;  // the space that follows is trimmed off the next piece
    } else {
      piece = text.substr(reader.start);
      reader.done = true;
    }
    piece = base::trim_white_space(piece);
    if (!piece.empty()) return piece;
  }
  return std::nullopt;
}

SentenceEnd sentence_end_mark(std::string_view sentence) {
  std::size_t body = sentence.size();
  while (body > 0 && is_sentence_mark(sentence[body - 1])) --body;
  return {sentence.substr(0, body), sentence.substr(body)};
}

std::string join_sentences(std::span<const std::string_view> sentences) {
  std::size_t size = 0;
  for (const std::string_view sentence : sentences) size += sentence.size() + 1;
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0) text += ' ';
    text += sentences[i];
  }
  return text;
}

}  // namespace wendivalo::engine
