/*
 * Condenses the logs of one recording folder into the lists of its analysis. The timeline yields
 * state changes and the other events, the REST log yields sessions and endpoint summaries, and
 * each pass walks its records once in log order, comparing a record with what it kept from earlier
 * ones. The frame rates come last and are the only part whose failure fails the whole scan.
 */
#include "collector/recording/recording_analysis.h"

#include <array>
#include <string_view>
#include <system_error>

#include "base/utf.h"
#include "collector/recording/recording_folders.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::array<std::string_view, 9> kWatchedKeys{
    "gamePhase",      "MultiStintState",     "inMonitor",
    "PitState",       "exitGarageState",     "raceFinished",
    "isReplayActive", "playerVehicleLoaded", "inControlOfVehicle"};

// The index is the `gamePhase` number, so the order is fixed: 5 gives "Green", 9 gives "Paused".
constexpr std::array<std::string_view, 10> kPhaseNames{
    "Before start", "Reconnaissance",     "Grid walk", "Formation", "Countdown",
    "Green",        "Full course yellow", "Stopped",   "Checkered", "Paused"};

constexpr std::array<std::string_view, 3> kDataFiles{"shm.ktf", "api.jsonl.lz4", "timeline.jsonl"};

constexpr std::string_view kSessionInfo = "/rest/watch/sessionInfo";

// Gives null for a value that is no object as well as for a missing key, so callers can pass a
// body of whatever kind.
const json::Value* member(const json::Value& v, std::string_view key) {
  return v.kind == json::Kind::object ? v.find(key) : nullptr;
}

}  // namespace

std::string game_phase_name(const json::Value* game_phase) {
  // The kind is tested before the number is read, and the size bounds the index: 10 and 5.0 both
  // end as "Unknown".
  if (game_phase != nullptr && game_phase->kind == json::Kind::unsigned_integer &&
      game_phase->unsigned_integer < kPhaseNames.size()) {
    return std::string(kPhaseNames[game_phase->unsigned_integer]);
  }
  return "Unknown";
}

std::vector<StateChange> state_changes_find(const std::vector<TimelineRecord>& timeline) {
  // The keys are views of the literals in kWatchedKeys, which outlive the map.
  std::map<std::string_view, json::Value> last;
  std::vector<StateChange> out;
  const json::Value null;
  for (const TimelineRecord& record : timeline) {
    if (record.event != "game_state") continue;
    StateChange change{record.t_s, {}};
    for (std::string_view key : kWatchedKeys) {
      const json::Value* found = member(record.data, key);
      const json::Value& now = found != nullptr ? *found : null;
      auto it = last.find(key);
      // A key not seen yet is reported even when its value is null, which is how the first record
      // comes to list them all. With PitState 0, 0, 1 in three records, the key appears in the
      // first and third changes.
      if (it == last.end()) {
        change.changes.emplace(key, now);
        last.emplace(key, now);
      } else if (!json::equal(it->second, now)) {
        change.changes.emplace(key, now);
        it->second = now;
      }
    }
    if (!change.changes.empty()) out.push_back(std::move(change));
  }
  return out;
}

std::vector<AnalysisSession> analysis_sessions_find(const std::vector<ApiRecord>& log) {
  std::vector<AnalysisSession> out;
  for (const ApiRecord& record : log) {
    if (record.endpoint != kSessionInfo) continue;
    const json::Value* session = member(record.body, "session");
    std::string name =
        session != nullptr && session->kind == json::Kind::string ? session->text : "?";
    std::string phase = game_phase_name(member(record.body, "gamePhase"));
    // Only the newest session is compared, so the names P, P, Q, P make three sessions, the first
    // spanning two answers.
    if (!out.empty() && out.back().name == name) {
      AnalysisSession& open = out.back();
      open.end_s = record.t_s;
      // back() needs a phase to be there; every session gets its first one below before it enters
      // the list.
      if (open.phases.back().phase != phase) open.phases.push_back({record.t_s, std::move(phase)});
      continue;
    }
    AnalysisSession next;
    next.name = std::move(name);
    if (const json::Value* track = member(record.body, "trackName");
        track != nullptr && track->kind == json::Kind::string) {
      next.track = track->text;
    }
    if (const json::Value* cars = member(record.body, "numberOfVehicles");
        cars != nullptr && cars->kind == json::Kind::unsigned_integer) {
      next.cars = cars->unsigned_integer;
    }
    next.start_s = next.end_s = record.t_s;
    next.phases.push_back({record.t_s, std::move(phase)});
    out.push_back(std::move(next));
  }
  return out;
}

std::vector<EndpointSummary> endpoint_summaries(const std::vector<ApiRecord>& log) {
  std::map<std::string, EndpointSummary> by_path;
  for (const ApiRecord& record : log) {
    // `made` is true only for the first record of an endpoint, which fixes first_s; the last time
    // and body are overwritten by every record, so the newest stays.
    auto [it, made] = by_path.try_emplace(record.endpoint);
    EndpointSummary& entry = it->second;
    if (made) {
      entry.path = record.endpoint;
      entry.first_s = record.t_s;
    }
    ++entry.snapshots;
    entry.last_s = record.t_s;
    entry.last_body = record.body;
  }
  std::vector<EndpointSummary> out;
  out.reserve(by_path.size());
  for (auto& [path, entry] : by_path) out.push_back(std::move(entry));
  return out;
}

base::Result<RecordingAnalysis> recording_rate_scan(const std::filesystem::path& folder) {
  RecordingAnalysis out;
  out.path = base::utf8_lossy(folder.string());
  out.meta = session_folder_read_meta(folder);
  for (std::string_view name : kDataFiles) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(folder / name, ec);
    // A file whose size cannot be read is left out of the list and does not stop the scan.
    if (!ec) out.files.push_back({std::string(name), bytes});
  }

  std::vector<TimelineRecord> timeline = session_folder_read_timeline(folder);
  if (!timeline.empty()) out.duration_s = timeline.back().t_s;
  out.state_changes = state_changes_find(timeline);
  // The "game_state" records stay behind, as state_changes already holds what they add.
  for (TimelineRecord& record : timeline) {
    if (record.event != "game_state") out.events.push_back(std::move(record));
  }

  const std::vector<ApiRecord> log = session_folder_read_api_log(folder);
  out.sessions = analysis_sessions_find(log);
  out.endpoints = endpoint_summaries(log);

  // Without readable rates the result is an error, even though the lists above are filled by then.
  auto rate = recording_minute_rates(folder);
  if (!rate) return base::fail(rate.error());
  out.rate = std::move(*rate);
  return out;
}

}  // namespace wendivalo::collector
