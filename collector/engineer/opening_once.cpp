/*
 * Lets a session's opening events through once, then takes later ones out of the step and hands
 * them back to the caller. The memory of what was said lies in the shared live status, not here.
 */
#include "collector/engineer/opening_once.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/events/session_calls.h"

namespace wendivalo::collector {
namespace {

bool opening(const engine::RaceEvent& event) { return engine::session_opening_kind(event.kind); }

std::string session_key(const snapshot::GameSnapshot& snapshot) {
  return fmt::format("{}|{}|{}|{}", snapshot::sim_word(snapshot.sim), snapshot.session.track_name,
                     snapshot::session_kind_word(snapshot.session.session_kind),
                     snapshot.session.session_number);
}

}  // namespace

std::vector<engine::RaceEvent> opening_once(SharedLiveStatus& status,
                                            const snapshot::GameSnapshot& snapshot,
                                            std::vector<engine::RaceEvent>& events) {
  std::vector<engine::RaceEvent> gone;
  if (std::none_of(events.begin(), events.end(), opening)) return gone;
  const std::string key = session_key(snapshot);
  const double now = snapshot.session.time_s;
  // Test and update share one locked-in step. The mark moves even on a repeat: noted at 300 s, an
  // opening at 310 s is held back and the mark becomes 310; one at 5 s passes and sets 5.
  const bool said = status.with([&](LiveStatus& s) {
    const bool same =
        s.opening_said && s.opening_said->session == key && s.opening_said->game_time_s <= now;
    s.opening_said = OpeningSaid{key, now};
    return same;
  });
  if (!said) return gone;
  // Copied out before the erase, which destroys them.
  std::copy_if(events.begin(), events.end(), std::back_inserter(gone), opening);
  std::erase_if(events, opening);
  return gone;
}

}  // namespace wendivalo::collector
