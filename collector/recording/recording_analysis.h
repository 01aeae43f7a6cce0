// What one recording folder shows of its run, for the analysis page: the game
// sessions and phases of the REST log, the changes of the game's state flags
// and every other timeline event, what each REST endpoint answered, which
// data files exist, and the frames of shm.ktf minute by minute (from
// rate-cache.json while shm.ktf keeps its size).
//
//   auto analysis = recording_rate_scan(folder);
//   if (!analysis) return base::fail(analysis.error());  // "opening shm.ktf: …" or a frame error
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/recording/log_lines.h"
#include "collector/records/rate_cache.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {

struct PhaseMark {
  double t_s = 0;
  std::string phase;
};

// One run of sessionInfo answers naming the same session.
struct AnalysisSession {
  std::string name;                   // `session`, "?" when it is no string
  std::optional<std::string> track;   // `trackName` of the first answer
  std::optional<std::uint64_t> cars;  // `numberOfVehicles` of the first answer
  double start_s = 0;
  double end_s = 0;
  std::vector<PhaseMark> phases;  // never empty; each differs from the one before
};

struct StateChange {
  double t_s = 0;
  std::map<std::string, base::json::Value> changes;  // watched key -> its new value
};

struct EndpointSummary {
  std::string path;
  std::uint64_t snapshots = 0;
  double first_s = 0;
  double last_s = 0;
  base::json::Value last_body;
};

struct RecordingFile {
  std::string name;
  std::uint64_t bytes = 0;
};

struct RecordingAnalysis {
  std::string path;
  MetaJson meta;
  double duration_s = 0;             // `t_s` of the last timeline record
  std::vector<RecordingFile> files;  // shm.ktf, api.jsonl.lz4, timeline.jsonl, those that exist
  std::vector<AnalysisSession> sessions;
  std::vector<StateChange> state_changes;
  std::vector<TimelineRecord> events;  // every timeline record but "game_state"
  std::vector<MinuteRate> rate;
  std::vector<EndpointSummary> endpoints;  // by endpoint text
};

// The phase of a sessionInfo answer's `gamePhase` (null when missing): a
// name for the whole numbers 0 to 9 written as integers, else "Unknown".
std::string game_phase_name(const base::json::Value* game_phase);

// The nine watched keys of the "game_state" records that changed, compared as
// JSON values (0 and 0.0 differ); the first such record lists them all, a
// key missing as null.
std::vector<StateChange> state_changes_find(const std::vector<TimelineRecord>& timeline);

// The sessions of the "/rest/watch/sessionInfo" answers; a name coming back
// after another session opens a new one.
std::vector<AnalysisSession> analysis_sessions_find(const std::vector<ApiRecord>& log);

std::vector<EndpointSummary> endpoint_summaries(const std::vector<ApiRecord>& log);

base::Result<RecordingAnalysis> recording_rate_scan(const std::filesystem::path& folder);

}  // namespace wendivalo::collector
