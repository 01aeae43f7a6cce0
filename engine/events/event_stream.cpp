/*
 * Wraps the detector with session tracking. With session identity on, each snapshot is first
 * checked against the remembered session, which may rebuild the detector or make it forget
 * time-based state; then the families run, and shortly after a rewind their list is filtered. With
 * it off, the key comparison inside the detector's own step decides on a rebuild instead. A
 * rebuild carries learned speeds over at reduced weight, so new laps can soon outweigh them.
 */
#include "engine/events/event_stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <utility>

#include "engine/events/contact_watch.h"
#include "engine/events/pit_penalty_watch.h"
#include "engine/events/session_watch.h"
#include "engine/events/traffic_watch.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;

constexpr double kSpotterOnlyAfterRewindS = 1.5;
constexpr double kKeptSamplesPerSegment = 40;

// A new side or clear kind must be added here too, or it is dropped during the window after a
// rewind.
bool is_spotter_kind(std::string_view kind) {
  static constexpr std::array<std::string_view, 6> kKinds{"car_left",   "car_right",   "three_wide",
                                                          "clear_left", "clear_right", "clear_all"};
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// The counts of a segment scaled down to about 40 samples in all.
void reweigh(std::array<std::uint32_t, kSpeedProfileBins>& bins) {
  // Summed in 64 bits because the 32-bit counts together could overflow.
  const std::uint64_t total = std::accumulate(bins.begin(), bins.end(), std::uint64_t{0});
  // Small segments keep their exact counts, and an empty one never reaches the division by total.
  if (total <= static_cast<std::uint64_t>(kKeptSamplesPerSegment)) return;
  for (std::uint32_t& c : bins) {
    // Counts of 60 and 20 total 80 and become 30 and 10. Each bin is rounded alone, so 1 in 100
    // becomes 0.4 and then 0, and the new total can differ slightly from 40.
    const double scaled =
        std::round(static_cast<double>(c) * kKeptSamplesPerSegment / static_cast<double>(total));
    c = static_cast<std::uint32_t>(std::clamp(scaled, 0.0, 4294967295.0));
  }
}

// The session key, the learned speeds, and the yellow and spotter state are left alone, as the
// session itself goes on.
void forget_on_rewind(EventDetector& detector, double t) {
  session_watch_rewind(detector.session);
  contact_watch_rewind(detector.contact);
  traffic_watch_rewind(detector.traffic, t);
  pit_penalty_watch_rewind(detector.pits);
  // A rewind at t = 100 filters the steps before 101.5; the step at 101.5 is complete again.
  detector.spotter_only_until = t + kSpotterOnlyAfterRewindS;
}

}  // namespace

SessionKey events_session_key(const GameSnapshot& snapshot) {
  return {snapshot.session.track_name, snapshot.session.session_kind,
          snapshot.session.session_number};
}

EventDetector events_detector_default() { return EventDetector{}; }

EventDetector events_detector_new(bool language_pt) {
  EventDetector detector = events_detector_default();
  detector.language_pt = language_pt;
  return detector;
}

SpeedProfile speed_profile_keep(EventDetector& old_detector, const GameSnapshot& snapshot) {
  SpeedProfile& old = old_detector.speed_profile;
  // The optionals are tested before they are read, so a profile that never learned a track counts
  // as different. Lengths of 5000.0 and 5000.6 m match; 5000 and 5001 m do not.
  const bool same_track = old.track && *old.track == snapshot.session.track_name &&
                          old.lap_length_m &&
                          std::abs(snapshot.session.track_length_m - *old.lap_length_m) < 1.0;
  if (!same_track || !feature_on("s1.speed_profile_kept")) return SpeedProfile{};
  SpeedProfile kept = std::move(old);
  // A moved-from profile has unspecified contents, so it is reset to a known empty one.
  old = SpeedProfile{};
  for (auto& bins : kept.segments) reweigh(bins);
  return kept;
}

void events_detector_rebuild(EventDetector& detector, const GameSnapshot& snapshot) {
  // Taken out before the detector is overwritten at the end, which would destroy it.
  SpeedProfile kept = speed_profile_keep(detector, snapshot);
  // As events_detector_new makes it, with the kept profile in place: a
  // default profile (32 KB of counts) is not zeroed only to be dropped.
  EventDetector rebuilt{.language_pt = detector.language_pt, .speed_profile = std::move(kept)};
  rebuilt.identity = std::move(detector.identity);
  rebuilt.session_key = events_session_key(snapshot);
  rebuilt.fresh = true;
  detector = std::move(rebuilt);
}

void session_key_step(EventDetector& detector, const GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  // Compared in place: the track name is copied only when the key changes.
  const std::optional<SessionKey>& kept = detector.session_key;
  const bool same_key = kept && kept->track == session.track_name &&
                        kept->kind == session.session_kind &&
                        kept->number == session.session_number;
  if (feature_on("sx.session_identity")) {
    if (!same_key) detector.session_key = events_session_key(snapshot);
    return;
  }
  const SessionWatch& watch = detector.session;
  // Catches a restart under an unchanged key, such as green falling back to before_start after a
  // lap was seen. Remaining in before_start does not count.
  const bool fell_back = watch.lap_seen.has_value() && watch.last_phase &&
                         *watch.last_phase != snapshot::SessionPhase::before_start &&
                         session.phase == snapshot::SessionPhase::before_start;
  // A detector without a key never matches, so its first snapshot also rebuilds it and makes the
  // opening call due.
  if (same_key && !fell_back) return;
  events_detector_rebuild(detector, snapshot);
}

void events_keep_spotter_only(std::vector<RaceEvent>& events) {
  std::erase_if(events, [](const RaceEvent& e) { return !is_spotter_kind(e.kind); });
}

std::vector<RaceEvent> race_events_step(EventDetector& detector, double t_s,
                                        const GameSnapshot& snapshot) {
  // This path has no rewind handling and no spotter-only filter.
  if (!feature_on("sx.session_identity")) return race_event_detector(detector, t_s, snapshot);

  const SessionChange outcome = session_identity_check(detector.identity, t_s, snapshot);
  switch (outcome.change) {
    case SessionChangeKind::new_:
    case SessionChangeKind::restarted:
      events_detector_rebuild(detector, snapshot);
      break;
    case SessionChangeKind::rewound:
      forget_on_rewind(detector, t_s);
      break;
    case SessionChangeKind::same:
      break;
  }
  // Stored after the switch, because a rebuild starts this field afresh.
  detector.identity_outcome = outcome;

  // Every family still runs during the spotter-only window, so their state keeps up with the
  // snapshots; just the resulting calls are dropped.
  std::vector<RaceEvent> events = race_event_detector(detector, t_s, snapshot);
  if (t_s < detector.spotter_only_until) events_keep_spotter_only(events);
  return events;
}

}  // namespace wendivalo::engine
