/*
 * Answers each position question with one linear scan over the book's corners, keeping the
 * smallest wrapped distance from the car to a corner's start. Looking forward the distance is
 * start minus car, looking back it is car minus start, and the wrap keeps both right across the
 * finish line. Nothing is stored between calls, and the scans do not depend on the corners being
 * sorted.
 */
#include "engine/verdicts/corner_lookups.h"

#include <cstddef>

#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

// The car counts as near a corner this far before its start, and as still in
// it this far past its end.
constexpr double kNearM = 150;

// A corner without a place counts as starting at 0 m, so the distance helpers can take any corner.
double start_of(const GuideCorner& corner) { return corner.at ? corner.at->start_m : 0; }

double ahead_of(const GuideCorner& corner, double d, double lap_m) {
  // Car at 6900 m on a 6982 m lap, corner starting at 100 m: 100 - 6900 = -6800 wraps to 182 m
  // ahead.
  return lap_wrap(start_of(corner) - d, lap_m);
}

double past_of(const GuideCorner& corner, double d, double lap_m) {
  return lap_wrap(d - start_of(corner), lap_m);
}

// The corner whose start was passed last; the first on a tie.
const GuideCorner* last_passed(const CornerBook& book, double d, double lap_m, double* past_m) {
  const GuideCorner* best = nullptr;
  double best_past = 0;
  for (const GuideCorner* corner : book.corners) {
    const double past = past_of(*corner, d, lap_m);
    // The strict comparison keeps the earlier corner in the book when two are equally far back.
    if (!best || past < best_past) {
      best = corner;
      best_past = past;
    }
  }
  // Written even when the book is empty, as 0, so callers must test the returned pointer first.
  if (past_m) *past_m = best_past;
  return best;
}

std::optional<std::string_view> name_of(const GuideCorner* corner) {
  if (!corner) return std::nullopt;
  return std::string_view(corner->name);
}

}  // namespace

std::optional<std::string_view> track_corner_name_near(const CornerBook& book, double lap_distance_m,
                                                       double lap_m) {
  const GuideCorner* near = nullptr;
  double near_ahead = 0;
  for (const GuideCorner* corner : book.corners) {
    const double ahead = ahead_of(*corner, lap_distance_m, lap_m);
    // A corner starting 149 m ahead is named even if the car is still inside the one before; at
    // 150 m the lookup falls back to the last start passed.
    if (ahead < kNearM && (!near || ahead < near_ahead)) {
      near = corner;
      near_ahead = ahead;
    }
  }
  if (near) return name_of(near);
  return name_of(last_passed(book, lap_distance_m, lap_m, nullptr));
}

const GuideCorner* track_next_corner(const CornerBook& book, double lap_distance_m, double lap_m,
                                     bool braking_only) {
  const GuideCorner* next = nullptr;
  double next_ahead = 0;
  for (const GuideCorner* corner : book.corners) {
    // Skipped before measuring, so a closer corner without braking cannot hide the braking zone
    // behind it.
    if (braking_only && !corner->braking) continue;
    const double ahead = ahead_of(*corner, lap_distance_m, lap_m);
    if (!next || ahead < next_ahead) {
      next = corner;
      next_ahead = ahead;
    }
  }
  return next;
}

std::optional<double> track_has_corner_ahead(const CornerBook& book, double lap_distance_m,
                                             double lap_m) {
  const GuideCorner* next = track_next_corner(book, lap_distance_m, lap_m, false);
  if (!next) return std::nullopt;
  return ahead_of(*next, lap_distance_m, lap_m);
}

std::optional<std::string_view> track_previous_corner(const CornerBook& book, double lap_distance_m,
                                                      double lap_m) {
  return name_of(last_passed(book, lap_distance_m, lap_m, nullptr));
}

std::optional<std::string_view> track_nearest_corner(const CornerBook& book, double lap_distance_m,
                                                     double lap_m) {
  double past = 0;
  const GuideCorner* corner = last_passed(book, lap_distance_m, lap_m, &past);
  if (!corner || !corner->at) return std::nullopt;
  // Wrapping the length handles a corner that spans the finish line: start 6900, end 50 on a 6982
  // m lap gives 132 m, so its name holds until 282 m past the start.
  const double length = lap_wrap(corner->at->end_m - corner->at->start_m, lap_m);
  if (past > length + kNearM) return std::nullopt;
  return name_of(corner);
}

bool is_turn_label(std::string_view text) {
  // The size test rejects a bare "T" and also keeps front() off an empty text.
  if (text.size() < 2 || text.front() != 'T') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace wendivalo::engine
