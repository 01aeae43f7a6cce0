#include "engine/guard/grounding/line_wording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr PhrasePair kPtEnglishFixes[] = {
    {"Staying out.", "Fica na pista."},
    {"Staying out,", "Fica na pista,"},
    {"staying out.", "fica na pista."},
    {"staying out,", "fica na pista,"},
    {"Staying out ", "Ficar na pista "},
    {"staying out ", "ficar na pista "},
    {"Stay out", "Fica na pista"},
    {"stay out", "fica na pista"},
    {"Fuel e energia", "Combustível e energia"},
    {"fuel e energia", "combustível e energia"},
    {"Pneus still cold", "Pneus ainda frios"},
    {"pneus still cold", "pneus ainda frios"},
    {"Pneus cold", "Pneus frios"},
    {"pneus cold", "pneus frios"},
    {" wheel off", " sem a roda"},
    {" no volta ", " na volta "},
    {"No volta ", "Na volta "},
    {" brake no ", " freia no "},
    {"Brake no ", "Freia no "},
    {"Gap fechando", "Diferença fechando"},
    {"gap fechando", "diferença fechando"},
    {"Gap abrindo", "Diferença abrindo"},
    {"gap abrindo", "diferença abrindo"},
    {" kerbs", " zebras"},
    {" kerb", " zebra"},
    {"Kerbs", "Zebras"},
    {"Kerb", "Zebra"},
};

// Every `from` is lower-case ASCII and every `to` is lower case.
constexpr PhrasePair kPtTermFixes[] = {
    {"manage os", "cuida dos"},
    {"manage as", "cuida das"},
    {"manage o", "cuida do"},
    {"no window", "na janela"},
    {"pit window", "janela de box"},
    {"window", "janela"},
    {"tyres", "pneus"},
    {"tires", "pneus"},
    {"tyre", "pneu"},
    {"tire", "pneu"},
    {"sectors", "setores"},
    {"sector", "setor"},
    {"let him through at the next safe place", "deixa ele passar no próximo lugar seguro"},
    {"let him by at the next safe place", "deixa ele passar no próximo lugar seguro"},
    {"track limits warning", "aviso de limite de pista"},
    {"virtual safety car", "safety car virtual"},
    {"faster car behind", "carro mais rápido atrás"},
    {"let him through", "deixa ele passar"},
    {"let him by", "deixa ele passar"},
    {"blue flags", "bandeiras azuis"},
    {"yellow flags", "bandeiras amarelas"},
    {"blue flag", "bandeira azul"},
    {"yellow flag", "bandeira amarela"},
    {"black flag", "bandeira preta"},
    {"white flag", "bandeira branca"},
    {"red flag", "bandeira vermelha"},
    {"green flag", "bandeira verde"},
    {"chequered flag", "bandeira quadriculada"},
    {"checkered flag", "bandeira quadriculada"},
    {"track limits", "limite de pista"},
    {"faster car", "carro mais rápido"},
    {"faster carro", "carro mais rápido"},
    {"drive through", "drive-through"},
    {"drive thru", "drive-through"},
    {"stop and go", "stop-and-go"},
    {"stop-go", "stop-and-go"},
    {"stop/go", "stop-and-go"},
    {"vsc", "safety car virtual"},
};

constexpr PhrasePair kPtSingularUnits[] = {
    {"segundos", "segundo"},
    {"voltas", "volta"},
    {"minutos", "minuto"},
    {"metros", "metro"},
};

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }
char lower_ascii(char c) { return is_upper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_word_char(char32_t c) { return base::is_alphanumeric(c); }

// No letter or digit before `pos`.
bool word_starts_at(std::string_view text, std::size_t pos) {
  return pos == 0 || !is_word_char(base::utf8_char_before(text, pos).code_point);
}

// No letter or digit at `pos`.
bool word_ends_at(std::string_view text, std::size_t pos) {
  return pos == text.size() || !is_word_char(base::utf8_char_at(text, pos).code_point);
}

std::size_t digits_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
  return pos;
}

// The pairs of adjacent bytes a text holds (perhaps more), hashed into a
// small bit set. A line meets well over a hundred fixed phrases and holds few
// of them; a phrase with a byte pair the text lacks is passed over without
// searching for it.
class BytePairs {
 public:
  explicit BytePairs(std::string_view text) { reset(text); }

  void reset(std::string_view text) {
    bits_.fill(0);
    add(text, 0, text.size());
  }

  // After text[from, to) was rewritten: the pairs it makes, with its
  // neighbours too. Pairs that are gone may stay: they only cost a search.
  void add(std::string_view text, std::size_t from, std::size_t to) {
    const std::size_t end = std::min(to + 1, text.size());
    for (std::size_t i = from == 0 ? 1 : from; i < end; ++i) set(slot(text[i - 1], text[i]));
  }

  // False only when the text cannot hold the phrase.
  bool may_hold(std::string_view phrase) const {
    for (std::size_t i = 1; i < phrase.size(); ++i)
      if (!test(slot(phrase[i - 1], phrase[i]))) return false;
    return true;
  }

 private:
  static constexpr std::size_t kBits = 2048;
  static std::size_t slot(char a, char b) {
    const std::uint32_t pair =
        std::uint32_t{static_cast<unsigned char>(a)} << 8 | static_cast<unsigned char>(b);
    return (pair * 2654435761u) >> 21;  // the top 11 bits: 0 .. kBits - 1
  }
  void set(std::size_t bit) { bits_[bit / 64] |= std::uint64_t{1} << (bit % 64); }
  bool test(std::size_t bit) const { return (bits_[bit / 64] >> (bit % 64)) & 1; }

  std::array<std::uint64_t, kBits / 64> bits_{};
};

// Every occurrence of `from`, left to right, becomes `head` + `tail`. The line
// is edited in place: it was given room, so a longer `to` seldom allocates.
void replace_all(std::string& text, BytePairs& held, std::string_view from, std::string_view head,
                 std::string_view tail = {}) {
  if (from.empty() || !held.may_hold(from)) return;
  const std::size_t to_size = head.size() + tail.size();
  if (from.size() == to_size && from.substr(0, head.size()) == head &&
      from.substr(head.size()) == tail)
    return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), head);
    text.insert(at + head.size(), tail);
    held.add(text, at, at + to_size);
    at += to_size;
  }
}

// The line being reworded with the byte pairs it holds, kept up after every
// change, so a step whose phrase cannot be in the line costs a few lookups.
struct HeldLine {
  std::string& text;
  BytePairs held;

  explicit HeldLine(std::string& line) : text(line), held(line) {}

  void replace(std::string_view from, std::string_view head, std::string_view tail = {}) {
    replace_all(text, held, from, head, tail);
  }
  void replace_pairs(std::span<const PhrasePair> pairs) {
    for (const PhrasePair& pair : pairs) replace(pair.from, pair.to);
  }
  template <typename Fix>
  void fix(std::string_view phrase, Fix fix) {
    if (held.may_hold(phrase) && fix(text)) held.reset(text);
  }
};

void replace_decimal_points(std::string& text, char separator) {
  if (separator == '.') return;
  for (std::size_t at = text.find('.', 1); at != std::string::npos && at + 1 < text.size();
       at = text.find('.', at + 1)) {
    if (is_ascii_digit(text[at - 1]) && is_ascii_digit(text[at + 1])) text[at] = separator;
  }
}

// The line with an ASCII-lower-cased copy beside it, kept in step, so phrases
// can be found in any letter case and replaced at the same offsets.
struct CasedLine {
  std::string& text;
  std::string lower;
  BytePairs held{{}};  // of `lower`

  bool changed = false;

  explicit CasedLine(std::string& line) : text(line) {
    lower.reserve(line.capacity());
    lower.assign(line);
    for (char& c : lower) c = lower_ascii(c);
    held.reset(lower);
  }

  void splice(std::size_t at, std::size_t size, std::string_view with) {
    text.replace(at, size, with);
    lower.replace(at, size, with);
    for (std::size_t i = at; i < at + with.size(); ++i) lower[i] = lower_ascii(lower[i]);
    held.add(lower, at, at + with.size());
    changed = true;
  }
};

// "corner 7" -> "curva 7"; "corners 3" and "corner seven" stay.
void fix_corner_numbers(CasedLine& line) {
  constexpr std::string_view kCorner = "corner ";
  if (!line.held.may_hold(kCorner)) return;
  for (std::size_t at = line.lower.find(kCorner); at != std::string::npos;
       at = line.lower.find(kCorner, at + 1)) {
    const std::size_t after = at + kCorner.size();
    if (!word_starts_at(line.text, at) || after >= line.text.size() ||
        !is_ascii_digit(line.text[after]))
      continue;
    line.splice(at, kCorner.size(), line.text[at] == 'C' ? "Curva " : "curva ");
  }
}

std::optional<std::uint64_t> whole_number(std::string_view digits) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The connector after a first turn number and the end of the second number,
// when one follows.
std::optional<std::size_t> turn_second_number_end(std::string_view text, std::size_t pos,
                                                  std::size_t& second_start) {
  constexpr std::string_view kConnectors[] = {"-", "\u2013", " to ", " and ", " a ", " e "};
  for (std::string_view connector : kConnectors) {
    if (text.substr(pos, connector.size()) != connector) continue;
    second_start = pos + connector.size();
    const std::size_t end = digits_end(text, second_start);
    if (end > second_start) return end;
  }
  return std::nullopt;
}

// "turn 3" -> "curva 3", "turns 3 to 5" -> "curvas 3 a 5", "Turn 3 and 4" ->
// "Curvas 3 e 4": "a" only for a range of corners.
void fix_turn_numbers(CasedLine& line) {
  constexpr std::string_view kTurn = "turn";
  if (!line.held.may_hold(kTurn)) return;
  std::string with;
  for (std::size_t at = line.lower.find(kTurn); at != std::string::npos;
       at = line.lower.find(kTurn, at)) {
    const std::string_view text = line.text;
    std::size_t pos = at + kTurn.size();
    const bool plural = pos < text.size() && line.lower[pos] == 's';
    if (plural) ++pos;
    const bool blank = pos < text.size() && text[pos] == ' ';
    const std::size_t first_start = pos + 1;
    const std::size_t first_end = blank ? digits_end(text, first_start) : first_start;
    if (!blank || first_end == first_start || !word_starts_at(text, at)) {
      at += kTurn.size();
      continue;
    }
    const std::string_view first = text.substr(first_start, first_end - first_start);
    with.assign(text[at] == 'T' ? "Curva" : "curva");
    std::size_t second_start = 0;
    std::size_t end = first_end;
    if (const std::optional<std::size_t> second_end =
            turn_second_number_end(text, first_end, second_start)) {
      const std::string_view second = text.substr(second_start, *second_end - second_start);
      const std::optional<std::uint64_t> a = whole_number(first);
      const std::optional<std::uint64_t> b = whole_number(second);
      const bool range = a && b && *b > 0 && *a < *b - 1;
      with.append("s ").append(first).append(range ? " a " : " e ").append(second);
      end = *second_end;
    } else {
      if (plural) with.push_back('s');
      with.append(" ").append(first);
    }
    line.splice(at, end - at, with);
    at += with.size();
  }
}

// Whether full lower-casing keeps the line's length in bytes; when it does
// not, offsets found in a lower-cased copy would not fit the line.
bool lower_case_keeps_length(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    pos += c.length;
    // Latin-1 (the accented letters of Portuguese) and general punctuation
    // lower-case to characters of their own length; anything else asks the
    // full case mapping of the whole text.
    const bool same =
        c.ok && (c.code_point < 0x100 || (c.code_point >= 0x2000 && c.code_point <= 0x206F));
    if (!same) return base::to_lower(text).size() == text.size();
  }
  return true;
}

bool is_term_bound(char32_t c) { return c == U'-' || is_word_char(c); }

// Racing terms in any letter case, on bounds that "-" also breaks ("Tyre-wear"
// stays). "Tyres" -> "Pneus"; "tyres" and "TYRES" -> "pneus".
void fix_terms(CasedLine& line) {
  std::optional<bool> keeps_length;
  for (const PhrasePair& pair : kPtTermFixes) {
    if (!line.held.may_hold(pair.from)) continue;
    for (std::size_t at = line.lower.find(pair.from); at != std::string::npos;
         at = line.lower.find(pair.from, at)) {
      const std::string_view text = line.text;
      const std::size_t end = at + pair.from.size();
      const bool bounded =
          (at == 0 || !is_term_bound(base::utf8_char_before(text, at).code_point)) &&
          (end == text.size() || !is_term_bound(base::utf8_char_at(text, end).code_point));
      if (!bounded) {
        ++at;
        continue;
      }
      if (!keeps_length) keeps_length = lower_case_keeps_length(text);
      if (!*keeps_length) return;
      const bool capital = is_upper_ascii(text[at]) && !is_upper_ascii(text[at + 1]);
      line.splice(at, pair.from.size(), pair.to);
      if (capital) line.text[at] = upper_ascii(line.text[at]);
      at += pair.to.size();
    }
  }
}

// "150 m" -> "150 metros"; "150 mph" and "a m" stay.
bool fix_metres(std::string& text) {
  bool changed = false;
  for (std::size_t at = text.find(" m", 1); at != std::string::npos; at = text.find(" m", at)) {
    if (is_ascii_digit(text[at - 1]) && word_ends_at(text, at + 2)) {
      text.insert(at + 2, "etros");
      at += 7;
      changed = true;
    } else {
      at += 2;
    }
  }
  return changed;
}

// "1 segundos" -> "1 segundo", but not in "11", "2.1", "2,1" or "1:1".
bool fix_singular_after_one(std::string& text, const PhrasePair& unit) {
  bool changed = false;
  for (std::size_t at = text.find(unit.from, 2); at != std::string::npos;
       at = text.find(unit.from, at)) {
    const std::size_t end = at + unit.from.size();
    const bool after_one = text[at - 2] == '1' && text[at - 1] == ' ';
    const char before = at > 2 ? text[at - 3] : ' ';
    const bool whole = !is_ascii_digit(before) && before != '.' && before != ',' && before != ':';
    if (after_one && whole && word_ends_at(text, end)) {
      text.replace(at, unit.from.size(), unit.to);
      at += unit.to.size();
      changed = true;
    } else {
      at = end;
    }
  }
  return changed;
}

// The count after a verb: digits, with a decimal part or none, or a number
// word; whether it is exactly one, and where it ends.
struct VerbCount {
  bool one = false;
  std::size_t end = 0;
};

std::optional<VerbCount> count_at(std::string_view text, std::size_t pos) {
  std::size_t end = digits_end(text, pos);
  if (end > pos) {
    const bool decimal = end + 1 < text.size() && (text[end] == ',' || text[end] == '.') &&
                         is_ascii_digit(text[end + 1]);
    if (decimal) return VerbCount{false, digits_end(text, end + 1)};
    return VerbCount{text.substr(pos, end - pos) == "1", end};
  }
  while (end < text.size() && text[end] != ' ') ++end;
  std::string word(text.substr(pos, end - pos));
  for (char& c : word) c = lower_ascii(c);
  if (word == "um" || word == "uma") return VerbCount{true, end};
  if (!number_word_value(word)) return std::nullopt;
  return VerbCount{false, end};
}

// "Falta 5 voltas" -> "Faltam 5 voltas", "faltam 1 volta" -> "falta 1 volta":
// "falta" and "resta" agree with the count of laps or minutes after them.
bool fix_verb_agreement(std::string& text) {
  constexpr std::string_view kUnits[] = {" voltas", " volta", " minutos", " minuto"};
  bool changed = false;
  for (std::size_t at = 0; at + 6 < text.size(); ++at) {
    const std::string_view rest = std::string_view(text).substr(at + 1);
    if (!(rest.starts_with("alta") || rest.starts_with("esta")) || !word_starts_at(text, at))
      continue;
    const char first = lower_ascii(text[at]);
    if ((first != 'f' || rest[0] != 'a') && (first != 'r' || rest[0] != 'e')) continue;
    const bool plural = at + 5 < text.size() && text[at + 5] == 'm';
    const std::size_t blank = at + (plural ? 6 : 5);
    if (blank + 1 >= text.size() || text[blank] != ' ') continue;
    const std::optional<VerbCount> count = count_at(text, blank + 1);
    if (!count) continue;
    const std::string_view after = std::string_view(text).substr(count->end);
    const bool unit = std::any_of(std::begin(kUnits), std::end(kUnits), [&](std::string_view u) {
      return after.starts_with(u) && word_ends_at(after, u.size());
    });
    if (!unit || plural == !count->one) continue;
    if (plural) {
      text.erase(at + 5, 1);
    } else {
      text.insert(at + 5, "m");
    }
    changed = true;
  }
  return changed;
}

}  // namespace

std::span<const PhrasePair> pt_english_fixes() { return kPtEnglishFixes; }
std::span<const PhrasePair> pt_term_fixes() { return kPtTermFixes; }
std::span<const PhrasePair> pt_singular_units() { return kPtSingularUnits; }

std::string fix_line_wording(std::string_view line, const PhraseBook& book) {
  std::string text;
  text.reserve(line.size() + line.size() / 4 + 32);
  text.assign(line);
  replace_decimal_points(text, book.decimal_separator);

  HeldLine held(text);
  held.replace(" seconds", " ", book.seconds_word);
  held.replace(" second", " ", book.second_word);
  held.replace_pairs(book.wording_fixes);

  const bool portuguese = book.decimal_separator == ',';
  if (portuguese && feature_on("w2.pt_words")) {
    held.replace_pairs(kPtEnglishFixes);
    CasedLine cased(text);
    fix_corner_numbers(cased);
    fix_turn_numbers(cased);
    fix_terms(cased);
    if (cased.changed) held.held.reset(text);
  }
  if (portuguese) held.fix(" m", fix_metres);

  held.replace(", ,", ",");
  held.replace(",,", ",");
  for (const PhrasePair& unit : kPtSingularUnits) {
    held.fix(unit.from, [&](std::string& t) { return fix_singular_after_one(t, unit); });
  }
  held.fix("alta", fix_verb_agreement);
  held.fix("esta", fix_verb_agreement);
  return text;
}

}  // namespace wendivalo::engine
