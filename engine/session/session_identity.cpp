/*
 * Compares a snapshot with the kept identity, picks a verdict, then folds the snapshot into that
 * identity for the next call. A changed sim, track, kind or number settles it first; after that
 * the session id, the flashback marker and the clock are tried in that order, while Le Mans
 * Ultimate goes by phase, laps and clock. The kept identity is the only state, so calls must come
 * in snapshot order.
 */
#include "engine/session/session_identity.h"

#include <algorithm>
#include <cmath>

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::Flashback;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;
using snapshot::Sim;

// Small back-steps of the session clock are jitter, not a rewind. A NaN on
// either side never counts.
bool time_went_back(double kept_clock, double clock) { return kept_clock > clock + 3; }

// True only on the step that enters before_start, so waiting there does not report a restart
// again.
bool turned_to_start(SessionPhase kept, SessionPhase now) {
  return kept != SessionPhase::before_start && now == SessionPhase::before_start;
}

// NaN never equals itself, so a marker holding one always counts as new.
bool marker_differs(const std::optional<Flashback>& kept, const Flashback& now) {
  if (!kept) return true;
  return !(kept->count == now.count && kept->to_time_s == now.to_time_s &&
           kept->from_time_s == now.from_time_s);
}

// Restart count and rewind window stay at their defaults, so a new session begins without them.
// The marker already present is taken over, otherwise the next call would report it as a rewind.
SessionIdentity identity_of(const GameSnapshot& snapshot, const CarSnapshot* me, bool finished,
                            double t) {
  SessionIdentity id;
  id.rewind = snapshot.session.flashback;
  id.track = snapshot.session.track_name;
  id.kind = snapshot.session.session_kind;
  id.phase = snapshot.session.phase;
  id.unique_id = snapshot.session.session_id;
  id.clock_s = snapshot.session.time_s;
  id.seen_at = t;
  id.number = snapshot.session.session_number;
  id.player_laps = me != nullptr ? me->laps : std::int16_t{0};
  id.had_player = me != nullptr;
  id.finished = finished;
  id.sim = snapshot.sim;
  return id;
}

}  // namespace

SessionChange session_identity_check(std::optional<SessionIdentity>& kept, double t,
                                     const GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  // F1 25 and iRacing report "unknown" between sessions and in menus.
  if (snapshot.sim != Sim::lmu && session.session_kind == snapshot::SessionKind::unknown) {
    // The kept identity stays untouched, so a return from the menus is compared with the last
    // known session and seen_at measures the whole gap.
    return SessionChange{};
  }

  const CarSnapshot* me = player_car(snapshot);
  const bool finished = session.phase == SessionPhase::checkered ||
                        (me != nullptr && me->status == snapshot::CarStatus::finished);

  if (!kept || kept->sim != snapshot.sim || kept->track != session.track_name ||
      kept->kind != session.session_kind || kept->number != session.session_number) {
    kept = identity_of(snapshot, me, finished, t);
    return SessionChange{SessionChangeKind::new_};
  }

  SessionIdentity& k = *kept;
  SessionChange out;
  // Going back to the start after a finish counts as a new session, not another attempt.
  const SessionChangeKind restart_or_new =
      k.finished ? SessionChangeKind::new_ : SessionChangeKind::restarted;
  double clock = session.time_s;
  enum class Window { settle, open, close } window = Window::settle;
  double window_base = 0;

  if (snapshot.sim != Sim::lmu) {
    // An id of 0 on either side proves nothing and is skipped. With seen_at 100, a new id at t 700
    // is a restart, at 701 a new session.
    if (k.unique_id != 0 && session.session_id != 0 && k.unique_id != session.session_id) {
      // Long silence means the player left and came back to another session.
      out.change = k.finished || t - k.seen_at > 600 ? SessionChangeKind::new_
                                                     : SessionChangeKind::restarted;
    } else if (session.flashback && marker_differs(k.rewind, *session.flashback)) {
      const Flashback& marker = *session.flashback;
      out.change = SessionChangeKind::rewound;
      out.to_s = marker.to_time_s;
      // std::max would return a NaN given as its first argument, hence the check.
      out.from_s =
          std::isnan(k.clock_s) ? marker.from_time_s : std::max(k.clock_s, marker.from_time_s);
      window = Window::open;
      window_base = marker.to_time_s;
      // The game's own clock may follow a few updates later.
      clock = marker.to_time_s;
    } else if (time_went_back(k.clock_s, session.time_s)) {
      // After a marker to 80, the game may still report 100 and drop to 81 a little later. That
      // drop is within 80 + 6 and the window, so it continues the same rewind.
      if (k.rewind_window && t < k.rewind_until && session.time_s <= k.rewind_base_s + 6) {
        out.change = SessionChangeKind::rewound;
        out.again = true;
        out.to_s = k.rewind_base_s;
        out.from_s = k.clock_s;
        window = Window::close;
      } else if (snapshot.sim == Sim::iracing && k.had_player &&
                 turned_to_start(k.phase, session.phase)) {
        out.change = restart_or_new;
      } else {
        out.change = SessionChangeKind::rewound;
        out.to_s = session.time_s;
        out.from_s = k.clock_s;
        window = Window::open;
        window_base = session.time_s;
      }
    }
  } else if (k.had_player) {
    // Le Mans Ultimate has no rewind: going back means the session restarted.
    if (turned_to_start(k.phase, session.phase)) {
      out.change = restart_or_new;
    } else if (me != nullptr && me->laps < k.player_laps &&
               time_went_back(k.clock_s, session.time_s)) {
      out.change = restart_or_new;
    }
  }

  if (out.change == SessionChangeKind::new_) {
    kept = identity_of(snapshot, me, finished, t);
    return out;
  }

  switch (out.change) {
    case SessionChangeKind::same:
      k.rewind_window = k.rewind_window && t < k.rewind_until;
      break;
    case SessionChangeKind::rewound:
      if (window == Window::open) {
        k.rewind_window = true;
        k.rewind_base_s = window_base;
        // The window runs on the caller's clock, since the session clock is the one that jumps.
        k.rewind_until = t + 10;
      } else {
        k.rewind_window = false;
      }
      break;
    case SessionChangeKind::restarted:
      k.rewind_window = false;
      ++k.restarts;
      out.attempt = k.restarts;
      break;
    case SessionChangeKind::new_:
      break;
  }
  k.rewind = session.flashback;
  k.phase = session.phase;
  k.unique_id = session.session_id;
  k.clock_s = clock;
  k.seen_at = t;
  k.player_laps = me != nullptr ? me->laps : std::int16_t{0};
  // Stays true once a player car was seen, so a snapshot without one does not switch off restart
  // detection.
  k.had_player = me != nullptr || k.had_player;
  // A finish outlasts snapshots that no longer show it, but a rewind or restart clears it unless
  // this snapshot shows it too.
  k.finished = finished || (out.change == SessionChangeKind::same && k.finished);
  return out;
}

}  // namespace wendivalo::engine
