/*
 * Decides from the time since the last call, the pending events and the driving state whether a
 * regular call may go, and wraps the next knowledge line as a candidate. It only reads the digest:
 * `last_call_at`, `flag_call_made` and the event list are moved on by routine_moment_steps, so a
 * yes repeats until those steps have run.
 */
#include "engine/moments/routine_timing.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/racing_now.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/car/driving_state.h"
#include "engine/knowledge/knowledge_offer.h"

namespace wendivalo::engine {
namespace {

// Seconds since the last routine call before the next one may go.
constexpr double kAfterHappenedS = 1;
constexpr double kAfterPendingS = 5;
constexpr double kRoutineS = 30;

// These kinds wait 1 s after the last call; other pending events wait 5 s.
bool event_happened(std::string_view kind) {
  return kind == "lap" || kind == "checkered" || kind == "pit_request" || kind == "position_lost" ||
         kind == "position_gained";
}

}  // namespace

bool digest_driver_in_car(const DigestState& digest, double now_s,
                          const snapshot::GameSnapshot& snapshot) {
  if (!digest_racing_now(digest, snapshot)) return false;
  // Before the first call the wait counts as endless, so the 30 s rule passes at once.
  const double since = digest.moment.last_call_at ? now_s - *digest.moment.last_call_at
                                                  : std::numeric_limits<double>::max();
  const std::vector<MomentEvent>& events = digest.moment_events;
  const bool happened = std::any_of(events.begin(), events.end(),
                                    [](const MomentEvent& e) { return event_happened(e.kind); });
  const bool pending = !events.empty();

  bool allowed = true;
  bool fast = true;
  if (feature_on("w1.driving_state")) {
    switch (snapshot_driving_state(snapshot)) {
      case DrivingState::driving:
      case DrivingState::stopped:
        break;
      case DrivingState::garage:
        // Stops only the 30 s rhythm; pending events may still bring a call.
        allowed = false;
        break;
      case DrivingState::menus:
        return false;
      case DrivingState::over: {
        const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
        if (me != nullptr &&
            (me->status == snapshot::CarStatus::dnf || me->status == snapshot::CarStatus::dq)) {
          return false;
        }
        // The first call after the end sets the flag, and from then on only a pending "checkered"
        // event opens the fast path.
        allowed = !digest.moment.flag_call_made;
        fast = std::any_of(events.begin(), events.end(),
                           [](const MomentEvent& e) { return e.kind == "checkered"; });
        break;
      }
    }
  }
  // With a call 3 s ago, a finished lap goes now and an event of another kind waits 2 s more.
  if (fast && ((since >= kAfterHappenedS && happened) || (since >= kAfterPendingS && pending))) {
    return true;
  }
  return since >= kRoutineS && allowed;
}

std::optional<EventCandidate> digest_track_knowledge_item(const DigestState& digest, double now_s,
                                                          const snapshot::GameSnapshot& snapshot,
                                                          std::span<const std::string> offered) {
  if (!digest_racing_now(digest, snapshot)) return std::nullopt;
  std::optional<KnowledgeOffer> offer = knowledge_line_offer(digest, snapshot, offered);
  if (!offer) return std::nullopt;
  return EventCandidate{
      std::move(offer->key), "track_knowledge", std::move(offer->text), std::nullopt, now_s,
      Priority::info};
}

}  // namespace wendivalo::engine
