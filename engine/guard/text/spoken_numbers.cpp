#include "engine/guard/text/spoken_numbers.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// Lower case, English then Portuguese (both spellings of 14, and 16 to 19,
// though the value table reads only "catorze"). "um" and "uma" are not here:
// they are also the articles.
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

// English phrases in which "one" is no number, removed in this order.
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
                                              "one corner at a time"};

constexpr std::pair<std::string_view, int> kNumberWordValues[] = {
    {"zero", 0},      {"one", 1},       {"two", 2},      {"dois", 2},       {"duas", 2},
    {"three", 3},     {"três", 3},      {"tres", 3},     {"four", 4},       {"quatro", 4},
    {"five", 5},      {"cinco", 5},     {"six", 6},      {"seis", 6},       {"seven", 7},
    {"sete", 7},      {"eight", 8},     {"oito", 8},     {"nine", 9},       {"nove", 9},
    {"ten", 10},      {"dez", 10},      {"eleven", 11},  {"onze", 11},      {"twelve", 12},
    {"doze", 12},     {"thirteen", 13}, {"treze", 13},   {"fourteen", 14},  {"catorze", 14},
    {"fifteen", 15},  {"quinze", 15},   {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18},
    {"nineteen", 19}, {"twenty", 20},   {"vinte", 20},   {"thirty", 30},    {"trinta", 30},
    {"forty", 40},    {"quarenta", 40}, {"fifty", 50},   {"cinquenta", 50}, {"sixty", 60},
    {"sessenta", 60}, {"seventy", 70},  {"setenta", 70}, {"eighty", 80},    {"oitenta", 80},
    {"ninety", 90},   {"noventa", 90}};

bool holds_ascii_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

}  // namespace

bool text_says_number(std::string_view text) {
  std::string left = base::to_lower(text);
  for (std::string_view idiom : number_idioms)
    if (left.find(idiom) != std::string::npos) left = base::replace_all(left, idiom, "");
  if (holds_ascii_digit(left)) return true;
  for (std::string_view word : split_alpha_words(left))
    if (std::find(std::begin(kSaidNumberWords), std::end(kSaidNumberWords), word) !=
        std::end(kSaidNumberWords))
      return true;
  return false;
}

std::optional<int> number_word_value(std::string_view word) {
  for (const auto& [name, value] : kNumberWordValues)
    if (name == word) return value;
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
    const base::Utf8Char c = base::utf8_char_before(left, left.size() - 1);
    if (!base::is_alphanumeric(c.code_point)) return true;
  }
  for (std::string_view word : {"sector", "sectors", "setor", "setores"})
    if (left.ends_with(word)) return true;
  return false;
}

bool text_says_overall(std::string_view text) {
  const std::string lower = base::to_lower(text);
  return lower.find("overall") != std::string::npos || lower.find("geral") != std::string::npos;
}

}  // namespace wendivalo::engine
