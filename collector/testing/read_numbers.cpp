// The numbers a radio text says, read as a listener would: the harness's own
// reader, kept apart from the guard's so that a word the guard does not know
// as a number ("meio", "terceiro") still counts when it reaches the driver.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "base/words.h"
#include "collector/testing/number_lines.h"

namespace wendivalo::collector::testing {
namespace {

struct WordValue {
  std::string_view word;
  int value;
};

constexpr WordValue kEnglishCardinals[] = {
    {"zero", 0},     {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},
    {"five", 5},     {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},
    {"ten", 10},     {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14},
    {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19},
    {"twenty", 20},  {"thirty", 30},  {"forty", 40},     {"fifty", 50},    {"sixty", 60},
    {"seventy", 70}, {"eighty", 80},  {"ninety", 90},    {"hundred", 100},
};
constexpr WordValue kPortugueseCardinals[] = {
    {"zero", 0},       {"um", 1},         {"uma", 1},        {"dois", 2},       {"duas", 2},
    {"três", 3},       {"tres", 3},       {"quatro", 4},     {"cinco", 5},      {"seis", 6},
    {"sete", 7},       {"oito", 8},       {"nove", 9},       {"dez", 10},       {"onze", 11},
    {"doze", 12},      {"treze", 13},     {"catorze", 14},   {"quatorze", 14},  {"quinze", 15},
    {"dezesseis", 16}, {"dezasseis", 16}, {"dezessete", 17}, {"dezassete", 17}, {"dezoito", 18},
    {"dezenove", 19},  {"dezanove", 19},  {"vinte", 20},     {"trinta", 30},    {"quarenta", 40},
    {"cinquenta", 50}, {"sessenta", 60},  {"setenta", 70},   {"oitenta", 80},   {"noventa", 90},
    {"cem", 100},
};
constexpr WordValue kEnglishOrdinals[] = {
    {"first", 1},        {"second", 2},      {"third", 3},       {"fourth", 4},
    {"fifth", 5},        {"sixth", 6},       {"seventh", 7},     {"eighth", 8},
    {"ninth", 9},        {"tenth", 10},      {"eleventh", 11},   {"twelfth", 12},
    {"thirteenth", 13},  {"fourteenth", 14}, {"fifteenth", 15},  {"sixteenth", 16},
    {"seventeenth", 17}, {"eighteenth", 18}, {"nineteenth", 19}, {"twentieth", 20},
};
constexpr WordValue kPortugueseOrdinals[] = {
    {"primeiro", 1}, {"primeira", 1}, {"segundo", 2},   {"segunda", 2},   {"terceiro", 3},
    {"terceira", 3}, {"quarto", 4},   {"quarta", 4},    {"quinto", 5},    {"quinta", 5},
    {"sexto", 6},    {"sexta", 6},    {"sétimo", 7},    {"sétima", 7},    {"setimo", 7},
    {"oitavo", 8},   {"oitava", 8},   {"nono", 9},      {"nona", 9},      {"décimo", 10},
    {"décima", 10},  {"decimo", 10},  {"vigésimo", 20}, {"vigésima", 20}, {"vigesimo", 20},
};
// Words after a number that say what it counts; "second" and "segundo" after
// a number are the unit, not the ordinal.
constexpr std::string_view kUnitWords[] = {
    "second",  "seconds", "segundo", "segundos", "lap",     "laps",    "volta", "voltas",
    "minute",  "minutes", "minuto",  "minutos",  "degrees", "degree",  "graus", "grau",
    "percent", "place",   "places",  "lugar",    "posição", "posições"};
constexpr std::string_view kTenthWords[] = {"tenth",   "tenths", "décimo",
                                            "décimos", "decimo", "decimos"};

std::optional<int> value_in(std::span<const WordValue> table, std::string_view word) {
  for (const WordValue& entry : table)
    if (entry.word == word) return entry.value;
  return std::nullopt;
}

bool listed(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

struct Token {
  std::string text;  // a word in lower case (ASCII letters), or a digit run as written
  bool digits = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Words and digit runs; a digit run keeps the ".", "," and ":" between digits.
std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t begin = i;
    if (is_digit(text[i])) {
      while (i < text.size() &&
             (is_digit(text[i]) || ((text[i] == '.' || text[i] == ',' || text[i] == ':') &&
                                    i + 1 < text.size() && is_digit(text[i + 1]))))
        ++i;
      tokens.push_back({std::string(text.substr(begin, i - begin)), true, begin, i});
    } else if (is_letter(text[i])) {
      while (i < text.size() && is_letter(text[i])) ++i;
      // A class name ("GT3", "LMP2") is a word; "P5" is a place.
      const bool place = i == begin + 1 && (text[begin] == 'P' || text[begin] == 'p');
      if (!place)
        while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]))) ++i;
      std::string word(text.substr(begin, i - begin));
      std::transform(word.begin(), word.end(), word.begin(),
                     [](char c) { return base::ascii_lower(c); });
      tokens.push_back({std::move(word), false, begin, i});
    } else {
      ++i;
    }
  }
  return tokens;
}

// "1,4" and "1.4" as 1.4; "1:47.9" as 107.9 seconds.
double digits_value(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return base::parse_double(text).value_or(0);
  const double minutes = base::parse_double(text.substr(0, colon)).value_or(0);
  const double seconds = base::parse_double(text.substr(colon + 1)).value_or(0);
  return minutes * 60 + seconds;
}

// The tokens of one text and its language, as the readers below walk them.
struct Words {
  std::vector<Token> tokens;
  bool portuguese = false;
};

std::string_view word_at(const Words& w, std::size_t i) {
  return i < w.tokens.size() && !w.tokens[i].digits ? std::string_view(w.tokens[i].text) : "";
}

std::optional<int> cardinal_at(const Words& w, std::size_t i) {
  return value_in(w.portuguese ? std::span<const WordValue>(kPortugueseCardinals)
                               : std::span<const WordValue>(kEnglishCardinals),
                  word_at(w, i));
}

std::optional<int> ordinal_at(const Words& w, std::size_t i) {
  return value_in(w.portuguese ? std::span<const WordValue>(kPortugueseOrdinals)
                               : std::span<const WordValue>(kEnglishOrdinals),
                  word_at(w, i));
}

bool half_at(const Words& w, std::size_t i) {
  const std::string_view word = word_at(w, i);
  return w.portuguese ? (word == "meio" || word == "meia") : word == "half";
}

// What may follow a number and change it: decimals in words, tenths, a unit
// word, "and a half"; `i` is left past what it used.
void read_suffixes(const Words& w, std::size_t& i, double& value) {
  const std::string_view point = word_at(w, i);
  if (point == "point" || point == "ponto" || point == "vírgula" || point == "virgula") {
    std::string digits;
    std::size_t j = i + 1;
    for (; j < w.tokens.size(); ++j) {
      const std::optional<int> d =
          word_at(w, j) == "oh" ? std::optional<int>(0) : cardinal_at(w, j);
      if (!d || *d > 9) break;
      digits += static_cast<char>('0' + *d);
    }
    if (!digits.empty()) {
      value += base::parse_double("0." + digits).value_or(0);
      i = j;
    }
  }
  if (listed(kTenthWords, word_at(w, i))) {
    value /= 10;
    ++i;
  }
  if (listed(kUnitWords, word_at(w, i))) ++i;
  if (!w.portuguese && word_at(w, i) == "and") {
    if (word_at(w, i + 1) == "a" && word_at(w, i + 2) == "half") {
      value += 0.5;
      i += 3;
    } else if (word_at(w, i + 1) == "half") {
      value += 0.5;
      i += 2;
    }
  } else if (w.portuguese && word_at(w, i) == "e" && half_at(w, i + 1)) {
    value += 0.5;
    i += 2;
  }
  // "one and a half seconds": the unit after the half.
  if (listed(kUnitWords, word_at(w, i))) ++i;
}

// One number from token `i` on, with `i` left past what it used; nothing
// (and `i` unmoved) when no number starts there.
std::optional<double> read_number_at(const Words& w, std::size_t& i) {
  double value = 0;
  if (w.tokens[i].digits) {
    value = digits_value(w.tokens[i].text);
    ++i;
  } else if (const std::optional<int> whole = cardinal_at(w, i)) {
    value = *whole;
    ++i;
    // "twenty-four", "twenty four", "vinte e quatro"
    if (*whole >= 20 && *whole % 10 == 0 && *whole < 100) {
      const std::size_t unit_at = w.portuguese && word_at(w, i) == "e" ? i + 1 : i;
      const std::optional<int> unit = cardinal_at(w, unit_at);
      if ((!w.portuguese || unit_at != i) && unit && *unit >= 1 && *unit <= 9) {
        value += *unit;
        i = unit_at + 1;
      }
    }
  } else if (!w.portuguese && (word_at(w, i) == "a" || word_at(w, i) == "an") &&
             (listed(kUnitWords, word_at(w, i + 1)) || listed(kTenthWords, word_at(w, i + 1)))) {
    value = 1;
    ++i;
  } else if (half_at(w, i)) {
    ++i;
    if (!w.portuguese && word_at(w, i) == "a" && listed(kUnitWords, word_at(w, i + 1))) i += 2;
    if (w.portuguese && listed(kUnitWords, word_at(w, i))) ++i;
    return 0.5;
  } else if (const std::optional<int> place = ordinal_at(w, i)) {
    ++i;
    // "décimo terceiro"
    if (*place == 10 && w.portuguese)
      if (const std::optional<int> unit = ordinal_at(w, i); unit && *unit <= 9) {
        ++i;
        return 10 + *unit;
      }
    return *place;
  } else {
    return std::nullopt;
  }
  read_suffixes(w, i, value);
  return value;
}

}  // namespace

std::vector<ReadNumber> read_numbers(std::string_view text, bool portuguese) {
  const Words w{tokens_of(text), portuguese};
  std::vector<ReadNumber> out;
  std::size_t i = 0;
  while (i < w.tokens.size()) {
    const std::size_t begin = i;
    if (const std::optional<double> value = read_number_at(w, i)) {
      const std::size_t from = w.tokens[begin].begin;
      out.push_back({*value, std::string(text.substr(from, w.tokens[i - 1].end - from))});
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace wendivalo::collector::testing
