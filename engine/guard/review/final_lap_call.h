// The line rules' test for a last-lap call that comes before anything shows
// the leader's flag, and the step that cuts such a call out of one sentence.
// A sentence speaking of the previous lap's time ("your last lap was") is no
// last-lap call.
//
//   "Last lap, push."                          -> unbacked; the sentence goes
//   "Last lap, {gap_ahead} to the car ahead."  -> unbacked; "{gap_ahead} to the car ahead."
//   "Your last lap was quick."                 -> backed (it is a lap time)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// What the test reads besides the sentence: the facts of the line, the event
// candidates waiting with the keys the server's line covers, whether the flag
// is out for the driver (his own flag or the race declared over) and whether
// this is a practice or qualifying push lap with no timed lap yet.
struct FinalLapCallContext {
  const PhraseBook& book;
  const Facts& facts;
  std::span<const WaitingCandidate> offered;
  std::span<const std::string> covers;
  bool flag_out = false;
  bool first_push_lap = false;
};

// The first-push-lap exception of a practice or qualifying session: the
// `timed_laps` fact is exactly "0" and `lap_kind` exactly "push".
bool final_lap_first_push_lap(const Facts& facts);

// True when the sentence calls the final lap while nothing backs it: no
// `leader_flag` fact, no covered "leader_flag" or "last_lap" candidate, the
// flag not out and no first push lap.
bool guard_final_lap_call_unbacked(std::string_view sentence, const FinalLapCallContext& context);

// The sentence without its clauses that mean the final lap (the clause filter
// with the book's joiners); empty when no clause is left.
std::string advice_drop_final_lap_clauses(std::string_view sentence, const PhraseBook& book);

// One sentence of a line under the last-lap rule: kept unchanged when it is
// no unbacked final-lap call; otherwise what is left once its final-lap
// clauses go, when that differs and still holds a "{" or a digit, else
// nothing (the sentence goes).
std::optional<std::string> last_lap_sentence_keep(const FinalLapCallContext& context,
                                                  std::string_view sentence);

}  // namespace wendivalo::engine
