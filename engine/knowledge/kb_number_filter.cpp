/*
 * Splits a text into pieces at ";", then into clauses at ", ", and keeps those whose numbers all
 * refer to turns. The word check underneath walks the text once and remembers whether a turn word
 * still governs the numbers that follow. At both levels the opening part must survive, because a
 * failing one discards the whole result of that level.
 */
#include "engine/knowledge/kb_number_filter.h"

#include <vector>

#include "base/join.h"
#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

// ASCII comparison is exact here: no other character lower-cases to these letters.
bool lower_equals(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (is_capital(c)) c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool all_digits(std::string_view word) {
  for (char c : word)
    if (!is_digit(c)) return false;
  return !word.empty();
}

// One to four capitals then one or two digits, and nothing else: T1, T12, S3.
bool is_turn_label(std::string_view word) {
  std::size_t capitals = 0;
  while (capitals < word.size() && is_capital(word[capitals])) ++capitals;
  const std::size_t digits = word.size() - capitals;
  return capitals >= 1 && capitals <= 4 && digits >= 1 && digits <= 2 &&
         all_digits(word.substr(capitals));
}

bool has_digit(std::string_view word) {
  for (char c : word)
    if (is_digit(c)) return true;
  return false;
}

// Counts the bytes that start a character: UTF-8 continuation bytes have 10 as their top bits, so
// "é" counts once.
std::size_t character_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The separator must not be empty, or the loop would never advance. The pieces are views into the
// text, and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

bool text_has_only_turn_numbers(std::string_view text) {
  std::string outside;  // the text without its brace groups
  outside.reserve(text.size());
  // The depth lets groups nest; an unclosed brace drops the rest of the text, and a stray closing
  // one is dropped alone.
  int depth = 0;
  for (char c : text) {
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      outside.push_back(c);
    }
  }

  // In "turns 3 to 5" the flag outlives "3" and "to", so 5 passes; in "turn 3 at 100" the word
  // "at" clears it and 100 fails.
  bool after_turn_word = false;
  std::string word;
  // Returns false when the word settles the answer as false.
  auto take = [&](std::string_view w) {
    if (lower_equals(w, "turn") || lower_equals(w, "turns")) {
      after_turn_word = true;
      return true;
    }
    if (all_digits(w)) return after_turn_word;
    // Labels have to be let through before the general digit test, which would reject T12 just as
    // it rejects 100m.
    if (is_turn_label(w)) return true;
    if (has_digit(w)) return false;
    if (lower_equals(w, "to") || lower_equals(w, "or") || lower_equals(w, "and")) return true;
    after_turn_word = false;
    return true;
  };
  for (char32_t c : base::utf8_to_u32(outside)) {
    const bool alphanumeric =
        c < 0x80 ? (is_digit(static_cast<char>(c)) || is_capital(static_cast<char>(c)) ||
                    (c >= 'a' && c <= 'z'))
                 : base::is_alphanumeric(c);
    if (alphanumeric) {
      base::append_utf8(word, c);
      continue;
    }
    if (!word.empty() && !take(word)) return false;
    word.clear();
  }
  // The last word has no separator after it, so it is judged here.
  return word.empty() || take(word);
}

std::optional<std::string> text_keep_turn_clauses(std::string_view text) {
  if (text_has_only_turn_numbers(text)) return std::string(text);
  std::vector<std::string> kept;
  bool first = true;
  for (std::string_view clause : split(text, ", ")) {
    std::optional<std::string_view> passing;
    if (text_has_only_turn_numbers(clause)) {
      passing = clause;
    } else if (const std::size_t colon = clause.find(": "); colon != std::string_view::npos) {
      if (text_has_only_turn_numbers(clause.substr(0, colon))) passing = clause.substr(0, colon);
    }
    if (passing) {
      kept.emplace_back(*passing);
    } else if (first) {
      return std::nullopt;
    }
    first = false;
  }
  std::string joined = base::join(kept, ", ");
  // Lengths are compared in characters. "T1 is the passing spot, lift at 100 m" has 37 and keeps
  // 22; as 44 is not below 37, the first clause is returned.
  if (2 * character_count(joined) < character_count(text)) return std::nullopt;
  return joined;
}

std::optional<std::string> text_keep_turn_parts(std::string_view text) {
  std::vector<std::string> kept;
  bool first = true;
  for (std::string_view piece : split(text, ";")) {
    piece = base::trim_white_space(piece);
    // Blank pieces are skipped before the first-piece rule, so a leading ";" doesn't count as a
    // failed first piece.
    if (piece.empty()) continue;
    std::optional<std::string> part = text_keep_turn_clauses(piece);
    if (first && !part) return std::nullopt;
    first = false;
    if (part) kept.push_back(std::move(*part));
  }
  if (first) return std::nullopt;
  return base::join(kept, "; ");
}

}  // namespace wendivalo::engine
