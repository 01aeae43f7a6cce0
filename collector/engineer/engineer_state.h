// Everything the radio engineer keeps between two snapshots of one collector
// run: the engine's parts (detector, road model, digest, guard), the notebook,
// the race log and the server's client, the requests in flight, the driver's
// standing wishes and the collector's own hooks.
//
//   EngineerState state = engineer_state_new(client, "1700000000", "pt-BR");
//   state.engineer_on = app_switch;         // the collector hands the shared parts over
//   if (RaceLog* log = engineer_race_log(state, t)) racelog_push(*log, t, "guard", data);
//
// The collector thread owns the state for the whole run and no lock guards
// it; only `engineer_on`, `shared_levels`, the race log's channel and the
// reply channels of the server threads cross threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/engineer/briefing.h"
#include "collector/engineer/said_calls.h"
#include "collector/records/ask_request_items.h"
#include "collector/records/engineer_context_json.h"
#include "collector/records/notebook_json.h"
#include "collector/server/backend_client.h"
#include "collector/server/engineer_threads.h"
#include "collector/server/feature_fetch.h"
#include "collector/server/one_shot_channel.h"
#include "collector/server/race_log.h"
#include "collector/status/live_status.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/review_facts.h"
#include "engine/events/event_detector.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/facts.h"
#include "engine/session/road_model.h"
#include "engine/session/session_identity.h"
#include "engine/session/session_tracker.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

struct SessionFolder;
struct SessionSaver;

// The radio levels of the settings, shared with the application's commands.
struct SharedRadioLevels {
  mutable std::shared_mutex lock;
  engine::RadioLevels levels;  // overall kNoLevel: none chosen
};

// How the engineer starts its server threads. Tests record the calls and
// answer them themselves; everything else uses engineer_threads_real.
struct EngineerThreads {
  std::function<void(DecideCall)> decide;
  std::function<void(AskCall)> ask;
  std::function<void(AskAgainCall)> ask_again;
  std::function<void(VoiceWarmCall)> voice_warm;
  std::function<void(AppErrorReportCall)> app_error;
};

EngineerThreads engineer_threads_real();

// A race start the race log has not had yet.
struct PendingRaceStart {
  std::string race;
  base::json::Value data;  // the race_started data
};

struct PendingDecision {
  OneShotReceiver<DecideReply> reply;
  engine::Facts facts;  // the facts sent
};

// A driver's question waiting for the server's answer, with the lines he
// had heard when he asked.
struct PendingQuestion {
  OneShotReceiver<AskReply> reply;
  std::vector<HeardSpan> heard;  // none for a second ask
};

// One of the guard's waiting lines as a question carried it.
struct QuestionWaitingLine {
  std::string id;      // "w1", "w2" ... by position
  std::string text;    // as queued, placeholders unfilled
  std::string filled;  // as the driver would hear it
  double made_at = 0;
};

struct EngineerState {
  // Engine parts.
  // Also keeps the session identity from step to step.
  engine::EventDetector detector;
  engine::RoadModel road;
  // Holds the fuel margin and the watched car the driver's commands set.
  engine::DigestState digest;
  // Made for the radio language; its radio levels are the ones in force.
  engine::GuardState guard;
  // The facts of the latest step, built at their first read in it
  // (engineer_step_facts; `facts_built` says whether they were), the next
  // step's over their storage. The queue review and the waiting lines' texts
  // read the few facts built on every step, and these only for a key outside
  // them (a line to check, say).
  engine::FactsBuild facts;
  bool facts_built = false;
  engine::ReviewFacts review_facts;
  engine::SessionTracker tracker;
  Notebook notebook;
  // The history briefing, the lap book and the track knowledge; its race
  // member is the one place that holds the current race id.
  BriefingState briefing;
  FeatureFetch features_fetch;
  std::optional<RaceLog> racelog;               // only with a client
  std::shared_ptr<const BackendClient> client;  // none while no account is signed in

  // Shared with the application.
  std::shared_ptr<std::atomic<bool>> engineer_on;  // read without a lock
  std::shared_ptr<SharedRadioLevels> shared_levels;
  bool driver_talking = false;  // push-to-talk is listening, copied before every step

  // Race identity.
  std::string session_id;   // the run's start in whole seconds since the epoch
  std::string language;     // the account's language text
  bool portuguese = false;  // the radio language
  std::uint32_t race_count = 0;
  std::optional<PendingRaceStart> pending_race_start;
  bool voice_warmed = false;    // this game session's voice warm-up was started
  bool machine_logged = false;  // cleared only when a waiting race start is written
  // A restart after a race came before its session start: the driver was not
  // in the car yet.
  bool restart_opening_due = false;
  // A new or restarted session whose opening call has not come yet. Joining
  // a race already running, that call is "back_in_car", not "session_start".
  bool opening_call_due = false;

  // Server decisions and questions.
  std::optional<PendingDecision> pending_decision;  // at most one in flight
  std::optional<BrainContext> decision_record;      // the last decision request
  // The record's page form as compact JSON, written anew only when a request
  // goes out or its answer comes in, so publishing it copies a pointer.
  std::shared_ptr<const std::string> decision_page;
  std::optional<PendingQuestion> pending_question;  // at most one in flight
  bool question_is_retry = false;                   // the question in flight is the second ask
  std::optional<engine::EngineerContext> question_moment;
  std::optional<engine::Facts> question_facts;
  std::optional<double> question_sent_at;  // when the last question was sent
  std::vector<QuestionWaitingLine> question_waiting_lines;
  std::vector<std::pair<std::uint64_t, std::string>> question_feed_lines;
  std::optional<std::string> last_error;  // the last decision or question error
  std::uint64_t error_count = 0;

  // The driver's wishes and the output.
  std::vector<std::string> dirty_drivers;  // in the order he named them
  std::optional<std::filesystem::path> dirty_drivers_path;
  // Beside the sessions folder; kept while `s2.notebook_on_disk` is off too.
  std::optional<std::filesystem::path> notebook_path;
  double notebook_saved_at = 0;  // engineer time of the last save
  std::optional<platform::LocalDateTime> alarm;
  std::vector<std::uint64_t> withdrawn;  // feed lines withdrawn since the last tick
  LiveView gap_words;                    // the guard's gap words, refreshed by every step
  bool panic_reported = false;           // never cleared
  std::optional<std::pair<std::string, std::uint64_t>> last_session_page;  // id, attempts

  // The collector's side.
  EngineerThreads threads;
  // Tests only: runs inside the tick's guard just before the step, so that
  // a test can make the engine fail there.
  std::function<void(EngineerState&)> tick_fault;
  // Tests only: runs at the end of every tick's step with the snapshot it
  // took, so that a test can read the facts of every step.
  std::function<void(EngineerState&, const snapshot::GameSnapshot&)> step_watch;
  // Also the wall clock of the notebook's saves and its load.
  platform::LocalClock local_clock;
  // The latest step's verdict; none while the identity switch is off.
  std::optional<engine::SessionChange> identity_outcome;
  std::shared_ptr<SessionFolder> folder;
  std::optional<std::filesystem::path> sessions_root;  // the saved-sessions folder
  // Writes the saves in the background; started at the first save. Dropping
  // it writes everything still queued.
  std::shared_ptr<SessionSaver> saver;
  std::uint64_t radio_seq = 0;  // radio lines published
  SaidCalls said_calls;         // what the saved race still lacks of the lines said
  std::optional<std::chrono::steady_clock::time_point> last_f1_step;
  // The last step of any source, live or replayed, on the steady clock.
  std::optional<std::chrono::steady_clock::time_point> last_step_at;
  bool f1_mark_seen = false;  // the once-only immediate F1 step was taken
  // The live status's recording folder as last seen, and its last component:
  // copied only when the folder changes, never on every step.
  std::optional<std::string> recording_dir;
  std::optional<std::string> folder_name;
};

// Brazilian Portuguese when the text, lowercased in ASCII, begins with "pt";
// English otherwise, also for an empty text.
bool engineer_language_portuguese(std::string_view language);

// The levels WENDIVALO_LEVEL asks for. A value that does not read is logged
// "WENDIVALO_LEVEL={trimmed value}: {reason}" and the defaults apply.
engine::RadioLevels radio_level_override_from_env();
// Writes "WENDIVALO_LEVEL={value}: {reason}" to standard error and the app log.
void radio_level_override_failed(std::string_view value, std::string_view reason);

// With a client: the race log's sender starts and the first feature-set
// fetch goes out at once. Without one nothing that needs the server ever
// starts. The engineer switch starts on, with no shared levels.
EngineerState engineer_state_new(std::optional<BackendClient> client, std::string session_id,
                                 std::string_view language);

bool engineer_has_client(const EngineerState& state);

// The engineer switch is on and a race log exists: writes a waiting race
// start first (which makes the machine description due again) and gives the
// race log. Otherwise none, and nothing may be logged.
RaceLog* engineer_race_log(EngineerState& state, double t);

LiveView engineer_gap_words(const EngineerState& state);

}  // namespace wendivalo::collector
