/*
 * Replaces a corner's name in a sentence with its turn number and makes the words around it agree.
 * The turns field is cut at its hyphens, and one or two pieces make the number form, singular or
 * plural. The sentence is then split around the name, and the word just before it decides the
 * rest: Portuguese articles and contractions change to the feminine that "curva" needs, and an
 * English "the" is dropped. The splitting and joining of turns are shared with the code that adds
 * turns after a name.
 */
#include "engine/guard/claims/corners/corner_number_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/records/facts.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {
namespace {

// The word before a corner's name and what it becomes before "curva" and
// before "curvas"; empty where it does not go with that number.
struct Article {
  std::string_view before;
  std::string_view one;
  std::string_view two;
};

// Looked up by the lower-cased word before the name, so the keys must stay in lower case. An empty
// replacement is handled like a word that is not in the table.
constexpr std::array<Article, 24> kArticles{{
    {"a", "a", "as"},          {"o", "a", "as"},          {"no", "na", "nas"},
    {"na", "na", "nas"},       {"em", "na", "nas"},       {"do", "da", "das"},
    {"da", "da", "das"},       {"de", "da", "das"},       {"ao", "à", "às"},
    {"à", "à", "às"},          {"num", "numa", ""},       {"numa", "numa", ""},
    {"pelo", "pela", "pelas"}, {"pela", "pela", "pelas"}, {"os", "", "as"},
    {"as", "", "as"},          {"nos", "", "nas"},        {"nas", "", "nas"},
    {"dos", "", "das"},        {"das", "", "das"},        {"aos", "", "às"},
    {"às", "", "às"},          {"pelos", "", "pelas"},    {"pelas", "", "pelas"},
}};

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    // Steps back by whole UTF-8 characters, so white space of more than one byte goes too and no
    // character is cut in half.
    const base::Utf8Char c = base::utf8_char_before(text, text.size());
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

bool only_white_space(std::string_view text) { return trim_end_white_space(text).empty(); }

// The run of letters and digits that ends the text; empty when it ends in
// another character.
std::string_view last_alphanumeric_run(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0) {
    const base::Utf8Char c = base::utf8_char_before(text, start);
    if (!c.ok || !base::is_alphanumeric(c.code_point)) break;
    start -= c.length;
  }
  return text.substr(start);
}

bool starts_upper(std::string_view word) {
  if (word.empty()) return false;
  const base::Utf8Char c = base::utf8_char_at(word, 0);
  return c.ok && base::is_upper(c.code_point);
}

std::string capitalized_if(std::string_view text, bool capital) {
  return capital ? words_capitalize(text) : std::string(text);
}

}  // namespace

// "18-19" gives "18" and "19", "8" gives itself, and an empty field gives no pieces. Pieces are
// not checked to be numbers, and "8-" yields an empty second one.
std::vector<std::string_view> claims_turn_pieces(std::string_view turns) {
  std::vector<std::string_view> pieces;
  if (turns.empty()) return pieces;
  for (bool more = true; more;) {
    const std::size_t hyphen = turns.find('-');
    pieces.push_back(turns.substr(0, hyphen));
    more = hyphen != std::string_view::npos;
    if (more) turns.remove_prefix(hyphen + 1);
  }
  return pieces;
}

std::string_view claims_turns_join(std::string_view first, std::string_view second,
                                   bool portuguese) {
  const std::optional<std::uint32_t> a = text_u32(first);
  const std::optional<std::uint32_t> b = text_u32(second);
  // A range needs at least one turn in between: 3 and 5 give "to" as 4 < 5, while 18 and 19 give
  // "and" as 19 is not below 19. The sum is made in 64 bits so that the largest 32-bit number does
  // not wrap to 0. Pieces that are no numbers are joined with "and".
  const bool range = a && b && std::uint64_t{*a} + 1 < *b;
  if (portuguese) return range ? "a" : "e";
  return range ? "to" : "and";
}

std::string claims_corner_number_words(std::string_view sentence, std::size_t position,
                                       std::size_t length, std::string_view turns,
                                       bool portuguese) {
  const std::vector<std::string_view> pieces = claims_turn_pieces(turns);
  // The sentence comes back unchanged when the turns cannot be worded or the position lies past
  // its end, where substr would throw.
  if (pieces.empty() || pieces.size() > 2 || position > sentence.size())
    return std::string(sentence);
  const bool plural = pieces.size() == 2;
  std::string form(portuguese ? (plural ? "curvas " : "curva ") : (plural ? "turns " : "turn "));
  form += pieces.front();
  if (plural) {
    form += ' ';
    form += claims_turns_join(pieces[0], pieces[1], portuguese);
    form += ' ';
    form += pieces[1];
  }

  const std::string_view prefix = sentence.substr(0, position);
  // The end is capped at the sentence's size, so too great a length leaves an empty suffix.
  const std::string_view suffix = sentence.substr(std::min(sentence.size(), position + length));
  const std::string_view trimmed = trim_end_white_space(prefix);
  // For "Freia mais tarde no Moinho." this is "no" and the head is "Freia mais tarde ". The table
  // turns "no" into "na", and the result is "Freia mais tarde na curva 8."
  const std::string_view previous = last_alphanumeric_run(trimmed);
  const std::string_view head = trimmed.substr(0, trimmed.size() - previous.size());
  const std::string_view head_end = trim_end_white_space(head);
  const bool head_ends_sentence =
      !head_end.empty() && std::string_view(":.!?").find(head_end.back()) != std::string_view::npos;
  const std::string lower_previous = lowercase_same_length(previous);

  std::string out;
  if (portuguese) {
    const auto article = std::find_if(kArticles.begin(), kArticles.end(),
                                      [&](const Article& a) { return a.before == lower_previous; });
    const std::string_view replacement =
        article == kArticles.end() ? std::string_view{} : (plural ? article->two : article->one);
    if (!replacement.empty()) {
      out.append(head);
      // The new article takes over the capital of the old one: "No Moinho" becomes "Na curva 8".
      out += capitalized_if(replacement, starts_upper(previous));
      out += ' ';
      out += form;
    } else if (!only_white_space(prefix)) {
      out.append(prefix);
      // With no article to change, one is added: "Freia Moinho" becomes "Freia a curva 8".
      out += capitalized_if(std::string(plural ? "as " : "a ") + form, head_ends_sentence);
    } else {
      out.append(prefix);
      // The name opened the sentence, so the form stands without an article and with a capital:
      // "Curva 8".
      out += words_capitalize(form);
    }
  } else if (lower_previous == "the") {
    // The head ends before "the", so the article disappears: "into the Moinho" becomes "into turn
    // 8", and a sentence that opened with "The Moinho" now opens with "Turn 8".
    out.append(head);
    out += capitalized_if(form, only_white_space(head));
  } else {
    out.append(prefix);
    out += capitalized_if(form, only_white_space(prefix) || head_ends_sentence);
  }
  out.append(suffix);
  return out;
}

}  // namespace wendivalo::engine
