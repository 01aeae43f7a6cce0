/*
 * Builds lap summaries and corner passes from consecutive snapshots. Each step first rolls the lap
 * over, then compares the new sample with the previous one to find braking, slowest speed,
 * throttle and the corner starts crossed in between. A pass runs from one corner's start to the
 * next one's, so the last corner's pass ends in the following lap; for that reason an ended lap
 * waits in done_lap until the pass is filed, a newer lap ends or the wait runs out. Progress
 * between steps lives in BriefingState, and a step gives at most one summary.
 */
#include "collector/engineer/lap_book.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "base/json_writer.h"
#include "collector/engineer/briefing.h"
#include "collector/records/request_pieces.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionPhase;

// Passes whose braking began further from the corner than this are not
// counted as braking for it.
constexpr double kBrakeReachM = 150;
// A sample pair further apart than this is a jump, not driving.
constexpr double kJumpM = 300;
// A lap whose last pass never finishes becomes final this long after the line.
constexpr double kLastPassWaitS = 30;
constexpr double kBrakeOnset = 0.3;
constexpr double kFullThrottle = 0.95;

// x modulo the lap length, in [0, |L|).
double wrap(double x, double lap_m) {
  // fmod keeps the sign of x, so a negative rest is lifted by one lap: on a 5000 m lap, -20
  // becomes 4980.
  double r = std::fmod(x, lap_m);
  if (r < 0) r += std::fabs(lap_m);
  return r;
}

bool off_track(const snapshot::PlayerSnapshot& player) {
  for (const snapshot::WheelSnapshot& w : player.wheels)
    if (w.surface < 2 || w.surface > 4) return false;
  return true;
}

void start_lap(BriefingState& b, const GameSnapshot& snap, const snapshot::PlayerSnapshot& p) {
  LapRecord& lap = b.current_lap.emplace();
  const std::int32_t n = p.lap_number;
  lap.summary.lap = static_cast<std::uint32_t>(n);
  const bool counts = snap.session.session_kind == snapshot::SessionKind::race ? n >= 2 : true;
  lap.summary.valid = counts && !p.in_pit_lane && n > 0;
  lap.summary.corners.reserve(b.corners.size());
  lap.start = p.elapsed_s;
}

LapSummary finish_lap(LapRecord record, std::size_t corner_count) {
  LapSummary out = std::move(record.summary);
  if (record.samples > 0)
    out.track_c = std::round(record.temperature_sum / record.samples * 10) / 10;
  bool clean = true;
  for (const CornerPass& pass : out.corners) clean = clean && !pass.off;
  // A lap stays valid only with a measured time and as many passes as the track has corners, none
  // of them off.
  out.valid = out.valid && out.lap_s && out.corners.size() == corner_count && clean;
  return out;
}

// Into the lap the pass was driven in, when that lap is still held.
void file_pass(BriefingState& b, PassInProgress&& pass) {
  if (b.current_lap && b.current_lap->summary.lap == pass.lap)
    b.current_lap->summary.corners.push_back(std::move(pass.pass));
  else if (b.done_lap && b.done_lap->summary.lap == pass.lap)
    b.done_lap->summary.corners.push_back(std::move(pass.pass));
}

void file_pass_in_progress(BriefingState& b) {
  if (!b.pass) return;
  file_pass(b, std::move(*b.pass));
  b.pass.reset();
}

void keep_item(std::vector<CornerPass>& items, const CornerPass& pass) {
  for (CornerPass& item : items) {
    if (item.corner == pass.corner) {
      item = pass;
      return;
    }
  }
  items.push_back(pass);
}

std::size_t guide_place(const std::vector<engine::GuideCornerStart>& corners,
                        const std::string& name) {
  for (std::size_t i = 0; i < corners.size(); ++i)
    if (corners[i].name == name) return i;
  return corners.size();
}

// Stable, in place and without a buffer: the list holds one pass a corner.
void sort_items(std::vector<CornerPass>& items,
                const std::vector<engine::GuideCornerStart>& corners) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::size_t key = guide_place(corners, items[i].corner);
    std::size_t j = i;
    while (j > 0 && guide_place(corners, items[j - 1].corner) > key) --j;
    if (j == i) continue;
    CornerPass moving = std::move(items[i]);
    for (std::size_t k = i; k > j; --k) items[k] = std::move(items[k - 1]);
    items[j] = std::move(moving);
  }
}

void forget_motion(BriefingState& b) {
  b.pass.reset();
  b.brake_point.reset();
}

json::Value number_or_null(const std::optional<double>& d) {
  return d && std::isfinite(*d) ? json::make_float(*d) : json::make_null();
}

}  // namespace

LapBookStep lap_book_step(BriefingState& b, double t, const GameSnapshot& snap) {
  const snapshot::CarSnapshot* car = snapshot::player_car(snap);
  if (!car || !snap.player) return {};
  const snapshot::PlayerSnapshot& p = *snap.player;

  const double lap_m = snap.session.track_length_m;
  // The pass in progress holds an index into b.corners, so it must be dropped along with the old
  // list. A length change of up to 1 m is taken as the same track.
  if (snap.session.track_name != b.track || std::fabs(lap_m - b.lap_length_m) > 1.0) {
    b.corners = engine::track_guide_corners(snap.session.track_name, lap_m);
    b.previous_sample.reset();
    forget_motion(b);
    b.current_lap.reset();
    b.done_lap.reset();
    b.items.clear();
    b.track = snap.session.track_name;
    b.lap_length_m = lap_m;
  }
  if (b.corners.empty() || !snap.session.in_realtime) {
    b.previous_sample.reset();
    forget_motion(b);
    return {};
  }

  // Laps.
  LapBookStep out;
  const std::size_t n = b.corners.size();
  const auto player_lap = static_cast<std::uint32_t>(p.lap_number);
  if (!b.current_lap) {
    start_lap(b, snap, p);
  } else if (b.current_lap->summary.lap != player_lap) {
    LapRecord& ended = *b.current_lap;
    const double took = p.elapsed_s - ended.start;
    // A lap number that jumps, say from 3 to 5, or a clock that ran back leaves the lap without a
    // time, and finish_lap then makes it invalid.
    if (player_lap == ended.summary.lap + 1 && took > 0) ended.summary.lap_s = took;
    ended.closed = true;
    ended.closed_at = t;
    // There is room for one waiting lap, so an older one goes out now, complete or not.
    if (b.done_lap) out.summary = finish_lap(std::move(*b.done_lap), n);
    b.done_lap = std::move(b.current_lap);
    start_lap(b, snap, p);
  }
  {
    LapRecord& lap = *b.current_lap;
    // Validity can only be lost here and wetness only gained, so one bad or wet sample marks the
    // whole lap.
    lap.summary.valid = lap.summary.valid && snap.session.phase == SessionPhase::green &&
                        !p.in_pit_lane && !p.lap_invalid;
    lap.summary.wet =
        lap.summary.wet || snap.session.raining >= 0.05 || snap.session.wetness_avg >= 0.05;
    lap.temperature_sum += snap.session.track_temp_c;
    ++lap.samples;
  }
  if (!out.summary && b.done_lap && b.done_lap->closed &&
      t - b.done_lap->closed_at > kLastPassWaitS) {
    out.summary = finish_lap(std::move(*b.done_lap), n);
    b.done_lap.reset();
  }

  // Sample.
  const bool green = snap.session.phase == SessionPhase::green && !p.in_pit_lane;
  const double speed = p.speed_kmh;
  const LapSample now{t, car->lap_distance_m, static_cast<std::uint16_t>(car->laps), p.brake};
  const std::optional<LapSample> prev = b.previous_sample;
  b.previous_sample = now;
  if (!prev || !green) {
    forget_motion(b);
    return out;
  }

  const double lap_len = b.lap_length_m;
  // The start value -1 stands for a lap number that neither stayed nor rose by one. Across the
  // line the lap length is added: from 4990 m to 15 m on a 5000 m lap gives v = 25.
  double v = -1;
  if (now.lap == prev->lap)
    v = now.distance_m - prev->distance_m;
  else if (now.lap == static_cast<std::uint16_t>(prev->lap + 1))
    v = now.distance_m + lap_len - prev->distance_m;
  // Written as a negation so that a NaN is refused too. A step back of less than 300 m files the
  // pass as it stands, without the time and exit speed a finished one gets; a larger jump discards
  // it.
  if (!(v >= 0 && v < kJumpM)) {
    if (v > -kJumpM && v < 0)
      file_pass_in_progress(b);
    else
      b.pass.reset();
    b.brake_point.reset();
    return out;
  }

  if (prev->brake < kBrakeOnset && kBrakeOnset <= now.brake) {
    // Linear interpolation of where the brake reached 0.3: from 0.1 at 1000 m to 0.5 four metres
    // later gives 1002 m. The test above makes the divisor positive.
    const double at = wrap(
        (kBrakeOnset - prev->brake) * v / (now.brake - prev->brake) + prev->distance_m, lap_len);
    b.brake_point = at;
    if (b.pass && !b.pass->pass.brake_m) {
      const double k = wrap(at - b.corners[b.pass->corner].start_m, lap_len);
      // Braking after the corner start is stored as negative metres: a start at 1000 m and an
      // onset at 1020 m give -20.
      if (k < kBrakeReachM) b.pass->pass.brake_m = -k;
    }
  }

  if (b.pass) {
    CornerPass& pass = b.pass->pass;
    const double slowest = pass.min_kmh.value_or(std::numeric_limits<double>::infinity());
    // A new slowest speed drops the throttle point, which has to lie after the slowest one. With a
    // minimum of 80, full throttle counts from above 82 km/h.
    if (speed < slowest) {
      pass.min_kmh = speed;
      pass.throttle_m.reset();
    } else if (speed > slowest + 2 && !pass.throttle_m && p.throttle >= kFullThrottle) {
      pass.throttle_m = wrap(now.distance_m - b.corners[b.pass->corner].start_m, lap_len);
    }
    if (speed > 60 && off_track(p)) pass.off = true;
  }

  for (std::size_t j = 0; j < n; ++j) {
    const engine::GuideCornerStart& corner = b.corners[j];
    const double delta = wrap(corner.start_m - prev->distance_m, lap_len);
    // The range is open at its start and closed at its end, so a corner exactly on a sample is
    // crossed once. It also means v > 0 in the division below.
    if (!(delta > 0 && delta <= v)) continue;
    const double t_cross = prev->t + delta * (t - prev->t) / v;
    // Only the next corner in order completes the pass; on a track with one corner, that is the
    // same corner again.
    if (b.pass && j == (b.pass->corner + 1) % n) {
      PassInProgress& done = *b.pass;
      done.pass.s = t_cross - done.entered_at;
      done.pass.exit_kmh = speed;
      keep_item(b.items, done.pass);
      out.items_changed = true;
      const bool last_corner = done.corner + 1 == n;
      // Copied now, since filing the pass resets b.pass, which done refers to.
      const std::uint32_t lap = done.lap;
      file_pass_in_progress(b);
      if (last_corner && b.done_lap && b.done_lap->summary.lap == lap && !out.summary) {
        out.summary = finish_lap(std::move(*b.done_lap), n);
        b.done_lap.reset();
      }
    } else if (b.pass) {
      b.pass.reset();
    }
    PassInProgress& next = b.pass.emplace();
    next.pass.corner = corner.name;
    if (b.brake_point) {
      const double k = wrap(corner.start_m - *b.brake_point, lap_len);
      if (k < kBrakeReachM) next.pass.brake_m = k;
    }
    next.pass.min_kmh = speed;
    next.corner = j;
    next.entered_at = t_cross;
    next.lap = player_lap;
  }

  if (out.items_changed) sort_items(b.items, b.corners);
  return out;
}

void lap_book_rewind(BriefingState& b) {
  // A rewound lap cannot become valid again, as later steps and finish_lap only ever narrow the
  // flag.
  for (std::optional<LapRecord>* lap : {&b.current_lap, &b.done_lap}) {
    if (!*lap) continue;
    (*lap)->summary.lap_s.reset();
    (*lap)->summary.valid = false;
  }
  b.previous_sample.reset();
  forget_motion(b);
}

json::Value corner_pass_to_value(const CornerPass& pass) {
  return json::make_object({
      {"brake_m", number_or_null(pass.brake_m)},
      {"corner", json::make_text(pass.corner)},
      {"exit_kmh", number_or_null(pass.exit_kmh)},
      {"min_kmh", number_or_null(pass.min_kmh)},
      {"off", json::make_bool(pass.off)},
      {"s", number_or_null(pass.s)},
      {"throttle_m", number_or_null(pass.throttle_m)},
  });
}

json::Value lap_summary_to_value(const LapSummary& summary) {
  HistoryLap lap;
  lap.lap = static_cast<std::int32_t>(summary.lap);
  lap.lap_s = summary.lap_s;
  lap.valid = summary.valid;
  lap.wet = summary.wet;
  lap.track_c = summary.track_c;
  lap.corners.reserve(summary.corners.size());
  for (const CornerPass& pass : summary.corners) lap.corners.push_back(corner_pass_to_value(pass));
  return history_lap_to_value(lap);
}

}  // namespace wendivalo::collector
