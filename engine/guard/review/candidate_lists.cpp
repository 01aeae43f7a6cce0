/*
 * Edits the list of waiting candidates and answers yes-or-no questions about the ones a line
 * covers. Removals all go through drop_if and differ only in the test they hand it, while the
 * covers questions go through any_covered, which needs the key listed and the kind accepted.
 * Nothing is remembered between calls: the caller's list is the only state. Questions about a line
 * have to be asked before its covered candidates are dropped, because a key that no longer waits
 * matches nothing.
 */
#include "engine/guard/review/candidate_lists.h"

#include <algorithm>
#include <optional>

#include "base/unicode.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// A template so that borrowed and owned keys share one search. An empty list holds no key, so the
// removals by list then drop nothing.
template <class Key>
bool key_listed(std::span<const Key> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

template <class Drop>
void drop_if(WaitingCandidates& candidates, Drop drop) {
  std::erase_if(candidates, [&](const WaitingCandidate& w) { return drop(w.candidate); });
}

// False when either list is empty. Both tests must hold for the same candidate: a covered key of
// another kind does not count.
template <class Test>
bool any_covered(std::span<const WaitingCandidate> offered, std::span<const std::string> covers,
                 Test test) {
  return std::any_of(offered.begin(), offered.end(), [&](const WaitingCandidate& w) {
    return key_listed(covers, w.candidate.id) && test(w.candidate.kind);
  });
}

// Severity 2 on a topic that is not outside lets the candidate go; severity 3, or outside at any
// severity, keeps it.
bool kept_whatever_the_levels(std::string_view kind) {
  if (event_kind_always_said(kind)) return true;
  const TopicSeverity grade = event_topic_severity(kind);
  return grade.outside || grade.severity > 2;
}

}  // namespace

void guard_candidates_drop_keys(WaitingCandidates& candidates,
                                std::span<const std::string_view> keys) {
  drop_if(candidates, [&](const EventCandidate& c) { return key_listed(keys, c.id); });
}

void guard_candidates_drop_owned_keys(WaitingCandidates& candidates,
                                      std::span<const std::string> keys) {
  drop_if(candidates, [&](const EventCandidate& c) { return key_listed(keys, c.id); });
}

void guard_candidates_drop_key(WaitingCandidates& candidates, std::string_view key) {
  drop_if(candidates, [&](const EventCandidate& c) { return c.id == key; });
}

void guard_candidates_drop_covered(WaitingCandidates& candidates, std::span<const std::string> keys,
                                   std::string_view line_text) {
  std::optional<bool> speaks_of_limits;  // lower-cased once, only when asked
  drop_if(candidates, [&](const EventCandidate& c) {
    // Tested first, so the line text is lower-cased only once a covered "track_limits" candidate
    // turns up.
    if (!key_listed(keys, c.id)) return false;
    if (c.kind != "track_limits") return true;
    if (!speaks_of_limits)
      speaks_of_limits =
          text_contains_any(base::to_lower(line_text), {"track limit", "white line"});
    // "Track limits, turn 4" gives true, so the warning stays; "Box this lap" gives false and it
    // goes.
    return !*speaks_of_limits;
  });
}

void guard_candidates_drop_covered_events(WaitingCandidates& candidates,
                                          std::span<const std::string> keys) {
  drop_if(candidates, [&](const EventCandidate& c) {
    return key_listed(keys, c.id) && !kept_whatever_the_levels(c.kind);
  });
}

// Keys are not compared with those already waiting, so an event handed in twice waits twice, and a
// removal by key takes both.
void guard_candidates_extend_events(WaitingCandidates& candidates,
                                    std::span<const EventCandidate> events,
                                    const RadioSwitches& switches, double now_s) {
  for (const EventCandidate& event : events)
    if (radio_switches_keep_kind(switches, event.kind))
      candidates.push_back(WaitingCandidate{event, now_s});
}

bool guard_covers_knowledge_candidate(std::span<const WaitingCandidate> offered,
                                      std::span<const std::string> covers) {
  return any_covered(offered, covers,
                     [](std::string_view kind) { return kind == "track_knowledge"; });
}

bool guard_covers_position_candidate(std::span<const WaitingCandidate> offered,
                                     std::span<const std::string> covers) {
  // The prefix takes in "position_gained" too, so a line that passes guard_covers_place_gain also
  // passes here.
  return any_covered(offered, covers,
                     [](std::string_view kind) { return kind.starts_with("position_"); });
}

bool guard_line_must_say(std::span<const WaitingCandidate> offered,
                         std::span<const std::string> covers) {
  // Narrower than kept_whatever_the_levels: severity 3 alone does not make a line must-say.
  return any_covered(offered, covers, event_kind_always_said);
}

bool guard_covers_place_gain(std::span<const WaitingCandidate> offered,
                             std::span<const std::string> covers) {
  return any_covered(offered, covers,
                     [](std::string_view kind) { return kind == "position_gained"; });
}

}  // namespace wendivalo::engine
