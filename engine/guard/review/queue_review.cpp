#include "engine/guard/review/queue_review.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/check_in_sentences.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/final_check_tests.h"
#include "engine/guard/review/honest_fallback.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/review/queue_sweeps.h"
#include "engine/guard/review/said_lines.h"
#include "engine/guard/text/derived_facts.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

namespace {

constexpr std::string_view kKnowledgeUnanswered =
    "dropped: the brain never answered the knowledge candidate";
constexpr std::string_view kTimeLeftJustSaid = "dropped: the time left was just said";
constexpr std::string_view kRaceOver = "dropped: disqualified, the race is over";
constexpr std::string_view kOwnFlagFirst = "dropped: our own flag came first";
constexpr std::string_view kByFallback = "dropped by fallback";
constexpr std::string_view kPhaseChanged = "dropped: session phase changed";
constexpr std::string_view kExpired = "dropped: expired before a quiet moment";
constexpr std::string_view kReplacedByNewer = "dropped: replaced by a newer line";
constexpr std::string_view kPlaceCameBack = "dropped: the place came back before it was said";
constexpr std::string_view kMovedOn = "dropped: position or lap time moved on";
constexpr std::string_view kFinishSaysPlace = "dropped: the finish call says the place";
constexpr std::string_view kGapsOff = "dropped: the driver switched gaps off";
constexpr std::string_view kLevelCut =
    "cut: only the check on the driver, the rest is under the driver's level";
constexpr std::string_view kLevelDrop = "dropped: under the driver's level";

constexpr double kLastLapStaleS = 30;

// The candidates the backup rules say whatever the place text.
constexpr std::string_view kBackupKinds[] = {
    "lap",          "leader_flag",  "pit_request", "back_in_car",    "pit_exit",
    "fuel_low",     "checkered",    "time_left",   "penalty_served", "penalty_owed",
    "penalty_time", "contact_felt", "in_car",      "contact",        "last_lap",
    "pit_entry",    "blue_flag",    "formation",   "pits_open",      "dirty_near",
    "grid_order",   "watched_lap",  "watched_pit", "track_limits",   "fcy_last_lap",
    "session_start"};

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The detector's calls of the driver's own lap and car that a server, when
// one is set, may choose to leave unsaid. With no server nobody else says
// them, so the backup rules do.
constexpr std::string_view kNoServerKinds[] = {"lap_invalid", "black_flag", "repair_flag",
                                               "drs_fault",   "ers_fault",  "tyres_hot",
                                               "tyres_worn"};

bool listed(std::span<const std::string_view> kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool backup_keeps(std::string_view kind, bool server_decides) {
  if (kind == "warning") return feature_on("s1.warning_said");
  if (kind == "session_flag") return feature_on("s1.session_flag_said");
  return listed(kBackupKinds, kind) || (!server_decides && listed(kNoServerKinds, kind));
}

void log_lines(GuardState& state, double now_s, const std::vector<QueuedLine>& lines,
               std::string_view reason) {
  for (const QueuedLine& line : lines) guard_log_push(state, now_s, line.text, std::string(reason));
}

// Lines gone stale may still hold a check on the driver worth saying.
void cut_or_log(GuardState& state, double now_s, std::vector<QueuedLine> lines,
                std::string_view reason) {
  for (QueuedLine& line : lines) {
    std::string tag = line.text;
    if (!guard_cut_stale_keep_check(state, now_s, std::move(line))) {
      guard_log_push(state, now_s, std::move(tag), std::string(reason));
    }
  }
}

void stage_knowledge(GuardState& state, double now_s) {
  if (!feature_on("kn.guard")) return;
  CandidateSplit split = candidates_drop_old_knowledge(std::move(state.waiting_candidates), now_s);
  state.waiting_candidates = std::move(split.staying);
  for (const WaitingCandidate& gone : split.going) {
    guard_log_push(state, now_s, gone.candidate.say, std::string(kKnowledgeUnanswered));
  }
}

std::optional<std::string_view> backup_drop_reason(const GuardState& state, double now_s,
                                                   const EventCandidate& candidate,
                                                   const std::optional<std::string>& place_text,
                                                   const Facts& facts) {
  const std::string_view kind = candidate.kind;
  if (kind == "time_left" && guard_time_left_just_said(now_s, facts, state.time_left_said))
    return kTimeLeftJustSaid;
  if (state.disqualified_seen && (kind == "leader_flag" || kind == "time_left" || kind == "lap" ||
                                  kind.starts_with("position_"))) {
    return kRaceOver;
  }
  if (state.finished && kind == "leader_flag") return kOwnFlagFirst;
  if (!backup_keeps(kind, state.brain_answers) && candidate.say != place_text) return kByFallback;
  return std::nullopt;
}

void replace_waiting_moves(GuardState& state, double now_s) {
  std::vector<QueuedLine> kept;
  for (QueuedLine& waiting : state.queue) {
    if (waiting.kind == "fallback" && waiting.place_move != kNoPlaceMove) {
      guard_log_push(state, now_s, waiting.text, std::string(kReplacedByNewer));
      continue;
    }
    kept.push_back(std::move(waiting));
  }
  state.queue = std::move(kept);
}

// A candidate handed over reads the time left, the incident and the places
// of its text: the whole facts.
void stage_backup(GuardState& state, double now_s, std::string_view flag,
                  const ReviewFactsSource& source) {
  // With no server to wait for, every candidate counts as old enough, in the
  // very step that made it.
  const double aged_s = state.brain_answers ? now_s : std::numeric_limits<double>::infinity();
  CandidateSplit split = candidates_drop_older_than_4s(std::move(state.waiting_candidates), aged_s,
                                                       feature_on("kn.guard"));
  state.waiting_candidates = std::move(split.staying);
  if (split.going.empty()) return;
  const Facts& facts = review_facts_all(source);
  std::optional<std::string> place_text;
  for (const WaitingCandidate& handed : split.going) {
    if (handed.candidate.kind.starts_with("position_")) place_text = handed.candidate.say;
  }
  for (const WaitingCandidate& handed : split.going) {
    const EventCandidate& candidate = handed.candidate;
    state.candidate_keys_taken.push_back(candidate.id);
    if (const auto reason = backup_drop_reason(state, now_s, candidate, place_text, facts)) {
      guard_log_push(state, now_s, candidate.say, std::string(*reason));
      continue;
    }
    QueuedLine line = guard_backup_line(state, now_s, candidate, facts);
    // An event of this very snapshot was made for its phase, not for the one
    // the guard stored before it.
    if (handed.added_at == now_s) line.made_flag = std::string(flag);
    // A newer move of the driver's place outdates one still waiting: the
    // driver hears who passed him last and the place he holds now.
    if (line.place_move != kNoPlaceMove) replace_waiting_moves(state, now_s);
    state.queue.push_back(std::move(line));
  }
}

void phase_memory(GuardState& state, std::string_view flag) {
  if (state.session_flag == flag) return;
  // A change from no phase at all is no change: what was queued before the
  // first review belongs to the first phase seen.
  if (state.session_flag.empty()) {
    for (QueuedLine& line : state.queue)
      if (line.made_flag.empty()) line.made_flag = std::string(flag);
  }
  state.session_flag = std::string(flag);
  if (flag == "green") state.said_times.clear();
}

void stage_phase_changed(GuardState& state, double now_s, std::string_view flag) {
  QueueSplit split = queue_split_phase_changed(std::move(state.queue), flag, state.knowledge_texts,
                                               feature_on("s3.start_lines_carry"));
  state.queue = std::move(split.staying);
  log_lines(state, now_s, split.going, kPhaseChanged);
}

void stage_expired(GuardState& state, double now_s) {
  QueueSplit split =
      queue_split_stale(std::move(state.queue), now_s, state.side_call_since.has_value());
  state.queue = std::move(split.staying);
  log_lines(state, now_s, split.going, kExpired);
}

std::optional<std::uint8_t> heard_place(const GuardState& state) {
  if (!state.place_heard) return std::nullopt;
  return text_u8(state.place_heard->text);
}

void stage_place_came_back(GuardState& state, double now_s, const Facts& facts) {
  QueueSplit split =
      queue_split_place_came_back(std::move(state.queue), fact_text(facts, "class_place"),
                                  heard_place(state), fact_u8(facts, "class_place"));
  state.queue = std::move(split.staying);
  cut_or_log(state, now_s, std::move(split.going), kPlaceCameBack);
}

void stage_moved_on(GuardState& state, double now_s, const Facts& facts) {
  const bool lap_stale = state.lap_changed_at && now_s - *state.lap_changed_at > kLastLapStaleS;
  QueueSplit split =
      queue_split_moved_on(std::move(state.queue), fact_text(facts, "class_place"),
                           heard_place(state), fact_u8(facts, "class_place"), lap_stale);
  state.queue = std::move(split.staying);
  cut_or_log(state, now_s, std::move(split.going), kMovedOn);
}

void stage_finish_place(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                        const Facts& facts) {
  if (!feature_on("s3.finish_place_once")) return;
  if (state.finished && !state.finish_place_said) {
    if (const auto place = fact_text(facts, "class_place")) state.finish_place_said = *place;
  }
  const bool position_waits =
      std::any_of(state.queue.begin(), state.queue.end(),
                  [](const QueuedLine& l) { return l.place_move != kNoPlaceMove; });
  if (!position_waits || !guard_finish_says_place(state, snapshot, facts)) return;
  QueueSplit split = queue_split_position_lines(std::move(state.queue));
  state.queue = std::move(split.staying);
  log_lines(state, now_s, split.going, kFinishSaysPlace);
}

void stage_gaps_off(GuardState& state, double now_s) {
  if (state.switches.gaps) return;
  QueueSplit split = queue_split_gap_lines(std::move(state.queue));
  state.queue = std::move(split.staying);
  log_lines(state, now_s, split.going, kGapsOff);
}

void stage_levels(GuardState& state, double now_s, const ReviewFactsSource& source) {
  if (!feature_on("ra.levels")) return;
  QueueSplit split = queue_refill_and_check_from(std::move(state.queue), source, state.portuguese,
                                                 state.radio_levels);
  state.queue = std::move(split.staying);
  for (QueuedLine& line : split.going) {
    const std::optional<std::string> check = check_in_sentences(line.text, state.portuguese);
    if (check && *check != line.text) {
      guard_log_push(state, now_s, line.text, std::string(kLevelCut));
      line.text = *check;
      line.topic_severity = topic_severity_single(Topic::car, 3);
      state.queue.push_back(std::move(line));
      continue;
    }
    guard_log_push(state, now_s, line.text, std::string(kLevelDrop));
    if (line.place_said || holds(line.text, "{class_place}")) {
      guard_place_heard_now(state, now_s, source.few);
    }
  }
}

}  // namespace

// What each stage reads. Among the few: the bookkeeping (driver_ahead,
// driver_behind, class_place, damage_t, caution), the defend call
// (session_kind, gap_behind, driver_behind), the place stages and notes
// (class_place, session_kind), the routine gap report (push_lap,
// session_kind, the gaps and drivers either side), the pick's gate and most
// lines' readiness (push_lap, the gaps' moving and off keys) and the levels'
// refill of a line the few fill. Past them, built at the read: a candidate
// handed over, the time-left report, a refill of any other line, a knowledge
// line's braking point and the final check.
std::optional<CheckedLine> guard_next_line_from(GuardState& state, double now_s,
                                                const snapshot::GameSnapshot& snapshot,
                                                const ReviewFactsSource& facts) {
  const Facts& few = facts.few;
  guard_review_bookkeeping(state, now_s, snapshot, few);
  guard_defend_call(state, now_s, few);
  stage_knowledge(state, now_s);
  const std::string_view flag = snapshot::session_phase_word(snapshot.session.phase);
  stage_backup(state, now_s, flag, facts);
  phase_memory(state, flag);
  stage_phase_changed(state, now_s, flag);
  stage_expired(state, now_s);
  stage_place_came_back(state, now_s, few);
  stage_moved_on(state, now_s, few);
  stage_finish_place(state, now_s, snapshot, few);
  guard_place_notes(state, now_s, snapshot, few);
  guard_prune_said_lines(state, now_s);
  guard_routine_report_from(state, now_s, snapshot, facts);
  stage_gaps_off(state, now_s);
  stage_levels(state, now_s, facts);
  return guard_pick_and_check_from(state, now_s, snapshot, facts);
}

std::optional<CheckedLine> guard_next_line(GuardState& state, double now_s,
                                           const snapshot::GameSnapshot& snapshot,
                                           const Facts& facts) {
  return guard_next_line_from(state, now_s, snapshot, review_facts_whole(facts));
}

std::optional<CheckedLine> answer_check_queued_line(GuardState& state, double now_s,
                                                    QueuedLine line, bool multiclass,
                                                    std::string_view flag, const Facts& facts) {
  std::optional<QueuedLine> fallback;
  if (line.kind == "answer") {
    fallback = line;
    fallback->text = std::string(answer_honest_fallback(state.portuguese));
  }
  const SaidMemory before = guard_said_memory_snapshot(state);
  // The fallback is checked over the same facts.
  const DerivedFacts derived{facts, &state.derived_kept};
  std::optional<CheckedLine> passed =
      guard_check_line(state, now_s, std::move(line), multiclass, flag, derived);
  if (!passed && fallback) {
    passed = guard_check_line(state, now_s, std::move(*fallback), multiclass, flag, derived);
  }
  if (!passed) return std::nullopt;
  // Spotter calls are never taken back.
  if (passed->kind == "spotter") return passed;
  guard_played_memory_push(state, PlayedMemory{before, now_s, guard_said_memory_snapshot(state)});
  return passed;
}

}  // namespace wendivalo::engine
