/*
 * Turns a stream of position samples into corner passes by noticing when two successive samples
 * straddle a corner's start line. Each tick is compared with the sample kept in book.prev; its
 * readings go to the pass already open, then a crossed line closes that pass and opens the next. A
 * segment runs from one corner's line to the next one's, so pass and time are recorded under the
 * earlier corner. A break in the running drops the half-built state and leaves finished records
 * alone.
 */
#include "engine/verdicts/corner_passes.h"

#include <cstddef>

#include "engine/verdicts/lap_wrap.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

constexpr double kBrakeOn = 0.3;          // pedal crossing that marks a brake application
constexpr double kBrakeWindowM = 150;     // brake point window either side of the line
constexpr double kFullThrottle = 0.95;
constexpr double kThrottleAboveMinKmh = 2;
constexpr double kMaxTravelM = 300;  // more in one tick is a teleport or a restart

// Drops what is half built. No segment completes until two neighbouring lines have been crossed
// again, so no recorded time spans the gap.
void reset_cutting(CornerBook& book) {
  book.last_line.reset();
  book.open.reset();
  book.brake_mark.reset();
}

template <class T>
void push_bounded(std::vector<T>& queue, T value, std::size_t kept) {
  queue.push_back(std::move(value));
  if (queue.size() > kept) queue.erase(queue.begin());
}

double start_of(const CornerBook& book, std::size_t i) { return book.corners[i]->at->start_m; }

// Completes the segment of corner `m`, which ended at `ended_at_s`.
void complete_segment(CornerBook& book, std::size_t m, double seg_s, double ended_at_s,
                      std::optional<BookPass> kept, bool clean) {
  book.last_time[m] = SegmentTime{seg_s, ended_at_s};
  book.done_now = m;
  if (kept) push_bounded(book.recent_passes[m], *kept, kRecentPassesKept);
  if (clean) {
    push_bounded(book.times[m], seg_s, kCornerTimesKept);
    if (!book.best_time[m] || *book.best_time[m] > seg_s) {
      book.best_time[m] = seg_s;
      // Copied here because the move below empties `kept`. It is replaced along with the best time
      // even when there is no pass, so the two describe the same segment.
      book.best_pass[m] = kept;
    }
  }
  book.last_pass[m] = std::move(kept);
}

}  // namespace

bool corner_book_set_track(CornerBook& book, std::string_view track, double lap_length_m) {
  if (book.track == track) return false;
  book.track.assign(track);
  book.guide = track_guide_for(track);

  book.corners.clear();
  book.last_pass.clear();
  book.best_pass.clear();
  book.recent_passes.clear();
  book.last_time.clear();
  book.best_time.clear();
  book.times.clear();
  reset_cutting(book);
  book.done_now.reset();
  book.prev.reset();
  book.last_tick_s = 0;

  // If the lengths disagree, the corner list stays empty and ticks stop at the empty check in
  // track_record_corner_passes.
  if (book.guide && track_guide_lap_matches(*book.guide, lap_length_m))
    corner_book_take_corners(book, *book.guide);
  return true;
}

void corner_book_take_corners(CornerBook& book, const TrackGuide& guide) {
  book.corners.clear();
  // The list holds pointers into guide.corners, so those elements must stay in place while the
  // book uses them. Taking only corners with `at` set is what lets start_of dereference it
  // unchecked.
  for (const GuideCorner& corner : guide.corners)
    if (corner.at) book.corners.push_back(&corner);
  const std::size_t n = book.corners.size();
  book.last_pass.assign(n, std::nullopt);
  book.best_pass.assign(n, std::nullopt);
  book.recent_passes.assign(n, {});
  book.last_time.assign(n, std::nullopt);
  book.best_time.assign(n, std::nullopt);
  book.times.assign(n, {});
}

void track_record_corner_passes(CornerBook& book, double now_s, std::string_view track,
                                double lap_length_m, std::uint16_t lap, double lap_distance_m,
                                bool racing, bool clean, const PassReadings& readings) {
  corner_book_set_track(book, track, lap_length_m);

  const std::optional<PassSample> prev = book.prev;
  // Stored before the early returns, so the next tick measures from this sample even when this one
  // is not used. A rebuild above clears book.prev, so the first tick on a new track only stores
  // its sample.
  book.prev = PassSample{now_s, lap_distance_m, lap, readings};
  book.last_tick_s = now_s;
  book.done_now.reset();

  if (!racing || book.corners.empty()) {
    reset_cutting(book);
    return;
  }
  if (!prev) return;

  const double lap_m = lap_length_m;
  const double d = lap_distance_m;
  const double d0 = prev->lap_distance_m;
  const double t0 = prev->now_s;
  const double b0 = prev->readings.brake;

  // A restart can bring the lap number back; the latest times are then stale.
  if (static_cast<std::int16_t>(lap) < static_cast<std::int16_t>(prev->lap)) {
    for (auto& last : book.last_time) last.reset();
  }

  double travel = 0;
  if (lap == prev->lap) {
    travel = d - d0;
  } else if (lap == static_cast<std::uint16_t>(prev->lap + 1)) {
    // The line between laps lies in this step: on a 5000 m lap, going from 4996 m to 3 m is 7 m of
    // travel.
    travel = lap_m + d - d0;
  } else {
    reset_cutting(book);
    return;
  }
  // Written so that an unreadable distance resets too.
  if (!(travel >= 0 && travel < kMaxTravelM)) {
    reset_cutting(book);
    return;
  }

  if (b0 < kBrakeOn && readings.brake >= kBrakeOn) {
    // Interpolates where the pedal crossed the threshold. From 0.1 to 0.5 over 4 m the crossing
    // lies halfway, 2 m past d0. The condition above keeps the divisor positive.
    const double x = lap_wrap(d0 + travel * (kBrakeOn - b0) / (readings.brake - b0), lap_m);
    book.brake_mark = x;
    if (book.open && book.open->pass && !book.open->pass->brake_m) {
      const double c = lap_wrap(x - start_of(book, book.open->corner), lap_m);
      // Braking past the line is stored as a negative distance, braking before it as a positive
      // one: with the line at 1200 m, 1230 m gives -30 and 1150 m gives 50.
      if (c < kBrakeWindowM) book.open->pass->brake_m = -c;
    }
  }

  const double dt = now_s - t0;
  if (book.open && book.open->pass) {
    BookPass& pass = *book.open->pass;
    if (readings.tc_active) pass.tc_s += dt;
    if (readings.abs_active) pass.abs_s += dt;
    if (readings.speed_kmh < pass.min_kmh) {
      pass.min_kmh = readings.speed_kmh;
      // A new minimum voids the throttle point, so the one kept lies after the slowest point of
      // the pass.
      pass.throttle_m.reset();
    } else if (readings.speed_kmh > pass.min_kmh + kThrottleAboveMinKmh && !pass.throttle_m &&
               readings.throttle >= kFullThrottle) {
      pass.throttle_m = lap_wrap(d - start_of(book, book.open->corner), lap_m);
    }
  }

  const std::size_t n = book.corners.size();
  for (std::size_t j = 0; j < n; ++j) {
    const double p = lap_wrap(start_of(book, j) - d0, lap_m);
    // Excluding 0 and including `travel` counts a line that falls exactly on a sample once, in the
    // tick that reaches it.
    if (!(p > 0 && p <= travel)) continue;

    std::optional<BookPass> kept;
    if (book.open) {
      // If the line crossed is not the following corner's, one was missed and the open pass is
      // dropped rather than recorded.
      if (book.open->pass && j == (book.open->corner + 1) % n) kept = std::move(book.open->pass);
      book.open.reset();
    }
    // The crossing time is interpolated too: 1.5 m into a 6 m step of 0.1 s is 0.025 s after t0.
    const double crossed_at_s = t0 + dt * p / travel;

    if (book.last_line && j == (book.last_line->corner + 1) % n) {
      if (kept) kept->exit_kmh = readings.speed_kmh;
      complete_segment(book, book.last_line->corner, crossed_at_s - book.last_line->at_s,
                       crossed_at_s, std::move(kept), clean);
    }
    book.last_line = LineCrossing{j, crossed_at_s};

    BookPass opened;
    if (book.brake_mark) {
      // The mark stays: one application can serve two corners close together.
      const double c = lap_wrap(start_of(book, j) - *book.brake_mark, lap_m);
      if (c < kBrakeWindowM) opened.brake_m = c;
    }
    opened.min_kmh = readings.speed_kmh;
    book.open = OpenPass{j, opened};
  }
}

}  // namespace wendivalo::engine
