/*
 * Free functions keep one Notebook, owned by the caller, in step with what happens in the car.
 * Questions, answers, incidents and notes gather while a session runs; a session start then folds
 * its marks and corner lines into the earlier lines or clears them. Loading moves saved times onto
 * the present clock and marks the book as read from disk, a mark the next session start uses up
 * when it decides whether the saved session goes on. An answer attaches to the newest question, so
 * the question has to be noted first.
 */
#include "collector/engineer/notebook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "base/files.h"
#include "base/join.h"
#include "base/utf.h"
#include "collector/records/saved_sessions.h"
#include "engine/features/feature_registry.h"
#include "snapshot/words.h"

namespace wendivalo::collector {
namespace {

constexpr double kNoteDefaultMin = 30;
constexpr double kNoteMostMin = 240;

// A subject belongs in this set or in multi_valued, not both: notebook_update_notes skips one
// found in neither, and add_note replaces by subject unless multi_valued says otherwise.
bool single_valued(std::string_view about) {
  return about == "car" || about == "goal" || about == "intent";
}

bool multi_valued(std::string_view about) { return about == "knows" || about == "agreed"; }

bool incident_kind(std::string_view kind) {
  return kind == "penalty" || kind == "disqualified" || kind == "contact_heavy" ||
         kind == "contact_damage";
}

// Server text, valid UTF-8 and without white space at either end.
std::string trimmed_text(std::string_view text) {
  if (base::utf8_valid(text)) return std::string(base::trim_white_space(text));
  return std::string(base::trim_white_space(base::utf8_lossy(text)));
}

// 500 gives 240, 45 stays 45, and 0 or a negative number gives 30.
double keep_minutes(double keep_min) {
  return keep_min > 0 ? std::min(keep_min, kNoteMostMin) : kNoteDefaultMin;  // NaN: 30
}

// The sentence up to and including its first end mark, wherever it stands
// (a decimal point too).
std::string first_sentence(std::string_view say) {
  // "Gap 1.5 s lost." is cut to "Gap 1."; a text without an end mark is kept whole.
  const std::size_t end = say.find_first_of(".!?");
  if (end != std::string_view::npos) say = say.substr(0, end + 1);
  return std::string(base::trim_white_space(say));
}

void add_note(Notebook& book, double t, Note note) {
  const bool multi = multi_valued(note.about);
  // A single-valued subject loses its old note whatever the text; a multi-valued one loses only an
  // exact copy. This runs before the count below, so repeating one of three "knows" texts leaves
  // two and pushes out no other note.
  std::erase_if(book.notes, [&](const Kept& k) {
    return k.note.about == note.about && (!multi || k.note.text == note.text);
  });
  if (multi) {
    const auto same = [&](const Kept& k) { return k.note.about == note.about; };
    if (static_cast<std::size_t>(std::count_if(book.notes.begin(), book.notes.end(), same)) >=
        kNotesPerSubjectMost) {
      // Notes are only ever appended, so the first match is the oldest of its subject.
      book.notes.erase(std::find_if(book.notes.begin(), book.notes.end(), same));
    }
  }
  const double until = t + note.keep_min * 60;
  book.notes.push_back(Kept{t, until, std::move(note)});
  book.dirty = true;
}

void drop_oldest_beyond(std::vector<std::string>& lines, std::size_t most) {
  if (lines.size() > most)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(most));
}

// The saved session goes on: the book was just read and the new session is
// the one that was being driven, its clock not more than 5 s behind.
bool same_session_going_on(const Notebook& book, const Driving& d) {
  if (!book.driving) return false;
  const Driving& old = *book.driving;
  // A saved clock of 600 s goes on with a new one at 595 s but not at 594 s. There is no upper
  // limit: a clock far ahead still matches.
  return d.track == old.track && d.kind == old.kind && d.number == old.number &&
         !(d.elapsed_s + kSameSessionSlackS < old.elapsed_s);
}

// Every time the load moves onto the new clock, in the book given.
template <class F>
void each_moved_time(Notebook& book, F&& f) {
  for (Asked& a : book.talk) f(a.t);
  for (Kept& k : book.notes) {
    f(k.t);
    f(k.until);
  }
  if (book.track) f(book.track->second);
}

}  // namespace

std::string_view text_first_chars(std::string_view text, std::size_t most) {
  std::size_t chars = 0;
  // Only start bytes reach the count, so a cut never splits a character: "aéb" with `most` 2 stops
  // at byte 3, keeping both bytes of "é".
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == most) {
      return text.substr(0, i);
    }
  }
  return text;
}

void notebook_note_question(Notebook& book, double t, std::string_view text) {
  std::string question = trimmed_text(text);
  if (question.empty()) return;
  if (!book.talk.empty()) {
    const Asked& last = book.talk.back();
    // The ignored repeat doesn't renew the time: asked at 0, 19 and 21 s, the question is noted at
    // 0 and again at 21.
    if (last.question == question && t - last.t < kTalkJoinS) return;
  }
  book.talk.push_back(Asked{t, std::move(question), std::nullopt});
  book.dirty = true;
  if (book.talk.size() > kNotebookTalkMost) {
    book.talk.erase(book.talk.begin(),
                    book.talk.end() - static_cast<std::ptrdiff_t>(kNotebookTalkMost));
  }
}

void notebook_note_answer(Notebook& book, double t, std::string_view text) {
  if (book.talk.empty() || t - book.talk.back().t > kTalkJoinS) return;
  Asked& last = book.talk.back();
  book.dirty = true;
  std::string said = base::utf8_lossy(text);
  // An empty `heard` is overwritten, not joined, so the text gets no leading space.
  if (last.heard && !last.heard->empty()) {
    *last.heard += ' ';
    *last.heard += said;
  } else {
    last.heard = std::move(said);
  }
}

void notebook_note_incident(Notebook& book, const engine::RaceEvent& event) {
  // Once the marks are full, later incidents are dropped and the first ones stay, unlike the talk,
  // which drops its oldest.
  if (!incident_kind(event.kind) || book.now.marks.size() >= kNotebookMarksMost) return;
  // marks and marks_at grow together, so one index serves both.
  book.now.marks.push_back(first_sentence(base::utf8_lossy(event.say)));
  book.now.marks_at.push_back(event.t_s);
  book.dirty = true;
}

void notebook_update_notes(Notebook& book, double t, const std::vector<Note>& notes) {
  for (const Note& in : notes) {
    if (!single_valued(in.about) && !multi_valued(in.about)) continue;
    std::string text = trimmed_text(in.text);
    text.resize(text_first_chars(text, kNoteTextMostChars).size());
    if (text.empty()) continue;
    add_note(book, t, Note{in.about, std::move(text), keep_minutes(in.keep_min)});
  }
}

void notebook_set_driving(Notebook& book, double t, const Driving& driving) {
  if (driving.track.empty()) return;
  if (book.track) {
    // Renewing the time here makes the track memory count from the last driving seen, not from the
    // session start.
    book.track->first = driving.track;
    book.track->second = t;
  } else {
    book.track.emplace(driving.track, t);
  }
  book.driving = driving;
}

void notebook_set_track(Notebook& book, std::string_view label,
                        const std::vector<std::string>& corners) {
  if (book.now.kind != label) {
    book.now.kind = std::string(label);
    book.dirty = true;
  }
  if (corners.empty()) return;
  const std::size_t n = std::min(corners.size(), kNotebookCornersMost);
  // The four-iterator form also compares lengths, so a shorter or longer list counts as a change,
  // while the same lines again leave `dirty` alone.
  if (!std::equal(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(n),
                  book.now.corners.begin(), book.now.corners.end())) {
    book.now.corners.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(n));
    book.dirty = true;
  }
}

void notebook_carry_earlier(Notebook& book, double t, const Driving& driving) {
  // The flag is cleared whatever the outcome, so only the first session start after a load can
  // resume the saved session.
  const bool was_from_disk = std::exchange(book.from_disk, false);
  if (was_from_disk && same_session_going_on(book, driving)) return;

  book.dirty = true;
  const bool same_track =
      book.track && book.track->first == driving.track && t - book.track->second < kTrackMemoryS;
  // Briefing and knowledge depend on track and time alone; with the feature off they survive at
  // the same track while notes and earlier lines go.
  if (!same_track) {
    book.briefed = false;
    book.knowledge.clear();
  }
  SoFar taken = std::exchange(book.now, SoFar{});
  book.talk.clear();  // questions never carry into another session

  if (same_track && engine::feature_on("s2.event_memory")) {
    std::erase_if(book.notes,
                  [](const Kept& k) { return k.note.about != "knows" && k.note.about != "car"; });
    const std::string label = taken.kind.empty() ? "earlier session" : taken.kind;
    if (!taken.marks.empty()) book.earlier.push_back(label + ": " + base::join(taken.marks, " "));
    if (!taken.corners.empty()) {
      book.earlier.push_back(label + " corners: " + base::join(taken.corners, "; "));
    }
    // A session adds up to two lines: four held plus two makes six, and the two oldest go.
    drop_oldest_beyond(book.earlier, kNotebookEarlierMost);
  } else {
    book.notes.clear();
    book.earlier.clear();
  }
  // Stored last, because the same-track test above needs the previous track and time.
  book.track.emplace(driving.track, t);
}

Driving notebook_driving_from_state(const snapshot::GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& s = snapshot.session;
  return Driving{s.track_name, std::string(snapshot::session_kind_word(s.session_kind)),
                 s.session_number, s.time_s};
}

double notebook_wall_clock_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const double s = std::chrono::duration<double>(since).count();
  return s > 0 ? s : 0;
}

Notebook notebook_load_text(std::string_view bytes, double t, double now_unix) {
  auto disk = notebook_on_disk_from_json(bytes);
  if (!disk || !disk->book.track) return notebook_empty();
  Notebook& book = disk->book;
  // The saved engineer times onto this clock: the wall clock between the save
  // and now is the engineer time between them.
  const double shift = t - now_unix - (disk->saved_t - disk->saved_unix);
  // Saved at engineer time 500 and wall clock 1000, loaded at 0 and 1600: the shift is -1100, so a
  // track time of 500 becomes -600, ten minutes ago. The negated comparison also rejects NaN.
  if (!(t - (book.track->second + shift) < kTrackMemoryS)) return notebook_empty();  // stale
  bool finite = true;
  each_moved_time(book, [&](double& time) {
    time += shift;
    finite = finite && std::isfinite(time);
  });
  // A shift or a time beyond the double range could not be saved again as it is.
  if (!finite) return notebook_empty();
  book.from_disk = true;
  // Shifted times need no new save, since the file's own pair of clocks still places them.
  book.dirty = false;
  return std::move(book);
}

Notebook notebook_load(const std::filesystem::path& path, double t, double now_unix) {
  auto bytes = base::read_file(path);
  if (!bytes) return notebook_empty();
  return notebook_load_text(*bytes, t, now_unix);
}

base::Result<void> notebook_save(Notebook& book, const std::filesystem::path& path, double t,
                                 double now_unix) {
  book.dirty = false;
  // `t` and `now_unix` must be read at the same moment, as the next load works out its shift from
  // this pair.
  return file_write_via_temp(path, notebook_on_disk_to_json(OnDisk{now_unix, t, book}));
}

}  // namespace wendivalo::collector
