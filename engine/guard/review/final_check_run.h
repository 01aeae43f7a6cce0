// What the rules of the final check share while they judge one picked line:
// the guard state, the line (its own text is the template; the first rules
// may rewrite it), the moment, and the working text the later rules fill,
// cut and rewrite.
//
//   const DerivedFacts derived{facts};
//   FinalCheckRun run = final_check_run_start(state, now, line, multiclass, flag, derived);
//   if (!final_check_place_rewrites(run)) return std::nullopt;  // dropped, logged
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/advice/advice_lowered_pieces.h"
#include "engine/guard/claims/claim_context.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct FinalCheckRun {
  GuardState& state;
  double now_s = 0;
  QueuedLine& line;  // rewritten in place by the first rules only
  bool multiclass = false;
  std::string_view flag;  // the snapshot's session flag
  const Facts& facts;
  const DerivedFacts& derived;    // what the rules derive from the facts
  const PhraseBook& book;         // of the state's language
  LineReadings readings{};        // of the working text, as the rules last asked
  std::string text{};             // the working text, once the first rules are done
  std::string text_after_fill{};  // the working text as the fill left it
  bool claim_validity_ran = false;
  std::optional<ClaimContext> claim_context{};  // built on first use
  // The pieces the advice rules lower-cased, shared by all of them: a piece
  // that stays through the rules is lower-cased once.
  AdviceLoweredPieces lowered{};
};

// The run over the derived facts' facts.
FinalCheckRun final_check_run_start(GuardState& state, double now_s, QueuedLine& line,
                                    bool multiclass, std::string_view flag,
                                    const DerivedFacts& derived);

// feature_on(name), as the switches were when the check's rules first asked.
inline bool final_check_switch(const FinalCheckRun& run, GuardSwitch name) {
  return guard_switch_on(derived_switches(run.derived), name);
}

// The claim context of the run's facts and language, built once per check.
const ClaimContext& final_check_claim_context(FinalCheckRun& run);

inline bool final_check_is_answer(const FinalCheckRun& run) { return run.line.kind == "answer"; }
inline bool final_check_is_brain(const FinalCheckRun& run) { return run.line.kind == "brain"; }

}  // namespace wendivalo::engine
