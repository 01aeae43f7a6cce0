// The server's answer to a push-to-talk question (both the ask and the
// ask-again calls): what it understood, what to say, a command word with its
// parameters, the waiting lines the driver's words made obsolete, and notes.
//
//   auto answer = ask_answer_from_reply(reply);
//   if (!answer && !reply.transport_error) log("Failed to read JSON: " + answer.error());
//
// Read as an object (keys in any order, unknown keys skipped, none twice) or
// as an array of the values in declaration order with at least `question`,
// `command` and `say`. Null stands for absent only in the optional fields.
// A `radio` that is not a valid levels object fails the whole answer, whatever
// the command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/records/note.h"
#include "collector/records/reply_stream.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {

struct AskAnswer {
  std::string question;                        // as the server understood it
  std::string command;                         // a command word, or any other text
  std::vector<std::string> say;                // the answer to say
  std::optional<std::string> watch;            // "watch": the car or driver to watch
  std::optional<std::string> at;               // "alarm": local "%H:%M"
  std::optional<double> in_min;                // "alarm": minutes from now
  std::optional<double> minutes;               // "fuel_for": minutes to cover
  std::optional<double> laps;                  // "fuel_for": laps to cover
  std::optional<std::string> driver;           // "dirty": the driver to flag
  std::optional<engine::RadioLevels> radio;    // "radio_level": the new levels
  std::optional<double> quiet_s;               // "quiet": seconds of quiet
  std::uint64_t ms = 0;                        // only logged
  std::vector<std::string> drop;               // waiting lines to drop (item ids or "r<seq>")
  std::vector<Note> notes;                     // for the notebook

  bool operator==(const AskAnswer&) const = default;
};

// The 14 members by their keys, in declaration order.
enum class AskAnswerField : std::uint8_t {
  question,
  command,
  say,
  watch,
  at,
  in_min,
  minutes,
  laps,
  driver,
  radio,
  quiet_s,
  ms,
  drop,
  notes,
};

// The member a reply's key stands for; none for any other key, which the
// reader skips as if it were not there.
std::optional<AskAnswerField> ask_answer_field_id(std::string_view key);

// The whole body; only white space may follow the value.
base::Result<AskAnswer> ask_answer_from_reply(ReplyStream& reply);
// The same from a value already read.
base::Result<AskAnswer> ask_answer_read(const base::json::Value& v);

// The answer written back out: keys in declaration order (the race log takes
// it sorted into byte order with json::generic where its event is built);
// `question`, `command`, `say` and `ms` always, absent optional fields left
// out (not null), `drop` and `notes` left out when empty, a number that is
// not finite as null.
base::json::Value ask_answer_to_json(const AskAnswer& answer);

}  // namespace wendivalo::collector
