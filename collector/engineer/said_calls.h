// The saved race keeps every line said once: a line the radio released whose
// sentences no recent race event already words (the guard's own place call,
// a fight call, a server line, an answer) is kept as an event of its own, at
// the time it was said. A sentence of an event covers one said sentence only,
// so the same words said again later are kept again.
//
//   std::vector<engine::RaceEvent> more = said_calls_uncovered(state.said_calls, t,
//                                                              out.events, out.lines);
//   out.events.insert(out.events.end(), more.begin(), more.end());
#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "collector/status/radio_line_record.h"
#include "engine/events/race_event.h"

namespace wendivalo::collector {

struct SaidCallsSentence {
  double t_s = 0;  // the event's step
  std::string text;
};

struct SaidCalls {
  // Sentences of the recent events not yet matched by a line said.
  std::deque<SaidCallsSentence> unsaid;
};

// Notes the step's events, then gives an event for each line of `lines` not
// covered by them or by earlier ones: kind from the line's reason ("rule:
// defend" gives "defend"), else its source; its text, priority and clip.
std::vector<engine::RaceEvent> said_calls_uncovered(SaidCalls& calls, double t,
                                                    std::span<const engine::RaceEvent> events,
                                                    std::span<const RadioLineRecord> lines);

}  // namespace wendivalo::collector
