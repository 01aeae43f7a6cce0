/*
 * Plays a recording's frames in file order through one event detector and one session tracker, and
 * saves each session as the tracker closes it. Time runs on the recording's own clock: the start
 * from meta.json plus the frame's microseconds. A reset record or the end of the file closes the
 * session still open, dated by `last`, the time of the newest snapshot the tracker was given.
 */
#include "collector/recording/recorded_session_rebuild.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "base/files.h"
#include "base/json.h"
#include "collector/recording/ktf_reader.h"
#include "collector/records/saved_sessions.h"
#include "collector/records/small_files.h"
#include "engine/events/event_stream.h"
#include "engine/session/session_tracker.h"
#include "lmu/image_layout.h"
#include "lmu/reader.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The engine sees at most ten snapshots a second of recording, whatever rate
// the collector recorded at.
constexpr double kPaceS = 0.1;
constexpr double kProgressStep = 0.01;

}  // namespace

base::Result<std::vector<std::string>> recorded_session_open(
    const std::filesystem::path& folder, const std::filesystem::path& sessions_root,
    const RebuildProgress& progress) {
  auto meta_text = base::read_file(folder / "meta.json");
  if (!meta_text) return base::fail("no meta.json: " + meta_text.error());
  auto meta = json_text_to_value(*meta_text);
  if (!meta) return base::fail(meta.error());
  const json::Value* start =
      meta->kind == json::Kind::object ? meta->find("started_unix") : nullptr;
  if (start == nullptr || !start->is_number()) return base::fail("meta.json has no start time");
  const double started = start->floating;

  auto reader = ktf_reader_open(folder / "shm.ktf");
  if (!reader) return base::fail("no shm.ktf: " + reader.error());
  std::error_code ec;
  const std::uintmax_t file_bytes = std::filesystem::file_size(folder / "shm.ktf", ec);
  if (ec) return base::fail(ec.message());
  // An empty file would make the progress division one by zero; 1.0 keeps it defined.
  const double size = file_bytes == 0 ? 1.0 : static_cast<double>(file_bytes);

  engine::EventDetector detector = engine::events_detector_default();
  engine::SessionTracker tracker;
  std::vector<std::string> ids;
  double last = started;
  double next = 0;
  double reported = 0;

  auto save = [&](engine::ClosedSession closed) -> base::Result<void> {
    auto id = imported_session_save(sessions_root, std::move(closed.record), closed.samples);
    if (!id) return base::fail(id.error());
    ids.push_back(std::move(*id));
    return {};
  };
  // Reads `last` through the reference at the moment of the call, so the session ends at its final
  // snapshot and not at the reset or file end that triggered the close.
  auto close_open = [&]() -> base::Result<void> {
    if (std::optional<engine::ClosedSession> closed = engine::session_close(tracker, last)) {
      return save(std::move(*closed));
    }
    return {};
  };

  for (;;) {
    auto frame = ktf_next_frame(*reader);
    if (!frame) return base::fail(frame.error());
    if (!*frame) {
      auto closed = close_open();
      if (!closed) return base::fail(closed.error());
      return ids;
    }
    if (std::holds_alternative<KtfReset>(**frame)) {
      auto closed = close_open();
      if (!closed) return base::fail(closed.error());
      continue;
    }
    const KtfImage& image = std::get<KtfImage>(**frame);
    const double t = static_cast<double>(image.time_us) / 1'000'000.0;
    // The frame is dropped after decoding, since a later delta builds on it. After a frame at
    // 0.00, one at 0.08 is dropped and one at 0.12 taken, which moves the next due time to 0.22.
    if (t < next) continue;
    const double fraction = static_cast<double>(reader->decoder.file_bytes_read()) / size;
    if (fraction - reported >= kProgressStep) {
      reported = fraction;
      // Clamped because the size was measured once, before reading. Reaching the end makes no call
      // of its own, so 1.0 may not be reported.
      progress(std::min(fraction, 1.0));
    }
    // Set before the checks below, so an image that is too short or gives no snapshot still uses
    // up its slot, while `last` stays put.
    next = t + kPaceS;
    if (image.bytes.size() < lmu::kImageSize) continue;
    auto snapshot = lmu::lmu_buffer_to_snapshot(image.bytes);
    if (!snapshot) continue;
    const std::vector<engine::RaceEvent> events = engine::race_events_step(detector, t, *snapshot);
    last = started + t;
    engine::TrackerStep step =
        engine::session_tracker_step_no_event(tracker, last, *snapshot, events);
    for (engine::ClosedSession& closed : step.closed) {
      auto saved = save(std::move(closed));
      if (!saved) return base::fail(saved.error());
    }
  }
}

}  // namespace wendivalo::collector
