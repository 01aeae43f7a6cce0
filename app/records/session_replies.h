// The saved sessions as the pages receive them: the session list that
// `list_sessions` replies and the sample rows that `session_samples` replies
// for one session. Compact JSON, fields in session.json's order, a float
// that is not finite as null.
//
//   std::string reply = sessions_list_to_json(collector::local_sessions_list(root));
//   auto samples = collector::session_samples_read(root, id);
//   if (samples) reply = session_samples_to_json(*samples);
//
// Each reply is written into one growing text that starts at 128 bytes.
#pragma once

#include <string>
#include <vector>

#include "collector/records/small_files.h"
#include "engine/session/session_records.h"

namespace wendivalo::app {

// A JSON array of the records in the order given (local_sessions_list's:
// newest first, one per game session); the list is taken over.
std::string sessions_list_to_json(std::vector<engine::SessionRecord> sessions);

// One array per attempt, in attempt order, of rows of exactly 11 numbers,
// each the shortest single-precision text with a decimal point (3 is "3.0");
// a value that is not finite is null (samples.json itself keeps 0 there).
std::string session_samples_to_json(const collector::SessionSamples& samples);

}  // namespace wendivalo::app
