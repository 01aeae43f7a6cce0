// The saved-sessions store as the collector writes it: one folder per game
// session, named by the record's id, holding session.json and samples.json.
//
//   auto saved = session_folder_write(root, closed.record, closed.samples);
//   if (!saved) log_line("saving session: " + saved.error());
//
//   auto sessions = local_sessions_list(root);       // newest first, one per game session
//   auto id = imported_session_save(root, rebuilt.record, rebuilt.samples);
//
// Each file is written to "<name>.tmp", flushed to disk and renamed over its final name,
// so a reader sees the old file or the new one, never part of one. Every
// operation that joins an id to the root refuses a bad one ("bad session id")
// before it touches the disk. No operation keeps state or takes a lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "collector/records/small_files.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector {

// Writes `bytes` to `target` with its extension replaced by "tmp" (added when
// it has none), then renames that over `target`. Errors: "writing {tmp}: …",
// "renaming {tmp} to {target}: …"; after a failed rename the temporary file stays.
inline constexpr std::string_view kBadSessionId = "bad session id";

// An id that is empty, "." or "..", or holds "/", "\" or NUL: joined to the
// root it would name the root itself, leave it or be cut short.
bool session_id_bad(std::string_view id);

// Two records of one game session: equal kind texts (byte for byte), equal
// numbers, and starts at most 5.0 s apart (a difference that is not a number
// is more).
bool same_game_session(const engine::SessionRecord& a, const engine::SessionRecord& b);

// One saved-session folder and the record its session.json holds.
struct SavedSession {
  std::filesystem::path folder;
  engine::SessionRecord record;
};

// The entries of `entries` that are the same game session as `reference`,
// in their order.
std::vector<SavedSession> sync_keep_same_session_folders(std::vector<SavedSession> entries,
                                                         const engine::SessionRecord& reference);

// Every saved session, one per game session (the one with the most driving
// time), newest start first. Folders without a session.json that reads are
// left out; a root that cannot be listed gives none.
std::vector<engine::SessionRecord> local_sessions_list(const std::filesystem::path& root);

// The folder named `id` and every folder of its game session, in path order;
// none when no folder bears that name.
std::vector<SavedSession> local_sessions_same_game(const std::filesystem::path& root,
                                                   std::string_view id);

// Writes a rebuilt session under the id of a listed session of the same game
// session, when there is one, so a second import replaces instead of adding
// a copy. The id it was saved under.
base::Result<std::string> imported_session_save(const std::filesystem::path& root,
                                                engine::SessionRecord record,
                                                const std::vector<engine::SampleRows>& samples);

// samples.json of the folder `id`: "bad session id", "reading samples: …"
// or the reader's error.
base::Result<SessionSamples> session_samples_read(const std::filesystem::path& root,
                                                  std::string_view id);

// At start-up: every session still "in_progress" is closed at the modification
// time of its session.json ("abandoned" for a race, "finished" otherwise) and
// written back. How many were closed.
std::uint64_t sessions_close_left_in_progress(const std::filesystem::path& root);

base::Result<void> file_write_via_temp(const std::filesystem::path& target, std::string_view bytes);

// samples.json of `samples` at `target` the same way, each piece written as
// it is formatted, so the file is never held whole.
base::Result<void> samples_file_write(const std::filesystem::path& target,
                                      const std::vector<engine::SampleRows>& samples);

// Creates `<root>/<record.id>` with any missing parents ("creating {folder}: …"),
// then writes session.json; a bad id fails first.
base::Result<void> session_folder_write_record(const std::filesystem::path& root,
                                               const engine::SessionRecord& record);

// session_folder_write_record, then, when that worked, samples.json.
base::Result<void> session_folder_write(const std::filesystem::path& root,
                                        const engine::SessionRecord& record,
                                        const std::vector<engine::SampleRows>& samples);

}  // namespace wendivalo::collector
