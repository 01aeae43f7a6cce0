// The pages' local views: recordings on this PC (Raw data) and sessions saved
// on this PC (Races). None of them talks to the server; the file work runs on
// the blocking pool.
//
//   pick_folder            the host's folder chooser, opened on the event
//                          loop while the task waits: the path, or null
//   list_recordings {root} the recording folders under root, newest first;
//                          never rejects (a bad root lists nothing); logs
//                          "[cmd] list_recordings: {n} in {time}"
//   analyze_recording {path}  one folder's analysis; logs
//                          "[cmd] analyze_recording: ok={bool} in {time}"
//   list_sessions          the saved sessions, newest first, one per game session
//   session_samples {id}   one saved session's sample rows; "bad session id"
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void pick_folder_body(CommandCall& call);
void list_recordings_body(CommandCall& call);
void analyze_recording_body(CommandCall& call);
void list_sessions_body(CommandCall& call);
void session_samples_body(CommandCall& call);

}  // namespace wendivalo::app
