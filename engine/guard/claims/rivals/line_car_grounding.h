// Holds a line's references to the car ahead and the car behind to the facts
// of this moment: a rival named by name who is one of them becomes that car's
// placeholder, so the live name is said; a gap placeholder meant as a best-lap
// delta becomes the delta's placeholder; a best-lap delta said without any
// comparison, or a side word or gap next to the wrong car, rejects the line.
//
//   facts {"driver_behind": "Edvin Vidrel", "drivers": "Edvin Vidrel"}:
//   claims_ground_line("Passed Vidrel", facts, book)  -> "Passed {driver_behind}"
//   claims_line_clauses("Gap {gap_ahead}, 1,2 down")  -> {"Gap {gap_ahead}", "1,2 down"}
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The grounded text, or nothing when the line is rejected. The input is not
// changed.
std::optional<std::string> claims_ground_line(std::string_view text, const Facts& facts,
                                              const PhraseBook& book);
// The same with what the rules derived from the facts already.
std::optional<std::string> claims_ground_line(std::string_view text, const DerivedFacts& derived,
                                              const PhraseBook& book);

// The clauses of a text, in order, as views into it: cut after a , . ; ! or ?
// that is followed by white space or ends the text (the mark belongs to
// neither piece), then at " and ", then at " e "; trimmed, empty ones dropped.
std::vector<std::string_view> claims_line_clauses(std::string_view text);

// The lower-cased clause says "sector" or "setor".
bool claims_mentions_sector(std::string_view clause);

// Some word of the text (runs of letters, "'" and "-") is the name, byte for
// byte; with `possessive` the name followed by "'s" counts too.
bool claims_text_has_name_word(bool possessive, std::string_view text, std::string_view name);

// The same test over words split once: a caller testing many names against
// one clause splits it with `claims_name_words`.
std::vector<std::string_view> claims_name_words(std::string_view text);
bool claims_words_have_name(bool possessive, std::span<const std::string_view> words,
                            std::string_view name);

}  // namespace wendivalo::engine
