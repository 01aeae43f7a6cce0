// The line rules' tests that rest on the session's facts or on the event
// candidates waiting in the guard state rather than on a line's words alone:
// whether a proactive line carries a finding or a knowledge fact, the damage
// signature a repair call is remembered by, the live side of named rivals,
// a server line's radio topics, and whether a line really says the
// candidates it claims to cover. None of them writes the state.
//
//   line_has_finding_detail("Gap change {gap_change_ahead} a lap", facts, {}) -> true
//   guard_damage_signature({{"damage_pct", "20"}})        -> "-|-|-|20|-|-|-|-|-"
//   text_has_known_kb_placeholder("Pit loss {kb_pit_loss_s} seconds", facts)
//       -> true when the facts hold kb_pit_loss_s
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/claims/corner_advice_ref.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Corner advice the finding backs: at least one reference, and each has its
// corner's fixes, not empty, holding every fix its sentence advises.
bool corner_advice_backed(std::span<const CornerAdviceRef> refs);

// A finding's placeholder ("{gap_change_ahead}", "{fuel_target}" ...), corner
// advice the finding backs (`corner_refs`: the line's corner references), or
// wheel-slip words matching the `slip_kind` fact.
bool line_has_finding_detail(std::string_view text, const Facts& facts,
                             std::span<const CornerAdviceRef> corner_refs);

// A placeholder "{kb_...}" (key longer than two characters) the facts hold.
bool text_has_known_kb_placeholder(std::string_view text, const Facts& facts);
// A placeholder "{kb_...}" the facts lack: the knowledge it quotes is not in
// the digest.
bool guard_missing_kb_fact(std::string_view text, const Facts& facts);

// The nine damage facts in a fixed order, "-" for a missing one, joined by
// "|": equal exactly when no damage fact changed.
std::string guard_damage_signature(const Facts& facts);

// The text without the clauses that put a rival of `field_gaps` on the side
// the live order contradicts (while "s3.side_from_order" is on); unchanged
// without `field_gaps`, empty when no clause is left.
std::string guard_side_from_order(std::string_view text, const Facts& facts,
                                  const PhraseBook& book);

// What the line rules read of a server line's decision.
struct LineDecision {
  std::span<const std::string> covers;           // keys of the candidates it claims to cover
  std::optional<std::span<const Topic>> topics;  // the topics the server gave, if any
  std::uint8_t severity = 0;
};

// The line's topics and severity from its words, the kinds of the waiting
// candidates it covers and the server's own topics (severity at most 2).
TopicSeverity guard_line_topic_severity(const GuardState& state, const LineDecision& decision,
                                        std::string_view text);
// The same against a given list of offered candidates (a line's rules keep
// the ones it covers as they were before any of them was settled).
TopicSeverity guard_line_topic_severity(std::span<const WaitingCandidate> offered, bool portuguese,
                                        const LineDecision& decision, std::string_view text);

// `best_lap` and `last_lap` are held and read the same.
bool facts_last_lap_is_best(const Facts& facts);

struct CoveredCandidateContext {
  std::span<const std::string> covers;
  std::string_view text;  // the line's working text
  bool last_lap_is_best = false;
  const PhraseBook& book;
};

// A covered candidate whose news the line does not carry (a "lap" candidate
// with no lap time, a contact with no contact word ...). A candidate not
// covered, or of a kind without a test, is never unsaid.
bool covered_candidate_unsaid(const CoveredCandidateContext& context,
                              const WaitingCandidate& candidate);

}  // namespace wendivalo::engine
