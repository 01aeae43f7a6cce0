// Small records the collector embeds in what it sends to the server: a lap of
// the history-briefing request, pieces of the engineer's race context, an
// upload's progress, and the age of a note in the notebook view.
//
//   you.members.push_back({"fuel", fuel_summary_to_value(fuel)});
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
#include "engine/moments/context_records.h"
#include "engine/moments/finding.h"
#include "engine/verdicts/fuel_verdict.h"
#include "engine/verdicts/reach_verdict.h"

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
};

base::json::Value history_lap_to_value(const HistoryLap& lap);
// The engine's records, in the forms the race context sends them: the
// `fuel` object of `you`, the `reach` of each rival around, `iracing`, `drs`
// and `ers` of `you`, and one element of `findings`, `skills` and `look`.
base::json::Value fuel_summary_to_value(const engine::FuelVerdict& fuel);
base::json::Value reach_verdict_to_value(const engine::ReachVerdict& reach);
base::json::Value iracing_race_state_to_value(const engine::IracingRaceState& state);
base::json::Value drs_state_to_value(const engine::DrsState& drs);
base::json::Value ers_state_to_value(const engine::ErsState& ers);
base::json::Value verdict_item_to_value(const engine::Finding& item);
base::json::Value upload_status_to_value(const UploadStatus& upload);

// A note's age in whole seconds for the notebook view: `now` minus its time
// stamp (same clock), rounded, never below 0 (the clock may go back after a
// rewind) and capped at the largest 32-bit value; NaN gives 0.
std::uint32_t note_view_ago_s(double stamp, double now);

}  // namespace wendivalo::collector
