// The radio engineer's notebook as things happen: the driver's questions and
// the answers he heard, the notes the server asks to keep, the serious
// incidents of the session being driven, and what carries from one session of
// an event to the next. The records are notebook_json.h's.
//
//   notebook_note_question(book, t, reply.question);
//   notebook_update_notes(book, t, reply.notes);
//   notebook_carry_earlier(book, t, notebook_driving_from_state(snapshot));  // a session start
//   Notebook book = notebook_load(dir / "notebook.json", 0, notebook_wall_clock_now());
//
// Times are seconds on the engineer's clock. Every operation but the save
// cannot fail; each sets `dirty` when it changes what is saved. Texts from the
// server are made valid UTF-8 before they are kept, and cuts count
// characters, not bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "collector/records/note.h"
#include "collector/records/notebook_json.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

inline constexpr std::size_t kNotebookTalkMost = 10;
inline constexpr std::size_t kNotebookEarlierMost = 4;
inline constexpr std::size_t kNotebookMarksMost = 4;
inline constexpr std::size_t kNotebookCornersMost = 2;
inline constexpr std::size_t kNoteTextMostChars = 140;
// "knows" and "agreed" keep up to this many notes each; the others one.
inline constexpr std::size_t kNotesPerSubjectMost = 3;
// Within this of the question the same question is not noted again; an answer
// up to and including it joins the question's `heard`.
inline constexpr double kTalkJoinS = 20;
// A track last driven this long ago or longer starts the event's memory afresh.
inline constexpr double kTrackMemoryS = 10800;
// A saved session counts as still running when its clock is at most this far
// ahead of the new session's.
inline constexpr double kSameSessionSlackS = 5;

// The driver's question as the server took it: trimmed; a blank one, or the
// newest one again within 20 s, is not noted. At most ten are kept.
void notebook_note_question(Notebook& book, double t, std::string_view text);

// A line of the kind "answer" picked to be said: joins the newest question's
// `heard` (one space between lines) when said within 20 s of it.
void notebook_note_answer(Notebook& book, double t, std::string_view text);

// A penalty, disqualification or heavy or damaging contact becomes a mark of
// the session being driven: its first sentence, at most four marks.
void notebook_note_incident(Notebook& book, const engine::RaceEvent& event);

// Notes of a server reply or of the driver's profile, in order. Texts are
// trimmed and cut to 140 characters; subjects other than "car", "goal",
// "intent", "knows" and "agreed", and empty texts, are skipped. A note keeps
// `keep_min` minutes (above 0, at most 240; otherwise 30). A "car", "goal" or
// "intent" note replaces the one before; "knows" and "agreed" keep three
// each, a text given again replacing its older copy.
void notebook_update_notes(Notebook& book, double t, const std::vector<Note>& notes);

// The driver seen driving: the track and the driving context, without
// setting `dirty`. An empty track text changes nothing.
void notebook_set_driving(Notebook& book, double t, const Driving& driving);

// What the engineer's context says of the session before a decision's view:
// its kind as the label, and its corner lines (an empty list keeps the lines
// noted before; at most two are kept).
void notebook_set_track(Notebook& book, std::string_view label,
                        const std::vector<std::string>& corners);

// A session start. Straight after a load, the session that was being driven
// when the book was saved keeps everything. Otherwise the conversation ends;
// at the same track within 3 hours (and with `s2.event_memory` on) the finished
// session's marks and corner lines become `earlier` lines and only the "knows"
// and "car" notes stay; else the event's memory starts afresh.
void notebook_carry_earlier(Notebook& book, double t, const Driving& driving);

// The snapshot's track, session kind word, session number and session clock,
// without checks.
Driving notebook_driving_from_state(const snapshot::GameSnapshot& snapshot);

// The wall clock as seconds since 1970 with the fraction; 0 before 1970.
double notebook_wall_clock_now();

// The notebook of notebook.json's bytes at engineer time `t`, the wall clock
// reading `now_unix`: empty when they do not read, hold no track, or the
// driver last drove there 3 hours of wall-clock time ago or more. A kept book
// has its times moved onto the engineer's clock and `from_disk` set. Nothing
// is logged.
Notebook notebook_load_text(std::string_view bytes, double t, double now_unix);
// The same for the file at `path`; a missing or unreadable file gives an
// empty notebook.
Notebook notebook_load(const std::filesystem::path& path, double t, double now_unix);

// Writes the book with both clocks to `path` through a temporary file in the
// same folder and a rename, so the file is always one whole notebook. Clears
// `dirty` first, also when the write then fails.
base::Result<void> notebook_save(Notebook& book, const std::filesystem::path& path, double t,
                                 double now_unix);

// The first `most` characters of valid UTF-8 `text`.
std::string_view text_first_chars(std::string_view text, std::size_t most);

}  // namespace wendivalo::collector
