// How a rival driver is named in the lines the guard fills from the facts, so
// one driver is said the same way whatever fact names him: by his surname,
// capitalised when written all in lower case, and with his first name when
// another driver in view shares the surname.
//
//   names_radio_name("Ilse Varnhout", {})                      -> "Varnhout"
//   names_radio_name("jorge quintela", {})                     -> "Quintela"
//   names_radio_name("Ann bexley", {"Ivo Bexley", "Ann bexley"}) -> "Ann Bexley"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The drivers the facts name, in order: the lines of `rivals` and of
// `class_ahead`, then `driver_ahead` and `driver_behind`. Blank pieces and
// byte-equal repeats are left out; the others are kept untrimmed.
std::vector<std::string> names_in_view(const Facts& facts);

// Whether the word, compared exactly, is one of the common radio words that
// are never taken for a name ("pista", "flag", ...).
bool names_is_radio_word(std::string_view word);

// The word with its first character upper-cased, when the word has at least 4
// characters, no upper-case letter and is not a common radio word ("pista",
// "flag", ...); nothing means the word is said as written.
std::optional<std::string> names_capitalised(std::string_view word);

// The name to say for a driver: the last word of `name` (a blank name is said
// whole). With "pe.name_said" off, that word as written. Otherwise, when
// another name in view has the same surname in any case, the first and last
// words; each word capitalised when "s3.short_names" is on. An empty name
// gives an empty text.
std::string names_radio_name(std::string_view name, std::span<const std::string> in_view);

}  // namespace wendivalo::engine
