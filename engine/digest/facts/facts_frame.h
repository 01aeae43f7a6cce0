// What every group of the facts builder reads: the digest, the snapshot, the
// player's car and the laps-left estimate, all taken once per build; and what
// a build keeps for the next one besides the map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/stint_record.h"
#include "engine/verdicts/bootstrap.h"
#include "engine/verdicts/corner_losses.h"
#include "engine/verdicts/reference_laps.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The storage of the builders' working lists, kept from one build to the
// next so that a build of the same field needs none of its own, and the
// rejoin estimate's draws, worked out again only when their inputs change.
struct FactsKept {
  std::vector<const snapshot::CarSnapshot*> cars;
  std::vector<const snapshot::CarSnapshot*> leaders;
  std::vector<std::string_view> names;
  std::vector<const snapshot::CarSnapshot*> pitting;
  std::vector<CarBehind> behind;
  std::vector<CornerLossRow> loss_rows;
  std::vector<CornerLossRow> book_rows;
  std::vector<CornerDetailRow> corner_details;
  std::vector<LabelledCorner> labelled;
  std::string text;
  std::vector<double> numbers;
  StintRecord stint;
  PlacesDraws rejoin;
  // The class's stops as facts_rejoin_draws_prepare last saw them (their
  // counts, newest and the known standing time), and the steps since it last
  // counted the cars behind: it looks further when these change and on
  // every few steps besides.
  struct StopsSeen {
    std::size_t losses = 0;
    double newest_loss = 0;
    std::size_t standing = 0;
    double newest_standing = 0;
    std::optional<double> known;
    bool operator==(const StopsSeen&) const = default;
  };
  std::optional<StopsSeen> stops_seen;
  std::uint8_t steps_since_counted = 0;
};

struct FactsFrame {
  const DigestState& digest;
  const snapshot::GameSnapshot& snapshot;
  const snapshot::CarSnapshot& car;  // the player's car
  std::optional<double> laps_left;   // the estimate; absent when unknown
  // What the build keeps; a builder given none uses lists of its own, and
  // the rejoin estimate draws afresh.
  FactsKept* kept = nullptr;
  // The places the player's car lost lately, worked out at the first read
  // (a scan of the place ring that two groups read).
  mutable std::optional<std::uint8_t> places_lost = std::nullopt;
};

// digest_recent_places_lost of the player's car, once per frame.
std::uint8_t frame_places_lost(const FactsFrame& frame);

// Laps left in the session: a lap race counts the laps still to run; a timed
// session divides the time left by the best lap (else the newest lap) and
// rounds up. Unknown otherwise.
std::optional<double> facts_laps_left_estimate(const DigestState& digest,
                                               const snapshot::GameSnapshot& snapshot,
                                               const snapshot::CarSnapshot& car);

// Known and at least one lap: only then do laps-left sums mean something.
bool laps_left_usable(const std::optional<double>& laps_left);

}  // namespace wendivalo::engine
