// The final check's clause rules on fights and repeats: fight calls under a
// full-course yellow, the fight parts of a gap line that waited too long, an
// attack call while the car ahead pulls away, a defend call while the car
// behind drops back, and one piece of advice said twice inside one sentence. They decide and return the text; the final
// check logs and drops.
//
// The four fight rules cut clauses as the clause filter does (a sentence
// rebuilt from its kept clauses, joiner off, first letter up, end mark kept
// or "." added): the text comes back byte for byte when no clause went, and
// empty when none is left.
//
//   advice_cut_fight_clauses("Attack him, gap 0.9. Fuel is fine.", en)
//       -> "Gap 0.9. Fuel is fine."
//   advice_clause_once("Gap closing and closing.", en)  -> "Gap closing."
#pragma once

#include <string>
#include <string_view>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// The clauses holding an attack, defend or let-by phrase taken out.
std::string advice_cut_fight_clauses(std::string_view text, const PhraseBook& book);

// The stale fight parts of an old gap line taken out: a number with an
// ahead or behind word, an attack or defend call, bare catch wording.
std::string advice_fight_timing(std::string_view text, const PhraseBook& book);

// When some sentence says a gap opens without a word for the car behind and
// the text holds an attack phrase: the attack clauses taken out.
std::string advice_cut_attack_when_ahead_opens(std::string_view text, const PhraseBook& book);

// When some sentence says the car behind drops back and the text holds a
// defend phrase: the defend clauses that say nothing of the gap opening
// taken out.
std::string advice_cut_defend_when_behind_opens(std::string_view text, const PhraseBook& book);

// A clause part (cut at " and " or " e ") that repeats an earlier part of
// the same sentence goes: the same words of more than one word, or a gap
// trend phrase an earlier part already holds. A sentence keeps its first
// part, so none vanishes; with no repeat the text comes back byte for byte.
std::string advice_clause_once(std::string_view text, const PhraseBook& book);

}  // namespace wendivalo::engine
