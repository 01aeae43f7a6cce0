// session.json: one saved session in JSON, read back for the session list,
// the start-up close of sessions left open and the history sync.
//
//   auto record = session_record_from_json(*base::read_file(dir / "session.json"));
//   if (!record) return base::fail(record.error());   // the whole file or nothing
//   auto saved = session_record_save(dir / "session.json", *record);
//
// The written form is compact, keys in declaration order, every optional value
// written as null except a race event's `clip`, which is left out when absent.
// The reader also takes each record as an array of all its values in that
// order, skips keys it does not know and refuses a key given twice.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "collector/records/claim_words.h"  // priority_word, session_status_word
#include "collector/records/not_finite.h"
#include "engine/events/race_event.h"
#include "engine/session/session_records.h"

namespace wendivalo::collector {

// The whole file's bytes; an error carries the line and column where reading stopped.
base::Result<engine::SessionRecord> session_record_from_json(std::string_view bytes);

// The written form as a value, for replies that embed saved sessions.
base::json::Value session_record_to_value(const engine::SessionRecord& record,
                                          NotFinite not_finite = NotFinite::zero);
base::json::Value race_event_to_value(const engine::RaceEvent& event);

// The bytes of session.json.
std::string session_record_to_json(const engine::SessionRecord& record);

// Replaces the file at `path` with the written form through a temporary file
// in the same folder, so a reader never meets half a file.
base::Result<void> session_record_save(const std::filesystem::path& path,
                                       const engine::SessionRecord& record);

}  // namespace wendivalo::collector
