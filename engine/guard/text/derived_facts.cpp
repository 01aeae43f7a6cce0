#include "engine/guard/text/derived_facts.h"

#include <algorithm>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/radio_names.h"

namespace wendivalo::engine {
namespace {

bool ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// first_white_space_word of a plain ASCII text.
std::string_view first_ascii_word(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && ascii_blank(text[begin])) ++begin;
  std::size_t end = begin;
  while (end < text.size() && !ascii_blank(text[end])) ++end;
  return text.substr(begin, end - begin);
}

// last_white_space_word of a plain ASCII text.
std::string_view last_ascii_word(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && ascii_blank(text[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !ascii_blank(text[begin - 1])) --begin;
  return text.substr(begin, end - begin);
}

std::vector<NameRow> rows_of(const Facts& facts, std::string_view key) {
  std::vector<NameRow> rows;
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return rows;
  rows.reserve(48);
  std::string_view rest = *value;
  for (;;) {
    const std::size_t feed = rest.find('\n');
    NameRow row;
    row.piece = rest.substr(0, feed);
    row.line = row.piece;
    if (feed != std::string_view::npos && row.line.ends_with('\r')) row.line.remove_suffix(1);
    row.ascii = std::all_of(row.line.begin(), row.line.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (row.ascii) {
      row.surname = last_ascii_word(row.line);
      row.surname_chars = row.surname.size();
      row.first = first_ascii_word(row.line);
      row.first_chars = row.first.size();
    } else {
      row.surname = last_white_space_word(row.line);
      row.surname_chars = text_char_count(row.surname);
      row.first = first_white_space_word(row.line);
      row.first_chars = text_char_count(row.first);
    }
    rows.push_back(row);
    if (feed == std::string_view::npos) return rows;
    rest.remove_prefix(feed + 1);
  }
}

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<LoweredSurname> surnames_of(std::span<const NameRow> rows) {
  std::vector<LoweredSurname> out;
  out.reserve(rows.size());
  for (const NameRow& row : rows) {
    LoweredSurname lowered;
    if (row.ascii) {
      lowered.lower = ascii_lowered(row.surname);
      lowered.same_length = lowered.lower;
      lowered.lower_chars = lowered.lower.size();
    } else {
      lowered.lower = base::to_lower(row.surname);
      lowered.same_length = lowercase_same_length(row.surname);
      lowered.lower_chars = text_char_count(lowered.lower);
    }
    out.push_back(std::move(lowered));
  }
  return out;
}

// The pieces of `line` between runs of white space, as base::split_white_space
// reads them, added to `words`.
void add_white_space_words(std::string_view line, std::vector<std::string_view>& words) {
  std::size_t start = line.size();  // no word open
  for (std::size_t pos = 0; pos < line.size();) {
    const base::Utf8Char c = base::utf8_char_at(line, pos);
    const bool white = c.ok && base::is_white_space(c.code_point);
    if (white && start < pos) {
      words.push_back(line.substr(start, pos - start));
      start = line.size();
    } else if (!white && start == line.size()) {
      start = pos;
    }
    pos += c.length;
  }
  if (start < line.size()) words.push_back(line.substr(start));
}

}  // namespace

DriverWords driver_words_of(std::string_view drivers) {
  DriverWords out;
  out.words.reserve(drivers.size() / 4 + 1);
  while (!drivers.empty()) {
    const std::size_t feed = drivers.find('\n');
    const std::size_t begin = out.words.size();
    add_white_space_words(drivers.substr(0, feed), out.words);
    if (out.words.size() - begin >= 2) out.named.emplace_back(begin, out.words.size());
    if (feed == std::string_view::npos) break;
    drivers.remove_prefix(feed + 1);
  }
  return out;
}

const DriverWords& derived_driver_words(const DerivedFacts& derived) {
  if (!derived.driver_words)
    derived.driver_words = driver_words_of(fact_text(derived.facts, "drivers").value_or(""));
  return *derived.driver_words;
}

std::span<const std::string> derived_class_words(const DerivedFacts& derived) {
  if (!derived.class_words) {
    std::vector<std::string> words;
    std::string_view rest = fact_text(derived.facts, "classes").value_or("");
    while (!rest.empty()) {
      const std::size_t feed = rest.find('\n');
      const std::string lower = base::to_lower(rest.substr(0, feed));
      for (std::string_view word : base::split_white_space(lower)) words.emplace_back(word);
      if (feed == std::string_view::npos) break;
      rest.remove_prefix(feed + 1);
    }
    derived.class_words = std::move(words);
  }
  return *derived.class_words;
}

std::span<const NameRow> derived_driver_rows(const DerivedFacts& derived) {
  if (!derived.driver_rows) derived.driver_rows = rows_of(derived.facts, "drivers");
  return *derived.driver_rows;
}

std::span<const LoweredSurname> derived_driver_surnames(const DerivedFacts& derived) {
  if (!derived.driver_surnames) derived.driver_surnames = surnames_of(derived_driver_rows(derived));
  return *derived.driver_surnames;
}

std::span<const std::string> derived_driver_lines_lower(const DerivedFacts& derived) {
  if (!derived.driver_lines_lower) {
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const NameRow& row : rows)
      lines.push_back(row.ascii ? ascii_lowered(row.line) : base::to_lower(row.line));
    derived.driver_lines_lower = std::move(lines);
  }
  return *derived.driver_lines_lower;
}

std::span<const std::string> derived_driver_firsts_lower(const DerivedFacts& derived) {
  if (!derived.driver_firsts_lower) {
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    std::vector<std::string> firsts;
    firsts.reserve(rows.size());
    for (const NameRow& row : rows)
      firsts.push_back(row.ascii ? ascii_lowered(row.first) : base::to_lower(row.first));
    derived.driver_firsts_lower = std::move(firsts);
  }
  return *derived.driver_firsts_lower;
}

std::span<const NameRow> derived_rival_rows(const DerivedFacts& derived) {
  if (!derived.rival_rows) derived.rival_rows = rows_of(derived.facts, "rivals");
  return *derived.rival_rows;
}

std::span<const LoweredSurname> derived_rival_surnames(const DerivedFacts& derived) {
  if (!derived.rival_surnames) derived.rival_surnames = surnames_of(derived_rival_rows(derived));
  return *derived.rival_surnames;
}

std::span<const std::string> derived_lowercase_surnames(const DerivedFacts& derived) {
  if (!derived.lowercase_surnames) {
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    const std::span<const LoweredSurname> lowered = derived_driver_surnames(derived);
    std::vector<std::string> surnames;
    surnames.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (!rows[r].surname.empty()) surnames.push_back(lowered[r].lower);
    derived.lowercase_surnames = std::move(surnames);
  }
  return *derived.lowercase_surnames;
}

std::span<const std::string> derived_named_surnames(const DerivedFacts& derived) {
  if (!derived.named_surnames) {
    const std::span<const NameRow> rows = derived_driver_rows(derived);
    const std::span<const LoweredSurname> lowered = derived_driver_surnames(derived);
    std::vector<std::string> surnames;
    surnames.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (!rows[r].surname.empty() && rows[r].surname_chars >= 3)
        surnames.push_back(lowered[r].same_length);
    derived.named_surnames = std::move(surnames);
  }
  return *derived.named_surnames;
}

std::vector<std::string_view> derived_driver_surnames_lower(const DerivedFacts& derived,
                                                            std::size_t min_chars) {
  const std::span<const LoweredSurname> surnames = derived_driver_surnames(derived);
  std::vector<std::string_view> out;
  out.reserve(surnames.size());
  for (const LoweredSurname& surname : surnames)
    if (surname.lower_chars >= min_chars) out.push_back(surname.lower);
  return out;
}

const CarNames& derived_car_names(const DerivedFacts& derived) {
  if (!derived.car_names) derived.car_names = car_names_of(derived);
  return *derived.car_names;
}

std::span<const std::string_view> derived_labels(const DerivedFacts& derived) {
  if (!derived.labels) derived.labels = label_texts_of_facts(derived.facts);
  return *derived.labels;
}

std::string_view derived_radio_name(const DerivedFacts& derived, bool ahead) {
  std::optional<std::string>& name = ahead ? derived.radio_ahead : derived.radio_behind;
  if (!name) {
    const std::string_view driver =
        fact_text(derived.facts, ahead ? "driver_ahead" : "driver_behind").value_or("");
    name = names_radio_name(driver, names_in_view(derived.facts));
  }
  return *name;
}

std::span<const NumericFact> derived_numeric_facts(const DerivedFacts& derived) {
  if (!derived.numeric) {
    std::vector<NumericFact> numeric;
    // The facts are fewer than the numeric keys: each fact is looked up once.
    const KeyMeaning* first = key_meanings().data();
    numeric.reserve(derived.facts.size());
    for (const auto& [key, value] : derived.facts)
      if (const KeyMeaning* meaning = key_meaning(key))
        numeric.push_back({static_cast<std::size_t>(meaning - first), value});
    std::sort(numeric.begin(), numeric.end(),
              [](const NumericFact& a, const NumericFact& b) { return a.index < b.index; });
    derived.numeric = std::move(numeric);
  }
  return *derived.numeric;
}

}  // namespace wendivalo::engine
