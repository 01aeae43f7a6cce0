/*
 * Builds the JSON objects for a history lap and for an upload's progress, and turns a note's time
 * stamp into an age. Both builders pass their members to sorted_object, which settles the key
 * order, and the optional helpers write null for an absent value, so no key is ever dropped.
 */
#include "collector/records/request_pieces.h"

#include <cmath>
#include <utility>

#include "base/json_writer.h"
#include "base/numbers.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

// JSON has no NaN or infinity. As optional_number ends here too, a NaN lap time and an absent one
// look alike in the output.
json::Value number(double d) { return std::isfinite(d) ? json::make_float(d) : json::make_null(); }

json::Value optional_number(const std::optional<double>& d) {
  return d ? number(*d) : json::make_null();
}

json::Value text(const std::string& s) { return json::make_text(s); }

json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::make_text(*s) : json::make_null();
}

// Members in any order in, keys in byte order out.
json::Value sorted_object(std::vector<json::Member> members) {
  return json::generic(json::make_object(std::move(members)));
}

}  // namespace

json::Value history_lap_to_value(const HistoryLap& lap) {
  return sorted_object({
      {"lap", json::make_signed(lap.lap)},
      {"lap_s", optional_number(lap.lap_s)},
      {"valid", json::make_bool(lap.valid)},
      {"wet", json::make_bool(lap.wet)},
      {"track_c", optional_number(lap.track_c)},
      {"corners", json::make_array(lap.corners)},
  });
}

json::Value upload_status_to_value(const UploadStatus& upload) {
  return sorted_object({
      {"name", text(upload.name)},
      {"state", text(upload.state)},
      {"sent", json::make_unsigned(upload.sent)},
      {"total", json::make_unsigned(upload.total)},
      {"error", optional_text(upload.error)},
  });
}

// With `now` 100.0, a stamp of 97.5 gives 2.5 and rounds to 3, since std::round takes halves away
// from zero; a stamp of 101.0 gives -1.0, which is raised to 0.
std::uint32_t note_view_ago_s(double stamp, double now) {
  // saturating_cast turns NaN into 0 and caps at the largest value.
  return base::saturating_cast<std::uint32_t>(std::round(base::nan_max(now - stamp, 0.0)));
}

}  // namespace wendivalo::collector
