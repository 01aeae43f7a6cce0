// A radio line that passed the final check, ready to be said: its filled
// text, how long it stays true, what it was made from and how long it waited.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/events/race_event.h"
#include "engine/guard/claims/line_claim_report.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

struct CheckedLine {
  std::optional<double> valid_s;       // how long it stays true
  std::optional<double> planned_at;    // the line's made_at
  std::optional<double> withdrawn_at;  // never set by the check
  std::string text;                    // filled, cut and rewritten
  std::optional<std::string> clip;
  std::optional<std::string> why;
  std::optional<std::string> template_text;  // the line's text, when it differs from `text`
  std::optional<LineClaimReport> claim_report;
  TopicSeverity topic_severity;
  std::string kind;
  Priority priority = Priority::info;  // the queued line's
  double checked_at = 0;
  double waited_s = 0;  // from made_at
  std::map<std::string, std::string> placeholders;
  bool asked = false;

  bool operator==(const CheckedLine&) const = default;
};

}  // namespace wendivalo::engine
