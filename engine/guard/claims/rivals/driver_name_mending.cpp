#include "engine/guard/claims/rivals/driver_name_mending.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/ascii_case.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/radio_names.h"

namespace wendivalo::engine {
namespace {

struct CoreTail {
  std::string_view core;
  std::string_view tail;
};

// The leading run of alphabetic characters, and the rest.
CoreTail core_and_tail(std::string_view piece) {
  std::size_t pos = 0;
  while (pos < piece.size()) {
    const base::Utf8Char c = base::utf8_char_at(piece, pos);
    if (!c.ok || !base::is_alphabetic(c.code_point)) break;
    pos += c.length;
  }
  return {piece.substr(0, pos), piece.substr(pos)};
}

bool upper_case_initial(std::string_view word) {
  if (word.empty()) return false;
  const base::Utf8Char c = base::utf8_char_at(word, 0);
  if (c.code_point >= 'A' && c.code_point <= 'Z') return true;
  return c.ok && c.code_point >= 192 && base::is_upper(c.code_point);
}

std::vector<std::string_view> split_at_spaces(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t space = text.find(' ');
    pieces.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return pieces;
}

template <typename Piece>
std::string join_with_spaces(const std::vector<Piece>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ' ';
    out += pieces[i];
  }
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    lines.push_back(text.substr(0, feed));
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

// A plain ASCII word names_capitalised leaves as it is: under four letters or
// with a capital already, as most name words are.
bool ascii_never_capitalised(std::string_view word) {
  if (word.size() < 4) return true;
  if (!base::is_ascii(word)) return false;
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string capitalise_name_words(std::string text, std::span<const std::string_view> name_words) {
  for (std::string_view word : name_words) {
    if (ascii_never_capitalised(word)) continue;
    // A word the text does not hold is no piece's core: most name words.
    if (text.find(word) == std::string::npos) continue;
    const std::optional<std::string> capital = names_capitalised(word);
    if (!capital) continue;
    std::vector<std::string> pieces;
    bool changed = false;
    for (std::string_view piece : split_at_spaces(text)) {
      const CoreTail parts = core_and_tail(piece);
      if (parts.core == word) {
        pieces.push_back(*capital + std::string(parts.tail));
        changed = true;
      } else {
        pieces.emplace_back(piece);
      }
    }
    if (changed) text = join_with_spaces(pieces);
  }
  return text;
}

std::vector<ShortSurname> short_surnames_of(std::string_view drivers) {
  std::vector<ShortSurname> short_drivers;
  for (std::string_view line : lines_of(drivers)) {
    const std::string_view name = base::trim_white_space(line);
    const std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view surname = name.substr(space + 1);
    const std::size_t length = text_char_count(surname);
    if (length == 3 || length == 4)
      short_drivers.push_back({name, surname, base::to_lower(surname)});
  }
  return short_drivers;
}

std::string expand_short_surnames(const std::string& text,
                                  std::span<const ShortSurname> short_drivers,
                                  std::span<const std::string_view> name_words) {
  if (short_drivers.empty()) return text;

  const std::vector<std::string_view> pieces = split_at_spaces(text);
  const auto match_of = [&](std::string_view core) -> const ShortSurname* {
    if (core.empty() || !upper_case_initial(core)) return nullptr;
    const std::string core_lower = base::to_lower(core);
    const std::size_t core_length = text_char_count(core);
    // Looked up only for a surname the core starts with: most cores start none.
    std::optional<bool> is_name_word;
    for (const ShortSurname& driver : short_drivers) {
      if (!core_lower.starts_with(driver.surname_lower) ||
          core_length > text_char_count(driver.surname) + 2)
        continue;
      if (core == driver.surname) return &driver;
      if (!is_name_word) is_name_word = std::ranges::find(name_words, core) != name_words.end();
      if (!*is_name_word) return &driver;
    }
    return nullptr;
  };
  // Most lines say no short surname: they stay as they are.
  if (std::none_of(pieces.begin(), pieces.end(), [&](std::string_view piece) {
        return match_of(core_and_tail(piece).core) != nullptr;
      }))
    return text;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const CoreTail parts = core_and_tail(pieces[i]);
    const ShortSurname* match = match_of(parts.core);
    if (match == nullptr) {
      out.emplace_back(pieces[i]);
      continue;
    }
    std::string_view tail = parts.tail;
    // A surname said twice is one name.
    if (tail.empty() && i + 1 < pieces.size() &&
        core_and_tail(pieces[i + 1]).core == match->surname) {
      ++i;
      tail = core_and_tail(pieces[i]).tail;
    }
    // Right after the first name only the surname follows.
    const bool first_name_said = !out.empty() && match->full_name.starts_with(out.back());
    out.push_back(std::string(first_name_said ? match->surname : match->full_name) +
                  std::string(tail));
  }
  return join_with_spaces(out);
}

bool name_word_char(const base::Utf8Char& c) {
  return c.code_point == '-' || c.code_point == '\'' || (c.ok && base::is_alphabetic(c.code_point));
}

// Walks the text as its name words (maximal runs of letters, hyphens and
// apostrophes) and the single characters between them, in order, until
// `visit(piece, is_word)` answers false.
template <class Visit>
void walk_name_words(std::string_view text, Visit visit) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!name_word_char(c)) {
      if (!visit(text.substr(pos, c.length), false)) return;
      pos += c.length;
      continue;
    }
    std::size_t end = pos;
    while (end < text.size()) {
      const base::Utf8Char next = base::utf8_char_at(text, end);
      if (!name_word_char(next)) break;
      end += next.length;
    }
    if (!visit(text.substr(pos, end - pos), true)) return;
    pos = end;
  }
}

}  // namespace

namespace {

std::u32string lower_code_points(std::string_view text) {
  return base::utf8_to_u32(base::to_lower(text));
}

// A plain ASCII word read as its lower-cased code points.
struct AsciiLower {
  std::string_view word;
  std::size_t size() const { return word.size(); }
  char32_t operator[](std::size_t i) const {
    const char c = word[i];
    return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
};

// Plain ASCII bytes read as code points.
struct AsciiBytes {
  std::string_view bytes;
  std::size_t size() const { return bytes.size(); }
  char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(bytes[i]); }
};

// The optimal-string-alignment distance (a swap of two neighbouring
// characters is one edit, as a bent name most often is), or `bound` as soon
// as a row of the table shows it is `bound` or more: no later row goes below
// the least of the one before, a swap included, since it costs no less than
// the substitution on the diagonal before it.
template <class Word, class Other>
std::size_t code_point_distance(const Word& x, const Other& y, std::vector<std::size_t>& rows,
                                std::size_t bound = static_cast<std::size_t>(-1)) {
  const std::size_t width = y.size() + 1;
  // Three rows in one buffer: the one two back, the one before, this one.
  rows.assign(3 * width, 0);
  std::size_t* two_back = rows.data();
  std::size_t* before = two_back + width;
  std::size_t* row = before + width;
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::swap(two_back, before);
    std::swap(before, row);
    row[0] = i;
    std::size_t least = row[0];
    const char32_t xi = x[i - 1];
    for (std::size_t j = 1; j <= y.size(); ++j) {
      std::size_t cost =
          std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + (xi == y[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && xi == y[j - 2] && x[i - 2] == y[j - 1])
        cost = std::min(cost, two_back[j - 2] + 1);
      row[j] = cost;
      least = std::min(least, cost);
    }
    if (least >= bound) return bound;
  }
  return row[y.size()];
}

// The words as given, none left out for its length.
LongNameWords all_name_words(std::span<const std::string_view> words) {
  LongNameWords forms;
  forms.words.assign(words.begin(), words.end());
  for (const std::string_view word : words)
    forms.ascii.push_back(std::none_of(
        word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
  forms.lower.resize(words.size());
  return forms;
}

struct Nearest {
  std::optional<std::string_view> word;
  std::size_t distance = 0;
};

// A word's lower-cased code points are made only when its length may be near
// enough: a plain ASCII word keeps its length, and is read in place.
template <class Lower>
Nearest nearest_to_lower(const Lower& lower, std::size_t limit, const LongNameWords& forms) {
  std::vector<std::size_t> row;
  Nearest out;
  std::size_t best = limit + 1;
  // The code points of `lower` counted by their low six bits: an edit leaves
  // every character it does not touch matched in these counts, so the
  // distance is at least the longer length less the characters matched.
  std::array<std::uint16_t, 64> counts{};
  for (std::size_t j = 0; j < lower.size(); ++j) ++counts[lower[j] & 63];
  const auto matched = [&](const auto& word) {
    std::array<std::uint16_t, 64> left = counts;
    std::size_t found = 0;
    for (std::size_t j = 0; j < word.size(); ++j) {
      std::uint16_t& count = left[word[j] & 63];
      if (count > 0) {
        --count;
        ++found;
      }
    }
    return found;
  };
  for (std::size_t i = 0; i < forms.words.size(); ++i) {
    const std::size_t length =
        forms.ascii[i] ? forms.words[i].size() : long_name_lower(forms, i).size();
    // The distance is at least the difference in length.
    const std::size_t apart = length > lower.size() ? length - lower.size() : lower.size() - length;
    if (apart >= best) continue;
    const std::size_t found =
        forms.ascii[i] ? matched(AsciiLower{forms.words[i]}) : matched(long_name_lower(forms, i));
    if (std::max(length, lower.size()) - found >= best) continue;
    const std::size_t distance =
        forms.ascii[i] ? code_point_distance(AsciiLower{forms.words[i]}, lower, row, best)
                       : code_point_distance(long_name_lower(forms, i), lower, row, best);
    if (distance < best) {
      best = distance;
      out = {forms.words[i], distance};
    }
  }
  return out;
}

// `limit`: the most edits a name word may be off; none given, the mending's.
Nearest nearest_name_word(std::string_view base, const LongNameWords& forms,
                          std::optional<std::size_t> limit_given = std::nullopt) {
  const std::size_t limit = limit_given.value_or(text_char_count(base) > 6 ? 2 : 1);
  if (base::is_ascii(base)) {
    std::array<char, 256> buffer;
    std::string spill;
    return nearest_to_lower(AsciiBytes{lower_case_into(base, buffer, spill)}, limit, forms);
  }
  const std::u32string lower = lower_code_points(base);
  return nearest_to_lower(std::u32string_view(lower), limit, forms);
}

std::string mend_name_word(std::string_view word, const LongNameWords& long_name_words,
                           std::span<const std::string> class_words) {
  const bool possessive = word.ends_with("'s");
  const std::string_view base = possessive ? word.substr(0, word.size() - 2) : word;
  const std::string_view ending = possessive ? word.substr(word.size() - 2) : std::string_view{};
  if (text_char_count(base) < 5 || !upper_case_initial(base) ||
      std::ranges::find(long_name_words.words, base) != long_name_words.words.end())
    return std::string(word);
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(base, lower_buffer, lower_spill);
  if (std::ranges::find(class_words, lower) != class_words.end()) return std::string(word);
  if (feature_on("s3.name_fix_words") && names_is_radio_word(lower)) return std::string(word);
  const Nearest choice = nearest_name_word(base, long_name_words);
  // A name word that differs only in case is already the name (step one may
  // just have capitalised it).
  if (!choice.word || choice.distance == 0) return std::string(word);
  return std::string(*choice.word) + std::string(ending);
}

// A word taken for a bent name the mending could not read back: a word the
// mending weighs (five characters or more, a capital first, no name word,
// class word or radio word) that is all capitals or not the first of its
// piece, and within one edit more than the mending allows of a long name
// word. No car of the race has it.
bool bent_name_word(std::string_view word, bool first, const LongNameWords& long_name_words,
                    std::span<const std::string> class_words) {
  const std::string_view core = word.ends_with("'s") ? word.substr(0, word.size() - 2) : word;
  const std::size_t length = text_char_count(core);
  if (length < 5 || !upper_case_initial(core) ||
      std::ranges::find(long_name_words.words, core) != long_name_words.words.end())
    return false;
  if (first && base::to_upper(core) != core) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(core, lower_buffer, lower_spill);
  if (std::ranges::find(class_words, lower) != class_words.end() || names_is_radio_word(lower))
    return false;
  const Nearest near = nearest_name_word(core, long_name_words, length > 6 ? 3 : 2);
  return near.word && near.distance > 0;
}

}  // namespace

std::size_t claims_name_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row;
  return code_point_distance(std::u32string_view(lower_code_points(a)), lower_code_points(b), row);
}

std::optional<std::string_view> claims_nearest_name_word(
    std::string_view base, std::span<const std::string_view> long_name_words) {
  return nearest_name_word(base, all_name_words(long_name_words)).word;
}

std::string claims_mend_name_word(std::string_view word,
                                  std::span<const std::string_view> long_name_words,
                                  std::span<const std::string> class_words) {
  return mend_name_word(word, all_name_words(long_name_words), class_words);
}

namespace {

std::vector<std::string> class_words_of(std::string_view classes) {
  std::vector<std::string> class_words;
  for (std::string_view line : lines_of(classes)) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(line, lower_buffer, lower_spill);
    for (std::string_view word : base::split_white_space(lower)) class_words.emplace_back(word);
  }
  return class_words;
}

// `name_words` are the words of `drivers`; `short_surnames` are read only
// while "s3.short_names" is on, `class_words` (of `classes`) only when a long
// name word is there to be mended towards.
template <class ShortSurnames, class ClassWords>
std::string mend_driver_names(std::string_view text, std::span<const std::string_view> name_words,
                              ShortSurnames short_surnames, const LongNameWords& long_name_words,
                              ClassWords class_words_of_classes) {
  std::string current(text);
  if (feature_on("s3.short_names")) {
    current = capitalise_name_words(std::move(current), name_words);
    current = expand_short_surnames(current, short_surnames(), name_words);
  }

  if (long_name_words.words.empty()) return current;
  const auto class_words = class_words_of_classes();

  std::string out;
  out.reserve(current.size());
  walk_name_words(current, [&](std::string_view piece, bool word) {
    if (word)
      out += mend_name_word(piece, long_name_words, class_words);
    else
      out += piece;
    return true;
  });
  return out;
}

}  // namespace

std::string claims_mend_driver_names(std::string_view text, std::string_view drivers,
                                     std::string_view classes) {
  const std::vector<std::string_view> name_words = base::split_white_space(drivers);
  return mend_driver_names(
      text, name_words, [&] { return short_surnames_of(drivers); }, long_name_words_of(name_words),
      [&] { return class_words_of(classes); });
}

std::string claims_mend_driver_names(std::string_view text, const DerivedFacts& derived) {
  return mend_driver_names(
      text, derived_driver_words(derived).words, [&] { return derived_short_surnames(derived); },
      derived_long_name_words(derived), [&] { return derived_class_words(derived); });
}

bool claims_piece_has_bent_name(std::string_view piece, const DerivedFacts& derived) {
  const LongNameWords& long_name_words = derived_long_name_words(derived);
  if (long_name_words.words.empty()) return false;
  bool first = true;
  bool bent = false;
  walk_name_words(piece, [&](std::string_view part, bool word) {
    if (!word) return true;
    bent = bent_name_word(part, first, long_name_words, derived_class_words(derived));
    first = false;
    return !bent;
  });
  return bent;
}

}  // namespace wendivalo::engine
