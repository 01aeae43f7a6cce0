/*
 * Turns knowledge text into sentences fit for the radio: asides are dropped, spacing is mended,
 * sentences are split, and known numbers become "{key}" placeholders. A sentence that still
 * mentions a number afterwards loses the clauses that carry it, or goes altogether. The two
 * smaller helpers that mark a sentence as hearsay and strip placeholders can also be used alone.
 */
#include "engine/words/kb_text.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/number_words.h"
#include "engine/words/words_names.h"

namespace wendivalo::engine {
namespace {

// Words that mark an aside as first-hand or measured, not general knowledge.
constexpr std::array<std::string_view, 5> kFirstPersonWords = {"we", "our", "observed", "recording",
                                                               "recordings"};

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Matches a number as digits or, for whole values from 0 to 12, as an English word: 3 matches "3"
// and "Three", while 24.5 matches only its shortest written form.
bool known_number_matches(const KnownNumber& number, std::string_view core) {
  const double v = number.value;
  if (!std::isfinite(v)) return false;
  const bool whole = std::floor(v) == v;
  // Zero is written by hand so that a negative zero also reads "0".
  const std::string written = (whole && v == 0.0) ? std::string("0") : base::format_shortest(v);
  if (written == core) return true;
  if (whole && v >= 0.0 && v <= 12.0)
    return ascii_iequals(kNumberWords[static_cast<std::size_t>(v)], core);
  return false;
}

// An aside is dropped when it carries a number or first-hand wording.
bool aside_is_dropped(std::string_view aside) {
  if (text_mentions_number(aside)) return true;
  std::string word;
  // Tests the collected word and clears it, so the next one starts empty. It has to run at every
  // non-letter and once more after the loop, for a word that ends the aside.
  auto word_is_first_person = [&word]() {
    if (word.empty()) return false;
    const std::string lower = base::to_lower(word);
    word.clear();
    for (std::string_view w : kFirstPersonWords)
      if (lower == w) return true;
    return false;
  };
  std::size_t pos = 0;
  while (pos < aside.size()) {
    const base::Utf8Char ch = base::utf8_char_at(aside, pos);
    const std::size_t n = ch.length;
    const char32_t c = ch.code_point;
    const bool letter = (c < 0x80) ? ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                                   : (c >= 0xAA && base::is_alphabetic(c));
    // Whole words are compared, so "power" does not count as "we", but "we've" does: the
    // apostrophe ends the word.
    if (letter) {
      word.append(aside.substr(pos, n));
    } else if (word_is_first_person()) {
      return true;
    }
    pos += n;
  }
  return word_is_first_person();
}

std::string drop_asides(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('(', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(')', open);
    // An aside that is never closed is kept as it stands, along with the rest of the text.
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    const std::string_view aside = text.substr(open, close - open + 1);
    if (!aside_is_dropped(aside)) out.append(aside);
    pos = close + 1;
  }
  return out;
}

// A full stop ends a sentence only before a capital or a quotation mark, so "approx. 3 laps" stays
// whole.
bool ends_sentence_before(std::string_view text, std::size_t third) {
  if (third >= text.size()) return false;
  const char32_t c = base::utf8_char_at(text, third).code_point;
  if ((c >= 'A' && c <= 'Z') || c == '"') return true;
  return c >= 0xC0 && base::is_upper(c);
}

std::vector<std::string> split_sentences(std::string_view text) {
  std::vector<std::string> sentences;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && i + 1 < text.size() && text[i + 1] == ' ' &&
        ends_sentence_before(text, i + 2)) {
      sentences.emplace_back(text.substr(start, i + 1 - start));
      // The next sentence keeps its leading space; kb_numbers_to_placeholders loses it when it
      // splits on white space.
      start = i + 1;
    }
  }
  sentences.emplace_back(text.substr(start));
  return sentences;
}

bool holds_brace(std::string_view text) {
  return text.find_first_of("{}") != std::string_view::npos;
}

}  // namespace

std::string text_lowercase_first_letter(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t n = base::utf8_char_at(text, 0).length;
  std::string out = base::to_lower(text.substr(0, n));
  out.append(text.substr(n));
  return out;
}

// Drops the braces with what is between them: "{laps_left} laps" gives " laps". An unclosed brace
// drops everything after it.
std::string text_strip_placeholders(std::string_view text) {
  std::string out;
  bool skipping = false;
  for (char c : text) {
    if (c == '{') {
      skipping = true;
    } else if (c == '}') {
      skipping = false;
    } else if (!skipping) {
      out.push_back(c);
    }
  }
  return out;
}

std::string kb_text_reportedly(std::string_view sentence, std::string_view conf) {
  return kb_text_reportedly(sentence, conf == "U" ? 'U' : 'V');
}

std::string kb_text_reportedly(std::string_view sentence, char conf) {
  if (conf != 'U') return std::string(sentence);
  // Keeps the prefix from being added twice.
  if (base::to_lower(sentence).starts_with("reportedly")) return std::string(sentence);
  return "reportedly, " + text_lowercase_first_letter(sentence);
}

// With laps_left = 3 and unit "lap", "3 laps left" becomes "{laps_left} laps left". The first
// entry that fits wins, so the order of the numbers matters, and any run of white space comes out
// as one space.
std::string kb_numbers_to_placeholders(std::string_view text,
                                       std::span<const KnownNumber> numbers) {
  const std::vector<std::string_view> words = base::split_white_space(text);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.push_back(' ');
    const std::string next =
        i + 1 < words.size() ? base::to_lower(trim_to_alphanumeric(words[i + 1])) : std::string();
    const std::string_view word = words[i];
    const std::string_view core = trim_to_alphanumeric(word);
    const KnownNumber* match = nullptr;
    if (!core.empty()) {
      for (const KnownNumber& number : numbers) {
        // The unit is a prefix test on the following word, so "lap" accepts "laps"; an empty unit
        // accepts any word, or none.
        if (next.starts_with(number.unit) && known_number_matches(number, core)) {
          match = &number;
          break;
        }
      }
    }
    if (!match) {
      out.append(word);
      continue;
    }
    // Punctuation around the number survives: "3," becomes "{laps_left},".
    const std::size_t at = word.find(core);
    out.append(word.substr(0, at));
    out.append("{").append(match->key).append("}");
    out.append(word.substr(at + core.size()));
  }
  return out;
}

std::vector<std::string> kb_text_keep_clauses(std::vector<std::string> sentences,
                                              std::span<const KnownNumber> numbers) {
  std::vector<std::string> kept;
  for (const std::string& sentence : sentences) {
    // Checked before filling, so any brace found later comes from a known number's key and not
    // from the text itself.
    if (holds_brace(sentence)) continue;
    std::string filled = kb_numbers_to_placeholders(sentence, numbers);
    // Placeholders are taken out for the test only, so a digit inside a key does not count as a
    // spoken number.
    if (!text_mentions_number(text_strip_placeholders(filled))) {
      kept.push_back(std::move(filled));
      continue;
    }
    std::string joined;
    std::string_view rest = filled;
    while (true) {
      const std::size_t semi = rest.find(';');
      const std::string_view piece = base::trim_white_space(rest.substr(0, semi));
      // If 40 is not a known number, "box early; it costs 40 seconds" keeps just "box early".
      if (!piece.empty() && !text_mentions_number(text_strip_placeholders(piece))) {
        if (!joined.empty()) joined.append("; ");
        joined.append(piece);
      }
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
    if (!joined.empty()) kept.push_back(std::move(joined));
  }
  return kept;
}

std::vector<std::string> kb_text_for_radio(std::string_view text,
                                           std::span<const KnownNumber> numbers) {
  // Asides go first, since a full stop inside one could split a sentence. Dropping one can leave a
  // gap, as in "tyres (we saw), then", which becomes "tyres , then" and is closed up here.
  const std::string spaced =
      base::replace_all(base::replace_all(drop_asides(text), " ,", ","), "  ", " ");
  return kb_text_keep_clauses(words_names_collect(split_sentences(spaced)), numbers);
}

}  // namespace wendivalo::engine
