// JSON lives in the collector (session_record_json.h, small_files.h); none here.
//
// The records of one saved session as the session tracker fills them: the
// session, its attempts (a restart begins a new one), their laps and race
// events, and the player's trace of samples per attempt (sample_rows.h; a
// 24-hour race holds about 860,000 rows). Fields are in the order of the
// saved form. Every record owns its texts and lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/session/sample_rows.h"

namespace wendivalo::engine {

// Serves a session's `status` and an attempt's `outcome`. Written as
// "in_progress", "finished", "restarted" and "abandoned".
enum class SessionStatus : std::uint8_t {
  in_progress = 0,
  finished = 1,
  restarted = 2,
  abandoned = 3,
};

struct LapRecord {
  std::int32_t lap = 0;  // the game's lap number
  // Lap-start to next lap-start on the game's clock; none until the next lap
  // begins, for a lap numbered 0 or below, and when not above 0.
  std::optional<double> time_s;
  std::uint8_t class_place = 0;       // when the lap began, updated when it ends
  std::optional<double> fuel_used_l;  // none after a refuel or without a start reading
  // Indices into the attempt's samples.
  std::uint64_t first_sample = 0;
  std::uint64_t last_sample = 0;

  bool operator==(const LapRecord&) const = default;
};

// One run at the session between two restarts.
struct Attempt {
  double started_unix = 0;
  std::optional<double> ended_unix;
  SessionStatus outcome = SessionStatus::in_progress;
  std::uint64_t cars = 0;
  std::uint64_t cars_in_class = 0;  // the player's included
  std::optional<std::uint8_t> start_class_place;
  std::optional<std::uint8_t> class_place;
  std::optional<std::uint8_t> place;
  std::vector<LapRecord> laps;
  std::vector<RaceEvent> events;  // `t_s` in seconds since the attempt began

  bool operator==(const Attempt&) const = default;
};

struct SessionRecord {
  std::string id;   // "<whole start seconds>-<kind><number>", e.g. "500-race1"
  std::string sim;  // "lmu", "f1" or "iracing"
  std::string kind;
  std::int32_t number = 0;
  std::string track;
  std::string vehicle;
  std::string model;
  std::string class_;  // `class` is a C++ keyword
  std::string driver;
  double started_unix = 0;
  std::optional<double> ended_unix;  // none while open
  SessionStatus status = SessionStatus::in_progress;
  std::uint32_t restarts = 0;
  double driving_s = 0;
  std::optional<double> best_lap_s;
  std::vector<Attempt> attempts;

  bool operator==(const SessionRecord&) const = default;
};

// A session as the collector saves it: the record and one list of samples
// per attempt.
struct ClosedSession {
  SessionRecord record;
  std::vector<SampleRows> samples;

  bool operator==(const ClosedSession&) const = default;
};

}  // namespace wendivalo::engine
