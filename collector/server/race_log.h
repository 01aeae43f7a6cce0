// The race log: the engineer's running record of a race for the server. Every
// event gets the next number of its race, goes at once to the sender thread
// (which posts the events in batches) and stays in memory for 180 s, so that
// a moment mark can ship the recent past with the live facts as a bundle.
//
//   RaceLog log = racelog_start_sender(client);       // one per engineer state, signed in
//   racelog_begin_race(log, t, race_id, start_data);  // logs race_started as seq 1
//   racelog_push(log, t, "guard", decision);          // the next seq; 0 before any race
//   racelog_mark_moment(log, t, marker_data, MomentContext{...});  // and one bundle thread
//
// A race log belongs to the collector thread; only the channel and the copies
// handed to bundle threads leave it. Dropping it closes the channel, and the
// sender posts what it still holds and ends.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/server/backend_client.h"
#include "collector/server/event_channel.h"

namespace wendivalo::collector {

// The kinds the engineer logs; the callers choose kind and data.
inline constexpr std::array<std::string_view, 22> kRaceLogKinds = {
    "race_started",    "session_rewound", "session_restarted", "features",       "knowledge",
    "digest",          "briefing",        "spotter_event",     "brain_decision", "brain_error",
    "driver_question", "guard",           "radio_line",        "machine",        "health",
    "radio_played",    "radio_lost",      "radio_dropped",     "session_page",   "moment_mark",
    "engine_panic",    "question_error"};

inline constexpr std::string_view kRaceStarted = "race_started";
inline constexpr std::string_view kMomentMark = "moment_mark";

// How long the recent queue keeps an event, and a bundle's window.
inline constexpr double kRaceLogWindowS = 180.0;

// One event: {data, kind, race, seq, t_s}, the keys in that order.
struct RaceLogEvent {
  std::string race;
  std::uint64_t seq = 0;
  double t = 0;  // written rounded to 0.1 s, null when not finite
  std::string kind;
  base::json::Value data;
};

// What a moment mark hands over besides its data.
struct MomentContext {
  std::vector<base::json::Value>
      log_lines;                         // the app log's last 180 s, {"at", "line"}, oldest first
  std::optional<std::string> recording;  // the frame recording being written
  base::json::Value live;                // the live facts, an object of texts
};

// How a bundle thread waits between its tries; empty: it sleeps.
using BundleSleep = std::function<void(std::chrono::seconds)>;

struct RaceLog {
  EventSender sender;              // to the sender thread
  std::string race;                // empty until the first race begins; nothing is logged then
  std::deque<SharedEvent> recent;  // about the last 180 s of events, oldest first
  std::shared_ptr<const BackendClient> client;  // for the bundle threads
  std::uint64_t seq = 0;                        // events logged in the current race
  BundleSleep bundle_sleep;
};

// `t` rounded to one decimal, halves away from zero; none when not finite.
std::optional<double> racelog_round_t(double t);

base::json::Value racelog_event_to_value(RaceLogEvent event);

// Starts the sender thread with the program's clock and a shared reference
// to `client`; the race log has no race yet.
RaceLog racelog_start_sender(std::shared_ptr<const BackendClient> client);

// Makes `race` the current race (seq back to 0, the recent queue emptied) and
// logs race_started with `data`, which thus has seq 1.
void racelog_begin_race(RaceLog& log, double t, std::string race, const base::json::Value& data);

// Logs one event with a sorted copy of `data`; its seq, or 0 when no race is
// under way (nothing kept, nothing sent). A channel whose sender is gone
// only skips the sending.
std::uint64_t racelog_push(RaceLog& log, double t, std::string_view kind,
                           const base::json::Value& data);

// Logs a moment_mark event with `data` (an object or null) and its member
// "bundle" set to true, then starts one bundle thread with the recent queue,
// which ends with that mark. Without a race nothing is logged or started.
void racelog_mark_moment(RaceLog& log, double t, base::json::Value data, MomentContext context);

}  // namespace wendivalo::collector
