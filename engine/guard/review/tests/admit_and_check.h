// A server decision from admission to the driver's ear, for the tests, the
// fuzz target and the benchmark: the lines are admitted, then every line in
// the queue is taken out and held to the final check a moment later, as the
// queue review would pick them one by one.
//
//   EarOutcome out = admit_and_check(state, {.now_s = 200}, say, drop, facts);
//   for (const CheckedLine& line : out.said) ...
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/checked_line.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/brain_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine::testing {

struct EarMoment {
  double now_s = 0;
  std::optional<double> asked_t = std::nullopt;  // now when nothing was pending
  double check_after_s = 1;                      // from admission to the final check
  bool multiclass = true;
  std::string_view flag = "green";
};

struct EarOutcome {
  std::vector<std::string> queued;       // the queue's texts after admission
  std::vector<GuardLogEntry> admit_log;  // what admission logged
  std::vector<CheckedLine> said;         // the lines that passed the final check
  std::vector<GuardLogEntry> check_log;  // what the final checks logged
};

// A candidate on offer since `added_at`.
inline WaitingCandidate offered_candidate(std::string id, std::string kind, std::string say,
                                          double added_at) {
  WaitingCandidate waiting;
  waiting.candidate.id = std::move(id);
  waiting.candidate.kind = std::move(kind);
  waiting.candidate.say = std::move(say);
  waiting.added_at = added_at;
  return waiting;
}

inline BrainLine brain_line(std::string text, std::vector<std::string> covers = {}) {
  BrainLine line;
  line.text = std::move(text);
  line.covers = std::move(covers);
  return line;
}

// Admission and the checks over derived facts the caller keeps for the
// moment (`admit`), the checks over `check` when the facts changed between.
inline EarOutcome admit_and_check(GuardState& state, const EarMoment& at,
                                  std::span<const BrainLine> say, std::span<const std::string> drop,
                                  const DerivedFacts& admit, const DerivedFacts& check) {
  EarOutcome out;
  guard_admit_lines(state, at.now_s, at.asked_t.value_or(at.now_s), say, drop, admit);
  out.admit_log = guard_log_take(state);
  std::vector<QueuedLine> queue = std::move(state.queue);
  state.queue.clear();
  for (const QueuedLine& line : queue) out.queued.push_back(line.text);
  const double check_s = at.now_s + at.check_after_s;
  for (QueuedLine& line : queue) {
    std::optional<CheckedLine> checked =
        guard_check_line(state, check_s, std::move(line), at.multiclass, at.flag, check);
    if (checked) out.said.push_back(std::move(*checked));
  }
  out.check_log = guard_log_take(state);
  return out;
}

// Facts at the check may differ from those at admission (`check_facts`).
// What the rules derive from the facts is worked out once for admission and
// once for the checks, or once for both when the facts stay the same; the
// field's parts come from the state's store, as the engineer's steps take them.
inline EarOutcome admit_and_check(GuardState& state, const EarMoment& at,
                                  std::span<const BrainLine> say, std::span<const std::string> drop,
                                  const Facts& facts, const Facts* check_facts = nullptr) {
  const DerivedFacts admit_derived{facts, &state.derived_kept};
  // Derived parts are worked out at their first use: unused, this costs nothing.
  const DerivedFacts other_derived{check_facts ? *check_facts : facts, &state.derived_kept};
  return admit_and_check(state, at, say, drop, admit_derived,
                         check_facts ? other_derived : admit_derived);
}

// The outcome as lines of text, for the files the real-facts tests write.
inline std::string ear_outcome_text(const EarOutcome& out) {
  std::string text;
  for (const std::string& queued : out.queued) text += "   queued: " + queued + "\n";
  for (const GuardLogEntry& entry : out.admit_log)
    text += "   admit:  " + entry.reason + " <- " + entry.tag + "\n";
  for (const GuardLogEntry& entry : out.check_log)
    text += "   check:  " + entry.reason + " <- " + entry.tag + "\n";
  for (const CheckedLine& line : out.said) {
    text += "   said:   " + line.text;
    if (line.valid_s) text += "  (valid " + std::to_string(*line.valid_s) + " s)";
    text += "\n";
  }
  if (out.said.empty()) text += "   said:   (nothing)\n";
  return text;
}

}  // namespace wendivalo::engine::testing
