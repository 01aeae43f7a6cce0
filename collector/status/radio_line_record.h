// The records that carry the radio's history into the run's timeline and the
// race log: a line the engineer released to the radio feed, one decision the
// guard logged, and a page's report on a line it played.
// Each is written as a JSON object with its keys in ascending byte order.
//
//   RadioLineRecord said = radio_line_record_from_checked(checked, now);
//   timeline_append(folder, "radio_line", radio_line_record_to_json(said));
#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/json.h"
#include "collector/status/live_status.h"
#include "engine/events/race_event.h"
#include "engine/guard/review/checked_line.h"
#include "engine/guard/review/guard_log.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {

struct RadioLineRecord {
  double t_s = 0;  // when it was released, on the collector clock
  std::string text;
  engine::Priority priority = engine::Priority::info;
  std::optional<std::string> clip;
  std::string source;  // the kind the guard queued it under: "answer", "brain", "spotter", ...
  double waited_s = 0;
  std::optional<double> valid_s;
  std::optional<double> planned_t_s;
  std::optional<std::string> why;
  std::optional<std::string> template_text;   // written as "template"
  std::map<std::string, std::string> values;  // placeholder key -> the text filled in
  std::optional<LineLife> life;
  std::optional<engine::TopicSeverity> tag;
  std::optional<double> withdrawn_at;

  bool operator==(const RadioLineRecord&) const = default;
};

// Absent options are left out, except "clip" and "valid_s", written as null;
// a time that is not finite is written as null; "values" is left out when
// empty.
base::json::Value radio_line_record_to_json(const RadioLineRecord& record);

// {"lost", "seconds", "text", "voice_ms", "waited_ms"}: "lost" only when the
// page could not play the line, a length that is not finite as null.
base::json::Value radio_played_to_json(const RadioPlayed& played);

// {"outcome", "rewritten_to", "t_s", "what"}: the reason, a rewrite's words
// after it (only for a rewrite), the entry's time and the line or tag.
base::json::Value radio_outcome_to_json(const engine::GuardLogEntry& entry);

// The record of a line the queue review let through at `now`.
RadioLineRecord radio_line_record_from_checked(const engine::CheckedLine& line, double now_s);

// What the driver hears of the line: its claims and what ends them.
LineLife line_life_from_report(const engine::LineClaimReport& report);

// An urgent race event said at once, past the queue: a spotter side call
// marks the start of a possible fight hold, anything else is remembered as
// said; either way it is logged "spoken: urgent" and released with the source
// "spotter".
RadioLineRecord guard_say_urgent_event(engine::GuardState& state, double now_s,
                                       const engine::RaceEvent& event);

}  // namespace wendivalo::collector
