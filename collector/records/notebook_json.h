// notebook.json: the radio engineer's notebook of one session, saved with the
// two clock readings that let an engineer started again for the same racing
// carry its session times over to its own clock.
//
//   auto disk = notebook_on_disk_from_json(*base::read_file(dir / "notebook.json"));
//   Notebook book = disk ? disk->book : notebook_empty();   // any fault: start afresh
//   std::string bytes = notebook_on_disk_to_json(OnDisk{now_unix, now_t, book});
//
// The written form is one line of compact JSON, keys in declaration order,
// every key written (`track`, `driving` and `heard` as null when absent). The
// reader takes every record as an object or as an array of its values in
// that order, skips keys it does not know and refuses a key given twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "collector/records/note.h"

namespace wendivalo::collector {

// Times below are seconds on the engineer's session clock.

// One question of the driver and the answers heard within 20 s of it.
struct Asked {
  double t = 0;
  std::string question;              // trimmed, never empty
  std::optional<std::string> heard;  // answers joined by one space

  bool operator==(const Asked&) const = default;
};

struct Kept {
  double t = 0;
  double until = 0;  // t + 60 * keep_min
  Note note;

  bool operator==(const Kept&) const = default;
};

// The current driving session so far.
struct SoFar {
  std::string kind;                  // empty until the notebook is first sent
  std::vector<std::string> marks;    // serious race events, at most four
  std::vector<double> marks_at;      // the time of each mark
  std::vector<std::string> corners;  // at most two

  bool operator==(const SoFar&) const = default;
};

struct Driving {
  std::string track;
  std::string kind;  // "race", ...
  std::int32_t number = 0;
  double elapsed_s = 0;

  bool operator==(const Driving&) const = default;
};

struct Notebook {
  std::vector<Asked> talk;           // the last ten, oldest first
  std::vector<Kept> notes;           // in the order noted
  std::vector<std::string> earlier;  // summaries of earlier sessions, at most four
  SoFar now;
  std::optional<std::pair<std::string, double>> track;  // name, time it was recorded
  std::optional<Driving> driving;
  bool briefed = false;
  std::vector<std::string> knowledge;  // items already offered, in that order
  // In memory only: never written, false after reading.
  bool dirty = false;      // updated since the last save attempt
  bool from_disk = false;  // kept from the file, until the driving session changes

  bool operator==(const Notebook&) const = default;
};

struct OnDisk {
  double saved_unix = 0;  // wall clock of the save, Unix seconds with fraction
  double saved_t = 0;     // session time of the save
  Notebook book;

  bool operator==(const OnDisk&) const = default;
};

// The notebook an engineer starts with when there is nothing to carry on.
Notebook notebook_empty();

// The whole file's bytes; an error carries the line and column where reading stopped.
base::Result<OnDisk> notebook_on_disk_from_json(std::string_view bytes);

// The bytes of notebook.json. A time that is not finite is written as 0, so
// the file always reads back.
std::string notebook_on_disk_to_json(const OnDisk& disk);

}  // namespace wendivalo::collector
