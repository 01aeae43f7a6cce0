// The two line logs of a recording folder read back, one JSON object a line:
// timeline.jsonl {"t_ms","event","data"} and the REST answers of
// api.jsonl.lz4 {"t_ms","endpoint","body"}.
//
//   auto lines = timeline_lines_read(source);   // every line that parses, in file order
//
// A line ends at "\n", a "\r" before it dropped. A line that is not JSON (a
// blank one, the cut last line of a run killed while writing) is skipped; a
// read error or a line that is not valid UTF-8 ends the list there, keeping
// what came before.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::collector {

struct TimelineRecord {
  double t_s = 0;          // `t_ms` / 1000; 0 when it is no number
  std::string event;       // empty when it is no string
  base::json::Value data;  // null when missing; objects with keys in byte order
};

struct ApiRecord {
  double t_s = 0;
  std::string endpoint;    // the REST path
  base::json::Value body;  // null when missing; objects with keys in byte order
};

// Fills the front of `out` with the next bytes of a log: their count, 0 at the
// end, or the read's error.
using LogBytes = std::function<base::Result<std::size_t>(std::span<char> out)>;

// Calls `line` for every whole or last line, without its "\n" or "\r", until
// the end, a read error or a line that is not valid UTF-8.
void log_lines_each(const LogBytes& source, const std::function<void(std::string_view)>& line);

// One line as a record; nothing when it is not JSON. A value that is not an
// object gives an empty name, 0 and null.
std::optional<TimelineRecord> timeline_line_read(std::string_view line);
std::optional<ApiRecord> api_line_read(std::string_view line);

std::vector<TimelineRecord> timeline_lines_read(const LogBytes& source);
// The last record timeline_lines_read would give, parsing only from the end
// back to the first line that reads.
std::optional<TimelineRecord> timeline_last_read(const LogBytes& source);
std::vector<ApiRecord> api_lines_read(const LogBytes& source);

}  // namespace wendivalo::collector
