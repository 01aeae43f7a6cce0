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

namespace wendivalo::collector {

// One element of the history-briefing request's `laps`.
struct HistoryLap {
  std::int32_t lap = 0;
  std::optional<double> lap_s;    // null when absent
  bool valid = false;
  bool wet = false;
  std::optional<double> track_c;  // track temperature, null when absent
  std::vector<base::json::Value> corners;  // the lap's corner entries, written elsewhere
};

// The `fuel` object of the context's `you`.
struct FuelSummary {
  std::uint32_t laps = 0;
  std::optional<std::uint32_t> fuel_laps;    // left out when absent
  std::optional<std::uint32_t> energy_laps;  // left out when absent
  std::string limit;
  std::optional<std::string> state;         // left out when absent
  std::optional<std::string> fuel_state;    // left out when absent
  std::optional<std::string> energy_state;  // left out when absent
};

// Whether the driver can reach a car around them.
struct ReachVerdict {
  std::string state;
  double p = 0;
  double mu_s = 0;
  double laps = 0;
};

// iRacing's incident and repair state.
struct IracingRaceState {
  std::int32_t incidents = 0;
  std::optional<std::int32_t> incident_limit;  // left out when absent
  bool black_flag = false;
  bool repair_flag = false;
  double repair_s = 0;           // mandatory repair
  double optional_repair_s = 0;
  std::optional<std::int32_t> fast_repairs_left;  // left out when absent
  std::optional<std::int32_t> tyre_sets_left;     // left out when absent
};

struct DrsState {
  bool open = false;
  bool allowed = false;
};

// Energies in megajoules.
struct ErsState {
  double store_mj = 0;
  double capacity_mj = 0;
  std::string deploy_mode;
  double harvested_mj = 0;
  double deployed_mj = 0;
};

// One element of the context's `findings`, `skills` and `look`.
struct VerdictItem {
  std::string skill;
  std::string note;
  std::string now;
  std::optional<std::string> id;       // left out when absent
  std::optional<std::string> kind;     // left out when absent
  std::optional<std::string> subject;  // left out when absent
  std::optional<std::string> verdict;  // left out when absent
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
base::json::Value fuel_summary_to_value(const FuelSummary& fuel);
base::json::Value reach_verdict_to_value(const ReachVerdict& reach);
base::json::Value iracing_race_state_to_value(const IracingRaceState& state);
base::json::Value drs_state_to_value(const DrsState& drs);
base::json::Value ers_state_to_value(const ErsState& ers);
base::json::Value verdict_item_to_value(const VerdictItem& item);
base::json::Value upload_status_to_value(const UploadStatus& upload);

// A note's age in whole seconds for the notebook view: `now` minus its time
// stamp (same clock), rounded, never below 0 (the clock may go back after a
// rewind) and capped at the largest 32-bit value; NaN gives 0.
std::uint32_t note_view_ago_s(double stamp, double now);

}  // namespace wendivalo::collector
