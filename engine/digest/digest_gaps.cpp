/*
 * Measures how far apart two cars are in time and answers questions built on that gap.
 * digest_gap_between turns both cars into progress in laps, asks the leading car's trail when it
 * passed the point where the other is now, and checks the answer against an estimate. Reconciling
 * with the game's figure, the trend word and the reach verdict start from that gap. The queries
 * only read the digest, with `last_tick_at` as the present; digest_recent_places_note alone writes
 * to it.
 */
#include "engine/digest/digest_gaps.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/gap_trend.h"

namespace wendivalo::engine {
namespace {

constexpr double kRecentS = 20;       // an off this recent may have upset the trails
constexpr double kPlaceRecentS = 10;  // a place change this recent, likewise
constexpr double kGameDisagreeS = 0.2;

// The ring's samples from the newest back to the first older than 10 s.
RecentPlaces recent_places_of(const base::RingQueue<PlaceSample>& ring, double now) {
  RecentPlaces out;
  out.at = now;
  out.ring_size = ring.size();
  for (std::size_t i = ring.size(); i-- > 0;) {
    // Written as a negation so that a NaN age ends the walk too.
    if (!(now - ring[i].at <= kPlaceRecentS)) break;
    if (!out.any) {
      out.any = true;
      out.newest = ring[i].class_place;
    } else if (ring[i].class_place != out.newest) {
      out.mixed = true;
      break;
    }
  }
  return out;
}

bool something_recent(const DigestState& state, const snapshot::CarSnapshot& me,
                      std::int32_t other_id) {
  const double now = state.last_tick_at;
  const auto off = state.rival_offs_confirmed.find(other_id);
  // An off that ended 19.9 s ago still counts, one of exactly 20 s no longer does.
  if (off != state.rival_offs_confirmed.end() && now - off->second.last_at < kRecentS) return true;
  if (state.last_off && now - state.last_off->last_at < kRecentS) return true;
  // A place of the last 10 s other than the car's own: with two places
  // among them one surely is.
  const RecentPlaces& noted = state.recent_places;
  // The note stands only for the same clock and ring size. Before the first note `at` is none,
  // which equals no time, so the ring is read.
  const RecentPlaces places = noted.at == now && noted.ring_size == state.race_place_ring.size()
                                  ? noted
                                  : recent_places_of(state.race_place_ring, now);
  return places.mixed || (places.any && places.newest != me.class_place);
}

}  // namespace

// Call it after the tick's last change to the ring: a push that also drops an old sample leaves
// the size as it was, and the stale note would still match.
void digest_recent_places_note(DigestState& state) {
  state.recent_places = recent_places_of(state.race_place_ring, state.last_tick_at);
}

double lap_divisor(double lap_m) { return lap_m > 1 ? lap_m : 1.0; }

// On a 4000 m lap, 5 laps and 1200 m give 5.3.
double car_progress(const snapshot::CarSnapshot& car, double lap_m) {
  return car.laps + car.lap_distance_m / lap_divisor(lap_m);
}

std::optional<double> newest_recent_lap(const DigestState& state) {
  if (state.recent_laps.empty()) return std::nullopt;
  return state.recent_laps.back();
}

Gap digest_gap_between(const DigestState& state, const snapshot::CarSnapshot& a,
                       const snapshot::CarSnapshot& b, double lap_m) {
  const double pa = car_progress(a, lap_m);
  const double pb = car_progress(b, lap_m);
  const double d = std::fabs(pb - pa);
  if (d >= 1) return {kGapNone, d};  // false for NaN: a NaN distance counts as less

  const bool b_ahead = pb > pa;
  const snapshot::CarSnapshot& ahead = b_ahead ? b : a;
  const double behind_progress = b_ahead ? pa : pb;
  // If the car ahead was at this point at 497.6 s and the tick is at 500 s, the gap is 2.4 s.
  const std::optional<double> t_ahead = digest_trail_time_at(state, ahead.car_id, behind_progress);

  Gap estimate;
  // The estimate is also the yardstick for the measured gap, so it is worked out either way. 0.02
  // laps apart at a 90 s lap is 1.8 s; without any lap time of car a, the game's gaps to the
  // leader are subtracted.
  const std::optional<double> lap = a.best_lap_s ? a.best_lap_s : a.last_lap_s;
  if (lap) {
    estimate = {kGapEstimated, d * *lap};
  } else {
    estimate = {kGapFromGame, std::fabs(a.time_behind_leader_s - b.time_behind_leader_s)};
  }
  if (!t_ahead) return estimate;

  double measured = state.last_tick_at - *t_ahead;
  if (!(measured > 0)) measured = 0;  // NaN counts as 0
  // A trail time far beyond the estimate is dropped: for 1.8 s the limit is 6.4 s. The result is
  // marked as estimated even where the estimate came from the game's gaps.
  if (measured > 3 * estimate.value + 1) return {kGapEstimated, estimate.value};
  return {kGapMeasured, measured};
}

std::optional<double> digest_trail_time_at(const DigestState& state, std::int32_t car_id,
                                           double progress) {
  const auto found = state.trails.find(car_id);
  if (found == state.trails.end()) return std::nullopt;
  const Trail& trail = found->second;
  // Interpolates linearly between samples i and i + 1, which must both exist. With 5.30 laps at
  // 100 s and 5.32 at 102 s, 5.31 gives 101 s. Two samples at equal progress (a standing car)
  // would divide by zero, so the earlier time is taken.
  const auto between = [&](std::size_t i) -> std::optional<double> {
    const TrailPoint& p0 = trail[i];
    const TrailPoint& p1 = trail[i + 1];
    if (p1.progress == p0.progress) return p0.at;
    return p0.at + (p1.at - p0.at) * (progress - p0.progress) / (p1.progress - p0.progress);
  };
  if (trail.falls == 0) {
    // Progress only rises: the first sample at or past the point closes the
    // first pair around it, and no earlier pair can hold it.
    if (std::isnan(progress) || trail.size() < 2) return std::nullopt;
    // The point is mostly among the newest samples (a car a few seconds
    // behind): steps doubling back from the newest bound it, then halving
    // finds the same first sample a search of the whole trail would.
    std::size_t lo = 0;
    std::size_t hi = trail.size();
    // With 100 samples this looks at 99, 98, 96, 92 and so on. If 92 is the first one below the
    // point, the answer lies from 93 to 96 and the halving below settles it.
    for (std::size_t back = 1; back <= trail.size(); back *= 2) {
      const std::size_t at = trail.size() - back;
      if (trail[at].progress < progress) {
        lo = at + 1;
        break;
      }
      hi = at;
    }
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (trail[mid].progress < progress)
        lo = mid + 1;
      else
        hi = mid;
    }
    // The newest sample is still short of the point, so the car has not been seen passing it.
    if (lo == trail.size()) return std::nullopt;
    // Nothing lies before the oldest sample, so only an exact hit on it has a time.
    if (lo == 0) return trail[0].progress == progress ? between(0) : std::nullopt;
    // Sample lo - 1 is strictly below the point and lo at or past it, so this pair brackets it.
    return between(lo - 1);
  }
  // Progress fell somewhere, so the samples are not sorted and halving could miss the pair. Pairs
  // that fall or hold a NaN fail the test and are passed over.
  for (std::size_t i = 0; i + 1 < trail.size(); ++i) {
    if (trail[i].progress <= progress && progress <= trail[i + 1].progress) return between(i);
  }
  return std::nullopt;
}

Gap digest_reconciled_gap(const DigestState& state, const snapshot::CarSnapshot& me,
                          const snapshot::CarSnapshot& other, double lap_m) {
  const Gap g = digest_gap_between(state, me, other, lap_m);
  if (g.kind == kGapNone || !feature_on("pe.gap_reconcile")) return g;
  if (!something_recent(state, me, other.car_id)) return g;
  // Place 0 is unknown: never next to anything.
  if (me.place == 0 || other.place == 0) return g;
  // The game's figure is the time to the next car ahead, so it can be compared only when the two
  // places are neighbours, and it is read from the car behind.
  const snapshot::CarSnapshot* behind = nullptr;
  if (other.place + 1 == me.place) {
    behind = &me;
  } else if (me.place + 1 == other.place) {
    behind = &other;
  } else {
    return g;
  }
  const double v = behind->time_behind_next_s;
  // A missing, zero or negative figure from the game contradicts nothing. A measured 1.4 s against
  // the game's 2.0 s differs by 0.6 s and is given up.
  if (!std::isfinite(v) || !(v > 0) || !(std::fabs(g.value - v) > kGameDisagreeS)) return g;
  if (g.kind == kGapMeasured) return {kGapNone, v};
  return {kGapFromGame, v};
}

std::optional<std::string_view> digest_gap_trend_word(const DigestState& state,
                                                      const snapshot::CarSnapshot& me,
                                                      const snapshot::CarSnapshot& rival,
                                                      const snapshot::GameSnapshot& snapshot) {
  const Gap g = digest_gap_between(state, me, rival, snapshot.session.track_length_m);
  if (g.kind == kGapNone || !(g.value < 10)) return std::nullopt;
  const auto samples = state.gap_samples.find(rival.car_id);
  if (samples == state.gap_samples.end()) return std::nullopt;
  return digest_gap_trend_word_of_rate(
      state, me, digest_gap_trend_per_min(newest_recent_lap(state), samples->second));
}

std::optional<std::string_view> digest_gap_trend_word_of_rate(const DigestState& state,
                                                              const snapshot::CarSnapshot& me,
                                                              std::optional<double> rate) {
  if (!rate) return std::nullopt;
  const std::optional<double> lap = me.best_lap_s ? me.best_lap_s : newest_recent_lap(state);
  if (!lap) return std::nullopt;

  // Turns seconds a minute into seconds a lap: 0.08 at a 90 s lap is 0.12, which is "opening" at
  // the 0.1 threshold but "steady" at 0.15. A negative change means a shrinking gap.
  const double change = base::round_half_away(*rate * *lap / 60, 2);
  const double threshold = feature_on("sk.gap_interval") ? 0.1 : 0.15;
  if (change <= -threshold) return "closing";
  if (change >= threshold) return "opening";
  return "steady";
}

std::optional<ReachVerdict> digest_rival_reach(const DigestState& state,
                                               const snapshot::CarSnapshot& me,
                                               const snapshot::CarSnapshot& rival,
                                               const snapshot::GameSnapshot& snapshot,
                                               std::optional<double> laps_left) {
  const Gap g = digest_gap_between(state, me, rival, snapshot.session.track_length_m);
  if (g.kind == kGapNone || snapshot.session.session_kind != snapshot::SessionKind::race) {
    return std::nullopt;
  }
  if (feature_on("s4.rate_no_loss")) {
    const auto hold = state.gap_holds.find(rival.car_id);
    if (hold != state.gap_holds.end() && hold->second.fresh) return std::nullopt;
  }
  // The negated test turns away a NaN as well as less than a quarter of a lap.
  if (rival.in_pits || !laps_left || !(*laps_left >= 0.25)) return std::nullopt;

  const std::optional<double> lap = newest_recent_lap(state);
  const auto samples = state.gap_samples.find(rival.car_id);
  if (feature_on("sk.gap_per_lap") && lap && *lap > 20 && samples != state.gap_samples.end()) {
    if (const std::optional<GapTrend> trend = verdict_gap_trend(samples->second, *lap)) {
      return reach_verdict(g.value, -trend->median, *laps_left, 0);
    }
  }
  // No trend: out of reach only when even 2 s a lap would not close it.
  if (*laps_left > 0 && std::isfinite(g.value) && g.value >= 0 && g.value - 0.5 > 2 * *laps_left) {
    // With 5 laps left, 2 s a lap wins back 10 s, so a gap above 10.5 s ends here and a smaller
    // one gets no verdict.
    return ReachVerdict{"out_of_reach", 0, 0, *laps_left};
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
