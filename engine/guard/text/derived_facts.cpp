#include "engine/guard/text/derived_facts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/radio_names.h"

namespace wendivalo::engine {
namespace {

bool ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first and last words of a plain ASCII line, as first_white_space_word
// and last_white_space_word give them.
void read_ascii_row(NameRow& row) {
  const std::string_view line = row.line;
  std::size_t begin = 0;
  while (begin < line.size() && ascii_blank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !ascii_blank(line[end])) ++end;
  row.first = line.substr(begin, end - begin);
  std::size_t last_end = line.size();
  while (last_end > 0 && ascii_blank(line[last_end - 1])) --last_end;
  std::size_t last_begin = last_end;
  while (last_begin > 0 && !ascii_blank(line[last_begin - 1])) --last_begin;
  row.surname = line.substr(last_begin, last_end - last_begin);
  row.first_chars = row.first.size();
  row.surname_chars = row.surname.size();
  row.ascii = true;
}

// The row of one line of a name list: `piece` as written between feeds,
// `line` the piece as any_text_line gives it.
NameRow name_row_of(std::string_view piece, std::string_view line) {
  NameRow row;
  row.piece = piece;
  row.line = line;
  if (base::is_ascii(row.line)) {
    read_ascii_row(row);
  } else {
    row.surname = last_white_space_word(row.line);
    row.surname_chars = text_char_count(row.surname);
    row.first = first_white_space_word(row.line);
    row.first_chars = text_char_count(row.first);
  }
  return row;
}

std::vector<NameRow> rows_of(const Facts& facts, std::string_view key) {
  std::vector<NameRow> rows;
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return rows;
  rows.reserve(48);
  std::string_view rest = *value;
  for (;;) {
    const std::size_t feed = rest.find('\n');
    const std::string_view piece = rest.substr(0, feed);
    std::string_view line = piece;
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    rows.push_back(name_row_of(piece, line));
    if (feed == std::string_view::npos) return rows;
    rest.remove_prefix(feed + 1);
  }
}

void ascii_lower_into(std::string& out, std::string_view text) {
  out.assign(text);
  base::ascii_lower_bytes(out.data(), out.size(), out.data());
}

std::string ascii_lowered(std::string_view text) {
  std::string out;
  ascii_lower_into(out, text);
  return out;
}

void lower_surname_into(LoweredSurname& lowered, const NameRow& row) {
  if (row.ascii) {
    ascii_lower_into(lowered.lower, row.surname);
    lowered.lower_chars = lowered.lower.size();
  } else {
    lowered.lower = base::to_lower(row.surname);
    lowered.other_same_length = lowercase_same_length(row.surname);
    // An empty form would read as `lower`; it is empty only when `lower` is.
    lowered.lower_chars = text_char_count(lowered.lower);
  }
}

std::vector<LoweredSurname> surnames_of(std::span<const NameRow> rows) {
  std::vector<LoweredSurname> out(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) lower_surname_into(out[r], rows[r]);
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

// No byte below a space: plain ASCII white space is then the space alone.
bool no_control_bytes(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// The short surname of one line of `drivers`, read as the name mending reads
// it: the line trimmed, the text after its last space.
std::optional<ShortSurname> short_surname_of(const NameRow& row) {
  if (row.ascii && no_control_bytes(row.line)) {
    // The space is the only white space: the row's first and last words are
    // the ends of the trimmed line.
    if (row.first.data() == row.surname.data()) return std::nullopt;  // one word or none
    if (row.surname_chars != 3 && row.surname_chars != 4) return std::nullopt;
    const std::size_t begin = static_cast<std::size_t>(row.first.data() - row.line.data());
    const std::size_t end =
        static_cast<std::size_t>(row.surname.data() - row.line.data()) + row.surname.size();
    return ShortSurname{row.line.substr(begin, end - begin), row.surname,
                        ascii_lowered(row.surname)};
  }
  const std::string_view name = base::trim_white_space(row.piece);
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view surname = name.substr(space + 1);
  const std::size_t length = text_char_count(surname);
  if (length != 3 && length != 4) return std::nullopt;
  return ShortSurname{name, surname, base::to_lower(surname)};
}

// `view` moved from the text at `from` to the same place of the text at
// `to`, both of `size` bytes; a view of no place in it (empty) stays.
std::string_view moved_view(std::string_view view, const char* from, const char* to,
                            std::size_t size) {
  const auto at = reinterpret_cast<std::uintptr_t>(view.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(from);
  if (view.data() == nullptr || at < begin || at - begin > size) return view;
  return {to + (at - begin), view.size()};
}

std::vector<NameRow> moved_rows(const std::vector<NameRow>& rows, const char* from, const char* to,
                                std::size_t size) {
  std::vector<NameRow> out(rows.begin(), rows.end());
  for (NameRow& row : out) {
    row.piece = moved_view(row.piece, from, to, size);
    row.line = moved_view(row.line, from, to, size);
    row.surname = moved_view(row.surname, from, to, size);
    row.first = moved_view(row.first, from, to, size);
  }
  return out;
}

DriverWords moved_words(const DriverWords& words, const char* from, const char* to,
                        std::size_t size) {
  DriverWords out = words;
  for (std::string_view& word : out.words) word = moved_view(word, from, to, size);
  return out;
}

bool same_text(const std::optional<std::string>& kept, std::optional<std::string_view> now) {
  return kept.has_value() == now.has_value() && (!now || *kept == *now);
}

std::vector<ShortSurname> moved_short_surnames(const std::vector<ShortSurname>& surnames,
                                               const char* from, const char* to, std::size_t size) {
  std::vector<ShortSurname> out = surnames;
  for (ShortSurname& surname : out) {
    surname.full_name = moved_view(surname.full_name, from, to, size);
    surname.surname = moved_view(surname.surname, from, to, size);
  }
  return out;
}

// The lower-cased forms are not moved: each moment makes those it asks for.
LongNameWords moved_long_name_words(const LongNameWords& words, const char* from, const char* to,
                                    std::size_t size) {
  LongNameWords out;
  out.words.reserve(words.words.size());
  for (const std::string_view word : words.words)
    out.words.push_back(moved_view(word, from, to, size));
  out.ascii = words.ascii;
  out.lower.resize(out.words.size());
  return out;
}

using Texts = std::vector<std::string>;

// A list of texts made of the fact at `key`: from the store while that fact's
// text is the one it was made of, else `make()`, kept.
template <typename Make>
std::shared_ptr<const Texts> texts_kept_or_made(const DerivedFacts& derived,
                                                KeptTexts DerivedKept::*part, std::string_view key,
                                                Make make) {
  if (derived.kept == nullptr) return std::make_shared<const Texts>(make());
  const KeptTexts::Texts now = {fact_text(derived.facts, key)};
  return kept_part_or_make(derived.kept->*part, now, make);
}

}  // namespace

LongNameWords long_name_words_of(std::span<const std::string_view> name_words) {
  LongNameWords out;
  for (const std::string_view word : name_words) {
    // A word of four bytes or fewer has four characters or fewer.
    if (word.size() <= 4) continue;
    const bool ascii = base::is_ascii(word);
    if (!ascii && text_char_count(word) <= 4) continue;
    out.words.push_back(word);
    out.ascii.push_back(ascii);
  }
  out.lower.resize(out.words.size());
  return out;
}

std::u32string_view long_name_lower(const LongNameWords& words, std::size_t i) {
  std::u32string& lower = words.lower[i];
  // Made again only for a word that lower-cases to no code point at all.
  if (lower.empty()) lower = base::utf8_to_u32(base::to_lower(words.words[i]));
  return lower;
}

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

namespace {

// A part of `drivers` from the kept store when its text is the one it was
// made of, its views moved to these facts; else made (views of these facts)
// and kept with its views on the store's copy of the text.
template <typename Part, typename Make, typename Move>
Part kept_drivers_part(const DerivedFacts& derived,
                       std::shared_ptr<const KeptDriversPart<Part>>& kept, Make make, Move move) {
  const std::optional<std::string_view> drivers = fact_text(derived.facts, "drivers");
  const std::string_view text = drivers.value_or("");
  if (kept && same_text(kept->drivers, drivers))
    return move(kept->part, kept->drivers ? kept->drivers->data() : nullptr, text.data(),
                text.size());
  Part made = make();
  auto keep = std::make_shared<KeptDriversPart<Part>>();
  if (drivers) keep->drivers.emplace(*drivers);
  const std::string_view copy =
      keep->drivers ? std::string_view(*keep->drivers) : std::string_view();
  keep->part = move(made, drivers ? drivers->data() : nullptr, copy.data(), copy.size());
  kept = std::move(keep);
  return made;
}

}  // namespace

const DriverWords& derived_driver_words(const DerivedFacts& derived) {
  if (!derived.driver_words && derived.kept != nullptr)
    derived.driver_words = kept_drivers_part(
        derived, derived.kept->driver_words,
        [&] { return driver_words_of(fact_text(derived.facts, "drivers").value_or("")); },
        moved_words);
  if (!derived.driver_words)
    derived.driver_words = driver_words_of(fact_text(derived.facts, "drivers").value_or(""));
  return *derived.driver_words;
}

std::span<const std::string> derived_class_words(const DerivedFacts& derived) {
  if (!derived.class_words)
    derived.class_words = texts_kept_or_made(derived, &DerivedKept::class_words, "classes", [&] {
      std::vector<std::string> words;
      std::string_view rest = fact_text(derived.facts, "classes").value_or("");
      while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        std::array<char, 256> lower_buffer;
        std::string lower_spill;
        const std::string_view lower =
            lower_case_into(rest.substr(0, feed), lower_buffer, lower_spill);
        for (std::string_view word : base::split_white_space(lower)) words.emplace_back(word);
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
      }
      return words;
    });
  return *derived.class_words;
}

std::span<const std::string> derived_corner_words(const DerivedFacts& derived) {
  if (!derived.corner_words)
    derived.corner_words = texts_kept_or_made(derived, &DerivedKept::corner_words, "corners", [&] {
      std::vector<std::string> words;
      std::array<char, 256> lower_buffer;
      std::string lower_spill;
      const std::string_view lower = lower_case_into(
          fact_text(derived.facts, "corners").value_or(""), lower_buffer, lower_spill);
      for (const std::string_view word : base::split_white_space(lower))
        if (text_char_count(word) >= 4) words.emplace_back(word);
      return words;
    });
  return *derived.corner_words;
}

std::span<const NameRow> derived_driver_rows(const DerivedFacts& derived) {
  if (!derived.driver_rows && derived.kept != nullptr)
    derived.driver_rows = kept_drivers_part(
        derived, derived.kept->driver_rows, [&] { return rows_of(derived.facts, "drivers"); },
        moved_rows);
  if (!derived.driver_rows) derived.driver_rows = rows_of(derived.facts, "drivers");
  return *derived.driver_rows;
}

std::span<const LoweredSurname> derived_driver_surnames(const DerivedFacts& derived) {
  if (!derived.driver_surnames && derived.kept != nullptr) {
    const KeptPart<std::vector<LoweredSurname>, 1>::Texts now = {
        fact_text(derived.facts, "drivers")};
    derived.driver_surnames = kept_part_or_make(derived.kept->driver_surnames, now, [&] {
      return surnames_of(derived_driver_rows(derived));
    });
  }
  if (!derived.driver_surnames)
    derived.driver_surnames = std::make_shared<const std::vector<LoweredSurname>>(
        surnames_of(derived_driver_rows(derived)));
  return *derived.driver_surnames;
}

namespace {

// One text of each driver's row lower-cased (`field`: the line or the first
// name), kept in `part` while the drivers stay the same.
std::span<const std::string> driver_texts_lower(const DerivedFacts& derived,
                                                std::shared_ptr<const Texts>& made,
                                                KeptTexts DerivedKept::*part,
                                                std::string_view NameRow::*field) {
  if (!made)
    made = texts_kept_or_made(derived, part, "drivers", [&] {
      const std::span<const NameRow> rows = derived_driver_rows(derived);
      std::vector<std::string> texts;
      texts.reserve(rows.size());
      for (const NameRow& row : rows)
        texts.push_back(row.ascii ? ascii_lowered(row.*field) : base::to_lower(row.*field));
      return texts;
    });
  return *made;
}

}  // namespace

std::span<const std::string> derived_driver_lines_lower(const DerivedFacts& derived) {
  return driver_texts_lower(derived, derived.driver_lines_lower, &DerivedKept::driver_lines_lower,
                            &NameRow::line);
}

std::span<const std::string> derived_driver_firsts_lower(const DerivedFacts& derived) {
  return driver_texts_lower(derived, derived.driver_firsts_lower,
                            &DerivedKept::driver_firsts_lower, &NameRow::first);
}

std::span<const NameRow> derived_rival_rows(const DerivedFacts& derived) {
  if (!derived.rival_rows) derived.rival_rows = rows_of(derived.facts, "rivals");
  return *derived.rival_rows;
}

std::span<const LoweredSurname> derived_rival_surnames(const DerivedFacts& derived) {
  if (!derived.rival_surnames) derived.rival_surnames = surnames_of(derived_rival_rows(derived));
  return *derived.rival_surnames;
}

namespace {

// The lower-cased surname of each line of `drivers`, in line order, each line
// read once for as long as the store keeps it: the field comes in a new order
// whenever a car passes another, and its lines stay.
std::vector<std::string> lowercase_surnames_by_line(const DerivedFacts& derived) {
  constexpr std::size_t kMostLinesKept = 1024;
  return texts_of_lines_kept(
      derived.kept->lowercase_surname_of_line, fact_text(derived.facts, "drivers").value_or(""),
      kMostLinesKept, [](std::string_view line) -> std::optional<std::string> {
        const NameRow row = name_row_of(line, line);
        if (row.surname.empty()) return std::nullopt;
        LoweredSurname lowered;
        lower_surname_into(lowered, row);
        return std::move(lowered.lower);
      });
}

}  // namespace

std::span<const std::string> derived_lowercase_surnames(const DerivedFacts& derived) {
  if (!derived.lowercase_surnames)
    derived.lowercase_surnames =
        texts_kept_or_made(derived, &DerivedKept::lowercase_surnames, "drivers", [&] {
          // Once the store has made them of other drivers, the field is read
          // line by line, unless these facts have its rows already.
          if (derived.kept != nullptr && derived.kept->lowercase_surnames.made &&
              !derived.driver_rows)
            return lowercase_surnames_by_line(derived);
          const std::span<const NameRow> rows = derived_driver_rows(derived);
          const std::span<const LoweredSurname> lowered = derived_driver_surnames(derived);
          std::vector<std::string> surnames;
          surnames.reserve(rows.size());
          for (std::size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].surname.empty()) surnames.push_back(lowered[r].lower);
          return surnames;
        });
  return *derived.lowercase_surnames;
}

std::span<const std::string> derived_named_surnames(const DerivedFacts& derived) {
  if (!derived.named_surnames)
    derived.named_surnames =
        texts_kept_or_made(derived, &DerivedKept::named_surnames, "drivers", [&] {
          const std::span<const NameRow> rows = derived_driver_rows(derived);
          const std::span<const LoweredSurname> lowered = derived_driver_surnames(derived);
          std::vector<std::string> surnames;
          surnames.reserve(rows.size());
          for (std::size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].surname.empty() && rows[r].surname_chars >= 3)
              surnames.push_back(surname_same_length(lowered[r]));
          return surnames;
        });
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

std::span<const ShortSurname> derived_short_surnames(const DerivedFacts& derived) {
  const auto make = [&] {
    std::vector<ShortSurname> surnames;
    for (const NameRow& row : derived_driver_rows(derived))
      if (std::optional<ShortSurname> surname = short_surname_of(row))
        surnames.push_back(std::move(*surname));
    return surnames;
  };
  if (!derived.short_surnames && derived.kept != nullptr)
    derived.short_surnames =
        kept_drivers_part(derived, derived.kept->short_surnames, make, moved_short_surnames);
  if (!derived.short_surnames) derived.short_surnames = make();
  return *derived.short_surnames;
}

const LongNameWords& derived_long_name_words(const DerivedFacts& derived) {
  if (!derived.long_name_words && derived.kept != nullptr)
    derived.long_name_words = kept_drivers_part(
        derived, derived.kept->long_name_words,
        [&] { return long_name_words_of(derived_driver_words(derived).words); },
        moved_long_name_words);
  if (!derived.long_name_words)
    derived.long_name_words = long_name_words_of(derived_driver_words(derived).words);
  return *derived.long_name_words;
}

const CarNames& derived_car_names(const DerivedFacts& derived) {
  if (derived.car_names) return *derived.car_names;
  if (derived.kept == nullptr) {
    derived.car_names = std::make_shared<const CarNames>(car_names_of(derived));
    return *derived.car_names;
  }
  KeptPart<CarNames, kCarNamesInputs>::Texts now;
  for (std::size_t i = 0; i < kRoleCount; ++i)
    now[i] = fact_text(derived.facts, role_driver_key(i));
  now[kRoleCount] = fact_text(derived.facts, "drivers");
  now[kRoleCount + 1] = fact_text(derived.facts, "rivals");
  now[kRoleCount + 2] = fact_text(derived.facts, "my_class");
  derived.car_names =
      kept_part_or_make(derived.kept->car_names, now, [&] { return car_names_of(derived); });
  return *derived.car_names;
}

std::span<const std::string_view> derived_labels(const DerivedFacts& derived) {
  if (derived.labels) return *derived.labels;
  const bool by_meaning = feature_on("s3.ground_by_meaning");
  if (derived.kept == nullptr) {
    derived.labels = label_texts_of_facts(derived.facts, by_meaning);
    return *derived.labels;
  }
  static_assert(std::size(kLabelFactKeys) == kLabelsInputs);
  KeptPart<KeptLabels, kLabelsInputs>::Texts now;
  for (std::size_t i = 0; i < kLabelsInputs; ++i)
    now[i] = fact_text(derived.facts, kLabelFactKeys[i]);
  std::shared_ptr<const KeptLabels> kept = kept_part_for(derived.kept->labels, now);
  if (kept && kept->by_meaning == by_meaning) {
    std::vector<std::string_view> labels;
    labels.reserve(kept->labels.size());
    for (const KeptLabel& label : kept->labels)
      labels.push_back(now[label.fact]->substr(label.at, label.size));
    derived.labels = std::move(labels);
    return *derived.labels;
  }
  derived.labels = label_texts_of_facts(derived.facts, by_meaning);
  // Each label views one of the facts it is read from.
  auto made = std::make_shared<KeptLabels>();
  made->by_meaning = by_meaning;
  made->labels.reserve(derived.labels->size());
  for (const std::string_view label : *derived.labels) {
    const auto at = reinterpret_cast<std::uintptr_t>(label.data());
    for (std::size_t i = 0; i < kLabelsInputs; ++i) {
      if (!now[i]) continue;
      const auto begin = reinterpret_cast<std::uintptr_t>(now[i]->data());
      if (at < begin || at - begin + label.size() > now[i]->size()) continue;
      made->labels.push_back({i, static_cast<std::size_t>(at - begin), label.size()});
      break;
    }
  }
  // A label of no such fact cannot be placed again: nothing is kept.
  if (made->labels.size() == derived.labels->size())
    kept_part_keep(derived.kept->labels, now, std::shared_ptr<const KeptLabels>(std::move(made)));
  return *derived.labels;
}

const GuardSwitches& derived_switches(const DerivedFacts& derived) {
  if (!derived.switches) derived.switches = guard_switches_now();
  return *derived.switches;
}

void derived_line_starts(const DerivedFacts& derived) { derived.switches.reset(); }

namespace {

// What a radio name is worked out from: the facts names_in_view reads (an
// absent fact reads as an empty one) and the two switches names_radio_name
// reads. A line that waits in the queue asks for the same name every step,
// and the field's list makes the name costly: the last one of each side is
// kept with what it came from.
struct RadioNameKept {
  bool filled = false;
  bool name_said = false;
  bool short_names = false;
  std::array<std::string, 4> from;
  std::string name;
};

constexpr std::array<std::string_view, 4> kRadioNameFrom{"rivals", "class_ahead", "driver_ahead",
                                                         "driver_behind"};

std::string radio_name_of(const Facts& facts, bool ahead) {
  thread_local std::array<RadioNameKept, 2> kept;
  RadioNameKept& side = kept[ahead ? 0 : 1];
  const bool name_said = feature_on("pe.name_said");
  const bool short_names = feature_on("s3.short_names");
  bool same = side.filled && side.name_said == name_said && side.short_names == short_names;
  std::array<std::string_view, 4> from;
  for (std::size_t i = 0; i < from.size(); ++i) {
    from[i] = fact_text(facts, kRadioNameFrom[i]).value_or("");
    same = same && side.from[i] == from[i];
  }
  if (!same) {
    const std::string_view driver = from[ahead ? 2 : 3];
    side.name = names_radio_name(driver, names_in_view(facts));
    side.filled = true;
    side.name_said = name_said;
    side.short_names = short_names;
    for (std::size_t i = 0; i < from.size(); ++i) side.from[i].assign(from[i]);
  }
  return side.name;
}

}  // namespace

std::string_view derived_radio_name(const DerivedFacts& derived, bool ahead) {
  std::optional<std::string>& name = ahead ? derived.radio_ahead : derived.radio_behind;
  if (!name) name = radio_name_of(derived.facts, ahead);
  return *name;
}

namespace {

constexpr std::size_t kNumericKeys = 379;  // numeric_fact_keys

// The index in numeric_fact_keys of a fact's key, past their end for none.
std::size_t numeric_index(std::string_view key) {
  const KeyMeaning* meaning = key_meaning(key);
  if (meaning == nullptr) return kNumericKeys;
  const auto index = static_cast<std::size_t>(meaning - key_meanings().data());
  return std::min(index, kNumericKeys);
}

// a == b. Keys and values of facts are short: up to sixteen bytes are
// compared inline with two overlapping loads, where a call cost more than
// the comparison; longer texts go to memcmp.
[[gnu::always_inline]] inline bool same_short_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const auto differ = [&](std::size_t at, auto word) {
    decltype(word) x = 0;
    decltype(word) y = 0;
    std::memcpy(&x, a.data() + at, sizeof x);
    std::memcpy(&y, b.data() + at, sizeof y);
    return x != y;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    return !differ(0, std::uint64_t{}) && !differ(n - 8, std::uint64_t{});
  }
  if (n >= 4) return !differ(0, std::uint32_t{}) && !differ(n - 4, std::uint32_t{});
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether the kept row is of this key.
bool kept_key_is(const KeptKeyIndex& row, std::span<const KeyMeaning> meanings,
                 std::string_view key) {
  return same_short_text(
      row.index < kNumericKeys ? meanings[row.index].key : std::string_view(row.key), key);
}

// The value read as a number, by the store's last reading while the value
// is the one it read.
std::optional<double> kept_number(KeptNumber& number, const std::string& value) {
  if (!number.read || !same_short_text(number.value, value)) {
    number.value = value;
    number.number = base::parse_double(value);
    number.read = true;
  }
  return number.number;
}

// The numeric facts when the facts come with the keys of the store's last
// facts in the same order, each written at its place in key order without a
// look-up; nothing when a key or the order differs.
std::optional<std::vector<NumericFact>> numeric_facts_in_kept_order(const Facts& facts,
                                                                    std::vector<KeptNumber>& kept,
                                                                    const KeptFactOrder& order) {
  if (facts.size() != order.keys.size() || kept.size() != kNumericKeys) return std::nullopt;
  const std::span<const KeyMeaning> meanings = key_meanings();
  std::vector<NumericFact> numeric(order.numeric);
  auto row = order.keys.begin();
  for (const auto& [key, value] : facts) {
    const KeptKeyIndex& at = *row++;
    if (!kept_key_is(at, meanings, key)) return std::nullopt;
    if (at.rank == std::string::npos) continue;
    numeric[at.rank] = {at.index, value, kept_number(kept[at.index], value)};
  }
  return numeric;
}

// The numeric facts in key order. The facts are fewer than the numeric keys:
// each fact is looked up once, and put in key order by its index, no sort
// (each key is one fact's). With `kept`, a value is read as a number only
// when it is not the value the store last read for its key, and the keys
// that come where they came in the last step's facts have their indexes
// taken again (`order`).
std::vector<NumericFact> numeric_facts_of(const Facts& facts, std::vector<KeptNumber>* kept,
                                          KeptFactOrder* order) {
  if (kept != nullptr && order != nullptr)
    if (std::optional<std::vector<NumericFact>> in_order =
            numeric_facts_in_kept_order(facts, *kept, *order))
      return std::move(*in_order);
  std::array<const std::string*, kNumericKeys> by_index{};
  std::size_t count = 0;
  std::size_t place = 0;
  std::vector<KeptKeyIndex>* const keys = order != nullptr ? &order->keys : nullptr;
  const std::span<const KeyMeaning> meanings = key_meanings();
  if (keys != nullptr) keys->reserve(facts.size());
  for (const auto& [key, value] : facts) {
    std::size_t index = kNumericKeys;
    if (keys == nullptr) {
      index = numeric_index(key);
    } else if (place < keys->size() && kept_key_is((*keys)[place], meanings, key)) {
      index = (*keys)[place].index;
    } else {
      index = numeric_index(key);
      if (place == keys->size()) keys->emplace_back();
      KeptKeyIndex& row = (*keys)[place];
      row.index = index;
      if (index < kNumericKeys) {
        row.key.clear();
      } else {
        row.key = key;
      }
    }
    ++place;
    if (index < kNumericKeys && by_index[index] == nullptr) {
      by_index[index] = &value;
      ++count;
    }
  }
  if (keys != nullptr && keys->size() > place) keys->resize(place);
  if (kept != nullptr) kept->resize(kNumericKeys);
  std::vector<NumericFact> numeric;
  numeric.reserve(count);
  for (std::size_t i = 0; i < kNumericKeys && numeric.size() < count; ++i) {
    if (by_index[i] == nullptr) continue;
    const std::string& value = *by_index[i];
    numeric.push_back(
        {i, value, kept != nullptr ? kept_number((*kept)[i], value) : base::parse_double(value)});
  }
  if (order != nullptr) {
    // Each fact's place in key order, for the next facts that come the same way.
    std::array<std::size_t, kNumericKeys> rank_of{};
    for (std::size_t r = 0; r < numeric.size(); ++r) rank_of[numeric[r].index] = r;
    std::size_t at = 0;
    for (const auto& [key, value] : facts) {
      KeptKeyIndex& row = order->keys[at++];
      row.rank = row.index < kNumericKeys && by_index[row.index] == &value ? rank_of[row.index]
                                                                           : std::string::npos;
    }
    order->numeric = numeric.size();
  }
  return numeric;
}

}  // namespace

std::span<const NumericFact> derived_numeric_facts(const DerivedFacts& derived) {
  if (!derived.numeric)
    derived.numeric = derived.kept ? numeric_facts_of(derived.facts, &derived.kept->numeric,
                                                      &derived.kept->fact_order)
                                   : numeric_facts_of(derived.facts, nullptr, nullptr);
  return *derived.numeric;
}

}  // namespace wendivalo::engine
