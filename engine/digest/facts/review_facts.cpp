/*
 * Fills a reusable ReviewFacts in two passes. The first begins a fresh set and writes the session,
 * class place, neighbour and caution facts, calling the same rival helpers that the rival facts
 * use for gaps and offs. The second adds the name lists to that same set at most once, guarded by
 * the names flag, so it has to follow the first pass and be given the same snapshot.
 */
#include "engine/digest/facts/review_facts.h"

#include <string>

#include "engine/digest/class_neighbour.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/field_facts.h"
#include "engine/digest/facts/rival_facts.h"
#include "engine/digest/facts/session_facts.h"
#include "engine/digest/facts/stop_facts.h"
#include "engine/digest/racing_now.h"
#include "engine/features/feature_registry.h"
#include "engine/records/facts_out.h"
#include "engine/verdicts/fact_templates.h"
#include "snapshot/words.h"

namespace wendivalo::engine {
namespace {

// Fits the 14 keys of the first pass and the 2 name keys of the second.
constexpr std::size_t kReviewFactsRoom = 16;

struct SideKeys {
  std::string_view gap, driver, off, gap_moving;
};

// Filled by position, so the order must follow SideKeys.
constexpr SideKeys kAhead{"gap_ahead", "driver_ahead", "off_ahead", "gap_moving_ahead"};
constexpr SideKeys kBehind{"gap_behind", "driver_behind", "off_behind", "gap_moving_behind"};

}  // namespace

// Each fact as its group of the full build writes it (session, field, hits,
// runs, rivals and stops facts), in the same conditions.
void digest_review_facts_into(ReviewFacts& few, const DigestState& digest,
                              const snapshot::GameSnapshot& snapshot) {
  // Comes before the search for the player's car, so a snapshot without one leaves an empty set
  // and not the facts of the previous step.
  facts_out_begin(few.facts, few.spare, kReviewFactsRoom);
  // Lets the names pass run again for this build.
  few.names = false;
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  if (!car) return;
  const FactsOut facts{few.facts, few.spare};
  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;

  fact_set(facts, "session_kind", snapshot::session_kind_word(snapshot.session.session_kind));
  fact_whole(facts, "class_place", car->class_place);
  if (digest.last_hit_at) fact_fixed(facts, "damage_t", *digest.last_hit_at, 1);
  if (!race && qualifying_push_lap_now(digest, snapshot)) fact_yes(facts, "push_lap");

  const bool gap_moving_on = feature_on("s3.gap_moving");
  const double lap_m = snapshot.session.track_length_m;
  for (const snapshot::CarSnapshot& other : snapshot.cars) {
    if (!is_class_neighbour(*car, snapshot, other)) continue;
    // A lower place number is ahead: for a player in 4th, the car in 3rd takes the ahead keys.
    const SideKeys& key = other.class_place < car->class_place ? kAhead : kBehind;
    if (const std::optional<double> shown = rival_gap_shown(digest, *car, other, lap_m)) {
      fact_fixed(facts, key.gap, *shown, 1);
    }
    // Written even when no gap is shown, for example while the rival is in the pits.
    fact_set(facts, key.driver, other.driver);
    if (const std::optional<std::string_view> off = rival_off_recent(digest, other)) {
      // An off without a known corner still writes the key, with an empty text.
      fact_set(facts, key.off, *off);
    }
    if (gap_moving_on && rival_gap_moving(digest, other)) fact_yes(facts, key.gap_moving);
  }

  if (const std::optional<std::string_view> word = facts_caution_word(snapshot)) {
    fact_set(facts, "caution", *word);
  }
  facts_time_left_min(snapshot.session, facts);
  // Stays last, so that it judges everything written above.
  if (feature_on("s3.facts_plausible")) digest_map_entries_to_facts(facts);
}

void digest_review_names_into(ReviewFacts& few, const snapshot::GameSnapshot& snapshot) {
  if (few.names) return;
  // Set before the car is looked for, so further calls return at once even when there is no
  // player's car.
  few.names = true;
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  if (!car) return;
  const FactsOut facts{few.facts, few.spare};
  // Both references are held at the same time, so adding the second entry must not move the first:
  // Facts has to keep its entries in place.
  std::string& rivals = fact_slot(facts, "rivals");
  std::string& ahead = fact_slot(facts, "class_ahead");
  field_class_lists_into(snapshot.cars, *car, snapshot.session.track_length_m, rivals, ahead);
  // The other keys passed already; these two are judged as the full build's.
  if (feature_on("s3.facts_plausible")) digest_map_entries_to_facts(facts);
}

}  // namespace wendivalo::engine
