/*
 * Turns a line's driver names and gaps into placeholders that agree with the current facts, or
 * rejects the line. claims_ground_line runs three steps in a fixed order: ground_names puts in the
 * car placeholders, ground_gaps reads them to correct the gap placeholders, and
 * claims_line_side_checks judges the result. The first two work clause by clause on views from
 * claims_line_clauses, collect old and new clause pairs, and apply them to the whole text at the
 * end, so marks and joining words between clauses survive.
 */
#include "engine/guard/claims/rivals/line_car_grounding.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "base/words.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/pt_and_split.h"
#include "engine/guard/claims/rivals/line_side_checks.h"
#include "engine/guard/claims/word_tests.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

using Rewrite = std::pair<std::string, std::string>;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Because "'" counts as a word character, "Vidrel's" is one word and matches "Vidrel" only through
// the possessive rule. Digits end a word.
bool is_name_word_char(char32_t c) { return c == '\'' || c == '-' || base::is_alphabetic(c); }

bool is_clause_mark(char c) { return c == ',' || c == '.' || c == ';' || c == '!' || c == '?'; }

// Each clause's first occurrence in the current text, in clause order.
std::string apply_rewrites(std::string text, const std::vector<Rewrite>& rewrites) {
  // When a clause occurs twice, the first rewrite changes the first copy, so the second pair
  // normally finds the other one. A clause no longer present is passed over.
  for (const auto& [old_clause, new_clause] : rewrites) {
    if (old_clause == new_clause) continue;
    const std::size_t at = text.find(old_clause);
    if (at != std::string::npos) text.replace(at, old_clause.size(), new_clause);
  }
  return text;
}

// The best word is looked for with the placeholders taken out, because a word such as "best" would
// otherwise be found inside "{best_delta_ahead}" itself and every delta would count as compared.
bool delta_is_compared(std::string_view clause, std::string_view lower, const PhraseBook& book,
                       bool by_meaning) {
  return text_contains_any(lower, book.faster) || text_contains_any(lower, book.slower) ||
         contains(base::to_lower(text_without_placeholders(clause)), book.best_word) ||
         (by_meaning && text_contains_any(lower, book.per_lap));
}

// The first line of `drivers` the clause names, as the driver finder reads it.
std::optional<std::string> passed_driver(std::string_view clause, const Facts& facts,
                                         bool possessive) {
  std::optional<std::string> name;
  any_fact_line(facts, "drivers", [&](std::string_view line) {
    name = last_word_matches_reference(clause, possessive, line);
    return name.has_value();
  });
  return name;
}

// The car's name, its surname or its first name, whichever the copy holds
// first in that order, becomes the placeholder.
void name_to_placeholder(std::string& copy, std::string_view name, std::string_view placeholder,
                         bool possessive) {
  if (name.empty()) return;
  // The full name goes first: replacing the surname before it would turn "Edvin Vidrel" into
  // "Edvin {driver_behind}". Only one of the three forms is replaced per call.
  if (contains(copy, name)) {
    copy = base::replace_all(copy, name, placeholder);
    return;
  }
  std::string_view last = last_white_space_word(name);
  if (last.empty()) last = name;
  if (text_char_count(last) >= 2 && claims_text_has_name_word(possessive, copy, last)) {
    copy = base::replace_all(copy, last, placeholder);
    return;
  }
  std::string_view first = first_white_space_word(name);
  if (first.empty()) first = name;
  // The first name needs 3 characters, one more than the surname.
  if (text_char_count(first) >= 3 && claims_text_has_name_word(possessive, copy, first))
    copy = base::replace_all(copy, first, placeholder);
}

// Names of the car behind after a pass, names of either car next to a side
// word or a gap; nothing when a best delta is said without a comparison.
std::optional<std::string> ground_names(std::string_view text, const Facts& facts,
                                        const PhraseBook& book, bool possessive) {
  const bool by_meaning = feature_on("s3.ground_by_meaning");
  std::vector<Rewrite> rewrites;
  for (const std::string_view clause : claims_line_clauses(text)) {
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
    // One uncompared delta rejects the whole line, and this is tested before the sector skip, so a
    // sector clause is no exception.
    if ((contains(clause, "{best_delta_ahead}") || contains(clause, "{best_delta_behind}")) &&
        !delta_is_compared(clause, lower, book, by_meaning))
      return std::nullopt;
    if (claims_mentions_sector(clause)) continue;
    // In a clause about a gained place, the listed driver it names becomes the car behind: "Passed
    // Vidrel" gives "Passed {driver_behind}". The clause is then finished. If no listed driver is
    // found, it goes on to the side-word test below.
    if (text_contains_any(lower, book.gained) && fact_present(facts, "driver_behind")) {
      if (const std::optional<std::string> name = passed_driver(clause, facts, possessive)) {
        rewrites.emplace_back(clause, base::replace_all(clause, *name, "{driver_behind}"));
        continue;
      }
    }
    const bool side_word =
        text_contains_any(lower, book.ahead) || text_contains_any(lower, book.behind) ||
        text_contains_any(lower, book.attack) || text_contains_any(lower, book.defend);
    // Without a side word or a gap the clause keeps its names as said.
    if (!side_word && !contains(clause, "{gap_")) continue;
    std::string copy(clause);
    for (const auto& [key, placeholder] : {std::pair{"driver_ahead", "{driver_ahead}"},
                                           std::pair{"driver_behind", "{driver_behind}"}})
      if (const std::optional<std::string_view> name = fact_text(facts, key))
        name_to_placeholder(copy, *name, placeholder, possessive);
    rewrites.emplace_back(clause, std::move(copy));
  }
  return apply_rewrites(std::string(text), rewrites);
}

// Two missing facts are not the same, and the comparison is of text, so "1.2" and "1.20" differ.
bool same_fact_texts(const Facts& facts, std::string_view a, std::string_view b) {
  const std::optional<std::string_view> first = fact_text(facts, a);
  const std::optional<std::string_view> second = fact_text(facts, b);
  return first && second && *first == *second;
}

// A gap placeholder whose value is a best-lap delta, in a comparison, names
// the delta; with equal gaps the gap follows the one car the clause names.
std::string ground_gaps(std::string text, const Facts& facts, const PhraseBook& book) {
  struct GapDelta {
    std::string_view gap, delta, gap_placeholder, delta_placeholder;
  };
  // The order matters: a gap's delta on its own side comes before the one on the other side. With
  // gap_ahead, best_delta_ahead and best_delta_behind all "0.4", "{gap_ahead} faster" becomes
  // "{best_delta_ahead} faster"; the third row then finds no gap placeholder left to replace.
  static constexpr GapDelta kPairs[] = {
      {"gap_ahead", "best_delta_ahead", "{gap_ahead}", "{best_delta_ahead}"},
      {"gap_behind", "best_delta_behind", "{gap_behind}", "{best_delta_behind}"},
      {"gap_ahead", "best_delta_behind", "{gap_ahead}", "{best_delta_behind}"},
      {"gap_behind", "best_delta_ahead", "{gap_behind}", "{best_delta_ahead}"},
  };
  const bool equal_gaps = same_fact_texts(facts, "gap_ahead", "gap_behind");
  std::vector<Rewrite> rewrites;
  for (const std::string_view clause : claims_line_clauses(text)) {
    std::string copy(clause);
    std::array<char, 256> lower_buffer;
    std::string lower_spill;
    const std::string_view lower = lower_case_into(clause, lower_buffer, lower_spill);
    if (text_contains_any(lower, book.faster) || text_contains_any(lower, book.slower))
      for (const GapDelta& pair : kPairs)
        if (contains(copy, pair.gap_placeholder) && same_fact_texts(facts, pair.gap, pair.delta))
          copy = base::replace_all(copy, pair.gap_placeholder, pair.delta_placeholder);
    // With both gaps "1.2", "{driver_behind} at {gap_ahead}" becomes "{driver_behind} at
    // {gap_behind}". The spoken value is the same, but claims_line_side_checks would reject the
    // first form. A clause with both cars or neither gives no side to follow and stays.
    if (equal_gaps) {
      const bool ahead = contains(copy, "{driver_ahead}");
      const bool behind = contains(copy, "{driver_behind}");
      if (behind && !ahead) copy = base::replace_all(copy, "{gap_ahead}", "{gap_behind}");
      if (ahead && !behind) copy = base::replace_all(copy, "{gap_behind}", "{gap_ahead}");
    }
    rewrites.emplace_back(clause, std::move(copy));
  }
  // The clauses view `text`, so it may be moved only now that the loop is done; the pairs own
  // their strings.
  return apply_rewrites(std::move(text), rewrites);
}

}  // namespace

std::optional<std::string> claims_ground_line(std::string_view text, const Facts& facts,
                                              const PhraseBook& book) {
  return claims_ground_line(text, DerivedFacts{facts}, book);
}

std::optional<std::string> claims_ground_line(std::string_view text, const DerivedFacts& derived,
                                              const PhraseBook& book) {
  const Facts& facts = derived.facts;
  const bool possessive = guard_switch_on(derived_switches(derived), "w2.possessive_names");
  std::optional<std::string> named = ground_names(text, facts, book, possessive);
  if (!named) return std::nullopt;
  // The side checks come last because they judge the placeholders the two earlier steps put in.
  return claims_line_side_checks(ground_gaps(std::move(*named), facts, book), derived, book,
                                 possessive);
}

std::vector<std::string_view> claims_line_clauses(std::string_view text) {
  std::vector<std::string_view> clauses;
  const auto add_piece = [&](std::string_view piece) {
    std::size_t start = 0;
    const auto add_part = [&](std::string_view part) {
      for (const std::string_view bit : pt_and_split_next(part))
        clauses.push_back(base::trim_white_space(bit));
    };
    for (std::size_t at = piece.find(" and "); at != std::string_view::npos;
         at = piece.find(" and ", start)) {
      add_part(piece.substr(start, at - start));
      start = at + 5;
    }
    add_part(piece.substr(start));
  };
  std::size_t start = 0;
  // Stepping by bytes is enough, since the marks are ASCII and never occur inside a longer UTF-8
  // character.
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (!is_clause_mark(text[pos])) continue;
    // The mark in "1.2" or "1,2" is followed by a digit and does not cut; of "..." before a space
    // only the last dot does. The next character is decoded because white space can take several
    // bytes.
    const bool cuts = pos + 1 == text.size() || [&] {
      const base::Utf8Char next = base::utf8_char_at(text, pos + 1);
      return next.ok && base::is_white_space(next.code_point);
    }();
    if (!cuts) continue;
    add_piece(text.substr(start, pos - start));
    start = pos + 1;
  }
  // After a closing mark `start` equals text.size(), which substr accepts, giving an empty piece.
  add_piece(text.substr(start));
  return clauses;
}

bool claims_mentions_sector(std::string_view clause) {
  std::array<char, 256> buffer;
  std::string spill;
  const std::string_view lower = lower_case_into(clause, buffer, spill);
  return contains(lower, "sector") || contains(lower, "setor");
}

bool claims_text_has_name_word(bool possessive, std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  return claims_words_have_name(possessive, claims_name_words(text), name);
}

std::vector<std::string_view> claims_name_words(std::string_view text) {
  return split_runs(text, is_name_word_char);
}

bool claims_words_have_name(bool possessive, std::span<const std::string_view> words,
                            std::string_view name) {
  if (name.empty()) return false;
  // The size test makes the possessive exact: "Vidrel's" is 6 + 2 bytes and matches "Vidrel",
  // while "Vidrelson's" has the same start and end but is too long. The comparison is
  // case-sensitive, so text and name must come in the same case.
  for (const std::string_view word : words)
    if (word == name || (possessive && word.size() == name.size() + 2 && word.starts_with(name) &&
                         word.ends_with("'s")))
      return true;
  return false;
}

}  // namespace wendivalo::engine
