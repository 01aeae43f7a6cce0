// The final check's sentence rules: just before a line is spoken, whole
// sentences go that the facts of the moment contradict (a box call with no
// reason to box or while already in the pit lane, an attack naming a passing
// spot already behind, a corner claim where no corner is measured, a defend
// call with nobody close behind, a pit call contradicting the one just made).
// A rule never rewrites a sentence: the kept ones stay as split, in order.
//
// Each rule comes in two forms: the sentence rule (`..._sentences`), which
// takes the sentences of a line and returns those it keeps, and its check
// (`..._check`), which reads the facts and switches, applies the rule only
// when it holds, and joins the kept sentences with one space. A check whose
// rule keeps every sentence returns its text byte for byte; one whose rule
// keeps none returns the empty text.
//
//   facts {session_kind: race}:
//   advice_box_reason_check("Box this lap. Tyres are fine.", facts, en) -> "Tyres are fine."
//   facts {in_pit_lane: yes}:
//   advice_box_in_pit_lane_check("Box now!", facts, en)                   -> none
//   corner_names_from_fact("Les Combes (T5)\nT1")                         -> {"les combes"}
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/advice_repeat.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

using Sentences = std::vector<std::string_view>;

// The sentences of `sentences` the test keeps, in order.
template <class Keep>
Sentences sentences_kept(std::span<const std::string_view> sentences, Keep&& keep) {
  Sentences kept;
  kept.reserve(sentences.size());
  for (std::string_view sentence : sentences)
    if (keep(sentence)) kept.push_back(sentence);
  return kept;
}

// A box call that gives no reason to box, or a repair or penalty stop the
// facts say is not worth it. Switches "s4.fresh_stay_out" and
// "s4.dented_drives" are read here; `stay_out_holds` is "s4.stay_out_holds".
Sentences advice_box_reason_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book, bool stay_out_holds,
                                      const Facts& facts);

// In a race ("session_kind" exactly "race") with no "box_reason" fact.
std::string advice_box_reason_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book);

// Whether the lower-cased text is a box call the pit lane makes pointless: a
// box-now phrase, "box next lap" or "box na próxima volta".
bool advice_pit_lane_box_call(std::string_view text, const PhraseBook& book);

Sentences advice_pit_lane_box_sentences(std::span<const std::string_view> sentences,
                                        const PhraseBook& book);

// With "in_pit_lane" present and a box call in the line: none when nothing
// but blanks is left, else the kept sentences.
std::optional<std::string> advice_box_in_pit_lane_check(std::string_view text, const Facts& facts,
                                                        const PhraseBook& book);

// An attack or defend sentence naming, as written, a line of `passing_spots`
// other than `next_spot`. A "\r" ending a line is no part of it.
Sentences advice_stale_spot_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book, std::string_view passing_spots,
                                      std::string_view next_spot);

// With both "passing_spots" and "next_spot" present.
std::string advice_stale_spot_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book);

// Whether some corner is measured: a "corner_fixes" fact, or a key of more
// than six bytes opening with "corner_" and ending in "_loss" or "_delta".
bool facts_corner_measured(const Facts& facts);

// The names of the "corners" lines: each line's text before its first " (",
// lower-cased, kept when longer than three characters; in order.
std::vector<std::string> corner_names_from_fact(std::optional<std::string_view> corners);

// A sentence that names a corner and says time is lost or gained there (or,
// with "s4.no_unmeasured_corners_more", that it is worse or bad), unless it is
// about a rival or a fight. `surnames` and `corner_names` are lower case.
Sentences advice_unmeasured_corner_sentences(std::span<const std::string_view> sentences,
                                             std::span<const std::string> surnames,
                                             std::span<const std::string> corner_names);

// With "s4.no_unmeasured_corners" on and no corner measured.
std::string advice_unmeasured_corner_check(std::string_view text, const Facts& facts);

// A defend call that is neither an attack nor a box call.
Sentences advice_defend_far_sentences(std::span<const std::string_view> sentences,
                                      const PhraseBook& book);

// Unless "gap_behind" (a "," read as ".") is at most 1.5 s.
std::string advice_defend_far_check(std::string_view text, const Facts& facts,
                                    const PhraseBook& book);

// A closing gap with no word for the car ahead.
Sentences advice_closing_without_ahead_sentences(std::span<const std::string_view> sentences,
                                                 const PhraseBook& book);

// With "clear_behind" present.
std::string advice_closing_without_ahead_check(std::string_view text, const Facts& facts,
                                               const PhraseBook& book);

// The sentences whose lower-cased text holds none of the phrases.
Sentences advice_keep_sentences_without_phrases(std::span<const std::string_view> sentences,
                                                std::span<const std::string_view> phrases);

// The text without its sentences holding any of the phrases.
std::string advice_drop_sentences_with_phrases(std::string_view text,
                                               std::span<const std::string_view> phrases);

// The standing pit call the final check holds a line against.
enum class PitCallMode : std::uint8_t { none = 0, box = 1, stay_out = 2 };

// After a box call the stay-out sentences go, after a stay-out call the
// box-now ones; with no standing call the text comes back as it is.
std::string advice_pit_call_contradiction_check(std::string_view text, PitCallMode mode,
                                                const PhraseBook& book);

// The sentences of the repeated-advice pass: a sentence whose repeated
// clauses leave more than four words stays whole (the pass over the whole
// line cuts it), one cut to four words or fewer stays only when what is left
// is still a box call.
Sentences advice_repeat_stub_sentences(std::span<const std::string_view> sentences,
                                       const PhraseBook& book, const AdviceRepeatContext& context);

// The clauses of the text that repeat advice just given taken out.
std::string advice_cut_repeated_advice_clauses(std::string_view text, const PhraseBook& book,
                                               const AdviceRepeatContext& context);

// The touch-call form of the repeated-advice rule: the same clause cut, run
// straight over the line with no sentence pass first.
std::string advice_cut_repeated_clauses(std::string_view text, const PhraseBook& book,
                                        const AdviceRepeatContext& context);

// The sentence pass, then the clause pass over the joined rest.
std::string advice_drop_repeated_advice(std::string_view text, const PhraseBook& book,
                                        const AdviceRepeatContext& context);

}  // namespace wendivalo::engine
