// Cutting a sentence into clauses for the claim checks, and the clean-up of
// its clauses after cuts: a clause left as a bare "yes" or "no", or as a bare
// fuel word, says nothing on its own and goes.
//
//   split_clauses_trimmed(" Yes, , box this lap ") -> {"Yes", "box this lap"}
//   drop_bare_yes_no_clauses(clauses)              -> {"box this lap"}
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The pieces between ", " trimmed of white space at both ends, empty ones
// dropped; views into the sentence. A "; " cuts like ", ".
std::vector<std::string_view> split_clauses_trimmed(std::string_view sentence);

// Whether the clause, trimmed and lower-cased, is only a yes or a no ("Yes",
// "não", "of course" ...).
bool clause_is_bare_yes_no(std::string_view clause);

// Whether the clause has at most 2 words and a phrase of either list at word
// bounds once lower-cased.
bool clause_is_bare_fuel_word(std::string_view clause, std::span<const std::string_view> fuel_words,
                              std::span<const std::string_view> energy_words);

// The removals keep the order of the clauses that stay.
template <class Clause>
void drop_bare_yes_no_clauses(std::vector<Clause>& clauses) {
  std::erase_if(clauses, [](const Clause& clause) { return clause_is_bare_yes_no(clause); });
}

template <class Clause>
void drop_bare_fuel_word_clauses(std::vector<Clause>& clauses,
                                 std::span<const std::string_view> fuel_words,
                                 std::span<const std::string_view> energy_words) {
  std::erase_if(clauses, [&](const Clause& clause) {
    return clause_is_bare_fuel_word(clause, fuel_words, energy_words);
  });
}

}  // namespace wendivalo::engine
