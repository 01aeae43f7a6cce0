/*
 * Describes the class neighbours of the player's car, plus cars boxed under a full course yellow
 * and the next faster-class arrival. digest_rival_facts reads the switches and shared lap figures
 * into one context, then calls rival for each neighbour, which picks the ahead or behind keys and
 * derives gap, trend, catch and stop facts from the digest's samples by car id. The laps left are
 * read back from the facts, so they must be written before this runs. The three public helpers at
 * the end also let other builds reach the same gap, off and movement results.
 */
#include "engine/digest/facts/rival_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/class_neighbour.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/faster_car_eta.h"
#include "engine/digest/rest_ingest.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/gap_trend.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

constexpr double kFarGapS = 10;          // past this a gap only misleads
constexpr double kSmallestGapS = 0.05;   // below this the cars are side by side
constexpr double kOffRecentS = 20;       // a rival's off is news this long
constexpr double kPaceLapMinS = 20;      // a shorter lap is no pace
constexpr double kCaughtWithinS = 0.5;   // closing to this counts as caught
constexpr double kClearBandS = 0.1;      // a trend band must clear this a lap
constexpr double kSlowestCloseS = 0.05;  // slower closing never gets there
constexpr double kMostCatchLaps = 99;
constexpr double kArrivedS = 5;  // a faster car this close is already there
// Four early laps to set the base and at least three later ones to take a middle from.
constexpr std::size_t kFadeLaps = 7;

// Switches read once per call: a lookup resolves the registry afresh.
struct RivalSwitches {
  bool faster_eta = false;
  bool reach = false;
  bool gap_per_lap = false;
  bool gap_change = false;
  bool lap_vs_rival = false;
  bool catch_range = false;
  bool gap_moving = false;
  bool process_target = false;
  // Works the other way round from the rest: when on, it holds back rate, change and catch facts
  // for a rival whose gap hold is fresh.
  bool rate_no_loss = false;
};

// What every rival of one call shares.
struct RivalContext {
  // The context holds references only, so it must not outlive the call that builds it.
  const DigestState& digest;
  const snapshot::GameSnapshot& snapshot;
  const CarSnapshot& me;
  const FactsOut& facts;
  EnvironmentReader read_env;
  RivalSwitches on;
  bool race = false;
  std::optional<double> reference_lap;  // the player's best, else newest lap
  std::optional<double> newest_lap;     // only above 20 s and with per-lap gaps
  std::optional<double> laps_left;      // laps_left_frac, else laps_left
  // Kept apart from laps_left because the needed rate is spread over whole laps even when a
  // fraction is known.
  std::optional<double> laps_left_whole;
};

// The keys of one side, written out so each can be found.
struct SideKeys {
  std::string_view gap, driver, id, off, trend, reach;
  std::string_view gap_change, gap_laps, gap_moved, lap_gap, lap_lost;
  std::string_view catch_laps_lo, catch_laps_hi, close_rate, catch_laps, gap_moving;
  std::string_view best_lap, stops, since_stop, energy_laps;
};

// Both tables are matched to SideKeys by position, so a new key has to go in at the same place in
// the struct and in each table; otherwise facts end up under the wrong names.
constexpr SideKeys kAheadKeys{
    "gap_ahead",           "driver_ahead",     "id_ahead",         "off_ahead",
    "trend_ahead",         "reach_ahead",      "gap_change_ahead", "gap_laps_ahead",
    "gap_moved_ahead",     "lap_gap_ahead",    "lap_lost_ahead",   "catch_laps_lo_ahead",
    "catch_laps_hi_ahead", "close_rate_ahead", "catch_laps_ahead", "gap_moving_ahead",
    "best_lap_ahead",      "stops_ahead",      "since_stop_ahead", "energy_laps_ahead"};
constexpr SideKeys kBehindKeys{
    "gap_behind",           "driver_behind",     "id_behind",         "off_behind",
    "trend_behind",         "reach_behind",      "gap_change_behind", "gap_laps_behind",
    "gap_moved_behind",     "lap_gap_behind",    "lap_lost_behind",   "catch_laps_lo_behind",
    "catch_laps_hi_behind", "close_rate_behind", "catch_laps_behind", "gap_moving_behind",
    "best_lap_behind",      "stops_behind",      "since_stop_behind", "energy_laps_behind"};

// Whether the gap moved faster than 0.1 s a second over the 2 to 4 s before
// the newest sample.
bool gap_moving_now(const GapSamples& samples) {
  if (samples.empty()) return false;
  const GapSample& newest = samples.back();
  // Walks back from the newest sample, and the first one at least 2 s older decides. If that one
  // is already more than 4 s old, the samples are too sparse and the answer is no. A gap going
  // from 3.0 to 2.6 s over 2.5 s moves at 0.16 s a second, so it counts as moving.
  for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
    const double dt = newest.time_s - it->time_s;
    if (!(dt >= 2)) continue;
    return dt <= 4 && std::fabs((newest.gap_s - it->gap_s) / dt) > 0.1;
  }
  return false;
}

// How much slower the rival's recent clean laps are than his early ones:
// the middle of the later laps against the third best of the first four.
std::optional<double> rival_fade(const std::vector<double>& clean) {
  if (clean.size() < kFadeLaps) return std::nullopt;
  // Sorted as a copy, since the digest's list has to stay in lap order for the early and later
  // laps to be told apart.
  std::vector<double> laps = clean;
  // The first four laps and the rest are sorted separately, so a fast late lap cannot slip into
  // the early base. The total order keeps the sort valid even with a NaN lap.
  std::sort(laps.begin(), laps.begin() + 4, base::total_order_less);
  std::sort(laps.begin() + 4, laps.end(), base::total_order_less);
  const double base = laps[2];
  // With 7 laps this is index 5, the middle of three; with 8 it is index 6, the slower of the two
  // middle laps.
  const double middle = laps[4 + (laps.size() - 4) / 2];
  const double d = middle - base;
  // Under 0.4 s is ordinary spread and gives no fade, and over 3 s gives none either. A NaN
  // difference fails as well.
  if (!(d >= 0.4 && d <= 3)) return std::nullopt;
  return d;
}

// Laps to close `gap_s` to half a second at `rate_s` a lap, at least one.
double laps_to_catch(double gap_s, double rate_s) {
  // A gap of 3.0 s closing at 0.4 s a lap gives 2.5 / 0.4 = 6.25, so 7 laps. The rate must be
  // above zero, which both callers test first.
  return std::max(std::ceil(std::max(gap_s - kCaughtWithinS, 0.0) / rate_s), 1.0);
}

void caution_pit_count(const RivalContext& c) {
  const std::unordered_set<std::int32_t>& pitters = c.digest.fcy_pitters;
  if (c.snapshot.session.phase != snapshot::SessionPhase::full_course_yellow || pitters.empty()) {
    return;
  }
  std::int64_t ahead = 0;
  for (const CarSnapshot& car : c.snapshot.cars) {
    if (car.class_ == c.me.class_ && !car.is_player && car.car_id != c.me.car_id &&
        car.class_place < c.me.class_place && pitters.contains(car.car_id)) {
      ++ahead;
    }
  }
  fact_whole(c.facts, "caution_boxed_ahead", ahead);
  // The size of the whole set, with no filter by class or place, unlike the count ahead.
  fact_whole(c.facts, "caution_boxed_total", static_cast<std::int64_t>(pitters.size()));
}

void faster_class_arrival(const RivalContext& c) {
  if (!c.on.faster_eta || c.snapshot.session.phase != snapshot::SessionPhase::green) return;
  const std::optional<FasterCarEta> eta = digest_faster_car_next(c.snapshot, c.me);
  if (!eta || !(eta->seconds >= kArrivedS)) return;
  fact_set(c.facts, "faster_arrive_car", eta->label);
  fact_fixed(c.facts, "faster_arrive_s", eta->seconds, 0);
  // The time in laps needs a believable reference lap: 45 s against a 90 s lap is 0.5. Without
  // one, the seconds stand alone.
  if (c.reference_lap && *c.reference_lap > kPaceLapMinS) {
    fact_fixed(c.facts, "faster_arrive_laps", eta->seconds / *c.reference_lap, 1);
  }
}

void rival(const RivalContext& c, const CarSnapshot& car) {
  const DigestState& digest = c.digest;
  const FactsOut& facts = c.facts;
  const double lap_m = c.snapshot.session.track_length_m;
  const bool ahead = car.class_place < c.me.class_place;
  const SideKeys& key = ahead ? kAheadKeys : kBehindKeys;

  // This gap drives the tests and the catch sums below, while the gap fact itself comes from the
  // reconciled gap in rival_gap_shown, so the two can differ.
  const Gap between = digest_gap_between(digest, c.me, car, lap_m);
  const bool known = between.kind != kGapNone;
  const bool close = known && between.value < kFarGapS;
  // Means something only when known is true; the uses below are all guarded by close, which
  // includes that.
  const double g = between.value;

  // An unknown gap counts as clear too. The fact needs a class neighbour behind to be judged at
  // all, so its absence does not prove that someone is close.
  if (!ahead && c.race && (!known || between.value >= kFarGapS)) fact_yes(facts, "clear_behind");

  if (const std::optional<double> shown = rival_gap_shown(digest, c.me, car, lap_m)) {
    fact_fixed(facts, key.gap, *shown, 1);
  }

  fact_set(facts, key.driver, car.driver);

  // The car id is added only when the caller supplies a reader and it returns "1" for this
  // variable.
  if (c.read_env != nullptr && c.read_env(kClaimsShadowVariable) == "1") {
    fact_whole(facts, key.id, car.car_id);
  }

  if (const std::optional<std::string_view> off = rival_off_recent(digest, car)) {
    fact_set(facts, key.off, *off);
  }

  const auto ring = digest.gap_samples.find(car.car_id);
  const GapSamples* samples = ring != digest.gap_samples.end() ? &ring->second : nullptr;
  // The samples' rate a minute, read by the trend word and the closing
  // facts below: worked out once, at the first of them that needs it.
  std::optional<std::optional<double>> rate_once;
  // The samples' pairs a lap apart, read by the rate, the change and the
  // catch range alike: taken once, when the newest lap reads them at all.
  std::optional<GapPairsOfLap> pairs_once;
  // Dereferences both the samples and the newest lap, so each caller has to check the two
  // beforehand.
  const auto pairs_now = [&]() -> const GapPairsOfLap& {
    if (!pairs_once) pairs_once = gap_pairs_of_lap(*samples, *c.newest_lap);
    return *pairs_once;
  };
  const auto rate_now = [&]() {
    // The outer optional tells whether the rate was worked out, the inner one whether there is a
    // rate. A result of none is thus remembered and not computed again.
    if (!rate_once) {
      // The newest lap is the digest's whenever it is given.
      rate_once = c.newest_lap ? digest_gap_trend_per_min(c.newest_lap, *samples, pairs_now())
                               : digest_gap_trend_per_min(newest_recent_lap(digest), *samples);
    }
    return *rate_once;
  };

  // As digest_gap_trend_word: a rival less than 10 s away with samples.
  if (known && between.value < 10 && samples != nullptr) {
    if (const auto word = digest_gap_trend_word_of_rate(digest, c.me, rate_now())) {
      fact_set(facts, key.trend, std::string(*word));
    }
  }

  bool out_of_reach = false;
  if (c.on.reach) {
    if (const auto reach = digest_rival_reach(digest, c.me, car, c.snapshot, c.laps_left)) {
      // Remembered for the catch facts further down, which would contradict this verdict; the
      // reach check must therefore stay above them. With the switch off it remains false and
      // blocks nothing.
      out_of_reach = reach->verdict == "out_of_reach";
      fact_set(facts, key.reach, reach->verdict);
    }
  }

  const auto hold = digest.gap_holds.find(car.car_id);
  const bool held = c.on.rate_no_loss && hold != digest.gap_holds.end() && hold->second.fresh;

  if (c.newest_lap && samples != nullptr) {
    if (const auto change = digest_gap_pairs_lap_ago(pairs_now());
        change && c.on.gap_change && !held) {
      // The size and the direction are separate facts: a change of -0.6 s over one lap writes 0.6,
      // 1 and "closed".
      fact_fixed(facts, key.gap_change, std::fabs(change->change_s), 1);
      fact_whole(facts, key.gap_laps, change->laps);
      fact_set(facts, key.gap_moved, change->change_s < 0 ? "closed" : "opened");
    }
    if (c.on.lap_vs_rival) {
      if (const auto v = digest_gap_move_lap_ago(*samples, *c.newest_lap, c.me.time_into_lap_s)) {
        fact_fixed(facts, key.lap_gap, std::fabs(*v), 1);
        // The same move means opposite things on the two sides: a gap growing by 0.3 s is time
        // lost to the car ahead but gained on the car behind. A move of exactly zero reads as
        // gained.
        const bool lost = ahead ? *v > 0 : *v < 0;
        fact_set(facts, key.lap_lost, lost ? "lost" : "gained");
      }
    }
  }

  std::optional<double> rate;
  // For a held rival the rate stays empty, which drops the closing and catch facts below; the
  // trend word above does not depend on the hold.
  if (samples != nullptr && !held) {
    rate = rate_now();
  }

  if (c.on.catch_range && close && c.reference_lap && !held && c.newest_lap && samples != nullptr) {
    if (const auto band = verdict_gap_trend(pairs_now());
        band && (band->lo > kClearBandS || band->hi < -kClearBandS)) {
      const double fast = -band->lo;
      const double slow = -band->hi;
      // Negative figures close the gap, so a band that is wholly opening turns slow negative and
      // ends here. A band of -0.5 to -0.2 s a lap with a gap of 2.5 s gives 2.0 / 0.5 = 4 to 2.0 /
      // 0.2 = 10 laps.
      if (slow > kSlowestCloseS && slow <= fast && !out_of_reach) {
        const double lo_laps = laps_to_catch(g, fast);
        const double hi_laps = laps_to_catch(g, slow);
        if (hi_laps <= kMostCatchLaps) {
          fact_fixed(facts, key.catch_laps_lo, lo_laps, 0);
          fact_fixed(facts, key.catch_laps_hi, hi_laps, 0);
        }
      }
    }
  }

  if (rate && close && c.reference_lap) {
    // The rate is in seconds a minute and negative while closing: -0.4 with a 90 s lap gives -0.4
    // * 90 / -60 = 0.6 s a lap.
    const double closing = *rate * *c.reference_lap / -60;
    if (closing >= 0.1) {
      fact_fixed(facts, key.close_rate, closing, 1);
      // The closing rate is still told for a rival out of reach, but not a lap count. With the gap
      // under 10 s and at least 0.1 s a lap, the count cannot pass 95.
      if (!out_of_reach) fact_fixed(facts, key.catch_laps, laps_to_catch(g, closing), 0);
    }
  }

  if (c.on.gap_moving && samples != nullptr && gap_moving_now(*samples)) {
    fact_yes(facts, key.gap_moving);
  }

  // Fade and the needed rate concern a car to be caught, so they have no key for the side behind.
  if (ahead) {
    if (const auto clean = digest.rival_clean_laps.find(car.car_id);
        clean != digest.rival_clean_laps.end()) {
      if (const auto fade = rival_fade(clean->second)) fact_fixed(facts, "fade_ahead", *fade, 1);
    }
    if (c.race && c.on.process_target && c.laps_left_whole && close) {
      const double laps_left = *c.laps_left_whole;
      const double need = (g - kCaughtWithinS) / laps_left;
      // A gap of 3.5 s with 10 laps left needs 3.0 / 10 = 0.3 s a lap. Below 0.05 the figure is
      // too small to matter and above 0.8 nothing is written. The division precedes this test, but
      // a count of zero laps is rejected by the minimum of 3.
      if (g >= 1.5 && laps_left >= 3 && need >= 0.05 && need <= 0.8 && !held && !car.in_pits) {
        fact_fixed(facts, "need_rate_ahead", need, 1);
      }
    }
  }

  // A lap time that is not a number is no lap time.
  if (car.best_lap_s && std::isfinite(*car.best_lap_s)) {
    fact_lap_time(facts, key.best_lap, *car.best_lap_s);
  }

  if (c.race) {
    fact_whole(facts, key.stops, car.pit_stops);
    // A stored lap below 1 is treated as no known stop. Otherwise a rival on lap 18 who stopped on
    // lap 11 gets 7, and the floor of 0 covers a lap count that is behind the stored one.
    if (const auto pit = digest.rival_pit_laps.find(car.car_id);
        pit != digest.rival_pit_laps.end() && pit->second >= 1) {
      fact_whole(facts, key.since_stop, std::max(car.laps - pit->second, 0));
    }
    if (const auto energy = rest_energy_laps(digest.car_condition, car.driver, car.laps);
        energy && std::isfinite(*energy)) {
      // Only complete laps count: 7.8 is written as 7.
      fact_fixed(facts, key.energy_laps, std::floor(*energy), 0);
    }
  }
}

}  // namespace

std::optional<double> rival_gap_shown(const DigestState& digest, const CarSnapshot& me,
                                      const CarSnapshot& car, double lap_m) {
  const Gap reconciled = digest_reconciled_gap(digest, me, car, lap_m);
  // Shown from 0.05 s up to, but not including, 10 s, and withheld while the rival is in the pits.
  if (reconciled.kind != kGapNone && reconciled.value >= kSmallestGapS &&
      reconciled.value < kFarGapS && !car.in_pits) {
    return reconciled.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> rival_off_recent(const DigestState& digest,
                                                 const CarSnapshot& car) {
  const auto off = digest.rival_offs_confirmed.find(car.car_id);
  if (off == digest.rival_offs_confirmed.end() ||
      !(digest.last_tick_at - off->second.last_at < kOffRecentS)) {
    return std::nullopt;
  }
  // Two kinds of nothing: no value means no recent off, while an empty view means an off whose
  // corner is not known. Callers must test the optional, not the text.
  if (!off->second.corner) return std::string_view();
  return std::string_view(*off->second.corner);
}

bool rival_gap_moving(const DigestState& digest, const CarSnapshot& car) {
  const auto ring = digest.gap_samples.find(car.car_id);
  return ring != digest.gap_samples.end() && gap_moving_now(ring->second);
}

void digest_rival_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                        const CarSnapshot& car, const FactsOut& facts, EnvironmentReader read_env) {
  // Filled by position, so this list has to follow the field order of RivalContext.
  RivalContext c{digest, snapshot, car, facts, read_env, {}, false, {}, {}, {}, {}};
  c.on.faster_eta = feature_on("sk.faster_eta");
  c.on.reach = feature_on("pe.reach");
  c.on.gap_per_lap = feature_on("sk.gap_per_lap");
  c.on.gap_change = feature_on("sk.gap_change");
  c.on.lap_vs_rival = feature_on("sk.lap_vs_rival");
  c.on.catch_range = feature_on("sk.catch_range");
  c.on.gap_moving = feature_on("s3.gap_moving");
  c.on.process_target = feature_on("sk.process_target");
  c.on.rate_no_loss = feature_on("s4.rate_no_loss");
  c.race = snapshot.session.session_kind == snapshot::SessionKind::race;
  const std::optional<double> newest = newest_recent_lap(digest);
  c.reference_lap = car.best_lap_s ? car.best_lap_s : newest;
  // Leaving this empty turns off the lap change, the lap comparison and the catch range together;
  // the rate then falls back on the digest's newest lap.
  if (c.on.gap_per_lap && newest && *newest > kPaceLapMinS) c.newest_lap = newest;
  // Read from the facts written so far: if the laps left are not there yet, the needed rate is
  // left out and the reach check gets no lap count.
  c.laps_left_whole = facts_number(facts, "laps_left");
  c.laps_left = facts_number(facts, "laps_left_frac");
  if (!c.laps_left) c.laps_left = c.laps_left_whole;

  caution_pit_count(c);
  faster_class_arrival(c);
  for (const CarSnapshot& other : snapshot.cars) {
    if (is_class_neighbour(car, snapshot, other)) rival(c, other);
  }
}

}  // namespace wendivalo::engine
