// A note the engineer keeps: in the notebook's `notes` list and in the `notes`
// of the server's decision and ask replies, one JSON form for both.
//
//   auto notes = note_list_read(*reply_value.find("notes"));   // all or an error
#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::collector {

struct Note {
  std::string about;    // "car", "goal", "knows", "intent", "agreed" are kept; others may arrive
  std::string text;
  double keep_min = 0;  // minutes to keep; absent reads as 0

  bool operator==(const Note&) const = default;
};

// An object {about, text, keep_min} (keys in any order, others skipped, none
// twice) or an array [about, text] or [about, text, keep_min].
base::Result<Note> note_read(const base::json::Value& v);
// The value of a reply's `notes` key: an array of notes (null fails).
base::Result<std::vector<Note>> note_list_from_reply(const base::json::Value& v);

// {"about","text","keep_min"} in that order; a keep_min that is not finite is
// written as 0 so the record always reads back.
base::json::Value note_to_value(const Note& note);
// The same for a note of a server's reply written back out (the race log, the
// pages): a keep_min that is not finite is null, as every such number.
base::json::Value note_to_json(const Note& note);

}  // namespace wendivalo::collector
