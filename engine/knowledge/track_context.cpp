/*
 * Places the player's car against a track document. The lookup by sim and track name yields the
 * document, then the layout and lap length are checked before any distance is trusted. Only key
 * corners with a known position inside the window ahead are kept, sorted by distance. A failed
 * length or layout check still returns the document and class, so callers can use the notes that
 * need no position.
 */
#include "engine/knowledge/track_context.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

constexpr double kLengthTolerance = 0.03;  // layout and measured lap lengths
constexpr double kAheadMin_m = 20;         // nearer corners are already being driven
constexpr double kAheadMax_m = 1500;

// The first layout marked primary, else the first of all. The list must not be empty;
// track_context checks that before calling.
const TrackLayout& chosen_layout(const std::vector<TrackLayout>& layouts) {
  for (const TrackLayout& layout : layouts) {
    if (layout.primary) return layout;
  }
  return layouts.front();
}

// Relative to the reference: against 5000 m, a lap of 5140 m agrees (2.8 %) and one of 5160 m does
// not (3.2 %).
bool lengths_agree(double lap_length, double reference) {
  return std::abs(lap_length - reference) / reference < kLengthTolerance;
}

}  // namespace

std::optional<std::int64_t> corner_label_number(std::string_view label) {
  // "10-11" gives 10. Without a dash, find returns npos and substr takes the whole label.
  return base::parse_integer<std::int64_t>(label.substr(0, label.find('-')));
}

bool track_key_corner(const TrackCorner& corner) {
  const bool decides = (corner.lap_time && corner.lap_time->key) ||
                       (corner.braking && (corner.braking->level == "heavy" ||
                                           corner.braking->level == "very_heavy")) ||
                       corner.famous;
  return decides && corner_has_tip(corner);
}

std::optional<double> track_corner_distance(const TrackCorner& corner, const DigestState& digest,
                                            double lap_length) {
  // The document's own distance wins and skips the measured lap's length check.
  if (corner.distance_m) return corner.distance_m->value;
  const TrackGuide* measured = digest.corners.guide;
  if (corner.turns.empty() || measured == nullptr || !measured->lap_m ||
      !lengths_agree(lap_length, *measured->lap_m) || measured->corners.empty())
    return std::nullopt;
  for (const GuideCorner& at : measured->corners) {
    const std::optional<std::int64_t> number = corner_label_number(at.turns);
    if (!number || *number != corner.turns.front()) continue;
    // The first label with the right number settles it, even when it has no measured position.
    if (!at.at) return std::nullopt;
    return at.at->start_m;
  }
  return std::nullopt;
}

bool track_corner_lost_last_lap(const DigestState& digest, std::span<const std::int64_t> turns,
                                const std::optional<CornerLoss>& last_lap_loss) {
  if (turns.empty() || !last_lap_loss) return false;
  // Written as a negated range so that a NaN loss is rejected too.
  if (!(last_lap_loss->loss_s >= 0.15 && last_lap_loss->loss_s <= 1.5)) return false;
  for (const GuideCorner* entry : digest.corners.corners) {
    // The loss carries a name and the caller has turn numbers; the book entry with that name links
    // the two.
    if (entry == nullptr || entry->name != last_lap_loss->name) continue;
    const std::optional<std::int64_t> number = corner_label_number(entry->turns);
    return number && *number == turns.front();
  }
  return false;
}

std::optional<TrackContext> track_context(const TrackLibrary& library,
                                          const snapshot::GameSnapshot& snapshot,
                                          const DigestState& digest) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr) return std::nullopt;
  const std::optional<TrackMatch> match =
      track_lookup(library, snapshot.sim, snapshot.session.track_name);
  if (!match) return std::nullopt;

  TrackContext context;
  context.document = match->document;
  context.class_ = knowledge_class_of_car(snapshot.sim, me->class_);

  const TrackKnowledge& document = *match->document;
  const double lap_length = snapshot.session.track_length_m;
  // The negated comparison also catches a NaN length, and isfinite catches infinity.
  if (document.layouts.empty() || !(lap_length > 0) || !std::isfinite(lap_length))
    return context;
  const TrackLayout& layout = chosen_layout(document.layouts);
  if (!match->layout.empty() && match->layout != layout.id) return context;
  if (layout.length_m && !lengths_agree(lap_length, layout.length_m->value)) return context;

  for (const TrackCorner& corner : document.corners) {
    if (!track_key_corner(corner)) continue;
    const std::optional<double> position = track_corner_distance(corner, digest, lap_length);
    if (!position) continue;
    // Just past the finish line the plain difference is negative, 100 - 4900 = -4800 on a 5000 m
    // lap, hence the wrap before the range test.
    const double ahead = lap_wrap(*position - me->lap_distance_m, lap_length);
    if (ahead > kAheadMin_m && ahead <= kAheadMax_m)
      context.ahead.push_back(CornerAhead{&corner, ahead});
  }
  // Stable, so corners at equal distance keep the document's order.
  std::stable_sort(context.ahead.begin(), context.ahead.end(),
                   [](const CornerAhead& a, const CornerAhead& b) { return a.distance < b.distance; });
  return context;
}

}  // namespace wendivalo::engine
