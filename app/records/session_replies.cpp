/*
 * Both replies are put together by hand in one string: the brackets and commas are appended here,
 * and the collector's writers supply the records and rows between them. A comma goes in front of
 * an element that has one before it, so an empty input gives [] and no comma trails.
 */
#include "app/records/session_replies.h"

#include <utility>

#include "base/json_writer.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"

namespace wendivalo::app {

namespace {

constexpr std::size_t kReplyStart = 128;

}  // namespace

std::string sessions_list_to_json(std::vector<engine::SessionRecord> sessions) {
  std::string out;
  out.reserve(kReplyStart);
  out += '[';
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (i > 0) out += ',';
    out += base::json::write_compact(
        collector::session_record_to_value(sessions[i], collector::NotFinite::null));
  }
  out += ']';
  return out;
}

std::string session_samples_to_json(const collector::SessionSamples& samples) {
  std::string out;
  out.reserve(kReplyStart);
  out += '[';
  for (std::size_t a = 0; a < samples.size(); ++a) {
    if (a > 0) out += ',';
    out += '[';
    // Starts again for each attempt, so an attempt without rows still gives [] and later attempts
    // keep their index.
    bool first = true;
    for (const engine::TrackerSample& row : samples[a]) {
      if (!first) out += ',';
      first = false;
      collector::sample_row_append(out, row, collector::NotFinite::null);
    }
    out += ']';
  }
  out += ']';
  return out;
}

}  // namespace wendivalo::app
