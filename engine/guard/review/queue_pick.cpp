/*
 * Decides whether the radio may speak now and which waiting line it says.
 * guard_pick_and_check_from passes a row of gates, from a calm moment and the count of recent
 * lines to the gaps after the last line and spotter calls, then works out one set of conditions
 * and tests each queued line against it. The best ready line leaves the queue and goes to the
 * final check. wait_since and fight_hold_since live in the state between reviews: a gate that
 * holds the radio leaves the wait running, and a line taken out ends both.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/guard/review/brake_points.h"
#include "engine/guard/review/line_readiness.h"
#include "engine/guard/review/queue_review.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/text/text_trims.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

namespace {

constexpr double kSlowKmh = 5;
// Lines said longer ago than this no longer count against the budget.
constexpr double kBudgetWindowS = 30;
constexpr double kAlongsideQuietS = 8;
constexpr double kSideCallQuietS = 2;
constexpr double kReportSpacingS = 20;
constexpr double kGapSettlingS = 4;
constexpr double kFightMarkS = 6;
constexpr double kFightHoldS = 3;
// A line is held back for a braking point no longer than this, or a track with many corners could
// keep it waiting until it expires.
constexpr double kBrakeGateS = 12;

bool green_or_countdown(const snapshot::GameSnapshot& snapshot) {
  return snapshot.session.phase == snapshot::SessionPhase::green ||
         snapshot.session.phase == snapshot::SessionPhase::countdown;
}

// The session-busy byte while the race starts or runs.
bool session_busy(const snapshot::GameSnapshot& snapshot) {
  return snapshot.session.start_hold && green_or_countdown(snapshot);
}

bool talk_anywhere(const GuardState& state, const snapshot::GameSnapshot& snapshot, bool in_car) {
  return state.switches.anywhere && in_car && !session_busy(snapshot);
}

// The pointer goes into the queue itself, so it is good only until a line is added or removed.
const QueuedLine* first_answer(const std::vector<QueuedLine>& queue) {
  const auto it = std::find_if(queue.begin(), queue.end(),
                               [](const QueuedLine& line) { return line.kind == "answer"; });
  return it == queue.end() ? nullptr : &*it;
}

// A time never set counts as not recent, so such a gate is open.
bool since_below(const std::optional<double>& at, double now_s, double limit_s) {
  return at && now_s - *at < limit_s;
}

// Whether the best line still waits for the straight after the next braking
// point.
bool braking_gate_holds(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                        const QueuedLine& best, double waited_s) {
  // Answers, a wait of 12 s and the talk-anywhere switch all pass the gate.
  if (!feature_on("w2.brake_ahead") || best.kind == "answer" || waited_s >= kBrakeGateS ||
      state.switches.anywhere) {
    return false;
  }
  const bool one_hold = feature_on("nr.one_hold");
  const double extra = best.kind == "brain" && one_hold ? 0.7 : 0;
  // Speaking time is taken as 14 characters a second, at most 3 s, plus 0.5 s. A line of 28
  // characters takes 2.5 s, or 3.2 s when it comes from the brain with nr.one_hold on. With the
  // braking point 3 s away the first may go and the second waits.
  const double line_s =
      std::min(static_cast<double>(text_char_count(best.text)) / 14, 3.0) + 0.5 + extra;
  const std::optional<double> to_point = guard_time_to_next_brake_point(state.lap_points, snapshot);
  if (to_point && line_s > *to_point) return true;
  return one_hold && state.spotter_busy;
}

// Worked out once for the whole queue, so the lines are judged alike. The state is not const
// because the start of a fight hold is kept in it.
ReadyConditions ready_conditions(GuardState& state, double now_s,
                                 const snapshot::GameSnapshot& snapshot, const Facts& few,
                                 bool talk_blocked, const Pacing& pacing) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  const bool pit_lane = snapshot.player && snapshot.player->in_pit_lane;
  ReadyConditions c;
  c.push_lap = fact_present(few, "push_lap");
  c.talk_blocked = talk_blocked;
  c.quiet_now = state.quiet_until && now_s < *state.quiet_until;
  c.pit_lane_driving = snapshot.player && snapshot.session.in_realtime && pit_lane &&
                       snapshot.player->speed_kmh > kSlowKmh;
  c.car_busy = pit_lane || (me != nullptr && me->in_garage);
  // Before the first line is said, all spacing counts as kept.
  c.report_spacing_ok = !state.last_said_at || now_s - *state.last_said_at >= kReportSpacingS;
  const bool after_any = !state.last_said_at || now_s - *state.last_said_at >= pacing.info_after_s;
  // An info line needs two gaps: one after the last line of any kind, and one after the last
  // unasked line.
  c.info_spacing_ok = after_any && (!state.unasked_said_at ||
                                    now_s - *state.unasked_said_at >= pacing.info_between_s);
  const double settle_s = feature_on("w2.place_settled") ? 3 : 2;
  // A place that has just changed may change back at once, so it must hold for 2 s, or 3 s with
  // the feature on. With no place seen there is nothing to wait for.
  c.place_settled = !state.class_place_seen || now_s - state.class_place_seen->t_s >= settle_s;
  c.gap_settling =
      feature_on("s3.gap_settled") && since_below(state.place_changed_at, now_s, kGapSettlingS);
  c.last_place_line = state.last_move_call;
  const bool fight = feature_on("nr3.fight_hold") && !state.switches.anywhere &&
                     state.spotter_busy &&
                     since_below(state.fight_hold_mark_at, now_s, kFightMarkS);
  if (fight) {
    // The start is set once and not moved, so the hold ends after 3 s even if the fight goes on:
    // begun at 10 s, it holds at 12.9 s and not at 13 s.
    if (!state.fight_hold_since) state.fight_hold_since = now_s;
    c.fight_hold = now_s - *state.fight_hold_since < kFightHoldS;
  } else {
    state.fight_hold_since.reset();
  }
  return c;
}

// The gap after the last line said. A call of that line's own moment waits
// only until it has been spoken: the calls of one moment come together.
double moment_gap_s(const GuardState& state, double gap_s) {
  // Without an unasked line, or with nothing in the said lines to time, the full gap applies.
  if (!state.unasked_said_made_at || state.said.empty()) return gap_s;
  const double made_at = *state.unasked_said_made_at;
  const bool same_moment =
      std::any_of(state.queue.begin(), state.queue.end(),
                  [&](const QueuedLine& l) { return guard_lines_of_one_moment_at(l, made_at); });
  if (!same_moment) return gap_s;
  // The shorter of the two, so the gap is never stretched: a gap of 6 s after a line spoken in 2 s
  // becomes 2 s.
  return std::min(gap_s, guard_speaking_time_s(state.said.back().text));
}

// The best wins over a later ready line.
bool best_wins(const QueuedLine& best, const QueuedLine& other, bool fight_hold_on) {
  if (best.priority != other.priority) return best.priority > other.priority;
  const bool best_answer = best.kind == "answer";
  if (best_answer != (other.kind == "answer")) return best_answer;
  // Of two calls of one moment, the one about what happens now goes before
  // the time of the lap just done.
  const bool best_lap = guard_line_reports_lap(best);
  if (best_lap != guard_line_reports_lap(other) && guard_lines_of_one_moment(best, other))
    return !best_lap;
  if (fight_hold_on && best.must_say != other.must_say) return best.must_say;
  return best.expires_at < other.expires_at;
}

}  // namespace

bool guard_calm_moment(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                       double waited_s) {
  const bool in_car = snapshot.session.in_realtime;
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  const snapshot::SessionPhase phase = snapshot.session.phase;
  // In the garage under green the moment is calm if the driver rolled through the pit lane to get
  // there, or if talking anywhere is on.
  if (phase == snapshot::SessionPhase::green && !snapshot.cars.empty() && me != nullptr &&
      me->in_garage) {
    return state.pit_rolling || talk_anywhere(state, snapshot, in_car);
  }
  if (state.finished && !in_car) return true;
  if (!snapshot.player || !in_car) return talk_anywhere(state, snapshot, in_car);
  // talk_anywhere refuses a busy session itself, so the start stays quiet even with the switch on.
  if (session_busy(snapshot)) return talk_anywhere(state, snapshot, true);
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  if (player.in_pit_lane || player.speed_kmh < kSlowKmh) return true;
  if (phase == snapshot::SessionPhase::before_start || phase == snapshot::SessionPhase::formation ||
      phase == snapshot::SessionPhase::countdown) {
    return true;
  }
  // After 2.5 s of waiting the demands drop: any moment without hard braking will do, corners
  // included. With the switch on, even hard braking does not hold the line.
  if (waited_s >= 2.5 || state.switches.anywhere) {
    return player.brake < 0.5 || talk_anywhere(state, snapshot, true);
  }
  // A fresh line wants a real straight: hardly any brake, more than 60 km/h and little steering.
  return player.brake < 0.15 && player.speed_kmh > 60 && std::abs(player.steering) < 0.35;
}

Pacing guard_pacing(std::optional<std::uint8_t> level) {
  // A missing level, or one past the end of the table, gets the default pacing, which also keeps
  // the index below in range.
  if (!level || *level > 3) return Pacing{};
  static constexpr Pacing kByLevel[] = {
      {2, 10, 30, 180}, {3, 6, 15, 60}, {4, 4, 10, 30}, {5, 3, 8, 20}};
  return kByLevel[*level];
}

// guard_backup_line stretches the life of info lines by this wait. It has to read the level the
// same way as the pick does, or lines would expire before their gap is over.
double guard_info_wait_s(const GuardState& state) {
  const bool levels_on = feature_on("ra.levels");
  return guard_pacing(levels_on ? std::optional<std::uint8_t>(state.radio_levels.overall)
                                : std::nullopt)
      .info_between_s;
}

std::optional<std::size_t> guard_pick_line(std::span<const QueuedLine> lines,
                                           std::span<const bool> ready, bool fight_hold_on) {
  std::optional<std::size_t> best;
  // A line without a matching entry in ready is left out, not read past the end.
  for (std::size_t i = 0; i < lines.size() && i < ready.size(); ++i) {
    if (!ready[i]) continue;
    if (!best || !best_wins(lines[*best], lines[i], fight_hold_on)) best = i;
  }
  return best;
}

std::optional<CheckedLine> guard_pick_and_check_from(GuardState& state, double now_s,
                                                     const snapshot::GameSnapshot& snapshot,
                                                     const ReviewFactsSource& facts) {
  const QueuedLine* answer = first_answer(state.queue);
  // While the driver talks, the radio goes on only if an answer is waiting. Otherwise both clocks
  // restart, so time spent listening does not count as waiting.
  if (state.queue.empty() || (state.driver_talking && answer == nullptr)) {
    state.wait_since.reset();
    state.fight_hold_since.reset();
    return std::nullopt;
  }
  // Set at the first review that has something to say. The returns below leave it alone, so the
  // wait grows until the calm test and the braking gate loosen.
  if (!state.wait_since) state.wait_since = now_s;
  const double waited_s = now_s - *state.wait_since;
  // The oldest time is at the front, so the loop can stop at the first one still inside the
  // window.
  while (!state.said_times.empty() && now_s - state.said_times.front() > kBudgetWindowS) {
    state.said_times.pop_front();
  }

  const bool calm = guard_calm_moment(state, snapshot, waited_s);
  bool counts = calm;
  // An answer may reach a driver who is out of the car though the moment is not calm, but not
  // while the session is busy.
  if (feature_on("s3.answer_never_silent") && answer != nullptr && !snapshot.session.in_realtime) {
    counts = !session_busy(snapshot);
  }

  const bool levels_on = feature_on("ra.levels");
  Pacing pacing = guard_pacing(levels_on ? std::optional<std::uint8_t>(state.radio_levels.overall)
                                         : std::nullopt);
  const bool important_waits =
      std::any_of(state.queue.begin(), state.queue.end(), [](const QueuedLine& l) {
        return l.topic_severity && (l.topic_severity->outside || l.topic_severity->severity == 3);
      });
  if (important_waits) {
    pacing.budget = 4;
    pacing.gap_s = 4;
  }
  const bool budget_reached = state.said_times.size() >= pacing.budget;
  // An answer gets past a spent budget, other lines do not.
  if (!counts || (answer == nullptr && budget_reached)) return std::nullopt;
  if (state.last_said_at && now_s - *state.last_said_at < moment_gap_s(state, pacing.gap_s))
    return std::nullopt;
  // A recent side call or fight mark keeps the whole radio quiet, answers too.
  if (since_below(state.side_call_since, now_s, kAlongsideQuietS) ||
      since_below(state.fight_hold_mark_at, now_s, kSideCallQuietS)) {
    return std::nullopt;
  }

  // Getting here while not calm or over budget means an answer is waiting. The flag passes that
  // on, so the readiness test can tell the other lines apart from it.
  const ReadyConditions conditions =
      ready_conditions(state, now_s, snapshot, facts.few, !calm || budget_reached, pacing);
  const std::size_t waiting = state.queue.size();
  // A plain bool array, because std::vector<bool> packs its bits and cannot be viewed as a span of
  // bool.
  const auto ready = std::make_unique<bool[]>(waiting);
  for (std::size_t i = 0; i < waiting; ++i) {
    ready[i] = guard_line_ready_from(conditions, state, snapshot, facts, now_s, state.queue, i);
  }
  const std::optional<std::size_t> best = guard_pick_line(
      state.queue, std::span<const bool>(ready.get(), waiting), feature_on("nr3.fight_hold"));
  if (!best) return std::nullopt;
  // Only the best line is tested. When it is held, no lesser line goes in its place, and it stays
  // in the queue with its wait running.
  if (braking_gate_holds(state, snapshot, state.queue[*best], waited_s)) return std::nullopt;

  // The line is out of the queue before the final check, so one that fails there does not come
  // back at the next review.
  QueuedLine line = *guard_queue_remove_at(state.queue, *best);
  if (std::find(state.knowledge_texts.begin(), state.knowledge_texts.end(), line.text) !=
      state.knowledge_texts.end()) {
    // Stamped before the final check, so a knowledge line refused there still counts here.
    state.knowledge_at = now_s;
  }
  state.wait_since.reset();
  state.fight_hold_since.reset();
  return answer_check_queued_line(state, now_s, std::move(line), snapshot.multi_class,
                                  snapshot::session_phase_word(snapshot.session.phase),
                                  review_facts_all(facts));
}

std::optional<CheckedLine> guard_pick_and_check(GuardState& state, double now_s,
                                                const snapshot::GameSnapshot& snapshot,
                                                const Facts& facts) {
  return guard_pick_and_check_from(state, now_s, snapshot, review_facts_whole(facts));
}

}  // namespace wendivalo::engine
