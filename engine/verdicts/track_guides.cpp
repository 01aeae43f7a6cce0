#include "engine/verdicts/track_guides.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/fold_accents.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kF1Prefix = "f1:";
// The car counts as in a corner up to this far past its end.
constexpr double kPastEndM = 150;
// Aliases of this many bytes or fewer (folded) match only the whole name.
constexpr std::size_t kShortAlias = 3;

}  // namespace

namespace {

struct FoldedAlias {
  const TrackGuide* guide = nullptr;
  std::string alias;  // folded
  bool whole_only = false;
};

// The table's aliases folded once, in the order the lookup weighs them: a
// guide's aliases, then its exact ones, guide after guide.
const std::vector<FoldedAlias>& folded_aliases() {
  static const std::vector<FoldedAlias> folded = [] {
    std::vector<FoldedAlias> out;
    const auto add = [&](const TrackGuide& guide, const std::string& raw, bool exact) {
      std::string alias = base::fold_accents_lowercase(raw);
      if (alias.empty()) return;
      // A short alias would match inside too many names.
      const bool whole_only = exact || alias.size() <= kShortAlias;
      out.push_back(FoldedAlias{&guide, std::move(alias), whole_only});
    };
    for (const TrackGuide& guide : track_guide_table()) {
      for (const std::string& raw : guide.aliases) add(guide, raw, false);
      for (const std::string& raw : guide.exact_aliases) add(guide, raw, true);
    }
    return out;
  }();
  return folded;
}

// The table's guide for a track name: the longest alias found in it, the
// later of equals.
const TrackGuide* table_guide_for(std::string_view track_name) {
  // Asked again and again for the same track: the last answer is kept.
  thread_local std::string last_name;
  thread_local const TrackGuide* last_guide = nullptr;
  thread_local bool asked = false;
  if (asked && track_name == last_name) return last_guide;
  const std::string name = base::fold_accents_lowercase(track_name);
  const TrackGuide* best = nullptr;
  std::size_t best_size = 0;
  for (const FoldedAlias& a : folded_aliases()) {
    if (a.alias.size() < best_size) continue;
    if (a.whole_only ? name != a.alias : name.find(a.alias) == std::string::npos) continue;
    best = a.guide;
    best_size = a.alias.size();
  }
  last_name.assign(track_name);
  last_guide = best;
  asked = true;
  return best;
}

}  // namespace

const TrackGuide* track_guide_for(std::string_view track_name) {
  if (track_name.size() > 2 && track_name.starts_with(kF1Prefix)) {
    const TrackGuide& f1 = track_guide_f1();
    static const std::string f1_name = base::fold_accents_lowercase(f1.name);
    return base::fold_accents_lowercase(track_name.substr(kF1Prefix.size())) == f1_name ? &f1
                                                                                        : nullptr;
  }
  const TrackGuide* best = table_guide_for(track_name);
  if (best != nullptr && best->name == "Bahrain" && !feature_on("s4.track_guide"))
    return &track_guide_bahrain_reduced();
  return best;
}

bool track_guide_lap_matches(const TrackGuide& guide, double lap_m) {
  if (!guide.lap_m) return false;
  return std::fabs(lap_m - *guide.lap_m) / *guide.lap_m < 0.02;
}

std::vector<GuideCornerStart> track_guide_corner_list(const TrackGuide& guide) {
  std::vector<GuideCornerStart> out;
  for (const GuideCorner& corner : guide.corners)
    if (corner.at) out.push_back(GuideCornerStart{corner.name, corner.at->start_m});
  return out;
}

std::vector<GuideCornerStart> track_guide_corners(std::string_view track_name, double lap_m) {
  const TrackGuide* guide = track_guide_for(track_name);
  if (guide == nullptr || !track_guide_lap_matches(*guide, lap_m)) return {};
  return track_guide_corner_list(*guide);
}

std::optional<GuideCornerAt> track_guide_corner_at(std::string_view track_name, double lap_m,
                                                   double lap_distance_m, double look_ahead_m) {
  const TrackGuide* guide = track_guide_for(track_name);
  if (guide == nullptr || !track_guide_lap_matches(*guide, lap_m) || guide->corners.empty())
    return std::nullopt;

  // In a corner: the one whose start the car passed most recently wins, the
  // earlier corner on a tie.
  const GuideCorner* in = nullptr;
  double in_since = 0;
  for (const GuideCorner& corner : guide->corners) {
    if (!corner.at) continue;
    const double since = lap_wrap(lap_distance_m - corner.at->start_m, lap_m);
    const double reach = lap_wrap(corner.at->end_m - corner.at->start_m, lap_m) + kPastEndM;
    if (since <= reach && (in == nullptr || since < in_since)) {
      in = &corner;
      in_since = since;
    }
  }
  if (in != nullptr) return GuideCornerAt{in->name, in->turns, in->famous, false};

  const GuideCorner* ahead = nullptr;
  double ahead_by = 0;
  for (const GuideCorner& corner : guide->corners) {
    if (!corner.at) continue;
    const double to_start = lap_wrap(corner.at->start_m - lap_distance_m, lap_m);
    if (to_start <= look_ahead_m && (ahead == nullptr || to_start < ahead_by)) {
      ahead = &corner;
      ahead_by = to_start;
    }
  }
  if (ahead != nullptr) return GuideCornerAt{ahead->name, ahead->turns, ahead->famous, true};
  return std::nullopt;
}

}  // namespace wendivalo::engine
