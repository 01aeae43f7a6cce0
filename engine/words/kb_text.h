// Knowledge texts made fit for the radio. The embedded knowledge is written
// for readers: asides in brackets, remarks on what "we" saw in a recording,
// figures measured once. kb_text_for_radio keeps what can be spoken as
// general knowledge, puts a {fact} placeholder where a number equals a live
// fact, and cuts the text into sentences; kb_text_reportedly hedges a
// sentence whose confidence letter is "U".
//
//   kb_text_for_radio("Brake early (we saw this in one recording) into the hairpin.", {})
//     -> {"Brake early into the hairpin"}
//   kb_text_for_radio("You have three laps to serve it.", {{"kb_serve_laps", "lap", 3}})
//     -> {"You have {kb_serve_laps} laps to serve it"}
//   kb_text_reportedly("The tyres drop off", 'U') -> "reportedly, the tyres drop off"
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// A live number a knowledge text may quote. `unit` is a stem that must begin
// the word after the number ("lap" matches "laps"); an empty unit matches any
// next word and the end of the text. The first matching item of a list wins.
struct KnownNumber {
  std::string key;  // the fact key written as the placeholder, {key}
  std::string unit;
  double value = 0.0;
};

// The text's radio sentences in order, possibly none. A sentence ends after
// ". " when the next character is a capital letter or a double quote; the
// trailing full stops go. Asides in brackets that mention a number or speak
// of "we", "our", "observed" or recordings are dropped, then each sentence
// goes through kb_text_keep_clauses. Callers without live numbers pass {}.
std::vector<std::string> kb_text_for_radio(std::string_view text,
                                           std::span<const KnownNumber> numbers);

// Per sentence: one holding "{" or "}" is dropped; the rest get their known
// numbers as placeholders; a sentence whose placeholder-free form still
// mentions a number keeps only its ";" pieces that do not, joined with "; ",
// and is dropped when none is left.
std::vector<std::string> kb_text_keep_clauses(std::vector<std::string> sentences,
                                              std::span<const KnownNumber> numbers);

// The text's words (split at white space, rejoined with single blanks) with
// each number that equals a known number standing before its unit replaced by
// "{key}"; digits ("24", "2.5") and, for whole values 0..12, number words
// ("Two") match. Punctuation around the number stays.
std::string kb_numbers_to_placeholders(std::string_view text, std::span<const KnownNumber> numbers);

// With the confidence letter 'U': "reportedly, " and the sentence with its
// first letter lower-cased, unless it already begins with "reportedly" in any
// case. Any other letter: the sentence unchanged. The letter may come as a
// char (KnowledgeText::conf) or as a one-letter text ("U").
std::string kb_text_reportedly(std::string_view sentence, char conf);
std::string kb_text_reportedly(std::string_view sentence, std::string_view conf);

// The text with its first character replaced by its Unicode lower-case
// mapping (which may be several characters); "" stays "".
std::string text_lowercase_first_letter(std::string_view text);

// The text without placeholders: "{" starts skipping, "}" ends it; every "}"
// goes, and everything after an unclosed "{" goes. Unlike the guard's
// text_without_placeholders, braces do not nest and a stray "}" is dropped
// too: a knowledge sentence with a stray brace must not keep half a key.
//   "gap {gap_ahead} now" -> "gap  now"
std::string text_strip_placeholders(std::string_view text);

}  // namespace wendivalo::engine
