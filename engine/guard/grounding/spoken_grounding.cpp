#include "engine/guard/grounding/spoken_grounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/guard/grounding/meaning_tables.h"
#include "engine/guard/text/minutes_seconds.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/place_ordinals.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// The words after a number that say it is a count or a time of something,
// each with its leading blank; a longer word (" laps") matches too.
constexpr std::string_view kUnitWords[] = {" minute", " second", " lap",    " place",  " stop",
                                           " panel",  " volta",  " lugar",  " minuto", " segundo",
                                           " posiç",  " parada", " painel", " painé"};
// Lower-casing this much of what follows a run is enough to test the words.
constexpr std::size_t kTailLength = 16;

// The units of an amount said with its unit ("a second", "um segundo e
// meio"): written after the digits, a half read into the number.
constexpr std::string_view kEnglishAmountUnits[] = {"second",  "minute",  "hour",  "lap",
                                                    "seconds", "minutes", "hours", "laps"};
constexpr std::string_view kPortugueseAmountUnits[] = {"segundo",  "minuto",  "hora",  "volta",
                                                       "segundos", "minutos", "horas", "voltas"};
bool is_word_char(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && base::is_alphabetic(c));
}

// Lower-cased for the word tables; ASCII words take no Unicode lookup.
std::string lower_word(std::string_view word) {
  bool ascii = true;
  for (char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) return lowercase_same_length(word);
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_extra_number_word(std::string_view lower) {
  return lower == "oh" || lower == "half" || lower == "point" || lower == "tenth" ||
         lower == "tenths";
}

bool is_number_word(std::string_view lower) {
  return number_word_value(lower).has_value() || is_extra_number_word(lower);
}

bool is_round_ten(std::optional<int> value) { return value && *value >= 20 && *value % 10 == 0; }

std::optional<int> value_in(std::string_view word, int lo, int hi) {
  const std::optional<int> value = number_word_value(word);
  if (value && *value >= lo && *value <= hi) return value;
  return std::nullopt;
}

std::string two_digits(int value) {
  std::string out(2, '0');
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out;
}

// The seconds of a minutes-and-seconds reading, from the words after the
// minutes.
std::optional<int> spoken_seconds(std::span<const std::string> words) {
  if (words.size() == 1) return value_in(words[0], 10, 59);
  if (words.size() != 2) return std::nullopt;
  if (words[0] == "oh") return words[1] == "oh" ? std::optional<int>(0) : value_in(words[1], 0, 9);
  const std::optional<int> tens = number_word_value(words[0]);
  const std::optional<int> units = value_in(words[1], 1, 9);
  if (!is_round_ten(tens) || !units) return std::nullopt;
  const int seconds = *tens + *units;
  if (seconds < 10 || seconds > 59) return std::nullopt;
  return seconds;
}

// A fact value without its trailing " seconds".
std::string_view number_text(std::string_view value) {
  while (value.ends_with(" seconds")) value.remove_suffix(8);
  return value;
}

bool is_number_text_key(std::string_view key) {
  static const std::unordered_set<std::string_view> keys = [] {
    std::unordered_set<std::string_view> set(numeric_fact_keys().begin(),
                                             numeric_fact_keys().end());
    set.insert("class_place");
    set.insert("place");
    return set;
  }();
  return keys.contains(key);
}

// The first candidate that a fact text backs exactly, or that lies within
// 0.05 of a field gap (read as seconds, or as minutes and seconds).
template <class TextBacks, class GapNear>
std::optional<std::string_view> first_backed(std::span<const std::string> candidates,
                                             TextBacks&& text_backs, GapNear&& gap_near) {
  for (const std::string& candidate : candidates) {
    if (text_backs(candidate)) return candidate;
    std::optional<double> value = base::parse_double(candidate);
    if (!value) value = parse_minutes_seconds(candidate);
    if (value && gap_near(*value)) return candidate;
  }
  return std::nullopt;
}

// Calls `each` with every field after the first of each line of the table.
template <class Each>
void for_each_gap_field(std::string_view table, Each&& each) {
  std::size_t start = 0;
  while (start <= table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view row = table.substr(start, end - start);
    for (std::size_t tab = row.find('\t'); tab != std::string_view::npos;) {
      const std::size_t next = row.find('\t', tab + 1);
      each(row.substr(tab + 1,
                      next == std::string_view::npos ? std::string_view::npos : next - tab - 1));
      tab = next;
    }
    start = end + 1;
  }
}

// Whether a field written plainly ("-12.5", "99.400") is too far from `value`
// to be near it, judged from its whole part alone; other forms are never
// judged far.
bool plainly_far(std::string_view field, double value) {
  const bool negative = field.starts_with('-');
  std::size_t pos = negative ? 1 : 0;
  double whole = 0;
  const std::size_t digits_at = pos;
  while (pos < field.size() && field[pos] >= '0' && field[pos] <= '9' && pos - digits_at < 15)
    whole = whole * 10 + (field[pos++] - '0');
  if (pos == digits_at) return false;
  if (pos < field.size()) {
    if (field[pos] != '.') return false;
    for (std::size_t i = pos + 1; i < field.size(); ++i)
      if (field[i] < '0' || field[i] > '9') return false;
  }
  const double lo = negative ? -(whole + 1) : whole;
  const double hi = negative ? -whole : whole + 1;
  return lo > value + 1 || hi < value - 1;
}

// The backing of a line's runs from the facts. The facts are scanned for a
// value equal to the candidate, which costs less than looking up every
// numeric key; the field gaps are read where a value may be near, not all.
struct Backing {
  const Facts& facts;

  std::optional<std::string_view> first_backed_candidate(
      std::span<const std::string> candidates) const {
    const auto text_backs = [&](std::string_view candidate) {
      for (const auto& [key, value] : facts)
        if (number_text(value) == candidate && is_number_text_key(key)) return true;
      return false;
    };
    return first_backed(candidates, text_backs, [&](double value) { return gap_near(value); });
  }

  bool gap_near(double value) const {
    const std::optional<std::string_view> table = fact_text(facts, "field_gaps");
    if (!table) return false;
    bool near = false;
    for_each_gap_field(*table, [&](std::string_view field) {
      if (near || plainly_far(field, value)) return;
      const std::optional<double> gap = base::parse_double(field);
      near = gap && std::fabs(*gap - value) < 0.05;
    });
    return near;
  }
};

// Whether the "P" before the blank that ends `out` begins a word.
bool ends_with_place_p(std::string_view out) {
  if (!out.ends_with("P ")) return false;
  const std::size_t p = out.size() - 2;
  return p == 0 || !base::is_alphanumeric(base::utf8_char_before(out, p).code_point);
}

// Whether `out` ends with the article "a" (a word of its own) and a blank.
bool ends_with_article(std::string_view out) {
  if (!out.ends_with("a ") && !out.ends_with("A ")) return false;
  const std::size_t a = out.size() - 2;
  return a == 0 || !base::is_alphanumeric(base::utf8_char_before(out, a).code_point);
}

bool ends_with_lap_word(std::string_view out) {
  if (out.size() < 4) return false;
  return lower_word(out.substr(out.size() - 4)) == "lap ";
}

bool is_ascii_letter(char c) {
  const char lower = base::ascii_lower(c);
  return lower >= 'a' && lower <= 'z';
}

// Whether "a" after `out` reads as "per": a number, a placeholder or a unit
// stands before it ("0.4 a lap", "{fuel_lap_l} a lap", "s a lap").
bool per_unit_after(std::string_view out) {
  if (!out.ends_with(' ')) return false;
  out.remove_suffix(1);
  if (out.empty()) return false;
  if (is_ascii_digit(out.back()) || out.back() == '}') return true;
  std::size_t start = out.size();
  while (start > 0 && is_ascii_letter(out[start - 1])) --start;
  // The "s" of "he's" is no unit.
  if (start > 0 && (out[start - 1] == '\'' || out.substr(0, start).ends_with("\u2019")))
    return false;
  return start < out.size() && is_per_unit_word(lower_word(out.substr(start)));
}

// "a", "an", "um", "uma", "half", "meio" and "meia" begin with these.
bool may_begin_amount(char c) {
  const char lower = base::ascii_lower(c);
  return lower == 'a' || lower == 'u' || lower == 'h' || lower == 'm';
}

// An amount said with its unit: "a second", "half a lap", "um segundo e
// meio", "two and a half seconds". The tokens [first, last] say it.
struct SpokenAmount {
  std::size_t last = 0;
  std::vector<std::string> candidates;
  std::string_view unit;  // as written
  bool half = false;      // a half was read into the number: no part of it stands alone
};

// Reads the tokens of an amount from token k on: blanks and words in turn,
// lower-cased.
struct AmountReader {
  std::span<const TextToken> tokens;

  bool blank(std::size_t k) const { return k < tokens.size() && tokens[k].text == " "; }
  std::optional<std::string> word(std::size_t k) const {
    if (k >= tokens.size() || !tokens[k].word) return std::nullopt;
    return lower_word(tokens[k].text);
  }
  bool word_is(std::size_t k, std::string_view want) const {
    const std::optional<std::string> w = word(k);
    return w && *w == want;
  }

  // " and a half" or " e meio" / " e meia" from token k on: the last token.
  std::optional<std::size_t> half_at(std::size_t k) const {
    if (!blank(k)) return std::nullopt;
    if (word_is(k + 1, "and") && blank(k + 2) && word_is(k + 3, "a") && blank(k + 4) &&
        word_is(k + 5, "half"))
      return k + 5;
    if (word_is(k + 1, "e") && blank(k + 2) && (word_is(k + 3, "meio") || word_is(k + 3, "meia")))
      return k + 3;
    return std::nullopt;
  }

  // A unit word at token k + 1 after a blank at k, of one language, singular
  // only when `singular`.
  bool unit_at(std::size_t k, bool english, bool singular) const {
    if (!blank(k)) return false;
    const std::optional<std::string> w = word(k + 1);
    if (!w) return false;
    const std::span<const std::string_view> units =
        english ? std::span<const std::string_view>(kEnglishAmountUnits)
                : std::span<const std::string_view>(kPortugueseAmountUnits);
    const auto it = std::find(units.begin(), units.end(), *w);
    if (it == units.end()) return false;
    return !singular || static_cast<std::size_t>(it - units.begin()) < units.size() / 2;
  }
  bool any_unit_at(std::size_t k) const {
    return unit_at(k, true, false) || unit_at(k, false, false);
  }

  // "second" or "segundo" at token u as the ordinal of a thing after it.
  bool ordinal_second(std::size_t u) const {
    const std::optional<std::string> w = word(u);
    if (!w || (*w != "second" && *w != "segundo") || !blank(u + 1)) return false;
    const std::optional<std::string> thing = word(u + 2);
    return thing && is_ordinal_second_before(*thing);
  }
};

std::string amount_text(double value) {
  std::string text = base::format_rounded(value, 1);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

// The candidates of an amount of `value`: its digits, and for a whole
// number of seconds its tenths too ("1", "1.0"), as gaps are written.
std::vector<std::string> amount_candidates(double value, std::string_view unit) {
  std::vector<std::string> out{amount_text(value)};
  const bool seconds = unit.starts_with("second") || unit.starts_with("segundo");
  if (seconds && out.front().find('.') == std::string::npos) out.push_back(out.front() + ".0");
  return out;
}

// "a"/"an"/"um"/"uma" before a unit, "half" or "meio"/"meia" before one,
// "a" and "um" with a half after the unit if one is said: the amount that
// starts at token j, or none. `out` is the line written so far.
std::optional<SpokenAmount> article_amount(std::span<const TextToken> tokens, std::size_t j,
                                           std::string_view out) {
  const AmountReader r{tokens};
  const std::optional<std::string> first = r.word(j);
  if (!first) return std::nullopt;
  const bool english_article = *first == "a" || *first == "an";
  const bool portuguese_article = *first == "um" || *first == "uma";
  double value = 1;
  std::size_t unit = j + 2;
  if (english_article || portuguese_article) {
    if (!r.unit_at(j + 1, english_article, true) || r.ordinal_second(j + 2)) return std::nullopt;
    if (english_article && per_unit_after(out)) return std::nullopt;
  } else if (*first == "half") {
    value = 0.5;
    if ((r.word_is(j + 2, "a") || r.word_is(j + 2, "an")) && r.unit_at(j + 3, true, true))
      unit = j + 4;
    else if (!r.unit_at(j + 1, true, false))
      return std::nullopt;
  } else if (*first == "meio" || *first == "meia") {
    value = 0.5;
    if (!r.unit_at(j + 1, false, false)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  SpokenAmount amount;
  amount.last = unit;
  amount.unit = tokens[unit].text;
  amount.half = value == 0.5;
  if (!amount.half) {
    if (const std::optional<std::size_t> half = r.half_at(unit + 1)) {
      value = 1.5;
      amount.last = *half;
      amount.half = true;
    }
  }
  amount.candidates = amount_candidates(value, lower_word(amount.unit));
  return amount;
}

// A run of number words [j, i] with its unit after it, and a half said
// before the unit ("two and a half seconds") or after it ("dois segundos e
// meio"); none when no unit follows.
std::optional<SpokenAmount> run_amount(std::span<const TextToken> tokens, std::size_t i,
                                       std::span<const std::string> candidates) {
  const AmountReader r{tokens};
  SpokenAmount amount;
  std::size_t unit = i + 2;
  if (const std::optional<std::size_t> half = r.half_at(i + 1); half && r.any_unit_at(*half + 1)) {
    amount.half = true;
    unit = *half + 2;
  } else if (!r.any_unit_at(i + 1)) {
    return std::nullopt;
  }
  amount.last = unit;
  amount.unit = tokens[unit].text;
  if (!amount.half) {
    if (const std::optional<std::size_t> half = r.half_at(unit + 1)) {
      amount.half = true;
      amount.last = *half;
    }
  }
  for (const std::string& candidate : candidates) {
    if (candidate.find(':') != std::string::npos) continue;
    if (!amount.half) {
      amount.candidates.push_back(candidate);
    } else if (candidate.find('.') == std::string::npos) {
      if (const std::optional<double> whole = base::parse_double(candidate))
        amount.candidates.push_back(amount_text(*whole + 0.5));
    }
  }
  const std::string unit_lower = lower_word(amount.unit);
  if (!amount.half && (unit_lower.starts_with("second") || unit_lower.starts_with("segundo"))) {
    const std::size_t whole = amount.candidates.size();
    for (std::size_t c = 0; c < whole; ++c)
      if (amount.candidates[c].find('.') == std::string::npos)
        amount.candidates.push_back(amount.candidates[c] + ".0");
  }
  if (amount.candidates.empty()) return std::nullopt;
  return amount;
}

// The digits and the unit that stand for a backed amount; a unit said of
// more than one is written in the plural ("1.5 segundos").
std::string amount_written(std::string_view digits, std::string_view unit) {
  std::string out(digits);
  out += ' ';
  out += unit;
  const bool one = digits == "1" || digits == "1.0";
  if (!one && !unit.ends_with('s') && !unit.ends_with('S')) out += 's';
  return out;
}

}  // namespace

std::vector<TextToken> text_tokens(std::string_view line) {
  std::vector<TextToken> tokens;
  std::size_t start = 0;
  bool word = false;
  for (std::size_t pos = 0; pos < line.size();) {
    const base::Utf8Char c = base::utf8_char_at(line, pos);
    const bool here = c.ok && is_word_char(c.code_point);
    if (pos > start && here != word) {
      tokens.push_back({line.substr(start, pos - start), word});
      start = pos;
    }
    word = here;
    pos += c.length;
  }
  if (start < line.size()) tokens.push_back({line.substr(start), word});
  return tokens;
}

std::vector<std::string> spoken_number_words(std::span<const TextToken> tokens, bool joined) {
  std::vector<std::string> words;
  for (const TextToken& token : tokens) {
    if (!token.word) continue;
    std::string lower = lower_word(token.text);
    if (joined && lower == "e") continue;
    if (lower == "um" || lower == "uma") lower = "one";
    words.push_back(std::move(lower));
  }
  return words;
}

std::optional<std::string> spoken_decimal_digits(std::span<const std::string> words) {
  if (words.empty()) return std::nullopt;
  std::string digits;
  for (const std::string& word : words) {
    if (word == "oh") {
      digits += '0';
    } else if (const std::optional<int> value = value_in(word, 0, 9)) {
      digits += static_cast<char>('0' + *value);
    } else {
      return std::nullopt;
    }
  }
  return digits;
}

std::vector<std::string> spoken_number_candidates(std::span<const std::string> words) {
  std::vector<std::string> out;
  if (words.empty()) return out;
  if (words.size() == 1 && words[0] == "half") {
    out.emplace_back("0.5");
    return out;
  }
  if (words.back().starts_with("tenth")) {
    if (words.size() == 1) {
      out.emplace_back("0.1");
    } else if (words.size() == 2) {
      if (const std::optional<int> d = value_in(words[0], 1, 9))
        out.push_back("0." + std::to_string(*d));
    }
    return out;
  }

  std::size_t point = 0;
  while (point < words.size() && words[point] != "point") ++point;
  const bool has_point = point < words.size();
  const std::span<const std::string> before = words.subspan(0, point);
  std::optional<std::string> decimals;
  if (has_point) decimals = spoken_decimal_digits(words.subspan(point + 1));
  const auto with_decimals = [&](std::string whole) {
    if (!has_point) {
      out.push_back(std::move(whole));
    } else if (decimals) {
      out.push_back(whole + "." + *decimals);
    }
  };

  if (before.empty()) {
    with_decimals("0");
  } else if (!number_word_value(before[0])) {
    return out;
  } else if (before.size() == 1) {
    with_decimals(std::to_string(*number_word_value(before[0])));
  } else if (before.size() == 2) {
    const std::optional<int> tens = number_word_value(before[0]);
    const std::optional<int> units = value_in(before[1], 1, 9);
    if (is_round_ten(tens) && units) with_decimals(std::to_string(*tens + *units));
  }

  if (before.size() == 2 || before.size() == 3) {
    const std::optional<int> minutes = value_in(before[0], 1, 9);
    const std::optional<int> seconds = spoken_seconds(before.subspan(1));
    if (minutes && seconds) with_decimals(std::to_string(*minutes) + ":" + two_digits(*seconds));
  }
  return out;
}

std::optional<std::string_view> first_backed_number_candidate(
    std::span<const std::string> candidates, std::span<const std::string_view> fact_texts,
    std::span<const double> field_gap_numbers) {
  const auto text_backs = [&](std::string_view candidate) {
    return std::find(fact_texts.begin(), fact_texts.end(), candidate) != fact_texts.end();
  };
  const auto gap_near = [&](double value) {
    return std::any_of(field_gap_numbers.begin(), field_gap_numbers.end(),
                       [&](double gap) { return std::fabs(gap - value) < 0.05; });
  };
  return first_backed(candidates, text_backs, gap_near);
}

std::vector<std::string_view> fact_number_texts(const Facts& facts) {
  std::vector<std::string_view> texts;
  const auto add = [&](std::string_view key) {
    if (const std::optional<std::string_view> text = fact_text(facts, key))
      texts.push_back(number_text(*text));
  };
  for (std::string_view key : numeric_fact_keys()) add(key);
  add("class_place");
  add("place");
  return texts;
}

std::vector<double> field_gap_numbers(const Facts& facts) {
  std::vector<double> numbers;
  const std::optional<std::string_view> table = fact_text(facts, "field_gaps");
  if (!table) return numbers;
  for_each_gap_field(*table, [&](std::string_view field) {
    if (const std::optional<double> value = base::parse_double(field)) numbers.push_back(*value);
  });
  return numbers;
}

std::string ground_spoken_numbers(std::string_view line, const Facts& facts) {
  const std::vector<TextToken> tokens = text_tokens(line);
  const Backing backing{facts};
  // "you're tenth" is a place, not a tenth of a second: the places of the
  // line are read once, when a "tenth" asks.
  std::optional<std::vector<PlaceOrdinal>> places;
  const auto said_as_place = [&](const TextToken& token) {
    if (!places) places = place_ordinals(lowercase_same_length(line));
    const auto at = static_cast<std::size_t>(token.text.data() - line.data());
    return std::any_of(places->begin(), places->end(),
                       [&](const PlaceOrdinal& p) { return p.at == at; });
  };
  std::string out;
  out.reserve(line.size() + 8);
  std::size_t j = 0;
  // An amount said with an article or a half is written whole when a fact
  // backs it, else kept whole: no part of it may be grounded alone ("um
  // segundo e meio" is not "1 segundo e meio").
  const auto write_amount = [&](const SpokenAmount& amount,
                                std::optional<std::string_view> backed) {
    if (backed) {
      out += amount_written(*backed, amount.unit);
    } else {
      for (std::size_t k = j; k <= amount.last; ++k) out += tokens[k].text;
    }
    j = amount.last + 1;
  };
  while (j < tokens.size()) {
    const TextToken& first = tokens[j];
    // The words that may begin such an amount are four letters at most.
    if (first.word && first.text.size() <= 4 && may_begin_amount(first.text[0])) {
      if (const std::optional<SpokenAmount> amount = article_amount(tokens, j, out)) {
        write_amount(*amount, backing.first_backed_candidate(amount->candidates));
        continue;
      }
    }
    if (!first.word || !is_number_word(lower_word(first.text))) {
      out += first.text;
      ++j;
      continue;
    }

    std::size_t i = j;
    bool joined = false;
    for (;;) {
      const auto word_at = [&](std::size_t k) { return k < tokens.size() && tokens[k].word; };
      const auto text_at = [&](std::size_t k) {
        return k < tokens.size() ? tokens[k].text : std::string_view{};
      };
      if ((text_at(i + 1) == "-" || text_at(i + 1) == " ") && word_at(i + 2) &&
          is_number_word(lower_word(text_at(i + 2)))) {
        i += 2;
        continue;
      }
      if (is_round_ten(number_word_value(lower_word(tokens[i].text))) && text_at(i + 1) == " " &&
          word_at(i + 2) && lower_word(text_at(i + 2)) == "e" && text_at(i + 3) == " " &&
          word_at(i + 4)) {
        const std::string last = lower_word(text_at(i + 4));
        if (last == "um" || last == "uma" || value_in(last, 0, 9)) {
          i += 4;
          joined = true;
          continue;
        }
      }
      break;
    }

    const std::vector<std::string> words =
        spoken_number_words(std::span(tokens).subspan(j, i + 1 - j), joined);
    const std::size_t tail_at =
        static_cast<std::size_t>(tokens[i].text.data() - line.data()) + tokens[i].text.size();
    const std::string tail = lowercase_same_length(line.substr(tail_at, kTailLength));
    bool bare = true;
    for (std::string_view unit : kUnitWords)
      if (tail.starts_with(unit)) bare = false;
    const std::vector<std::string> candidates = spoken_number_candidates(words);

    const auto copy_run = [&] {
      for (std::size_t k = j; k <= i; ++k) out += tokens[k].text;
      j = i + 1;
    };
    bool labelled = false;
    for (const std::string& candidate : candidates) {
      if (small_number_label_test(out, out.size(), candidate)) {
        out += candidate;
        labelled = true;
        break;
      }
    }
    if (labelled) {
      j = i + 1;
      continue;
    }
    if (const std::optional<SpokenAmount> amount = run_amount(tokens, i, candidates)) {
      const std::optional<std::string_view> backed =
          backing.first_backed_candidate(amount->candidates);
      if (backed || amount->half) {
        write_amount(*amount, backed);
        continue;
      }
    }
    if (words.size() == 1 && words[0] == "tenth" && said_as_place(first)) {
      copy_run();
      continue;
    }
    if (words.size() == 1 && words[0] == "one" &&
        !(out.ends_with("P ") || ends_with_lap_word(out) || !bare)) {
      copy_run();
      continue;
    }
    if (words.size() == 1 && words[0] == "half") {
      copy_run();
      continue;
    }

    const std::optional<std::string_view> backed = backing.first_backed_candidate(candidates);
    if (!backed) {
      if (joined) {
        copy_run();
      } else {
        out += first.text;
        ++j;
      }
      continue;
    }
    if (ends_with_place_p(out)) out.pop_back();
    bool tenths = false;
    for (const std::string& word : words) tenths = tenths || word.starts_with("tenth");
    if (tenths && ends_with_article(out)) out.resize(out.size() - 2);
    out += *backed;
    j = i + 1;
  }
  return out;
}

}  // namespace wendivalo::engine
