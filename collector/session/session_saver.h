// Saves the game sessions on a writer thread of its own, so that the
// collector thread, which reads the game and runs the engineer, never formats
// or writes a long session's files.
//
//   std::shared_ptr<SessionSaver> saver = session_saver_start();
//   session_saver_save_open(*saver, root, *tracker.open, now_unix);  // queued, not written
//   session_saver_save_closed(*saver, root, std::move(closed));
//   for (std::string& text : session_saver_take_errors(*saver)) report(text);
//
// Jobs are written in the order they were queued. The open session's
// session.json is written at every save; its samples.json only when
// kOpenSamplesEvery_s has passed since the last one was queued (and at its
// first save), a closed session's both files at once. An open save still
// waiting when the next one is queued gives way to it (its rows going along
// when the next carries none), so a writer slower than the saves holds at
// most one waiting copy of the record. The files are the
// bytes session_folder_write makes of the same data, samples.json written as
// it is formatted. The rows go over only when samples.json is due, as a copy
// that shares the tracker's full chunks of rows (copying at most the last
// chunk of each attempt). The race events go over once: an open save carries
// those its writer does not hold yet (open.events_unchanged), and the writer
// keeps the last open save's record for the next to follow on from; it keeps
// no rows between jobs. A save the writer cannot make whole that way is not
// written, and the next goes whole.
//
// Dropping the last reference writes everything queued, then ends the thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/session/session_records.h"
#include "engine/session/session_tracker.h"

namespace wendivalo::collector {

// On the clock the tracker's saves use (wall-clock Unix seconds): a crash
// loses at most this much of an open session's trace.
inline constexpr double kOpenSamplesEvery_s = 300;

struct SessionSaver;

// None when the writer thread cannot be started.
std::shared_ptr<SessionSaver> session_saver_start();

// Queues the open session's save under `root` at `now`: a copy of its record
// (the events the writer holds left out) and, when samples.json is due, of
// its rows. Raises `open.samples_unchanged` and `open.events_unchanged` to the
// row and event counts. Collector thread only.
void session_saver_save_open(SessionSaver& saver, const std::filesystem::path& root,
                             engine::OpenSession& open, double now);

// Queues a closed session's save under `root`, its samples written whole.
// Collector thread only.
void session_saver_save_closed(SessionSaver& saver, const std::filesystem::path& root,
                               engine::ClosedSession session);

// Returns once every job queued before the call is written (or has failed).
void session_saver_flush(SessionSaver& saver);

// The error texts of the jobs written since the last call, oldest first
// (as session_folder_write words them); the saver forgets them.
std::vector<std::string> session_saver_take_errors(SessionSaver& saver);

}  // namespace wendivalo::collector
