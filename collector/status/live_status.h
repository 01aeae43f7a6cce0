// The collector's live state, shared with the application for the life of the
// process: one LiveStatus behind one mutex. The collector, its slow loop and
// the push-to-talk worker change it in place under the lock; the commands copy
// what they need under the lock and write their JSON after letting go.
//
//   status.with([&](LiveStatus& s) { s.game_running = true; });
//   LiveStatus copy = live_status_snapshot(status);   // then, unlocked:
//   std::string text = live_status_to_json(copy);
//
// Lock order: the application's collector slot and its settings lock come
// before this lock; nothing is locked while holding it except the app log.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "engine/events/race_event.h"

namespace wendivalo::base::json {
class Writer;
}

namespace wendivalo::collector {

// Bounds of the lists the pages see and of the pages' reports.
inline constexpr std::size_t kRecentEventsKept = 30;
inline constexpr std::size_t kRadioLinesKept = 50;
inline constexpr std::size_t kWithdrawnKept = 50;
inline constexpr std::size_t kPttDroppedKept = 20;
inline constexpr std::size_t kPageReportsKept = 50;

// One known game as the collector sees it and the pages list it.
struct GameEntry {
  std::string id;    // "lmu", "f1_25", "iracing"
  std::string name;  // "Le Mans Ultimate", ...
  bool supported = false;
  bool installed = false;
  bool running = false;
};

// One line of the session's timeline.jsonl.
struct TimelineLine {
  std::uint64_t t_ms = 0;  // on the collector's run clock
  std::string event;
  base::json::Value data;
};

// A gap figure a radio line states about a named car.
struct GapClaim {
  std::string side;  // "ahead" or "behind"
  std::string car;
  std::string figure;
  bool operator==(const GapClaim&) const = default;
};

// What the guard found in a radio line and what ends its validity.
struct LineLife {
  std::vector<GapClaim> gaps;
  std::optional<std::string> bare;  // none when equal to the line's text
  std::vector<std::string> claims;  // claim kinds in the order found
  std::vector<std::string> ends;    // ascending, without repeats
  bool operator==(const LineLife&) const = default;
};

// One line of the radio feed as the pages receive it.
struct RadioLine {
  std::uint64_t seq = 0;  // 1 for the run's first line
  double t_s = 0;         // on the collector's run clock
  std::string say;
  engine::Priority priority = engine::Priority::info;
  std::optional<std::string> clip;
  std::string source;             // "answer", "brain", "spotter", ...
  std::optional<double> valid_s;  // seconds after t_s it may still be played
  std::optional<std::uint8_t> place;
  std::optional<LineLife> life;
};

// A line waiting in the guard's queue.
struct UpcomingLine {
  std::string text;
  engine::Priority priority = engine::Priority::info;
  bool operator==(const UpcomingLine&) const = default;
};

// How the driver's last push-to-talk take ended.
struct PttLastTake {
  float seconds = 0;
  bool speech = false;
  std::string ended;  // "tap", "cap", "silence" or "no speech"
};

// A line a page reported on air.
struct OnAirLine {
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point end;
  std::string text;
};

// A line a page still holds in its own queue.
struct WaitingLine {
  std::uint64_t seq = 0;
  std::string text;
  bool operator==(const WaitingLine&) const = default;
};

struct PttState {
  bool listening = false;
  std::uint64_t taps = 0;
  std::optional<PttLastTake> last;
  std::optional<std::string> error;
  // The button in its saved form, as the settings write it; none without one.
  std::optional<base::json::Value> button;
  bool missing = false;
  std::uint64_t changes = 0;
  std::vector<std::uint64_t> dropped;  // at most kPttDroppedKept, oldest first
  // Kept for the push-to-talk question, never written.
  std::deque<OnAirLine> on_air;
  std::vector<WaitingLine> waiting;
};

// The road view: is the driver busy at the wheel now.
struct RoadState {
  bool busy = false;
  bool hard = false;
  bool side = false;
  std::optional<double> brake_in_s;
  std::optional<std::uint8_t> place;
};

// The gap view; its texts are left out of the JSON when absent.
struct LiveView {
  std::optional<std::string> car_ahead;
  std::optional<std::string> gap_ahead;
  std::optional<std::string> car_behind;
  std::optional<std::string> gap_behind;
  bool hold_ahead = false;
  bool hold_behind = false;
};

// The state of F1 25's UDP telemetry settings, one kind per case.
struct F1SetupNotFound {
  bool operator==(const F1SetupNotFound&) const = default;
};
struct F1SetupReady {
  std::uint16_t port = 0;
  bool operator==(const F1SetupReady&) const = default;
};
struct F1SetupTurnOn {
  std::uint16_t port = 0;
  bool operator==(const F1SetupTurnOn&) const = default;
};
struct F1SetupCloseGame {
  bool operator==(const F1SetupCloseGame&) const = default;
};
struct F1SetupOtherApp {
  std::uint16_t port = 0;  // held by another program
  std::uint16_t ours = 0;  // the port the collector uses instead
  bool operator==(const F1SetupOtherApp&) const = default;
};
struct F1SetupElsewhere {
  std::string ip;
  std::uint16_t port = 0;
  bool broadcast = false;
  bool operator==(const F1SetupElsewhere&) const = default;
};
using F1Setup = std::variant<F1SetupNotFound, F1SetupReady, F1SetupTurnOn, F1SetupCloseGame,
                             F1SetupOtherApp, F1SetupElsewhere>;

struct F1Link {
  std::uint16_t port = 0;
  bool connected = false;
  bool in_session = false;
  std::string track;
  std::string session;
  std::optional<std::string> error;
  std::optional<F1Setup> setup;
};

// Written as its word.
enum class IracingSetup { not_found, ready, turn_on, close_sim };

struct IracingLink {
  bool connected = false;
  bool in_session = false;
  std::string track;
  std::string session;
  std::optional<IracingSetup> setup;
  bool turned_on = false;
  bool side_calls = false;
};

// A line the page finished with, as it reported it.
struct RadioPlayed {
  std::string text;  // at most 200 characters
  std::optional<std::string> lost;
  std::uint64_t waited_ms = 0;
  std::uint64_t voice_ms = 0;
  double seconds = 0;
};

// A game session's opening call as said: the session's key and the game's
// session clock then.
struct OpeningSaid {
  std::string session;
  double game_time_s = 0;
};

// Fields in the order of the JSON form; a default-made record is the initial
// state (every list empty, every option absent, flags false, numbers 0).
struct LiveStatus {
  std::vector<GameEntry> games;
  std::optional<std::string> recording_dir;
  bool game_running = false;
  std::optional<std::string> game_exe;
  bool api_up = false;
  bool shm_connected = false;
  bool shm_synced = false;
  std::uint64_t shm_mapping_bytes = 0;
  bool plugins_needed = false;
  std::optional<bool> header_found;
  // The REST answers as received, shared and never changed: a new answer
  // replaces the pointer, so copying the status (the status reply's one copy
  // under the lock) copies no tree.
  std::shared_ptr<const base::json::Value> game_state;
  std::shared_ptr<const base::json::Value> session_info;
  double frames_per_sec = 0;
  std::uint64_t recorded_bytes = 0;
  std::deque<TimelineLine> recent_events;  // at most kRecentEventsKept, oldest first
  std::deque<RadioLine> radio;             // at most kRadioLinesKept, oldest first
  std::deque<std::uint64_t> withdrawn;     // at most kWithdrawnKept, oldest first
  std::string brain;                       // "off", "ok" or the last error
  std::vector<UpcomingLine> upcoming;
  RoadState road;
  LiveView live;
  std::string driving;  // "driving", "stopped", "garage", "over", "menus", "closed"
  // The engineer's last server call already written as compact JSON, shared
  // so that publishing it with every step copies a pointer, not the context.
  std::shared_ptr<const std::string> brain_context;
  PttState ptt;
  std::optional<std::string> error;  // what ended the collector run
  std::optional<F1Link> f1;
  std::optional<IracingLink> iracing;
  std::uint64_t recheck_setup = 0;
  bool settings_pending = false;

  // The pages' reports, taken by the collector with every snapshot; never written.
  std::deque<RadioPlayed> played_reports;  // at most kPageReportsKept
  std::deque<double> dropped_reports;      // line times, at most kPageReportsKept
  std::uint32_t moment_marks = 0;

  // The game session whose opening call went out, kept across engineers
  // started again in this run; never written.
  std::optional<OpeningSaid> opening_said;
};

// Appends to a list that keeps its newest `limit` entries.
template <class List, class T>
void push_bounded(List& list, T&& item, std::size_t limit) {
  while (!list.empty() && list.size() >= limit) list.erase(list.begin());
  if (limit > 0) list.push_back(std::forward<T>(item));
}

// The one shared record and its mutex.
class SharedLiveStatus {
 public:
  SharedLiveStatus() = default;
  SharedLiveStatus(const SharedLiveStatus&) = delete;
  SharedLiveStatus& operator=(const SharedLiveStatus&) = delete;

  // Runs `f` on the record under the lock and returns what it returns.
  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::forward<F>(f)(status_);
  }
  template <class F>
  decltype(auto) with(F&& f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::forward<F>(f)(std::as_const(status_));
  }

  // Who is told that the radio feed changed (a line, a withdrawal, the
  // upcoming lines): the pages then ask at once instead of polling fast
  // between lines. Writers call `feed_changed` after their change, outside
  // `with`; the hook must not wait for anything.
  void set_feed_hook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    feed_hook_ = std::move(hook);
  }
  void feed_changed() const {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hook = feed_hook_;
    }
    if (hook) hook();
  }

 private:
  mutable std::mutex mutex_;
  LiveStatus status_;
  std::function<void()> feed_hook_;
};

// The entry of the game `id` ("lmu", "f1_25", "iracing"), none when absent.
const GameEntry* live_status_game(const LiveStatus& status, std::string_view id);

// A deep copy taken under the lock.
LiveStatus live_status_snapshot(const SharedLiveStatus& status);
// Back to the initial state, as every collector start does.
void live_status_reset(SharedLiveStatus& status);

// The JSON form (the key `lmu` of the status reply): compact, keys in the
// order of the record, a float that is not finite written as null. Written
// straight into the reply's text: no tree is built or copied, and the
// status's own trees (the REST answers, the events' data, the brain
// context) are printed where they stand.
std::string live_status_to_json(const LiveStatus& status);
void live_status_write(base::json::Writer& w, const LiveStatus& status);

// The nested records, also written by the radio poll and the overlay poll.
void radio_line_write(base::json::Writer& w, const RadioLine& line);
void upcoming_line_write(base::json::Writer& w, const UpcomingLine& line);  // [text, priority]
void ptt_state_write(base::json::Writer& w, const PttState& ptt);
void road_state_write(base::json::Writer& w, const RoadState& road);
void live_view_write(base::json::Writer& w, const LiveView& live);

// A line as a tree, for a record that holds lines (the moment report).
base::json::Value radio_line_to_value(const RadioLine& line);
base::json::Value f1_setup_to_value(const std::optional<F1Setup>& setup);

}  // namespace wendivalo::collector
