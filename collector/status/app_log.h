// The in-memory app log: the last 400 log lines of the process, each cut to
// its first 400 characters, so recent log text can travel with a report
// without any log file. Every log call prints its full line to the standard
// error stream first and then hands it to applog_line.
//
//   log_line("[radio] " + text);  // standard error, then the ring
//   base::json::Value recent = applog_since(180.0);  // [{"at": 1700000000.3, "line": "..."}]
//
// Any thread may log; one lock guards the ring, held only for a push or a copy.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "base/json.h"

namespace wendivalo::collector {

inline constexpr std::size_t kAppLogMaxLines = 400;
inline constexpr std::size_t kAppLogMaxChars = 400;  // Unicode scalar values, not bytes

struct AppLogLine {
  double t = 0;  // wall clock, seconds since the Unix epoch
  std::string text;
};

// The ring itself; the process keeps one behind applog_line and applog_since.
class AppLogRing {
 public:
  // Cuts `text` to its first 400 characters; drops the oldest line when full.
  void push(double t, std::string text);
  // {"at", "line"} objects of the lines stamped at or after now - window_s,
  // oldest first; `at` is t rounded to one decimal.
  base::json::Value since(double now, double window_s) const;
  std::vector<AppLogLine> lines() const;

 private:
  mutable std::mutex mutex_;
  std::deque<AppLogLine> lines_;
};

// `text` up to its 400th character, cut on a character boundary.
std::string applog_cut(std::string text);

// The wall clock in seconds since the Unix epoch; 0 before it.
double applog_clock_now();

void applog_line(std::string text);
base::json::Value applog_since(double window_s);

// Prints `line` and a line feed to the standard error stream, then keeps the
// line in the app log.
void log_line(std::string line);

}  // namespace wendivalo::collector
