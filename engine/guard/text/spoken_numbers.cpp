#include "engine/guard/text/spoken_numbers.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/place_ordinals.h"
#include "engine/guard/text/text_trims.h"
#include "engine/guard/text/word_table.h"

namespace wendivalo::engine {
namespace {

// Lower case, English then Portuguese (both spellings of 14, and 16 to 19,
// though the value table reads only "catorze"). "um" and "uma" are not here:
// they are also the articles, and count only before a unit.
constexpr std::string_view kSaidNumberWords[] = {
    "zero",     "one",       "two",      "three",     "four",      "five",     "six",
    "seven",    "eight",     "nine",     "ten",       "eleven",    "twelve",   "thirteen",
    "fourteen", "fifteen",   "sixteen",  "seventeen", "eighteen",  "nineteen", "twenty",
    "thirty",   "forty",     "fifty",    "sixty",     "seventy",   "eighty",   "ninety",
    "hundred",  "tenth",     "tenths",   "dois",      "duas",      "três",     "tres",
    "quatro",   "cinco",     "seis",     "sete",      "oito",      "nove",     "dez",
    "onze",     "doze",      "treze",    "catorze",   "quinze",    "vinte",    "trinta",
    "quarenta", "cinquenta", "sessenta", "setenta",   "oitenta",   "noventa",  "cem",
    "décimo",   "décimos",   "quatorze", "dezesseis", "dezessete", "dezoito",  "dezenove"};
constexpr WordTable kSaidNumberTable{kSaidNumberWords};

// Phrases in which "one", "a" or "an", and "um" or "uma" is no number, each
// list removed in its order, the lists in this order.
constexpr std::string_view number_idioms[] = {"this one",
                                              "that one",
                                              "no one",
                                              "the one",
                                              "one more",
                                              "every one",
                                              "each one",
                                              "one move",
                                              "one at a time",
                                              "one by one",
                                              "one thing",
                                              "one lap at a time",
                                              "one place at a time",
                                              "one corner at a time",
                                              "one of them",
                                              "one of those",
                                              "one of the"};
constexpr std::string_view kEnglishArticleIdioms[] = {"a lap at a time",  "give me a second",
                                                      "give me a minute", "give me a lap",
                                                      "just a second",    "wait a second"};
constexpr std::string_view kPortugueseArticleIdioms[] = {
    "mais uma",         "mais um",         "uma volta de cada vez", "uma volta por vez",
    "me dá um segundo", "me dá um minuto", "me dá uma volta"};

// The units before which "a", "an", "um" and "uma" count one ("a second",
// "uma volta"), and "half", "meio" and "meia" count a half.
constexpr std::string_view kEnglishUnits[] = {"second", "minute", "hour",
                                              "lap",    "tenth",  "hundredth"};
constexpr std::string_view kPortugueseUnits[] = {"segundo", "minuto",    "hora",      "volta",
                                                 "décimo",  "centésimo", "centesimo", "decimo"};
constexpr std::string_view kEnglishArticles[] = {"a", "an"};
constexpr std::string_view kPortugueseArticles[] = {"um", "uma"};
constexpr std::string_view kPortugueseHalves[] = {"meio", "meia"};

// After "a second" or "um segundo", these make "second" the ordinal of a
// thing ("a second stop", "um segundo jogo de pneus").
constexpr std::string_view kSecondThings[] = {
    "stop",     "stint", "set",   "time",   "attempt", "look",   "run",     "place",
    "position", "car",   "lap",   "go",     "try",     "pit",    "pass",    "half",
    "jogo",     "carro", "lugar", "piloto", "pneu",    "parada", "colocado"};

// A unit before "a" makes it "per": "{close_rate_ahead} s a lap".
constexpr std::string_view kPerUnitWords[] = {
    "s",      "sec",     "secs",   "second", "seconds", "tenth",   "tenths",
    "litre",  "litres",  "liter",  "liters", "l",       "percent", "cent",
    "degree", "degrees", "kg",     "km",     "kph",     "mph",     "psi",
    "kpa",    "bar",     "metres", "meters", "m",       "once",    "twice"};

// The words of `number_word_value` and their values, in the same order.
constexpr std::string_view kValueWords[] = {
    "zero",    "one",     "um",      "uma",       "two",      "dois",      "duas",     "three",
    "três",    "tres",    "four",    "quatro",    "five",     "cinco",     "six",      "seis",
    "seven",   "sete",    "eight",   "oito",      "nine",     "nove",      "ten",      "dez",
    "eleven",  "onze",    "twelve",  "doze",      "thirteen", "treze",     "fourteen", "catorze",
    "fifteen", "quinze",  "sixteen", "seventeen", "eighteen", "nineteen",  "twenty",   "vinte",
    "thirty",  "trinta",  "forty",   "quarenta",  "fifty",    "cinquenta", "sixty",    "sessenta",
    "seventy", "setenta", "eighty",  "oitenta",   "ninety",   "noventa"};
constexpr int kWordValues[] = {0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  5,  5,
                               6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12,
                               13, 13, 14, 14, 15, 15, 16, 17, 18, 19, 20, 20, 30, 30,
                               40, 40, 50, 50, 60, 60, 70, 70, 80, 80, 90, 90};
static_assert(std::size(kValueWords) == std::size(kWordValues));
constexpr WordTable kValueTable{kValueWords};

bool holds_ascii_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first byte is compared before the rest: most words of a line differ
// from every listed word there.
bool listed(std::string_view word, std::span<const std::string_view> words) {
  if (word.empty()) return false;
  for (std::string_view listed_word : words)
    if (listed_word.size() == word.size() && listed_word[0] == word[0] && listed_word == word)
      return true;
  return false;
}

bool is_apostrophe(char32_t c) {
  return c == '\'' || c == '`' || c == 0x2018 || c == 0x2019 || c == 0x02BC;
}

// Trailing ASCII digits, white space and commas.
void cut_label_tail(std::string_view& text) {
  while (!text.empty()) {
    const base::Utf8Char c = base::utf8_char_before(text, text.size());
    const char32_t cp = c.code_point;
    if (!((cp >= '0' && cp <= '9') || cp == ',' || base::is_white_space(cp))) return;
    text.remove_suffix(c.length);
  }
}

struct Word {
  std::string_view text;
  std::size_t at = 0;
  std::size_t end() const { return at + text.size(); }
};

std::optional<Word> next_word(AlphaWordReader& reader) {
  const std::optional<std::string_view> word = alpha_word_next(reader);
  if (!word) return std::nullopt;
  return Word{*word, static_cast<std::size_t>(word->data() - reader.text.data())};
}

bool only_blanks(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The words of a text, each read with the word before it and the two after.
struct WordsAround {
  std::string_view text;
  std::optional<Word> before;
  Word word;
  AlphaWordReader after;

  // The n-th word after this one (1 or 2), when only blanks stand between.
  std::optional<Word> next(int n) const {
    AlphaWordReader reader = after;
    std::size_t from = word.end();
    std::optional<Word> found;
    for (int i = 0; i < n; ++i) {
      found = next_word(reader);
      if (!found || !only_blanks(text.substr(from, found->at - from))) return std::nullopt;
      from = found->end();
    }
    return found;
  }

  bool next_listed(int n, std::span<const std::string_view> words) const {
    const std::optional<Word> w = next(n);
    return w && listed(w->text, words);
  }

  // "a" or "an" said as "per": after a unit, or where two blanks or a blank
  // at the start show that a placeholder was taken out ("{fuel_lap_l} a
  // lap").
  bool per_unit() const {
    const std::size_t from = before ? before->end() : 0;
    const std::string_view gap = text.substr(from, word.at - from);
    if (before && only_blanks(gap) && is_per_unit_word(before->text)) return true;
    if (gap.find("  ") != std::string_view::npos) return true;
    return !before && !gap.empty() && gap.back() == ' ';
  }
};

// Whether the word says a number where it stands: a number word anywhere;
// "a", "an", "um" and "uma" only before a unit ("a second", "uma volta"),
// not as "per"; "half", "meio" and "meia" before a unit ("half a lap",
// "meio segundo").
bool says_number_here(const WordsAround& w) {
  const std::string_view word = w.word.text;
  if (kSaidNumberTable.contains(word)) return true;
  if (listed(word, kEnglishArticles)) {
    const std::optional<Word> unit = w.next(1);
    if (!unit || !listed(unit->text, kEnglishUnits) || w.per_unit()) return false;
    return unit->text != "second" || !w.next_listed(2, kSecondThings);
  }
  if (listed(word, kPortugueseArticles)) {
    const std::optional<Word> unit = w.next(1);
    if (!unit || !listed(unit->text, kPortugueseUnits)) return false;
    return unit->text != "segundo" || !w.next_listed(2, kSecondThings);
  }
  if (word == "half")
    return w.next_listed(1, kEnglishUnits) ||
           (w.next_listed(1, kEnglishArticles) && w.next_listed(2, kEnglishUnits));
  if (listed(word, kPortugueseHalves)) return w.next_listed(1, kPortugueseUnits);
  return false;
}

// What a lower-cased text says: a number (a digit, a number word where it
// stands, an ordinal said as a place), or only words that an idiom may take
// away ("one", "a", "um" ...), or nothing.
struct NumberScan {
  bool number = false;
  bool one = false;
  bool english_article = false;
  bool portuguese_article = false;

  bool idiom_words() const { return one || english_article || portuguese_article; }
};

NumberScan scan_for_numbers(std::string_view lower) {
  NumberScan scan;
  if (holds_ascii_digit(lower)) {
    scan.number = true;
    return scan;
  }
  AlphaWordReader reader{lower};
  std::optional<Word> before;
  bool ordinal = false;
  while (const std::optional<Word> word = next_word(reader)) {
    if (says_number_here({lower, before, *word, reader})) {
      const std::string_view w = word->text;
      if (w == "one") {
        scan.one = true;
      } else if (w == "a" || w == "an") {
        scan.english_article = true;
      } else if (w == "um" || w == "uma") {
        scan.portuguese_article = true;
      } else {
        scan.number = true;
        return scan;
      }
    }
    ordinal = ordinal || ordinal_word_value(word->text).has_value();
    before = word;
  }
  scan.number = ordinal && !place_ordinals(lower).empty();
  return scan;
}

// Every idiom of the list taken out of the text; whether any was.
bool remove_idioms(std::string& text, std::span<const std::string_view> idioms) {
  bool removed = false;
  for (std::string_view idiom : idioms) {
    if (text.find(idiom) == std::string::npos) continue;
    text = base::replace_all(text, idiom, "");
    removed = true;
  }
  return removed;
}

}  // namespace

bool is_per_unit_word(std::string_view lower_word) { return listed(lower_word, kPerUnitWords); }

bool is_ordinal_second_before(std::string_view lower_word) {
  return listed(lower_word, kSecondThings);
}

bool text_says_number(std::string_view text) {
  std::string left = lowercase_same_length(text);
  // The idioms only take away "one", "a" and "um" and their kin: they are
  // looked for only when such a word is all the text says.
  const NumberScan scan = scan_for_numbers(left);
  if (scan.number) return true;
  if (!scan.idiom_words()) return false;
  bool removed = scan.one && remove_idioms(left, number_idioms);
  removed = (scan.english_article && remove_idioms(left, kEnglishArticleIdioms)) || removed;
  removed = (scan.portuguese_article && remove_idioms(left, kPortugueseArticleIdioms)) || removed;
  if (!removed) return true;
  const NumberScan after = scan_for_numbers(left);
  return after.number || after.idiom_words();
}

std::optional<int> number_word_value(std::string_view word) {
  if (const std::optional<std::size_t> i = kValueTable.index_of(word)) return kWordValues[*i];
  return std::nullopt;
}

bool small_number_label_test(std::string_view text, std::size_t at, std::string_view number) {
  if (number != "1" && number != "2" && number != "3") return false;
  const std::string before = base::to_lower(text.substr(0, std::min(at, text.size())));
  std::string_view left = before;
  for (;;) {
    cut_label_tail(left);
    if (left.ends_with(" and")) {
      left.remove_suffix(4);
    } else if (left.ends_with(" e")) {
      left.remove_suffix(2);
    } else {
      break;
    }
  }
  if (left.empty()) return false;
  if (left.ends_with('s')) {
    if (left.size() == 1) return true;
    // "that's 2" and "he's 2" are no sectors.
    const base::Utf8Char c = base::utf8_char_before(left, left.size() - 1);
    if (!base::is_alphanumeric(c.code_point) && !is_apostrophe(c.code_point)) return true;
  }
  for (std::string_view word : {"sector", "sectors", "setor", "setores"})
    if (left.ends_with(word)) return true;
  return false;
}

bool text_says_overall(std::string_view text) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  return lower.find("overall") != std::string::npos || lower.find("geral") != std::string::npos;
}

}  // namespace wendivalo::engine
