// Small records the collector embeds in what it sends to the server: a lap of
// the history-briefing request, an upload's progress, and the age of a note in
// the notebook view. (The race context has writers of its own:
// engineer_context_json.h.)
//
//   laps.push_back(history_lap_to_value(lap));
//
// Each writer gives a JSON object whose keys are in ascending byte order
// (the order a generic value keeps), whatever order the fields are declared
// in. A number that is not finite is written as null; optional values are
// either left out or written as null when absent, as each field says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace wendivalo::collector {

// One element of the history-briefing request's `laps`.
struct HistoryLap {
  std::int32_t lap = 0;
  std::optional<double> lap_s;  // null when absent
  bool valid = false;
  bool wet = false;
  std::optional<double> track_c;           // track temperature, null when absent
  std::vector<base::json::Value> corners;  // the lap's corner entries, written elsewhere
};

// One element of the upload report's `uploads`; every key always written.
struct UploadStatus {
  std::string name;
  std::string state;
  std::uint64_t sent = 0;
  std::uint64_t total = 0;
  std::optional<std::string> error;  // null when absent

  bool operator==(const UploadStatus&) const = default;
};

base::json::Value history_lap_to_value(const HistoryLap& lap);
base::json::Value upload_status_to_value(const UploadStatus& upload);

// A note's age in whole seconds for the notebook view: `now` minus its time
// stamp (same clock), rounded, never below 0 (the clock may go back after a
// rewind) and capped at the largest 32-bit value; NaN gives 0.
std::uint32_t note_view_ago_s(double stamp, double now);

}  // namespace wendivalo::collector
