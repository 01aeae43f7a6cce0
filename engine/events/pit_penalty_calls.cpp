/*
 * Turns snapshots of the player's car into the spoken pit lane and penalty calls.
 * pit_penalty_events compares each snapshot with what PitPenaltyWatch kept from the steps before,
 * so the steps must come in time order. Inside it the count change is read first, then the
 * notices, then what is still owed, then the pit lane, and the later blocks use the results of the
 * earlier ones. Results-stream lines and F1 notices are both reduced to PenaltyItem and share one
 * set of notices already met. disqualified_calls is a second path, for disqualifications alone,
 * that uses the same set.
 */
#include "engine/events/pit_penalty_calls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <variant>

#include "base/numbers.h"
#include "base/overloaded.h"
#include "engine/events/event_push.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/lap_wrap.h"
#include "engine/words/penalty_words.h"
#include "engine/words/pit_words.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::PitState;
using snapshot::PlayerSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

constexpr double kEntryAtSpeedKmh = 30;  // slower: leaving the garage or the box
constexpr double kStandstillKmh = 2;
constexpr double kNoLimiterCallKmh = 60;
constexpr double kMovingKmh = 10;
// How much the worst wheel must gain before the tyres count as new: 0.60 at entry and 0.64 at exit
// is still the same set.
constexpr double kTreadMargin = 0.05;
constexpr double kNoticeWaitS = 1;
constexpr double kOwedAtSightWaitS = 2;
constexpr double kTimeAddedWaitS = 2;
constexpr double kLimiterCallQuietS = 2;
constexpr double kEntryWarningRepeatS = 45;
constexpr double kEntryWarningNearM = 50;
constexpr double kEntryWarningAheadS = 6;
constexpr int kReminderLaps = 3;  // the lap it became owed and the two after

// The fixed sentences of the family.
struct Fixed {
  // Both the kind and the texts are views of string literals, which live as long as the program,
  // so they can be handed on freely.
  std::string_view kind;
  Priority priority;
  std::string_view english;
  std::string_view portuguese;
};
constexpr Fixed kPitRequest{"pit_request", Priority::engineer, "Copy. Box this lap.",
                            "Copiado. Box nessa volta."};
constexpr Fixed kDisqualified{"disqualified", Priority::urgent, "We've been disqualified.",
                              "Fomos desclassificados."};
constexpr Fixed kPenaltyNoDetails{"penalty", Priority::urgent,
                                  "We have a penalty. Check the screen for what to serve.",
                                  "Temos uma punição. Confere na tela o que cumprir."};
constexpr Fixed kPenaltyServed{"penalty_served", Priority::engineer, "Penalty served.",
                               "Punição cumprida."};
constexpr Fixed kPitEntry{"pit_entry", Priority::urgent, "Pit lane. Limiter is on.",
                          "Pit lane. Limitador ligado."};
constexpr Fixed kPitEntryNoLimiter{"pit_entry_no_limiter", Priority::urgent,
                                   "Pit lane! Limiter, limiter!",
                                   "Pit lane! Limitador, limitador!"};
constexpr Fixed kPitLaneNoLimiter{"pit_lane_no_limiter", Priority::urgent,
                                  "Pit lane! Limiter, limiter!", "Pit lane! Limitador, limitador!"};
constexpr Fixed kLimiterToLine{"pit_limiter_to_line", Priority::urgent,
                               "Keep the limiter on to the exit line.",
                               "Mantém o limitador até a linha de saída."};
constexpr Fixed kPitExitClosed{"pit_exit_closed", Priority::urgent,
                               "Pit exit is red. Wait for the green.",
                               "Saída dos boxes no vermelho. Espera o verde."};
constexpr Fixed kEntryLimiter{"pit_entry_limiter", Priority::urgent,
                              "Limiter on before the pit line.",
                              "Limitador ligado antes da linha."};

std::string fixed_text(const Fixed& fixed, bool language_pt) {
  return std::string(language_pt ? fixed.portuguese : fixed.english);
}

// The calls of one step, in the order they are made.
struct Calls {
  // Chooses the text of the fixed sentences only; the other add takes a sentence already worded in
  // the right language.
  bool language_pt = false;
  std::vector<PitPenaltyCall> list;

  void add(const Fixed& fixed) {
    list.push_back({fixed.kind, fixed.priority, fixed_text(fixed, language_pt)});
  }
  void add(std::string_view kind, Priority priority, std::string say) {
    list.push_back({kind, priority, std::move(say)});
  }
};

// The smallest wear value of the wheels, at most 1.0. A higher value means more tread left, which
// is why the service check looks for a rise.
double worst_tread(const PlayerSnapshot& part) {
  double worst = 1.0;
  for (const snapshot::WheelSnapshot& wheel : part.wheels) worst = base::nan_min(worst, wheel.wear);
  return worst;
}

// Summed in 32 bits because the dents are single bytes: 200 + 100 must give 300, not wrap to 44.
std::uint32_t dent_sum(const PlayerSnapshot& part) {
  std::uint32_t sum = 0;
  for (std::uint8_t dent : part.dents) sum += dent;
  return sum;
}

// The game names one compound for the car; the front-left wheel carries it.
const std::string& compound_of(const PlayerSnapshot& part) { return part.wheels[0].compound; }

PitEntryRecord pit_entry_record(const PlayerSnapshot& part) {
  return {compound_of(part), worst_tread(part), dent_sum(part)};
}

// What the stop changed, as the words after the pit-exit sentence.
std::optional<std::string> pit_service_text(const PitEntryRecord& entry, const PlayerSnapshot& part,
                                            bool language_pt) {
  // Another compound is enough by itself; the same compound needs the tread gain, as from 0.60 at
  // entry to 0.98 at exit.
  const bool new_tyres =
      compound_of(part) != entry.compound || worst_tread(part) > entry.worst_tread + kTreadMargin;
  // Counts only when every dent is gone: a sum going from 6 to 2 is not called a repair.
  const bool repaired = dent_sum(part) == 0 && entry.dent_sum > 0;
  std::optional<std::string_view> tyres;
  if (new_tyres) tyres = compound_of(part);
  return words_pit_service(language_pt, tyres, repaired);
}

// The place the pit-exit words say: in class when places are said in class.
std::uint8_t exit_place(const CarSnapshot& car, const WordsContext& words) {
  return words.multiclass ? car.class_place : car.place;
}

// How many time penalties the game's penalty count can hold: F1 25 counts one
// for any number of them, so a tally above that would hide a drive-through.
std::int16_t time_penalties_counted(snapshot::Sim sim) {
  return sim == snapshot::Sim::f1 ? 1 : std::numeric_limits<std::int16_t>::max();
}

// The distance ahead to the pit entry along the lap, within [0, lap length).
double distance_to_entry(double entry_m, double car_m, double lap_length_m) {
  // On a 5400 m lap with the entry at 100 m, a car at 5300 m gives -5200, which wraps to 200 m
  // ahead. The floor of 1 m keeps the wrap length positive when the track length is zero.
  return lap_wrap(entry_m - car_m, std::max(lap_length_m, 1.0));
}

}  // namespace

// Forgets the count and the two waits built on it, so the next step takes its count as a first
// sight and not as a rise or a fall. The notices already met are kept, so a line or id read before
// the rewind is not called again.
void pit_penalty_watch_rewind(PitPenaltyWatch& watch) {
  watch.penalty_count.reset();
  watch.penalty_notice_at.reset();
  watch.owed_at_sight_since.reset();
}

// Each lambda names PenaltyItem as its return type because std::visit needs one common type from
// all of them.
PenaltyItem penalty_item_from_notice(const snapshot::F1PenaltyKind& notice) {
  return std::visit(
      base::Overloaded{
          [](const snapshot::F1PenaltyIssued& n) -> PenaltyItem {
            return Penalty{n.label, n.reason, n.seconds};
          },
          [](const snapshot::F1PenaltyWarning& n) -> PenaltyItem {
            return Warning{n.reason, n.count};
          },
          [](const snapshot::F1PenaltyServed&) -> PenaltyItem { return Served{}; },
          [](const snapshot::F1PenaltyDisqualified&) -> PenaltyItem { return Disqualified{}; }},
      notice);
}

// Reads on from the remembered position and returns the items in stream order. The set of lines
// still decides what is new, so a line that is read a second time gives no second item.
std::vector<PenaltyItem> penalty_notices_collect(const std::vector<std::string>& lines,
                                                 SeenLines& seen, const CarSnapshot& player) {
  const std::size_t start = stream_first_unread(lines, seen.mark);
  std::vector<PenaltyItem> items;
  for (std::size_t i = start; i < lines.size(); ++i) {
    // Inserted before it is parsed, so a line that yields no item is also spent. The same text
    // appearing twice counts as one notice.
    if (!seen.lines.insert(lines[i]).second) continue;
    if (auto item = lmu_results_penalties(lines[i], player.driver))
      items.push_back(std::move(*item));
  }
  stream_mark_read(lines, start, seen.mark);
  return items;
}

void penalty_notices_extend(std::vector<PenaltyItem>& items,
                            const std::vector<snapshot::F1PenaltyEvent>& notices,
                            const CarSnapshot& player, std::unordered_set<std::string>& seen) {
  for (const snapshot::F1PenaltyEvent& notice : notices) {
    // Checked before the set is touched, so the ids of other cars' notices are not recorded here.
    if (static_cast<std::int32_t>(notice.car_id) != player.car_id) continue;
    if (!seen.insert(notice.id).second) continue;
    items.push_back(penalty_item_from_notice(notice.kind));
  }
}

// Makes the calls of one step in the order they are to be said and updates the watch on the way,
// so old values have to be read before they are overwritten. The short waits run on t, except the
// one for a penalty owed at first sight, which runs on the session clock.
std::vector<PitPenaltyCall> pit_penalty_events(PitPenaltyWatch& watch, double t,
                                               const GameSnapshot& snapshot, const CarSnapshot& car,
                                               const PlayerSnapshot& part,
                                               const WordsContext& words, bool finished) {
  Calls calls{words.language_pt, {}};
  const bool pt = words.language_pt;
  const std::int16_t count = car.penalty_count;
  const std::int16_t lap = car.laps;
  const bool running = car.status == CarStatus::running;
  const bool eligible = running && !finished;
  const SessionPhase phase = snapshot.session.phase;
  const double clock = snapshot.session.time_s;
  const double v = part.speed_kmh;
  // A limiter the game does not report makes both flags false, so neither the shouts for it nor
  // the "Limiter is on" line are made on a guess.
  const bool limiter_off = part.pit_limiter.has_value() && !*part.pit_limiter;
  const bool limiter_known_on = part.pit_limiter.value_or(false);

  // Pit request.
  if (watch.last_car_pit_state != car.pit_state) {
    if (car.pit_state == PitState::requested && !finished && running) calls.add(kPitRequest);
    // Stored even when nothing was said, so a request passed over after the finish is not called
    // late, and one that stays up is called once.
    watch.last_car_pit_state = car.pit_state;
  }

  // Count change.
  const bool known = watch.penalty_count.has_value();
  // The 0 for an unknown count is harmless because rose and fell both ask for known: a first count
  // of 2 is a first sight, not a rise.
  const std::int16_t prev = watch.penalty_count.value_or(0);
  watch.penalty_count = count;
  const bool rose = known && prev < count;
  const bool fell = known && count < prev;
  // Cleared before the items are read, so a time penalty noticed in this same step still enters
  // the tally.
  if (fell && count == 0) watch.time_penalties = 0;

  // Items from the results stream and the game's notices.
  std::vector<PenaltyItem> items =
      penalty_notices_collect(snapshot.penalties, watch.seen_notices, car);
  penalty_notices_extend(items, snapshot.penalty_events, car, watch.seen_notices.lines);

  // Set by a Penalty item only; warnings, served notices and added time do not stand in for the
  // details of a risen count.
  bool penalty_item = false;
  for (const PenaltyItem& item : items) {
    std::visit(base::Overloaded{
                   [&](const Penalty& p) {
                     penalty_item = true;
                     std::string phrase = words_penalty(pt, p.kind, p.seconds, p.reason);
                     calls.add("penalty", Priority::urgent, words_penalty_line(pt, phrase));
                     // The details are here, so a running wait for the no-details call is dropped.
                     watch.penalty_notice_at.reset();
                     if (penalty_kind_is_time(p.kind)) {
                       // Added to the time: nothing to serve, nothing to remind.
                       if (watch.time_penalties < time_penalties_counted(snapshot.sim))
                         ++watch.time_penalties;
                     } else {
                       // The words are kept for the later owed and not-served calls. With the last
                       // lap set to this one, the first reminder can come on the next lap at the
                       // earliest.
                       watch.last_penalty_words = std::move(phrase);
                       watch.owed_laps = OwedLaps{lap, lap};
                     }
                   },
                   [](const Served&) {},
                   [&](const TimeAdded& added) {
                     // Held for 2 s so that a disqualification can still cancel it. Another one
                     // inside the wait replaces it and starts the wait anew.
                     watch.time_added_pending = TimeAddedPending{t, added.seconds};
                   },
                   [&](const Disqualified&) {
                     watch.time_added_pending.reset();
                     calls.add(kDisqualified);
                   },
                   [&](const Warning& w) {
                     calls.add("warning", Priority::engineer, words_warning(pt, w.text, w.count));
                   }},
               item);
  }

  // Time added, unless a disqualification came in the meantime.
  if (watch.time_added_pending && t - watch.time_added_pending->t >= kTimeAddedWaitS) {
    // Copied out first, because the reset destroys the value it is read from.
    const double seconds = watch.time_added_pending->seconds;
    watch.time_added_pending.reset();
    calls.add("penalty_time", Priority::engineer, words_penalty_time_added(pt, seconds));
  }

  // A penalty already owed when the count is first seen: said once the count
  // has held for a moment on the session clock with the car running.
  const bool first_sight = count >= 1 && !known;
  bool owed_check = false;   // go on to the owed call
  bool sight_check = false;  // look at a running wait
  // The item already says what is owed, so both branches here end with the first-sight wait
  // dropped: one directly, the other through the check below.
  if (penalty_item) {
    if (first_sight) {
      watch.owed_at_sight_since.reset();
    } else {
      sight_check = true;
    }
  } else {
    // Starts the 1 s in which the details may still arrive; a further rise starts it again.
    if (rose) watch.penalty_notice_at = t;
    if (first_sight) {
      if (feature_on("s1.before_green")) {
        // On the session clock, so the wait stands still while that clock does. Seen first at 100
        // s, the penalty is called from 102 s on.
        watch.owed_at_sight_since = clock;
        owed_check = true;
      } else {
        owed_check = watch.owed_at_sight_since.has_value();
      }
    } else {
      sight_check = true;
    }
  }
  // Follows a wait begun in an earlier step. A count back at zero, or details that came meanwhile,
  // end it without a call.
  if (sight_check && watch.owed_at_sight_since) {
    if (count != 0 && !penalty_item) {
      owed_check = true;
    } else {
      watch.owed_at_sight_since.reset();
    }
  }
  if (owed_check && watch.owed_at_sight_since) {
    // A car that stops running loses the wait for good: it starts only at a first sight, which
    // needs the count to be unknown again.
    if (!running) {
      watch.owed_at_sight_since.reset();
    } else if (clock - *watch.owed_at_sight_since >= kOwedAtSightWaitS) {
      watch.owed_at_sight_since.reset();
      watch.owed_laps = OwedLaps{lap, lap};
      calls.add("penalty_owed", Priority::engineer,
                words_penalty_owed(pt, watch.last_penalty_words));
    }
  }

  // The count rose and no details followed.
  if (watch.penalty_notice_at && t - *watch.penalty_notice_at >= kNoticeWaitS) {
    // A rise at t = 50 with no details by t = 51 ends here. The reminders count from the lap of
    // this call, not from the lap of the rise.
    watch.penalty_notice_at.reset();
    watch.owed_laps = OwedLaps{lap, lap};
    calls.add(kPenaltyNoDetails);
  }

  // Served.
  if (running && fell && count == 0) {
    // A fall from 2 to 1 does not reach this point, so the words stay available while something is
    // left in the count.
    watch.last_penalty_words.reset();
    calls.add(kPenaltyServed);
  }

  // Time penalties sit in the game's count but need no stop: a count of 2 with a tally of 1 leaves
  // one to serve, a count of 1 with a tally of 1 leaves none.
  const bool owed = watch.time_penalties < count;

  // Left the lane with the penalty still there.
  const bool lane_changed = part.in_pit_lane != watch.in_pit_lane;
  if (lane_changed) {
    if (!part.in_pit_lane) {
      // What was owed at entry decides, so a penalty received during the visit is not called
      // unserved. Any fall in this step also holds the call back.
      if (!fell && watch.owed_at_entry && owed)
        calls.add("penalty_not_served", Priority::urgent,
                  words_penalty_not_served(pt, watch.last_penalty_words));
    } else {
      watch.owed_at_entry = owed;
    }
  }

  // Reminders on the two laps after the penalty became owed.
  if (watch.owed_laps && owed && watch.owed_laps->last < lap &&
      static_cast<int>(lap) - static_cast<int>(watch.owed_laps->first) < kReminderLaps) {
    // Marked before the conditions below, so a lap begun in the pit lane or under yellow uses up
    // its reminder unsaid. Owed since lap 5, laps 6 and 7 qualify; lap 8 gives a difference of 3
    // and does not.
    watch.owed_laps->last = lap;
    if (running && !part.in_pit_lane && phase == SessionPhase::green)
      calls.add("penalty_owed", Priority::engineer,
                words_penalty_owed(pt, watch.last_penalty_words));
  }
  // With no more than time penalties left in the count there is nothing to remind of.
  if (!rose && count <= watch.time_penalties) watch.owed_laps.reset();

  // Into or out of the pit lane.
  if (lane_changed) {
    // Crossing the line either way starts the flags of a visit afresh, which is what lets the
    // in-lane calls below come once per visit.
    watch.in_pit_lane = part.in_pit_lane;
    watch.limiter_armed = true;
    watch.limiter_called = false;
    watch.exit_closed_called = false;
    watch.served_in_visit = false;
    watch.to_line_called = false;
    if (part.in_pit_lane && v >= kEntryAtSpeedKmh) {
      watch.pit_entry = pit_entry_record(part);
      if (limiter_off) {
        // The shout has just been made, so the in-lane one stays disarmed until the car has come
        // to a standstill.
        watch.limiter_armed = false;
        watch.limiter_call_at = t;
        calls.add(kPitEntryNoLimiter);
      } else if (limiter_known_on) {
        calls.add(kPitEntry);
      }
    } else if (part.in_pit_lane) {
      // A slow start in the lane has no entry state to compare with, so an older record must not
      // reach the next exit sentence.
      watch.pit_entry.reset();
    } else {
      const SessionKind kind = snapshot.session.session_kind;
      const std::uint8_t place = exit_place(car, words);
      // The place is said in a race, in qualifying only once a lap time is set, and not in other
      // sessions; a place of 0 is left out.
      const bool with_place =
          place != 0 && (kind == SessionKind::race ||
                         (kind == SessionKind::qualifying && car.best_lap_s.has_value()));
      std::string exit = words_pit_exit(words, with_place, place);
      if (watch.pit_entry && feature_on("s1.pit_exit_service")) {
        // Taken out of the watch so that one entry serves one exit.
        const PitEntryRecord entry = std::move(*watch.pit_entry);
        watch.pit_entry.reset();
        if (std::optional<std::string> service = pit_service_text(entry, part, pt))
          exit += " " + *service;
      }
      calls.add("pit_exit", Priority::urgent, std::move(exit));
    }
  }

  if (part.in_pit_lane) {
    // Arms the shout again for the drive away from the box, even if the entry shout was already
    // made.
    if (v < kStandstillKmh) watch.limiter_armed = true;
    // Covers what the entry call cannot: leaving the box at 60 km/h or more without the limiter,
    // or switching it off after an entry made with it on.
    if (watch.limiter_armed && limiter_off && !watch.limiter_called && v >= kNoLimiterCallKmh &&
        eligible && feature_on("s1.limiter_anywhere")) {
      watch.limiter_armed = false;
      watch.limiter_called = true;
      watch.limiter_call_at = t;
      calls.add(kPitLaneNoLimiter);
    }
    // Comes after the flags were reset above, so a count that falls in the very step of the entry
    // still belongs to this visit.
    if (known && fell) watch.served_in_visit = true;
    // Waits until the car moves at 10 km/h or more with the limiter on, so it is said on the way
    // out and not during the stop.
    if (watch.served_in_visit && v >= kMovingKmh && limiter_known_on && !watch.to_line_called &&
        feature_on("s1.penalty_pit")) {
      watch.to_line_called = true;
      calls.add(kLimiterToLine);
    }
    // Right after a limiter shout the car may still be rolling to its stop.
    const bool blocked = v < kMovingKmh || (limiter_off && watch.limiter_call_at &&
                                            t - *watch.limiter_call_at < kLimiterCallQuietS);
    // While blocked the flag stays unset, so the call is only put off: it comes in a later step
    // once the car rolls at 10 km/h and the limiter shout is 2 s old.
    if (events_before_green_phase(phase) && !blocked && !watch.exit_closed_called) {
      watch.exit_closed_called = true;
      calls.add(kPitExitClosed);
    }
  } else if (watch.pit_entry_distance) {
    const double d = distance_to_entry(*watch.pit_entry_distance, car.lap_distance_m,
                                       snapshot.session.track_length_m);
    // At 180 km/h, 6 s are 300 m, so the window runs from 300 m down to 50 m before the entry.
    // Below 30 km/h it is empty, as 6 s cover less than 50 m.
    const bool near = d >= kEntryWarningNearM && d <= v / 3.6 * kEntryWarningAheadS &&
                      (phase == SessionPhase::green || phase == SessionPhase::full_course_yellow);
    if (near && owed && eligible &&
        (!watch.entry_warning_at || t - *watch.entry_warning_at >= kEntryWarningRepeatS) &&
        limiter_off && feature_on("s1.penalty_pit")) {
      // The car can be in the window for several steps; the time kept here holds the next warning
      // back for 45 s.
      watch.entry_warning_at = t;
      calls.add(kEntryLimiter);
    }
  }
  // The list is a member of a local object, which a plain return would copy, so the move has to be
  // written out.
  return std::move(calls.list);
}

// Needs both the player's car and the player part. The finish flag it passes on is set by
// lap_completion_calls, so in the finishing step its value depends on which of the two ran first.
void pit_penalty_race_events(EventDetector& detector, double t, const GameSnapshot& snapshot,
                             std::vector<RaceEvent>& events) {
  const CarSnapshot* car = player_car(snapshot);
  if (car == nullptr || !snapshot.player) return;
  const WordsContext words{detector.language_pt, snapshot.multi_class};
  for (PitPenaltyCall& call : pit_penalty_events(detector.pits, t, snapshot, *car, *snapshot.player,
                                                 words, detector.session.finish_done)) {
    race_event_push(events, t, call.kind, call.priority, std::move(call.say));
  }
}

// Needs the player's car but not the player part, so it can still speak on snapshots where
// pit_penalty_race_events returns early.
void disqualified_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events) {
  const CarSnapshot* car = player_car(snapshot);
  if (car == nullptr || !feature_on("nr.dq_anywhere")) return;
  std::unordered_set<std::string>& seen = detector.pits.seen_notices.lines;
  for (std::string& key :
       dq_notices_unseen(snapshot.penalties, snapshot.penalty_events, seen, *car)) {
    // Recorded in the shared set so that the next step does not find the same notice unseen again.
    seen.insert(std::move(key));
    race_event_push(events, t, kDisqualified.kind, kDisqualified.priority,
                    fixed_text(kDisqualified, detector.language_pt));
  }
}

}  // namespace wendivalo::engine
