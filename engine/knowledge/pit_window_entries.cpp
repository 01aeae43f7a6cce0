/*
 * Judges each briefing line by its kind and turns the accepted ones into ranked candidates.
 * entry_rank answers with a rank or nullopt, so a refusal needs no rank value of its own, and the
 * loop simply drops refused lines.
 */
#include "engine/knowledge/pit_window_entries.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace wendivalo::engine {
namespace {

// The next-corner coaching is offered this far ahead: nearer is too late to
// say a line.
constexpr double kCornerFromM = 450.0;
constexpr double kCornerToM = 1300.0;

std::optional<std::uint8_t> entry_rank(const BriefingLine& line, const PitWindowConditions& now) {
  switch (line.kind) {
    case BriefingKind::track:
      // Being parked stands in for the offer, so a track line without one still passes then.
      // Outside a race it ties at 0 with a first-lap line.
      if (line.offer || now.parked) return now.race ? 5 : 0;
      return std::nullopt;
    case BriefingKind::first_lap:
      if (line.offer) return 0;
      return std::nullopt;
    case BriefingKind::pit_lane:
      // The line's own offer is not asked: the window decides.
      if (now.race &&
          (now.ideal_lap_reached || now.situation == "pit" || now.situation == "caution"))
        return 1;
      return std::nullopt;
    case BriefingKind::weather:
      if (line.offer) return 3;
      return std::nullopt;
    case BriefingKind::fuel:
      if (line.offer) return 4;
      return std::nullopt;
    case BriefingKind::next_corner:
      // Both ends count: 450 m and 1300 m pass, 449 m does not.
      if (line.lost_here && now.quiet && line.distance_m >= kCornerFromM &&
          line.distance_m <= kCornerToM)
        return 2;
      return std::nullopt;
    case BriefingKind::braking_zone:
      return std::nullopt;
  }
  // Reached only by a value outside the listed kinds.
  return std::nullopt;
}

}  // namespace

std::vector<KnowledgeCandidate> pit_window_entry_codes(std::vector<BriefingLine> entries,
                                                       const PitWindowConditions& now) {
  std::vector<KnowledgeCandidate> kept;
  for (BriefingLine& line : entries) {
    if (const std::optional<std::uint8_t> rank = entry_rank(line, now))
      kept.push_back(KnowledgeCandidate{*rank, std::move(line.text)});
  }
  return kept;
}

}  // namespace wendivalo::engine
