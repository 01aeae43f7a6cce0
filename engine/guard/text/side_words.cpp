/*
 * Finds where a named car stands relative to the driver by reading only the first clause that
 * holds the name, so side words in other clauses don't count. Matching is byte-exact against
 * lower-case phrases.
 */
#include "engine/guard/text/side_words.h"

#include <string>

#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// The first clause that holds the name.
std::optional<std::string_view> clause_with(std::string_view text, std::string_view name) {
  for (;;) {
    const std::size_t end = text.find_first_of(";,.");
    // With no mark left, `end` is npos and the clause is the whole rest, so the last one is tested
    // too.
    const std::string_view clause = text.substr(0, end);
    if (guard_text_contains(name, clause)) return clause;
    if (end == std::string_view::npos) return std::nullopt;
    text.remove_prefix(end + 1);
  }
}

bool follows_phrase(std::string_view clause, std::string_view phrase, std::string_view name) {
  std::string wanted(phrase);
  wanted += name;
  return guard_text_contains(wanted, clause);
}

}  // namespace

std::optional<std::string_view> guard_side_word_for_name(std::string_view text,
                                                         std::string_view name) {
  const std::optional<std::string_view> clause = clause_with(text, name);
  if (!clause) return std::nullopt;
  if (text_contains_any(*clause, {"ao lado", "do teu lado", "beside"})) return "beside";
  // Behind the named car: that car is ahead of the driver.
  if (follows_phrase(*clause, "atrás do ", name) || follows_phrase(*clause, "atrás da ", name) ||
      follows_phrase(*clause, "behind ", name))
    return "ahead";
  if (text_contains_any(*clause, {"à frente", "na frente", "ahead", "segue"})) return "ahead";
  // Reached only when the tests above fail: "rossi is behind" gives "behind", while "you're behind
  // rossi" has already returned "ahead".
  if (text_contains_any(*clause, {"atrás", "behind"})) return "behind";
  return std::nullopt;
}

}  // namespace wendivalo::engine
