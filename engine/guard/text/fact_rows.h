// Readers of one row of a list fact (a multi-line fact value whose fields are
// separated by tabs; the first field is a driver's name, surname last), two
// tests on the last word of a text and a walk over the lines of a list fact.
// Lengths are counted in characters.
//
//   row_surname("Ana de Souza\t1.4")                         -> "Souza"
//   field_gap_row_parse("Ana de Souza\t1.4", accept_all)     -> {"Souza", 1.4}
//   word_after_split_matches("passed Souza", {"souza"})      -> "souza"
//   guard_text_has_listed_line("Brake late into Eau Rouge", "Eau Rouge\nRaidillon") -> true
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Calls `found` with each line of the text (cut at line feeds, a carriage
// return before a feed going with it) until it returns true; false when no
// line was found. any_fact_line walks a fact's value, false when it is missing.
template <class Found>
bool any_text_line(std::string_view value, Found found) {
  std::string_view rest = value;
  for (;;) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (found(line)) return true;
    if (feed == std::string_view::npos) return false;
    rest.remove_prefix(feed + 1);
  }
}

template <class Found>
bool any_fact_line(const Facts& facts, std::string_view key, Found found) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  return value && any_text_line(*value, found);
}

// A text read of each line of a list, by the line (none: the line gives
// nothing): a list that comes in a new order, as the field does whenever a
// car passes another, is read again only where a line is new.
using TextOfLine =
    std::unordered_map<std::string, std::optional<std::string>, FactKeyHash, std::equal_to<>>;

// The texts of the lines of `value`, in line order, each made by `make`
// (line -> optional text) only for a line `kept` lacks; `kept` starts again
// empty once it holds more than `most_kept` lines.
template <class Make>
std::vector<std::string> texts_of_lines_kept(TextOfLine& kept, std::string_view value,
                                             std::size_t most_kept, Make make) {
  if (kept.size() > most_kept) kept.clear();
  std::vector<std::string> texts;
  any_text_line(value, [&](std::string_view line) {
    auto it = kept.find(line);
    if (it == kept.end()) it = kept.emplace(std::string(line), make(line)).first;
    if (it->second) texts.push_back(*it->second);
    return false;
  });
  return texts;
}

// The last word of the row's first field (the text before the first tab, or
// the whole row), when it has at least 3 characters.
std::optional<std::string_view> row_surname(std::string_view row);
std::optional<std::string> row_surname_owned(std::string_view row);

// The first field's surname and the number after the first tab (the whole rest
// of the row must read as one number, so a second tab fails), when `accept`
// holds for the surname. A row without a tab gives nothing.
std::optional<std::pair<std::string_view, double>> field_gap_row_parse(
    std::string_view row, const std::function<bool(std::string_view)>& accept);

// The last word of the text, lower-cased, when it has at least 3 characters
// and is one of `words` (exact comparison).
std::optional<std::string> word_after_split_matches(std::string_view text,
                                                    std::span<const std::string_view> words);

// Whether the last word of the text, lower-cased and at least 2 characters
// long, is in `first` and not in `second`.
bool last_word_in_first_set_only(std::string_view text, std::span<const std::string_view> first,
                                 std::span<const std::string_view> second);

// Whether the text holds one of the list's lines (cut at line feeds, a
// carriage return before one dropped; empty lines skipped) as a plain,
// case-sensitive substring.
bool guard_text_has_listed_line(std::string_view text, std::string_view list);

}  // namespace wendivalo::engine
