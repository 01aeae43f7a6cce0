// The history briefing: once per engineer step it runs the lap book, gives the
// digest the latest pass of every corner and sends each finished lap to the
// server's lap book with what the engineer learnt the driver knows; once per
// game session it asks the server what it knows of the driver at this track
// and hands the answer to the digest and the notebook; and it says the one
// briefing made from that answer ("Last time here, best 1:47.3.") at a calm
// moment: on a race's formation lap, or in the pit lane or on the out lap of
// any other session.
//
//   briefing_new_session(state.briefing);                   // at every new game session
//   auto line = history_briefing_start(state.briefing, t, snapshot, client, true, digest,
//                                      notebook, side_call, in_car, portuguese);
//
// BriefingState also holds what the lap book (lap_book.h) and the track
// knowledge lines (knowledge.h) remember between steps. The server calls run
// on short threads of their own; the step never waits for them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/engineer/lap_book.h"
#include "collector/records/notebook_json.h"
#include "collector/server/backend_client.h"
#include "collector/server/engineer_threads.h"
#include "collector/server/one_shot_channel.h"
#include "engine/digest/digest_state.h"
#include "engine/events/race_event.h"
#include "engine/verdicts/track_guides.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// A "knows" note learnt during the session; lasting: the server meant to keep
// it 240 minutes or more.
struct KnownNote {
  std::string text;
  bool lasting = false;

  bool operator==(const KnownNote&) const = default;
};

struct BriefingState {
  // History.
  std::string race;             // the current race id; empty before the first race
  bool history_wanted = false;  // a history request is due
  std::optional<OneShotReceiver<HistoryReply>> history_reply;  // the request in flight
  std::optional<double> clock_start;     // first step of this session that reached the moment rules
  std::optional<std::uint32_t> pit_lap;  // the player's lap when last seen in the pit lane
  std::optional<std::string> pending_briefing;
  std::vector<std::string> preferences;  // from the last answer
  std::vector<KnownNote> known_notes;    // sent and emptied with each lap

  // Lap book.
  std::optional<LapSample> previous_sample;
  std::optional<double> brake_point;
  std::optional<PassInProgress> pass;
  std::optional<LapRecord> current_lap;
  std::optional<LapRecord> done_lap;
  std::string track;  // the track the corners belong to
  std::vector<engine::GuideCornerStart> corners;
  std::vector<CornerPass> items;  // the latest finished pass of each corner, guide order
  double lap_length_m = 0;        // the lap length the corners were fetched for

  // Track knowledge.
  std::optional<double> last_knowledge_at;
  std::optional<double> last_knowledge_try;
  std::string knowledge_track;              // the track the said list belongs to
  std::vector<std::string> knowledge_said;  // keys given on it in this collector run
};

// One step of the briefing; the event is the briefing line. `client` is given
// (not null) only when one exists and the engineer is on.
std::optional<engine::RaceEvent> history_briefing_start(
    BriefingState& briefing, double t, const snapshot::GameSnapshot& snapshot,
    const std::shared_ptr<const BackendClient>& client, bool lap_book_on,
    engine::DigestState& digest, Notebook& notebook, bool side_call_active, bool driver_in_car,
    bool portuguese);

// A new game session: one history request is due, the one in flight is
// abandoned, and the pending briefing, the pit lap and the clock start go.
void briefing_new_session(BriefingState& briefing);

// The query of the history request, pairs in the server's order.
std::vector<std::pair<std::string, std::string>> history_query(
    const snapshot::GameSnapshot& snapshot, const snapshot::PlayerSnapshot& player,
    const snapshot::CarSnapshot& car);

// The body POSTed to the server's lap book; takes the known notes out of the
// state (the list is left empty).
base::json::Value lap_body(BriefingState& briefing, const LapSummary& summary,
                           const snapshot::GameSnapshot& snapshot,
                           const snapshot::PlayerSnapshot& player,
                           const snapshot::CarSnapshot& car);

// Each entry as an object {"lasting", "text"}, in order; consumes the list.
std::vector<base::json::Value> collect_text_lasting_objects(std::vector<KnownNote> entries);

}  // namespace wendivalo::collector
