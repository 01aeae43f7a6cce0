// Lists the guard reads off its own state: the lines said lately, as they
// are compared or given to the server, the cars a new line speaks of, and the
// claim kinds of the candidates a line covers.
//
//   guard_said_lines_with_age(state.said, 130, 120) -> {"[30 s ago] Box this lap."}
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/said_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The texts said less than 120 s ago, oldest first.
std::vector<std::string_view> guard_recent_said_texts(const std::deque<SaidLine>& said,
                                                      double now_s);

// "[{age} s ago] {text}" for each line said at most `window_s` ago, oldest
// first; the age in whole seconds (ties to even).
std::vector<std::string> guard_said_lines_with_age(const std::deque<SaidLine>& said, double now_s,
                                                   double window_s);

// One clause of a line said lately: its key (advice_clause_key, against the
// names), the caller's tag and the line it came from, read in place: valid
// while the said memory is unchanged.
struct SaidClause {
  std::string key;
  std::string_view tag;
  std::string_view said;

  bool operator==(const SaidClause&) const = default;
};

// The clauses of every line said less than 600 s ago, oldest first. `names`
// are lower-cased name words.
std::vector<SaidClause> guard_recent_said_clauses(const std::deque<SaidLine>& said, double now_s,
                                                  std::span<const std::string> names,
                                                  std::string_view tag);

// The cars ahead and behind as the facts name them, for a new line's
// subjects.
std::vector<LineSubject> guard_side_driver_facts(const Facts& facts);

// The claim kinds of each waiting candidate whose id is one of `covers`, in
// the candidates' order.
std::vector<TopicSeverity> guard_covered_claim_kinds(std::span<const WaitingCandidate> offered,
                                                     std::span<const std::string> covers);

}  // namespace wendivalo::engine
