/*
 * Passes the pages' reports on to the app log, the guard and the race log. Each function does the
 * part that must not depend on logging first: the app-log lines, the guard's forgetting, the
 * remembered session pair. Only then does it ask engineer_race_log for the log, and a null log
 * skips just the race-log entry.
 */
#include "collector/engineer/radio_reports.h"

#include <string>
#include <utility>

#include "base/json_writer.h"
#include "collector/server/race_log.h"
#include "collector/status/app_log.h"
#include "collector/status/radio_line_record.h"
#include "engine/guard/review/played_memory.h"

namespace wendivalo::collector {

namespace json = base::json;

void radio_report_played(EngineerState& state, double t, std::vector<RadioPlayed> played) {
  if (played.empty()) return;
  // What the page's player said, in the order it said it: the only trace
  // outside the page of what the driver heard.
  for (const RadioPlayed& report : played) {
    log_line(report.lost ? "[player] lost (" + *report.lost + "): " + report.text
                         : "[player] played: " + report.text);
  }
  RaceLog* log = engineer_race_log(state, t);
  if (!log) return;
  for (const RadioPlayed& report : played) {
    (void)racelog_push(*log, t, report.lost ? "radio_lost" : "radio_played",
                       radio_played_to_json(report));
  }
}

void radio_report_dropped(EngineerState& state, double t, std::vector<double> dropped) {
  for (const double line_t : dropped) {
    // Done ahead of the log lookup, so a null log cannot keep the guard from forgetting; the
    // result goes into the entry.
    const bool forgotten = engine::guard_forget_unplayed_line(state.guard, line_t);
    if (RaceLog* log = engineer_race_log(state, t)) {
      (void)racelog_push(*log, t, "radio_dropped",
                         json::make_object({{"forgotten", json::make_bool(forgotten)},
                                            {"t_s", json::make_float(line_t)}}));
    }
  }
}

void engineer_set_session_page(EngineerState& state, double t, std::string_view session,
                               std::uint64_t attempts) {
  auto& last = state.last_session_page;
  // Both parts count: the same session going from 2 to 3 attempts is news, 3 again is not. The
  // pair is stored even when the log is null, so that change is not logged later.
  if (last && last->first == session && last->second == attempts) return;
  state.last_session_page = std::make_pair(std::string(session), attempts);
  if (RaceLog* log = engineer_race_log(state, t)) {
    (void)racelog_push(*log, t, "session_page",
                       json::make_object({{"attempts", json::make_unsigned(attempts)},
                                          {"session", json::make_text(std::string(session))}}));
  }
}

}  // namespace wendivalo::collector
