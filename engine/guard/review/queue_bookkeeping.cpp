/*
 * Keeps the guard's memory of the race up to date and makes the lines that are said by rule.
 * guard_review_bookkeeping opens a review: it compares the snapshot and the facts with what the
 * state saw last and stamps the time of what moved. The makers read that memory: the defend call,
 * the backup line and the routine report give queued lines, while the place note gives an event.
 * state.session_flag is only read here and is stored later in the review, so these first steps
 * still see the phase of the review before.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/grounding/place_grounding.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/words/line_templates.h"
#include "engine/words/position_words.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

namespace {

constexpr double kSlowKmh = 5;
constexpr double kBrakingKmh = 60;
constexpr double kStartRollingKmh = 50;
// Two braking points nearer than this along the lap count as one corner.
constexpr double kSamePointM = 40;
// The defend call needs a gap of at most 0.3 s held for 2 s. After a call, none follows within 60
// s, and the same driver is not called again until the gap to him has been seen above 1.0 s.
constexpr double kDefendGapS = 0.3;
constexpr double kDefendAfterS = 2;
constexpr double kDefendAgainS = 60;
constexpr double kDefendResetGapS = 1.0;
constexpr double kRoutineQuietS = 75;

// An owned copy, because the state keeps the text longer than the view into the facts may live.
std::optional<std::string> fact_copy(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> text = fact_text(facts, key);
  if (!text) return std::nullopt;
  return std::string(*text);
}

// Two missing texts count as the same, and a missing one against a present one as different, so a
// driver ahead who disappears is a change of order.
bool same_text(const std::optional<std::string>& seen, std::optional<std::string_view> now) {
  return seen ? now && *seen == *now : !now;
}

// The time moves at each change, but the key is added just once while it is still in the list.
void note_change(GuardState& state, double& changed_at, double now_s, std::string_view key) {
  changed_at = now_s;
  if (std::find(state.changed_keys.begin(), state.changed_keys.end(), key) ==
      state.changed_keys.end()) {
    state.changed_keys.emplace_back(key);
  }
}

std::string_view flag_word(const snapshot::GameSnapshot& snapshot) {
  return snapshot::session_phase_word(snapshot.session.phase);
}

bool in_pit_lane(const snapshot::GameSnapshot& snapshot) {
  return snapshot.player && snapshot.player->in_pit_lane;
}

// Any difference in the lap count is a change, a drop too. stage_moved_on measures from
// lap_changed_at whether a lap time has gone stale.
void lap_step(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr || me->laps == state.player_lap) return;
  state.player_lap = me->laps;
  state.lap_changed_at = now_s;
  note_change(state, state.lap_change_mark, now_s, "lap");
}

void order_and_facts_step(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                          const Facts& facts) {
  const std::optional<std::string_view> ahead = fact_text(facts, "driver_ahead");
  const std::optional<std::string_view> behind = fact_text(facts, "driver_behind");
  const std::optional<std::string_view> place = fact_text(facts, "class_place");
  // Copied only when the order moved: most reviews see the same cars.
  if (!state.order_seen || !same_text(state.order_seen->driver_ahead, ahead) ||
      !same_text(state.order_seen->driver_behind, behind) ||
      !same_text(state.order_seen->class_place, place)) {
    // The first order seen is stored without a change noted, since there is nothing to compare it
    // with.
    if (state.order_seen) note_change(state, state.order_changed_at, now_s, "order");
    state.order_seen =
        OrderSeen{fact_copy(facts, "driver_ahead"), fact_copy(facts, "driver_behind"),
                  fact_copy(facts, "class_place")};
  }

  if (snapshot.player) {
    const PitLaneSeen seen = snapshot.player->in_pit_lane ? PitLaneSeen::in : PitLaneSeen::out;
    // Going from unknown to a known side is no change. Without a player the last side seen stays,
    // so a short gap in the data makes no false pit entry or exit.
    if (state.pit_lane_seen != PitLaneSeen::unknown && state.pit_lane_seen != seen) {
      note_change(state, state.pit_changed_at, now_s, "pit");
    }
    state.pit_lane_seen = seen;
  }

  // Copied only when it moved, like the order.
  if (const std::optional<std::string_view> damage = fact_text(facts, "damage_t")) {
    if (!state.damage_seen || *state.damage_seen != *damage) {
      if (state.damage_seen) note_change(state, state.damage_changed_at, now_s, "damage");
      state.damage_seen = std::string(*damage);
    }
  }

  // A missing caution reads as empty text, so its end is noted as a change just like its start.
  const std::string_view caution = fact_text(facts, "caution").value_or("");
  const bool caution_moved = state.caution_seen && *state.caution_seen != caution;
  // This must run before phase_memory stores the new phase: afterwards both words would be equal
  // and the change would be missed. An empty flag means no phase has been stored yet.
  const bool flag_moved = !state.session_flag.empty() && state.session_flag != flag_word(snapshot);
  if (caution_moved || flag_moved) note_change(state, state.flag_changed_at, now_s, "flag");
  if (!state.caution_seen || caution_moved) state.caution_seen = std::string(caution);
}

void pit_lane_step(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot) {
  const bool in_pits = in_pit_lane(snapshot);
  const double speed = snapshot.player ? snapshot.player->speed_kmh : 0;
  if (in_pits) state.pit_lane_at = now_s;
  state.pit_stopped = in_pits && speed <= kSlowKmh;

  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  // At least one lap must be counted, which keeps the slow roll away from the grid from reading as
  // crawling.
  state.crawling = me != nullptr && me->laps > 0 && !in_pits && speed < kStartRollingKmh &&
                   snapshot.session.phase == snapshot::SessionPhase::green &&
                   snapshot.session.in_realtime;

  const bool in_garage = me != nullptr && me->in_garage;
  // A latch: rolling in the pit lane sets it, stopping there or sitting in the garage keeps it,
  // and being out of both clears it. So 60 km/h in the lane followed by 0 at the box is still
  // true, which lets guard_calm_moment talk to a driver in his garage.
  if (in_pits && speed > kSlowKmh) {
    state.pit_rolling = true;
  } else if (!in_pits && !in_garage) {
    state.pit_rolling = false;
  }
}

void class_place_step(GuardState& state, double now_s, const Facts& facts) {
  const std::optional<std::string_view> place = fact_text(facts, "class_place");
  if (!place) return;
  if (state.class_place_seen && state.class_place_seen->text == *place) return;
  // The first place seen is no change, so only the time below is set. That time says since when
  // this place has held, and the pick waits on it until the place has settled.
  if (state.class_place_seen) state.place_changed_at = now_s;
  state.class_place_seen = TimedText{now_s, std::string(*place)};
}

// The place the driver knows: the one he heard, else the first waiting
// line's own place.
std::optional<std::uint8_t> known_place(const GuardState& state) {
  if (state.place_heard) {
    // A heard text that gives no number falls through to the queue instead of ending the search.
    if (const std::optional<std::uint8_t> heard = text_u8(state.place_heard->text)) return heard;
  }
  for (const QueuedLine& line : state.queue) {
    if (!line.place_said) continue;
    if (const std::optional<std::uint8_t> own = text_u8(*line.place_said)) return own;
  }
  return std::nullopt;
}

}  // namespace

// Learns where the driver brakes, for the pick's wait before a corner. The latch lets one press
// give one point, taken at its start, and opens again as soon as a condition for braking fails.
void guard_record_brake_point(GuardState& state, const snapshot::GameSnapshot& snapshot) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!snapshot.player || me == nullptr) return;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  const double length = snapshot.session.track_length_m;
  const bool braking = player.brake >= 0.5 && player.speed_kmh >= kBrakingKmh &&
                       !player.in_pit_lane && length > 0 && snapshot.session.in_realtime;
  if (!braking) {
    state.lap_point_latch = false;
    return;
  }
  if (state.lap_point_latch) return;
  state.lap_point_latch = true;
  double position = std::fmod(me->lap_distance_m, length);
  // fmod keeps the sign of the distance, so -30 m on a 5000 m lap becomes 4970 m.
  if (position < 0) position += length;
  // The lap the point reader compares with.
  const auto lap = static_cast<std::int16_t>(player.lap_number);
  for (LapPoint& point : state.lap_points) {
    const double apart = std::abs(point.distance_m - position);
    // The shorter way round the lap counts. On 5000 m, points at 4990 and 20 are 4970 apart one
    // way but 30 the other, so they are the same point.
    if (std::min(apart, length - apart) >= kSamePointM) continue;
    // A point counts once a lap, even if the brake is pressed twice near it. The count stops at
    // 255 instead of wrapping to 0, and the stored distance stays where it was first seen.
    if (point.lap != lap) {
      point.lap = lap;
      if (point.count < 255) ++point.count;
    }
    return;
  }
  state.lap_points.push_back(LapPoint{position, lap, 1});
}

void guard_review_bookkeeping(GuardState& state, double now_s,
                              const snapshot::GameSnapshot& snapshot, const Facts& facts) {
  state.last_review_at = now_s;
  lap_step(state, now_s, snapshot);
  order_and_facts_step(state, now_s, snapshot, facts);
  pit_lane_step(state, now_s, snapshot);
  guard_record_brake_point(state, snapshot);
  class_place_step(state, now_s, facts);
}

// Two memories work together: close_behind times how long the present driver has been near, and
// alongside_behind holds whom the last call named and when.
void guard_defend_call(GuardState& state, double now_s, const Facts& facts) {
  const bool green = state.session_flag == "green" && fact_is(facts, "session_kind", "race");
  const std::optional<double> gap = claim_fact_number(facts, "gap_behind");
  if (!gap) {
    state.close_behind.reset();
    return;
  }
  const std::optional<std::string_view> behind = fact_text(facts, "driver_behind");
  std::optional<TimedText>& called = state.alongside_behind;
  // Only the name is cleared and the time stays, so the 60 s still run. A driver called at 100 s
  // who drops back to 1.4 s can be called again from 160 s on, not before.
  if (behind && called && called->text == *behind && *gap > kDefendResetGapS) called->text.clear();

  if (!(green && *gap <= kDefendGapS && behind)) {
    state.close_behind.reset();
    return;
  }
  // Another driver close behind starts the 2 s anew.
  if (!state.close_behind || state.close_behind->text != *behind) {
    state.close_behind = TimedText{now_s, std::string(*behind)};
  }
  // A gap of zero makes no call but leaves the clock running, so the call can follow as soon as a
  // positive gap is read.
  if (!(*gap > 0) || now_s - state.close_behind->t_s < kDefendAfterS) return;
  if (called && (called->text == *behind || now_s - called->t_s < kDefendAgainS)) return;

  // Stamped when the line is queued, not when it is said: a call that expires unsaid still holds
  // back the next one.
  called = TimedText{now_s, std::string(*behind)};
  QueuedLine line;
  line.text = state.portuguese ? "{driver_behind} a {gap_behind} atrás. Defende."
                               : "{driver_behind} {gap_behind} behind. Defend.";
  line.made_flag = "green";
  line.why = "rule: defend";
  line.kind = "fallback";
  line.made_at = now_s;
  // The call lives just 5 s, because a gap of 0.3 s is soon out of date.
  line.expires_at = now_s + 5;
  line.must_say = true;
  queued_line_set_priority(line, Priority::urgent);
  state.queue.push_back(std::move(line));
}

// Turns a candidate into a queued line under the phase stored in the state. stage_backup replaces
// that phase when the candidate was made in this very review.
QueuedLine guard_backup_line(const GuardState& state, double now_s, const EventCandidate& candidate,
                             const Facts& facts) {
  const std::string_view kind = candidate.kind;
  const bool position = kind.starts_with("position_");
  // The place these calls say is the driver's own, the one held when the
  // call goes out: it may change while the call waits.
  const bool own_place =
      kind == "lap" || kind == "last_lap" || kind == "leader_flag" || kind == "time_left";
  QueuedLine line;
  if (own_place || position) {
    line.text = place_numbers_to_placeholder(candidate.say);
    // A place lost together with an incident asks after the driver first, then tells the place.
    if (kind == "position_lost" && fact_present(facts, "incident")) {
      line.text = (state.portuguese ? "Tudo bem? " : "You OK? ") + line.text;
    }
  } else {
    line.text = ground_places(candidate.say, facts);
  }
  line.made_flag = state.session_flag;
  line.clip = candidate.clip;
  line.why = "rule: " + candidate.kind;
  if (position && kind.size() > 8) line.place_said = fact_copy(facts, "class_place");
  line.topic_severity = event_topic_severity(kind);
  line.kind = "fallback";
  line.made_at = now_s;
  // A line that carries a place lives 45 s, others 20 s. One that also tells the last lap gets the
  // short life, since the lap time ages sooner than the place.
  const bool keeps_place = line.place_said && line.text.find("{last_lap}") == std::string::npos;
  line.expires_at = now_s + (keeps_place ? 45 : 20);
  line.must_say = event_kind_always_said(kind);
  const bool warning_as_info = kind == "warning" && feature_on("s1.warning_said");
  queued_line_set_priority(line, warning_as_info ? Priority::info : candidate.priority);
  // An info line may wait the whole gap between two info lines behind a line
  // said with it; one that lived no longer could never be said, so its life
  // starts when that wait ends.
  if (line.priority == Priority::info && !line.must_say) {
    const double life_s = line.expires_at - now_s;
    const double wait_s = guard_info_wait_s(state);
    // With a wait of 60 s and a life of 20 s the line expires 80 s from now; with a wait of 10 s
    // the 20 s stand. Lines that must be said keep their plain life.
    if (wait_s >= life_s) line.expires_at = now_s + wait_s + life_s;
  }
  // stage_backup reads place_move to throw out older backup moves when a newer one comes. Each
  // position kind other than a gain is marked as a loss.
  if (kind == "position_gained") {
    line.place_move = kPlaceGained;
    line.own_gain_call = true;
  } else if (position) {
    line.place_move = kPlaceLost;
  }
  return line;
}

bool guard_finish_says_place(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                             const Facts& facts) {
  const std::optional<std::string_view> place = fact_text(facts, "class_place");
  if (state.finished) {
    // The stored finish place covers the call only while it still matches, so a place that changes
    // after the flag can still be told. With neither a stored nor a current place there is nothing
    // to tell, which counts as covered.
    if (state.finish_place_said) return place && *place == *state.finish_place_said;
    return !place;
  }
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  // Before the state is marked finished, a car that is no longer running is already left to the
  // finish call.
  return me != nullptr && me->status != snapshot::CarStatus::running;
}

// Catches a place change that no other call tells: the place now is compared with the one the
// driver knows, and a difference becomes an event. It runs after the stale lines were sifted out,
// so a dropped place line no longer blocks the note.
void guard_place_notes(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                       const Facts& facts) {
  if (snapshot.session.phase == snapshot::SessionPhase::full_course_yellow ||
      in_pit_lane(snapshot)) {
    return;
  }
  if (std::any_of(snapshot.cars.begin(), snapshot.cars.end(), [](const snapshot::CarSnapshot& car) {
        return car.is_player && car.in_garage;
      })) {
    return;
  }
  const std::optional<std::string_view> session = fact_text(facts, "session_kind");
  // A missing session kind is taken as a race; another kind that is named gives no note.
  if ((session && *session != "race") || state.disqualified_seen) return;
  const std::optional<std::uint8_t> current = fact_u8(facts, "class_place");
  const std::optional<std::uint8_t> known = known_place(state);
  if (!current || !known) return;
  if (feature_on("s3.finish_place_once") && guard_finish_says_place(state, snapshot, facts)) return;
  const auto position_kind = [](std::string_view kind) { return kind.starts_with("position_"); };
  // A position call already waiting or made would tell the same move, so a note beside it would
  // say it twice.
  if (std::any_of(state.waiting_candidates.begin(), state.waiting_candidates.end(),
                  [&](const WaitingCandidate& w) { return position_kind(w.candidate.kind); }) ||
      std::any_of(state.made_events.begin(), state.made_events.end(),
                  [&](const RaceEvent& e) { return position_kind(e.kind); })) {
    return;
  }
  if (*current == *known) return;
  // A queued line that carries a place will bring the driver up to date by itself.
  if (std::any_of(state.queue.begin(), state.queue.end(),
                  [](const QueuedLine& line) { return line.place_said.has_value(); })) {
    return;
  }
  const WordsContext context{state.portuguese, snapshot.multi_class};
  // A smaller number is the better place: known 5 and now 3 is a gain, known 3 and now 5 a loss.
  const bool gained = *current < *known;
  RaceEvent note;
  note.t_s = now_s;
  note.kind = gained ? "position_gained" : "position_lost";
  note.say = gained ? words_position_gained(context, std::nullopt, *current)
                    : words_position_lost(context, std::nullopt, *current);
  state.made_events.push_back(std::move(note));
}

// Fills a long silence with one report: the gap ahead if there is one, else the gap behind, else
// the time left.
void guard_routine_report_from(GuardState& state, double now_s,
                               const snapshot::GameSnapshot& snapshot,
                               const ReviewFactsSource& source) {
  const Facts& facts = source.few;
  if (snapshot.session.phase != snapshot::SessionPhase::green || !snapshot.player ||
      !snapshot.session.in_realtime || snapshot.player->in_pit_lane) {
    return;
  }
  if (state.finished || state.disqualified_seen || fact_present(facts, "push_lap")) return;
  // Any waiting line or candidate goes first, so the report never competes with real news.
  if (!state.queue.empty() || !state.waiting_candidates.empty()) return;
  // Nothing is reported before the first line is said.
  if (!state.last_said_at || now_s - *state.last_said_at < kRoutineQuietS) return;

  const std::optional<std::string_view> session = fact_text(facts, "session_kind");
  const bool race = !session || *session == "race";
  std::string text;
  Topic topic = Topic::near_cars;
  if (state.switches.gaps && race && fact_present(facts, "gap_ahead") &&
      fact_present(facts, "driver_ahead")) {
    text = words_gap_ahead_template(state.portuguese);
  } else if (state.switches.gaps && race && fact_present(facts, "gap_behind") &&
             fact_present(facts, "driver_behind")) {
    text = words_gap_behind_template(state.portuguese);
  } else if (fact_present(facts, "time_left_min")) {
    const bool with_place =
        race || (session == "qualifying" && fact_present(review_facts_all(source), "best_lap"));
    text = words_time_left_place_template(state.portuguese, with_place);
    topic = Topic::race_info;
  } else {
    return;
  }
  // Moved when the report is queued, so the next one is 75 s away even if this one is dropped. The
  // pick's gap between lines is counted from here too.
  state.last_said_at = now_s;
  QueuedLine line;
  line.text = std::move(text);
  line.made_flag = state.session_flag;
  line.kind = "fallback";
  line.made_at = now_s;
  line.expires_at = now_s + 20;
  line.topic_severity = topic_severity_single(topic, 0);
  state.queue.push_back(std::move(line));
}

void guard_routine_report(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                          const Facts& facts) {
  guard_routine_report_from(state, now_s, snapshot, review_facts_whole(facts));
}

}  // namespace wendivalo::engine
