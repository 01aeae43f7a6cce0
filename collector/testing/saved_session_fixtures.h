// Saved-session folders for the tests of the sessions store, the sync and the
// page replies: a record with the fields the same-game rule reads, written as
// the collector writes it.
//
//   engine::SessionRecord r = saved_record("500-race1", "race", 1, 500.0, 100.0);
//   saved_folder_put(tmp.path(), r);   // <root>/500-race1/session.json and samples.json
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "collector/records/saved_sessions.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector::testing {
namespace {

inline engine::SessionRecord saved_record(
    std::string id, std::string kind, std::int32_t number, double started_unix,
    double driving_s = 0, engine::SessionStatus status = engine::SessionStatus::finished) {
  engine::SessionRecord r;
  r.id = std::move(id);
  r.sim = "lmu";
  r.kind = std::move(kind);
  r.number = number;
  r.track = "Spa";
  r.started_unix = started_unix;
  r.driving_s = driving_s;
  r.status = status;
  if (status != engine::SessionStatus::in_progress) r.ended_unix = started_unix + 600;
  engine::Attempt a;
  a.started_unix = started_unix;
  a.outcome = status;
  a.ended_unix = r.ended_unix;
  r.attempts.push_back(a);
  return r;
}

// The record's folder under `root` with both files; false when writing failed.
inline bool saved_folder_put(const std::filesystem::path& root, const engine::SessionRecord& r,
                             const std::vector<engine::SampleRows>& samples = {{}}) {
  return static_cast<bool>(session_folder_write(root, r, samples));
}

}  // namespace
}  // namespace wendivalo::collector::testing
