// The saved-sessions store as the collector writes it: one folder per game
// session, named by the record's id, holding session.json and samples.json.
//
//   auto saved = session_folder_write(root, closed.record, closed.samples);
//   if (!saved) log_line("saving session: " + saved.error());
//
// Each file is written to "<name>.tmp", flushed to disk and renamed over its final name,
// so a reader sees the old file or the new one, never part of one.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector {

// Writes `bytes` to `target` with its extension replaced by "tmp" (added when
// it has none), then renames that over `target`. Errors: "writing {tmp}: …",
// "renaming {tmp} to {target}: …"; after a failed rename the temporary file stays.
base::Result<void> file_write_via_temp(const std::filesystem::path& target, std::string_view bytes);

// samples.json of `samples` at `target` the same way, each piece written as
// it is formatted, so the file is never held whole.
base::Result<void> samples_file_write(const std::filesystem::path& target,
                                      const std::vector<engine::SampleRows>& samples);

// Creates `<root>/<record.id>` with any missing parents ("creating {folder}: …"),
// then writes session.json.
base::Result<void> session_folder_write_record(const std::filesystem::path& root,
                                               const engine::SessionRecord& record);

// session_folder_write_record, then, when that worked, samples.json.
base::Result<void> session_folder_write(const std::filesystem::path& root,
                                        const engine::SessionRecord& record,
                                        const std::vector<engine::SampleRows>& samples);

}  // namespace wendivalo::collector
