// Which corner a sentence gives driving advice for, and the sentences that
// put the worst corner's time on another corner or call it quicker than the
// best.
//
//   corner_fixes "Harbour Hairpin\t1\tbrake_later"
//   claims_corner_driver_refs("Brake later into Harbour Hairpin.", facts, book)
//     -> {{"Harbour Hairpin", {{brake_later}}, 0, {brake_later}}}
//   worst_corner "Harbour Hairpin", "Old Mill" a corner of the list
//   claims_worst_corner_check("You lose {corner_loss} at Old Mill.", facts, false)
//     -> {"You lose {corner_loss} at Old Mill."}
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/corner_advice_ref.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// Whether a sentence is about another driver rather than about driving the
// corner: an attack or defend phrase of the book in the lower-cased sentence,
// a "{driver_" placeholder, or a word that is one of the surnames.
bool claims_sentence_talks_of_driver(std::string_view sentence, std::string_view lower,
                                     const PhraseBook& book, std::span<const std::string> surnames);

// The position of the first entry named exactly as `worst_corner`; nothing
// without the fact, for an empty value, or when no entry is so named.
std::optional<std::size_t> claims_worst_corner_position(std::span<const CornerFix> list,
                                                        const Facts& facts);

// Whether the sentence says the worst corner's time: "{corner_loss}" or
// "{corner_delta}".
bool claims_says_worst_corner_time(std::string_view sentence);

// One entry per sentence that names exactly one corner (of the corner-fix
// list, or only of `corners`), advises at least one fix and does not talk of
// another driver; in sentence order.
std::vector<CornerAdviceRef> claims_corner_driver_refs(std::string_view text, const Facts& facts,
                                                       const PhraseBook& book);
std::vector<CornerAdviceRef> claims_corner_driver_refs(std::string_view text,
                                                       const DerivedFacts& derived,
                                                       const PhraseBook& book);

// The sentences that name exactly one corner and either put "{corner_loss}"
// or "{corner_delta}" (the worst corner's) on another corner, or call the
// worst corner quicker than the best; in order.
std::vector<std::string> claims_worst_corner_check(std::string_view text, const Facts& facts,
                                                   bool portuguese);

}  // namespace wendivalo::engine
