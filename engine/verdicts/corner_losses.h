// Findings over the corner book: how a corner's latest pass differs from its
// best, whether a corner's time loss stands out of the lap-to-lap spread,
// which corner of the latest lap lost the most, which corner keeps losing
// over the recent laps, and the per-corner loss and detail rows.
//
// One unit of a difference's score is 10 m of brake point, 3 km/h of slowest
// speed, 15 m of throttle point or 4 km/h of exit speed; a difference counts
// from one unit up.
//
//   track_pass_compare(braked_25m_early, best)  -> {brake_early, 25}
//   track_corner_losses(book)                   -> {"Bus Stop chicane", 0.42, slow_middle, 6}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/corner_book.h"
#include "engine/records/diff_kind.h"

namespace wendivalo::engine {

// The corner that keeps losing over the recent laps.
struct WorstCorner {
  std::string name;
  double excess_s = 0;  // median of the recent clean times minus the best
  std::optional<DiffKind> kind;
  double value = 0;

  bool operator==(const WorstCorner&) const = default;
};

// One corner of the latest lap against its best. The name is the book's
// corner's own (its guide lives as long as the program).
struct CornerLossRow {
  std::string_view name;
  std::size_t corner = 0;  // index in the book
  double loss_s = 0;       // latest segment time minus the best
  std::optional<DiffKind> kind;
  double value = 0;

  bool operator==(const CornerLossRow&) const = default;
};

// The inputs of a corner's latest pass against its best pass. Differences
// are latest minus best for points on the track, best minus latest for speeds.
struct CornerDetailRow {
  std::string_view name;  // as the loss row's
  std::size_t corner = 0;
  bool brake_off = false;               // 10 m or more apart
  std::optional<double> brake_diff_m;   // the latest pass's own point when the best has none
  bool brake3_off = false;              // the mean over the last three passes, 10 m or more
  std::optional<double> brake3_mean_m;  // only with exactly three comparable passes
  bool min_off = false;                 // 3 km/h or more
  double min_diff_kmh = 0;
  bool throttle_off = false;               // 15 m or more apart
  std::optional<double> throttle_diff_m;  // the latest pass's own point when the best has none
  bool exit_off = false;  // 4 km/h or more
  double exit_diff_kmh = 0;
  bool abs_longer = false;  // ABS worked 0.5 s or more longer than in the best pass
  bool tc_longer = false;   // the same for traction control

  bool operator==(const CornerDetailRow&) const = default;
};

// The strongest difference of `pass` against `reference` scoring at least one
// unit; equal scores go to the later kind. None when nothing reaches a unit.
std::optional<PassDiff> track_pass_compare(const BookPass& pass, const BookPass& reference);

// Whether the corner's latest segment time is beyond the spread of its stored
// times (median plus 2 * 1.4826 * MAD, with 6 or more times), or, failing that,
// `inputs_differ` with `sk.corner_inputs` on. Always true with
// `sk.corner_noise` off.
bool track_corner_beyond_noise(const CornerBook& book, std::size_t corner, bool inputs_differ);

// The sum of every corner's latest segment time: infinite when a corner has
// none. The loss rows take it as their lap time.
double track_latest_segments_sum(const CornerBook& book);

// The corner of the latest lap that lost the most; equal losses go to the
// later corner. None until every corner has a latest time from the latest lap.
std::optional<CornerLoss> track_corner_losses(const CornerBook& book);

// The loss at one corner, when its latest pass differs from its best and the
// loss is beyond noise. None for an index outside the book.
std::optional<CornerLoss> track_corner_loss_at(const CornerBook& book, std::size_t corner);

// The corner whose recent clean times are mostly (60 %) 0.15 s or more over
// its best, with the largest median excess of at least 0.2 s, and the kind of
// difference its recent passes show most often.
std::optional<WorstCorner> track_worst_corner(const CornerBook& book);

// Loss rows for the corners `begin` up to (not including) `end`, in index
// order. With a finite `lap_s` a latest time must have ended within
// `lap_s` + 1 s before the book's latest tick; callers pass the sum of all
// latest segment times. `noise_check` keeps only losses beyond noise.
std::vector<CornerLossRow> collect_corner_rows_indexed(const CornerBook& book, std::size_t begin,
                                                       std::size_t end, double lap_s,
                                                       bool noise_check);
// The same rows into `rows` (emptied first, its storage kept).
void collect_corner_rows_indexed(const CornerBook& book, std::size_t begin, std::size_t end,
                                 double lap_s, bool noise_check, std::vector<CornerLossRow>& rows);

// A detail row per loss row whose corner has both a latest and a best pass.
std::vector<CornerDetailRow> collect_corner_rows(const CornerBook& book,
                                                 const std::vector<CornerLossRow>& rows);
// The same rows into `out` (emptied first, its storage kept).
void collect_corner_rows(const CornerBook& book, const std::vector<CornerLossRow>& rows,
                         std::vector<CornerDetailRow>& out);

}  // namespace wendivalo::engine
