/*
 * Turns damage, impacts and incident items into spoken contact calls, and flags, faults and tyre
 * states into calls of their own. Each step contact_calls gathers the new hits, opens or updates
 * one pending contact, and judges it once the hits have settled, speaking again only if it turns
 * out worse. Everything remembered between steps lives in the detector's ContactWatch.
 * contact_clip_rule reads a mark that contact_calls sets, so it has to run after it in the same
 * step.
 */
#include "engine/events/contact_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "engine/events/event_push.h"
#include "engine/features/feature_registry.h"
#include "engine/records/tyre_band.h"
#include "engine/words/contact_words.h"
#include "engine/words/pit_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;
using snapshot::SessionPhase;
using Dents = std::array<std::uint8_t, 8>;

constexpr double kSampleWindowS = 2;
constexpr double kMovingKmh = 30;
constexpr double kBurstGapS = 1;
constexpr double kBurstFeltSum = 6000;
constexpr double kPartnerValue = 250;
constexpr double kHitMagnitude = 500;
constexpr double kPendingS = 10;
constexpr double kSettleS = 1;
// The pending time plus the settling time: a last hit taken just under 10 s after the start
// settles just under 11 s and can still be judged.
constexpr double kJudgeWindowS = 11;
// Before saying that a touch did no damage, the code waits this long after the last hit, since a
// dent may show up in a later snapshot.
constexpr double kTouchWaitS = 3;
constexpr double kCheckGapS = 60;
constexpr double kStoppedCheckLatestS = 4;
constexpr double kAfterFlagGapS = 300;
constexpr double kNearM = 8;
constexpr double kUnknownTyreC = -100;
constexpr double kTyresHotKmh = 80;
constexpr double kTyresHotAfterS = 10;
constexpr double kTyresHotAgainS = 180;
constexpr double kWornTread = 0.5;

// What makes a hit felt or heavy: the impact ladder grades harder.
struct HitLevels {
  double felt_impact = 0;
  double heavy_impact = 0;
  double felt_partner = 0;
};

// With the switch on, light hits need more force to count as felt but heavy is reached sooner. An
// impact of 1200 is felt only with it off, and one of 4500 is heavy only with it on.
HitLevels hit_levels() {
  if (feature_on("pe.impact_ladder")) return {1500, 4000, 750};
  return {1000, 5000, 500};
}

// An incident item that may name the other car; objects name nobody.
struct Candidate {
  std::optional<std::string> other;
  double value = 0;
};

// What this step tells about hits, before any contact is judged.
struct StepHits {
  bool moving = false;
  bool new_dent = false;
  bool new_impact = false;
  double magnitude = 0;
  bool burst_felt = false;
  std::optional<std::string> partner;  // named by this step's incident items
  bool felt_candidate = false;
  bool hit = false;  // a named partner or an impact of some force
};

// The wait runs across contacts, not per contact: after a check said at 100 s the next is possible
// from 160 s.
bool check_free(const ContactWatch& watch, double t) {
  return !watch.stopped_check_at || t - *watch.stopped_check_at >= kCheckGapS;
}

// The view points into the contact's own string, so it must not outlive that contact.
std::optional<std::string_view> name_of(const std::optional<std::string>& partner) {
  if (!partner) return std::nullopt;
  return std::string_view(*partner);
}

void take_samples(ContactWatch& watch, double t, const PlayerSnapshot& player, StepHits& hits) {
  // The new sample goes in first, so the trimming loop finds one of age zero at the latest and
  // never empties the queue. `moving` looks at the whole window, so a car that hit a wall at speed
  // and now stands still counts as moving for up to 2 s.
  watch.speed_samples.push_back({t, player.speed_kmh});
  while (t - watch.speed_samples.front().t > kSampleWindowS) watch.speed_samples.pop_front();
  for (std::size_t i = 0; i < watch.speed_samples.size(); ++i)
    if (watch.speed_samples[i].kmh >= kMovingKmh) hits.moving = true;
  // On the first step there is nothing to compare with, so damage the car already has is not taken
  // for a new dent.
  if (watch.damage_seen) {
    for (std::size_t i = 0; i < player.dents.size(); ++i)
      if (player.dents[i] > (*watch.damage_seen)[i]) hits.new_dent = true;
  }
}

void take_impact(ContactWatch& watch, double t, const PlayerSnapshot& player, StepHits& hits) {
  // An impact is new when its time stamp has grown since the last step. Without a previous stamp
  // an old impact stays unreported.
  hits.new_impact = watch.impact_time_seen && player.last_impact_time_s > *watch.impact_time_seen;
  if (!hits.new_impact) return;
  hits.magnitude = player.last_impact_magnitude;
  ContactBurst& burst = watch.burst;
  // The gap is measured from the latest hit, not the first, so a long scrape remains one burst.
  // Six impacts of 1000, half a second apart, sum to 6000 and make the burst felt, though none
  // reaches the 1500 of a felt impact.
  if (!burst.last_hit || t - *burst.last_hit > kBurstGapS) burst = ContactBurst{};
  burst.count += 1;
  burst.max = std::max(burst.max, hits.magnitude);
  burst.sum += hits.magnitude;
  burst.last_hit = t;
  hits.burst_felt = burst.sum >= kBurstFeltSum && feature_on("pe.impact_ladder");
}

// Gathers the items not yet seen. The sets in partner_items_seen carry over between steps, so a
// collision id counts once even if the snapshot keeps listing it. Incident items come before
// collision events, which gives them the first chance to name the partner.
std::vector<Candidate> take_candidates(ContactWatch& watch, const GameSnapshot& snapshot,
                                       const CarSnapshot* me) {
  std::vector<Candidate> candidates;
  if (me) {
    for (IncidentContact& c : incident_contacts_collect(
             snapshot.incidents, watch.partner_items_seen.incident_lines, *me))
      candidates.push_back({std::move(c.partner), c.magnitude});
  }
  if (!snapshot.contacts.empty() && feature_on("s14.contact_partner")) {
    // Collision events weigh half their value against the incident thresholds.
    for (const snapshot::F1ContactEvent& c : snapshot.contacts)
      if (watch.partner_items_seen.collision_ids.insert(c.id).second)
        candidates.push_back({c.other_driver, c.severity / 2});
  }
  return candidates;
}

void read_candidates(const std::vector<Candidate>& candidates, const HitLevels& levels,
                     StepHits& hits) {
  // The first named item of at least 250 becomes the partner. Feeling is judged separately and
  // needs no name, so a strong hit on an object sets felt_candidate without a partner.
  for (const Candidate& c : candidates) {
    if (!hits.partner && c.other && !c.other->empty() && c.value >= kPartnerValue)
      hits.partner = c.other;
    if (c.value >= levels.felt_partner) hits.felt_candidate = true;
  }
}

// After the checkered flag the window stays open only until the player's own finish is done; later
// hits take the after-flag path in open_contact.
bool in_contact_window(const EventDetector& detector, SessionPhase phase) {
  return phase == SessionPhase::green || phase == SessionPhase::full_course_yellow ||
         (phase == SessionPhase::checkered && detector.session.checkered_seen &&
          !detector.session.finish_done);
}

// The dents at the start are those from before this step: a hit and the dent
// it made often arrive in one snapshot.
PendingContact contact_opened(const ContactWatch& watch, double t, const PlayerSnapshot& player) {
  // With no earlier dents known the current ones become the baseline, so this contact starts with
  // no new damage.
  PendingContact contact;
  contact.start = t;
  contact.last_hit = t;
  contact.dents_at_start = watch.damage_seen.value_or(player.dents);
  return contact;
}

std::optional<std::string> near_driver(const GameSnapshot& snapshot) {
  const CarSnapshot* near = nearest_car_within_8m(snapshot);
  if (!near || near->driver.empty()) return std::nullopt;
  return near->driver;
}

// Decides whether this step starts a contact. While racing, any hit or new dent is enough; after
// the finish only a felt hit is, and at most once in five minutes. Nothing opens for a car that
// has been slow for the whole sample window, is in the pit lane or sits in its garage.
void open_contact(EventDetector& detector, double t, const GameSnapshot& snapshot,
                  const StepHits& hits, const HitLevels& levels) {
  ContactWatch& watch = detector.contact;
  const PlayerSnapshot& player = *snapshot.player;
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (!hits.moving || player.in_pit_lane || (me && me->in_garage)) return;
  const SessionPhase phase = snapshot.session.phase;

  if (in_contact_window(detector, phase) || phase == SessionPhase::formation) {
    if (!hits.hit && !hits.new_dent) return;
    // On the formation lap the car weaves and scrubs its tyres: only another
    // car tells a contact from the kerbs.
    if (phase == SessionPhase::formation && !hits.partner && !nearest_car_within_8m(snapshot))
      return;
    // Hits within 10 s of the start belong to the contact already open. After a start at 100 s,
    // one at 106 s joins it, while one at 112 s replaces it with a fresh contact that has its own
    // baseline and nothing said yet.
    if (!watch.contact || t - watch.contact->start >= kPendingS)
      watch.contact = contact_opened(watch, t, player);
    return;
  }
  if (phase != SessionPhase::checkered) return;
  const bool felt_hit = (hits.new_impact && hits.magnitude >= levels.felt_impact) ||
                        hits.burst_felt || hits.felt_candidate;
  if (!felt_hit || !feature_on("s1.cooldown_hit_said")) return;
  // The limit counts as too soon: exactly 300 s after the last one is still quiet.
  if (watch.last_contact_at && t - *watch.last_contact_at <= kAfterFlagGapS) return;
  PendingContact contact = contact_opened(watch, t, player);
  contact.felt = true;
  contact.after_flag = true;
  watch.contact = std::move(contact);
  watch.last_contact_at = t;
}

void take_hit(PendingContact& contact, double t, const GameSnapshot& snapshot, const StepHits& hits,
              const HitLevels& levels) {
  // The other car is settled once, on the first step of the contact: the named partner if there is
  // one, else the nearest car within 8 m. Looking again later could name a car that merely drove
  // up afterwards.
  if (!contact.partner_looked_up) {
    contact.partner = hits.partner ? hits.partner : near_driver(snapshot);
    contact.partner_looked_up = true;
  }
  // `heavy` and `felt` are only ever raised here, so a weaker follow-up hit does not soften the
  // contact.
  if (hits.new_impact && hits.magnitude >= levels.heavy_impact) contact.heavy = true;
  if ((hits.new_impact && hits.magnitude >= levels.felt_impact) || hits.burst_felt ||
      hits.felt_candidate)
    contact.felt = true;
  // A dent alone does not move last_hit, so damage that shows up late does not restart the
  // settling time.
  if (hits.hit) contact.last_hit = t;
}

struct Call {
  std::string_view kind;
  Priority priority = Priority::info;
  std::string say;
  bool stopped_check = false;
  bool spoken = false;  // names the other car or is a touch call: no clip
};

// Only the event kind depends on the switch; the words are the same either way.
std::string_view felt_kind(const PendingContact& contact) {
  return contact.felt && feature_on("w2.contact_felt") ? "contact_felt" : "contact";
}

// The light calls: no new dent.
std::optional<Call> touch_call(const PendingContact& contact, bool pt) {
  const std::optional<std::string_view> partner = name_of(contact.partner);
  // A car that was already dented must not be told it has no damage, so the dents at the start
  // choose between "no damage" and "no new damage" wording.
  const bool undamaged_before =
      std::all_of(contact.dents_at_start.begin(), contact.dents_at_start.end(),
                  [](std::uint8_t d) { return d == 0; });
  if (undamaged_before) {
    if (contact.heavy)
      return Call{"contact", Priority::urgent, words_hit_no_damage(pt, partner, true), false, true};
    if (partner)
      return Call{felt_kind(contact), Priority::engineer, words_hit_no_damage(pt, partner, false),
                  false, true};
    return std::nullopt;
  }
  if (contact.heavy)
    return Call{"contact", Priority::urgent, words_touch_no_new_damage(pt, partner), false, true};
  if (partner)
    return Call{felt_kind(contact), Priority::engineer, words_touch_no_new_damage(pt, partner),
                false, true};
  if (contact.felt && feature_on("s1.wall_hit_said"))
    return Call{"contact", Priority::engineer, words_wall_touch(pt), false, true};
  // No call means level_said stays where it was, so the contact is judged again next step and a
  // late dent can still be called.
  return std::nullopt;
}

// Grades the contact 1 for a touch, 2 for damage and 3 for heavy damage, then speaks if that is
// above the grade already said. It runs on every step of the judging window, so a contact called
// as damage can be called once more as heavy when further dents appear.
void judge_contact(EventDetector& detector, double t, const PlayerSnapshot& player,
                   std::vector<RaceEvent>& events) {
  ContactWatch& watch = detector.contact;
  PendingContact& contact = *watch.contact;
  const bool pt = detector.language_pt;
  const bool slow = player.speed_kmh < kMovingKmh;
  const bool free = check_free(watch, t);

  int new_dents = 0;
  bool badly = false;  // a panel dented badly by this contact
  for (std::size_t i = 0; i < player.dents.size(); ++i) {
    // Panels are compared one by one with the baseline, so old damage does not count, nor does a
    // panel repaired since. A panel going from 0 to 2 is one new dent and a bad one.
    if (player.dents[i] <= contact.dents_at_start[i]) continue;
    ++new_dents;
    if (player.dents[i] >= 2) badly = true;
  }

  std::uint8_t level = 0;
  if (new_dents > 0 && contact.heavy) {
    // A heavy impact normally means level 3. With the switch on, one or two dents that all stay
    // below 2 make it level 2, the same as after a lighter hit.
    level = !badly && new_dents < 3 && feature_on("s4.heavy_by_dents") ? 2 : 3;
  } else if (new_dents == 0) {
    level = 1;
    // A car that is already slow skips the wait, because it gets the check call below and not a
    // "no damage" line. After the flag there is no wait either.
    const bool at_once = slow && contact.level_said == 0 && !contact.stopped_check_said && free;
    if (!contact.after_flag && t - contact.last_hit < kTouchWaitS && !at_once) return;
  } else {
    level = new_dents >= 3 || badly ? 3 : 2;
  }
  if (level <= contact.level_said) return;

  const std::optional<std::string_view> partner = name_of(contact.partner);
  std::optional<Call> call;
  if (contact.after_flag) {
    // This case comes first, so a contact after the flag gets its own calmer words even if the car
    // is standing still.
    call = Call{"contact", Priority::engineer, words_hit_after_flag(pt, level >= 2), false, true};
  } else if (free && slow) {
    // Slow speed outranks the damage grade: the driver is asked about the hit before hearing about
    // the car. When a check was said within the last minute, the grade decides as usual.
    call = Call{"contact_heavy", Priority::urgent, words_big_hit_check(pt), true, false};
  } else if (level == 2) {
    call = Call{"contact_damage", Priority::urgent, words_contact_damage(pt, partner), false,
                partner.has_value()};
  } else if (level == 3) {
    call = Call{"contact_heavy", Priority::urgent, words_heavy_damage_hit(pt, partner), false,
                partner.has_value()};
  } else {
    call = touch_call(contact, pt);
  }
  if (!call) return;  // a light touch nobody needs to hear about

  race_event_push(events, t, call->kind, call->priority, std::move(call->say));
  // Stored only after a call was really pushed, so a silent judgement does not block a later one.
  contact.level_said = level;
  if (call->spoken) watch.spoken_contact_call = true;
  if (call->stopped_check) {
    contact.stopped_check_said = true;
    watch.stopped_check_at = t;
  }
}

// The car came to a stop a little after a contact already called.
void stopped_after_contact(EventDetector& detector, double t, const GameSnapshot& snapshot,
                           std::vector<RaceEvent>& events) {
  ContactWatch& watch = detector.contact;
  PendingContact& contact = *watch.contact;
  const PlayerSnapshot& player = *snapshot.player;
  const double since_hit = t - contact.last_hit;
  const SessionPhase phase = snapshot.session.phase;
  // Once judge_contact has said the check for this contact, stopped_check_said keeps this second
  // route quiet, even in the same step.
  if (contact.level_said == 0 || contact.stopped_check_said || !check_free(watch, t)) return;
  // Needs at least two impacts in the burst and a stop between 1 and 4 s after the last hit; a car
  // that slows later than that is not tied to the contact.
  if (since_hit < kSettleS || since_hit > kStoppedCheckLatestS || watch.burst.count <= 1) return;
  if (!in_contact_window(detector, phase) && phase != SessionPhase::formation) return;
  if (player.speed_kmh >= kMovingKmh || player.in_pit_lane) return;
  race_event_push(events, t, "contact_heavy", Priority::urgent,
                  words_keep_going_check(detector.language_pt));
  contact.stopped_check_said = true;
  watch.stopped_check_at = t;
}

// Flags and faults, each called when it comes on.
struct RisingCall {
  bool on = false;
  // Points at the ContactWatch member that remembers the last state, which lets one loop serve
  // every row of the table.
  bool ContactWatch::*seen = nullptr;
  std::string_view kind;
  Priority priority = Priority::info;
  std::string_view english;
  std::string_view portuguese;
};

void say_fixed(std::vector<RaceEvent>& events, double t, bool pt, std::string_view kind,
               Priority priority, std::string_view english, std::string_view portuguese) {
  race_event_push(events, t, kind, priority, std::string(pt ? portuguese : english));
}

void flag_and_fault_calls(ContactWatch& watch, double t, const PlayerSnapshot& player, bool pt,
                          std::vector<RaceEvent>& events) {
  // One call per step however far the count rose: from 2 to 4 gives a single call. The count is
  // stored even when it falls, so a reset to 0 is followed and the next point is called.
  if (player.track_limit_points > watch.track_limit_count)
    say_fixed(events, t, pt, "track_limits", Priority::engineer,
              "Track limits. Keep it inside the white lines.",
              "Limite de pista. Mantém dentro das linhas brancas.");
  watch.track_limit_count = player.track_limit_points;

  // The flags come from iRacing and the faults from F1 25; a game that gives
  // none reads as all off.
  const snapshot::RaceState* flags = player.race_state ? &*player.race_state : nullptr;
  const snapshot::F1CarState* faults = player.f1_car ? &*player.f1_car : nullptr;
  const std::array<RisingCall, 6> calls = {{
      {player.lap_invalid, &ContactWatch::lap_invalid_seen, "lap_invalid", Priority::info,
       "That lap's been deleted.", "Essa volta foi anulada."},
      {flags && flags->black_flag, &ContactWatch::black_flag_seen, "black_flag", Priority::engineer,
       "Black flag. Box this lap, serve the penalty.",
       "Bandeira preta. Box nessa volta, cumpre a punição."},
      {flags && flags->repair_flag, &ContactWatch::repair_flag_seen, "repair_flag",
       Priority::engineer, "Meatball flag. Box for repairs.",
       "Bandeira de reparo. Entra no box pra consertar."},
      {faults && faults->drs_fault, &ContactWatch::drs_fault_seen, "drs_fault", Priority::engineer,
       "DRS fault. No DRS until the stop.", "Falha no DRS. Sem DRS até a parada."},
      {faults && faults->ers_fault, &ContactWatch::ers_fault_seen, "ers_fault", Priority::engineer,
       "ERS fault. Less deployment on the straights.", "Falha no ERS. Menos potência nas retas."},
      {faults && (faults->engine_blown || faults->engine_seized), &ContactWatch::engine_failed_seen,
       "engine_failed", Priority::urgent, "Engine failure. Get it off the racing line.",
       "Falha no motor. Tira o carro da linha."},
  }};
  for (const RisingCall& call : calls) {
    bool& seen = watch.*call.seen;
    if (call.on && !seen)
      say_fixed(events, t, pt, call.kind, call.priority, call.english, call.portuguese);
    // Stored in both directions, so a flag that goes off and comes on again is called again, while
    // one that stays on is said once.
    seen = call.on;
  }
}

void tyre_calls(ContactWatch& watch, double t, const GameSnapshot& snapshot, bool pt,
                std::vector<RaceEvent>& events) {
  const PlayerSnapshot& player = *snapshot.player;
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : player.wheels) {
    const double c = wheel.carcass_temp_c;
    // Readings at or below -100, and NaN, are passed over. If no wheel has a usable one, `hottest`
    // stays empty and the tyres do not count as hot.
    if (c > kUnknownTyreC && (!hottest || c > *hottest)) hottest = c;
  }
  const bool hot = hottest && tyre_temp_band(player, *hottest) == TyreBand::hot;
  if (hot && player.speed_kmh > kTyresHotKmh) {
    if (!watch.tyres_hot_since) watch.tyres_hot_since = t;
  } else {
    // Cooling down or dropping to 80 km/h or less restarts the 10 s, so short peaks in temperature
    // are not called.
    watch.tyres_hot_since.reset();
  }
  // Tyres hot from 50 s are called at 60 s, and if they stay hot again just after 240 s. `hottest`
  // has a value here, because tyres_hot_since is cleared in any step without a hot reading.
  if (watch.tyres_hot_since && t - *watch.tyres_hot_since >= kTyresHotAfterS &&
      snapshot.session.phase == SessionPhase::green &&
      (!watch.tyres_hot_said_at || t - *watch.tyres_hot_said_at > kTyresHotAgainS)) {
    race_event_push(events, t, "tyres_hot", Priority::engineer, words_tyres_hot(pt, *hottest));
    watch.tyres_hot_said_at = t;
  }

  if (!watch.tyres_worn_said) {
    // An unknown wear (NaN) is passed over: it neither reads as worn nor
    // hides a worn tyre.
    double least = 1;
    for (const snapshot::WheelSnapshot& wheel : player.wheels)
      least = base::nan_min(least, wheel.wear);
    // Lower wear values mean less tread, so the least of the wheels decides. If all are unknown,
    // `least` stays 1 and nothing is said.
    if (least < kWornTread) {
      say_fixed(events, t, pt, "tyres_worn", Priority::engineer,
                "Tires are falling off. Start thinking about the stop.",
                "Pneus caindo de rendimento. Vai planejando a parada.");
      watch.tyres_worn_said = true;
    }
  }
}

void wheel_calls(ContactWatch& watch, double t, const PlayerSnapshot& player, bool pt,
                 std::vector<RaceEvent>& events) {
  // Indexed by wheel, so the order has to match that of player.wheels and wheel_state.
  static constexpr std::array<std::string_view, 4> kPunctures = {"puncture_fl", "puncture_fr",
                                                                 "puncture_rl", "puncture_rr"};
  for (std::size_t i = 0; i < player.wheels.size(); ++i) {
    const snapshot::WheelSnapshot& wheel = player.wheels[i];
    // The numbers rank the trouble: a flat tyre that later comes off rises from 1 to 2 and gets a
    // second call, while a lost wheel that also reads as flat stays at 2.
    const std::uint8_t state = wheel.detached ? 2 : wheel.flat ? 1 : 0;
    // Found in the pit lane, the crew has it: never said, then or later.
    if (state > watch.wheel_state[i] && !player.in_pit_lane) {
      if (state == 2)
        say_fixed(events, t, pt, "wheel_off", Priority::urgent, "We've lost a wheel! Stop safely.",
                  "Perdemos uma roda! Para em segurança.");
      else
        race_event_push(events, t, kPunctures[i], Priority::urgent, words_puncture(pt, i));
    }
    // Also stored when it drops, so after a tyre change the next puncture on that wheel is called
    // again.
    watch.wheel_state[i] = state;
  }
}

}  // namespace

// Forgets what cannot be compared across a jump in time. Samples with a later time than the new
// clock would not age out, and dents from before the jump would give false new ones; the next step
// sets a fresh baseline.
void contact_watch_rewind(ContactWatch& watch) {
  watch.contact.reset();
  watch.damage_seen.reset();
  watch.speed_samples.clear();
}

// Returns a pointer into the snapshot's own car list, so it is valid no longer than that list. It
// is null when there is no player car or nobody is near.
const CarSnapshot* nearest_car_within_8m(const GameSnapshot& snapshot) {
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return nullptr;
  const CarSnapshot* nearest = nullptr;
  double best = kNearM;
  for (const CarSnapshot& car : snapshot.cars) {
    if (&car == me || car.is_player) continue;
    const double d =
        std::hypot(car.position[0] - me->position[0], car.position[1] - me->position[1],
                   car.position[2] - me->position[2]);
    // A car at exactly 8 m counts, and of two equally near cars the later in the list wins. A
    // position that is not a number fails the comparison and is skipped.
    if (d <= best) {
      best = d;
      nearest = &car;
    }
  }
  return nearest;
}

void contact_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                   std::vector<RaceEvent>& events) {
  ContactWatch& watch = detector.contact;
  // Cleared before the early return, so a step without player data does not keep the mark of an
  // earlier one.
  watch.spoken_contact_call = false;
  if (!snapshot.player) return;
  const PlayerSnapshot& player = *snapshot.player;

  StepHits hits;
  take_samples(watch, t, player, hits);
  take_impact(watch, t, player, hits);
  const HitLevels levels = hit_levels();
  // Read on every step, even when no contact can open, so that items arriving in the pit lane are
  // marked as seen and do not start a contact later.
  read_candidates(take_candidates(watch, snapshot, snapshot::player_car(snapshot)), levels, hits);
  hits.hit = hits.partner.has_value() || (hits.new_impact && hits.magnitude >= kHitMagnitude);

  // The order matters: a contact opened here takes this step's hit right below, which sets its
  // partner and force before it is ever judged.
  open_contact(detector, t, snapshot, hits, levels);
  if (watch.contact && t - watch.contact->start < kPendingS)
    take_hit(*watch.contact, t, snapshot, hits, levels);
  if (watch.contact && t - watch.contact->last_hit >= kSettleS &&
      t - watch.contact->start < kJudgeWindowS)
    judge_contact(detector, t, player, events);
  if (watch.contact) stopped_after_contact(detector, t, snapshot, events);

  // Saved last, because the dent check, the impact check and the baseline of a new contact all
  // need the values from the step before.
  watch.damage_seen = player.dents;
  watch.impact_time_seen = player.last_impact_time_s;
}

void car_condition_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events) {
  if (!snapshot.player) return;
  ContactWatch& watch = detector.contact;
  const bool pt = detector.language_pt;
  flag_and_fault_calls(watch, t, *snapshot.player, pt, events);
  tyre_calls(watch, t, snapshot, pt, events);
  wheel_calls(watch, t, *snapshot.player, pt, events);
}

// When a contact call of this step was marked as spoken, each event whose kind begins with
// "contact" loses its clip, including contact_damage and contact_heavy. The mark is then cleared,
// so a second run in the same step changes nothing.
void contact_clip_rule(EventDetector& detector, std::vector<RaceEvent>& events) {
  if (detector.contact.spoken_contact_call) {
    for (RaceEvent& event : events)
      if (event.kind.starts_with("contact")) event.clip.reset();
  }
  detector.contact.spoken_contact_call = false;
}

}  // namespace wendivalo::engine
