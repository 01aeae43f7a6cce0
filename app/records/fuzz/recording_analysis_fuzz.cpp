// The analysis of arbitrary log lines: each input line is a timeline line
// (after "T") or a REST log line, the first one meta.json. The state changes,
// sessions and endpoints must be built without a crash and keep their rules,
// and the reply must be valid JSON that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/recording_replies.h"
#include "base/json.h"
#include "base/utf.h"
#include "collector/recording/log_lines.h"
#include "collector/recording/recording_analysis.h"
#include "collector/records/small_files.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

// A broken rule calls abort, which libFuzzer reports as a crash. The session bound ties sessions
// to the log: with two sessionInfo answers read, at most two sessions may come out, and with none
// the list must be empty.
void check(const RecordingAnalysis& a, std::size_t session_answers) {
  if (a.sessions.size() > session_answers) std::abort();
  for (std::size_t i = 0; i < a.sessions.size(); ++i) {
    const AnalysisSession& s = a.sessions[i];
    if (s.phases.empty()) std::abort();
    for (std::size_t p = 1; p < s.phases.size(); ++p) {
      if (s.phases[p].phase == s.phases[p - 1].phase) std::abort();
    }
    // Only neighbours are compared, so the names A, B, A pass while A, A fails.
    if (i > 0 && a.sessions[i - 1].name == s.name) std::abort();
  }
  for (std::size_t i = 1; i < a.endpoints.size(); ++i) {
    // The strict comparison rejects a repeated path as well as one out of order.
    if (!(a.endpoints[i - 1].path < a.endpoints[i].path)) std::abort();
  }
  for (const StateChange& c : a.state_changes) {
    if (c.changes.empty() || c.changes.size() > 9) std::abort();
  }
  // The first change has nothing before it to differ from, so it must carry all nine keys; a later
  // one may carry one to nine.
  if (!a.state_changes.empty() && a.state_changes[0].changes.size() != 9) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RecordingAnalysis analysis;
  analysis.path = base::utf8_lossy(input.substr(0, 16));
  std::vector<TimelineRecord> timeline;
  std::vector<ApiRecord> log;
  std::size_t session_answers = 0;
  std::size_t at = 0;
  bool first = true;
  // The bound includes the size itself, so empty input still gives one empty line, and so does the
  // end of input after a final newline. The loop ends because `at` then becomes size + 1.
  while (at <= input.size()) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    at = end + 1;
    if (first) {
      first = false;
      if (auto meta = meta_json_read(line)) analysis.meta = std::move(*meta);
      continue;
    }
    if (!base::utf8_valid(line)) continue;
    if (!line.empty() && line.front() == 'T') {
      if (auto r = timeline_line_read(line.substr(1))) timeline.push_back(std::move(*r));
    } else if (auto r = api_line_read(line)) {
      if (r->endpoint == "/rest/watch/sessionInfo") ++session_answers;
      log.push_back(std::move(*r));
    }
  }
  analysis.state_changes = state_changes_find(timeline);
  analysis.sessions = analysis_sessions_find(log);
  analysis.endpoints = endpoint_summaries(log);
  // The timeline must still be whole here and in state_changes_find, as the next loop moves
  // records out of it.
  if (!timeline.empty()) analysis.duration_s = timeline.back().t_s;
  for (TimelineRecord& r : timeline) {
    if (r.event != "game_state") analysis.events.push_back(std::move(r));
  }
  check(analysis, session_answers);
  const std::string reply = app::recording_analysis_to_json(std::move(analysis));
  if (!base::json::parse(reply)) std::abort();
  return 0;
}
