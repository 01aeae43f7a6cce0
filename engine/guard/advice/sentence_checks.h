// Sentence filters the guard's rules run on a line: each keeps the sentences
// its test accepts and joins them with one space, and returns the text byte
// for byte when it keeps them all (empty when it keeps none). The rules that
// call them decide when they apply and log their own reasons.
//
//   advice_keep_sentences_by_words("Souza. He's 1.2 ahead.", "Ana Souza") -> "He's 1.2 ahead."
//   advice_drop_listed_sentences("Brake later. Push.", {"Brake later."})  -> "Push."
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// Without its sentences about traffic (claims_let_by_check).
std::string advice_drop_let_by_sentences(std::string_view text, const Facts& facts,
                                         const PhraseBook& book);

// Without its sentences that are only one or two words of `reference` (a
// driver's name left alone once its gap went), their end marks aside.
std::string advice_keep_sentences_by_words(std::string_view text, std::string_view reference);

// Without its sentences giving a corner tip already said twice while the
// corner's `corner_fixes` line reads as it did then.
std::string advice_drop_said_tip_sentences(std::string_view text, const Facts& facts,
                                           std::span<const CornerTipCount> said_tips);

// What the heard-place test knows of the line and the last place heard.
struct HeardPlaceContext {
  const PhraseBook& book;
  bool heard = false;                     // a place was just heard (heard_place_flag)
  std::optional<std::string_view> place;  // the place the line says, if any
};

// "s3.pass_once" is on and the driver heard a place less than 12 s ago, or
// after the line was made.
bool heard_place_flag(const GuardState& state, double now_s, double made_at);

// The line's place: `class_place` when the text holds "{class_place}", else
// the place the line says.
std::optional<std::string_view> heard_place_line_place(const QueuedLine& line, const Facts& facts);

// The line says a place: it has a place said, or it is a brain line holding
// "P{class_place}" while "s3.pass_once" is on; and it holds no "{last_lap}".
bool heard_place_line_says_place(const QueuedLine& line);

// Nothing was heard, or the place heard is not the line's place as a text.
bool heard_place_differs(const GuardState& state, const QueuedLine& line, const Facts& facts);

// Without its bare place calls ("P4."), and, just after a place was heard,
// without its sentences moving to a place ("P{class_place}" or the line's).
std::string advice_drop_heard_place_sentences(std::string_view text,
                                              const HeardPlaceContext& context);

// What the subject test reads; `removed` is set when a sentence went.
struct SubjectContext {
  const Facts& facts;
  std::span<const LineSubject> slots;
  bool portuguese = false;
  bool removed = false;
  const DerivedFacts* derived = nullptr;  // of `facts`, when the caller has it
};

// Without its sentences about a car whose slot or act no longer holds
// (claim_subject_still_true).
std::string advice_drop_stale_subject_sentences(std::string_view text, SubjectContext& context);

// Without its sentences holding a placeholder the facts cannot fill.
std::string advice_drop_unfilled_sentences(std::string_view text, const Facts& facts);
std::string advice_drop_unfilled_sentences(std::string_view text, const DerivedFacts& derived);

// Without its sentences equal, byte for byte, to one of the list.
std::string advice_drop_listed_sentences(std::string_view text,
                                         std::span<const std::string> listed);

// Without its box calls (advice_calls_box; conditional calls count).
std::string advice_drop_box_next_lap_sentences(std::string_view text, const PhraseBook& book);

}  // namespace wendivalo::engine
