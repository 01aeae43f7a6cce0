// Taking clauses or whole sentences out of a radio line with a rule's check,
// and rebuilding what is left. One filter serves every clause and sentence
// rule of the guard; it comes in a form that logs its decision and two that
// only return the text.
//
// Clause mode cuts each sentence's body at ", " ("; " counting as ", "), asks
// the check about every trimmed, non-empty clause and rebuilds the sentences
// from the clauses kept. Once any clause of the line went, every sentence
// that keeps a clause is rebuilt: its clauses joined with ", ", a leading
// joiner of the phrase book ("and ", "e ", ...) taken off, its first
// character upper-cased, its end mark kept or "." added; the sentences are
// joined with single spaces. Sentence mode keeps or drops whole sentences and
// joins the kept ones, untouched, with single spaces.
//
// A piece that goes takes with it the pieces right after it whose car is only
// "he", "him" or the like and that name nobody: their car was the one it
// named ("Tanaka is 0.2 behind, keep him there.").
//
// When nothing is taken out the line comes back byte for byte, in either
// mode. Each check is called exactly once per piece, in text order, so checks
// may carry state from one piece to the next.
//
//   check: a clause goes when it holds "{gap_ahead}"
//   "Gap is {gap_ahead}, and keep pushing; tyres look good"
//       -> "Keep pushing, tyres look good."
//   "P3; keep it up" -> "P3; keep it up"   (nothing went)
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_log.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/piece_check.h"

namespace wendivalo::engine {

// Clause mode when `phrases` is given (only its `joiners` are read), sentence
// mode when it is null. `breaks` answers true for a piece that must go; the
// piece it sees views the line taken over and is gone once the call returns.
// Returns `line` itself when nothing went, the rebuilt text when something is
// left (logged with `cut_reason`), or nothing when nothing is left (logged
// with `drop_reason`). The log entry holds `line` as it was handed in.
// `readings`, when given, are the line's readings: its sentences are taken
// from them.
std::optional<std::string> advice_clause_filter(std::vector<GuardLogEntry>& log, double t_s,
                                                std::string line, const PhraseBook* phrases,
                                                PieceCheck breaks, std::string_view drop_reason,
                                                std::string_view cut_reason,
                                                const LineReadings* readings = nullptr);

// The clause mode without a log: `keep` answers true for a clause that stays.
// The text comes back unchanged when every clause stays, and empty when none
// does.
std::string advice_filter_clauses(std::string_view text, const PhraseBook& book, PieceCheck keep);

// The sentence mode without a log: `keep` answers true for a sentence that
// stays. The text comes back unchanged when every sentence stays.
std::string advice_filter_sentences(std::string_view text, PieceCheck keep);

// A sentence rebuilt from its kept clauses as the clause mode does it; empty
// when nothing is left once the joiner is off.
std::string rebuilt_clause_sentence(std::span<const std::string_view> clauses,
                                    std::string_view end_mark, const PhraseBook& book);

// How many bytes of `text` the first joiner (in list order) takes when the
// lower-cased text begins with it; 0 when none does. The joiner is taken off
// by its number of characters, so a capital or accented joiner ("ENTÃO ")
// goes whole.
std::size_t leading_joiner_size(std::string_view text, std::span<const std::string_view> joiners);

}  // namespace wendivalo::engine
