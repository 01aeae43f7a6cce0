/*
 * Decides whether a finished corner pass deserves a tip and words the instruction for it. The
 * tests run from the loss itself, through the last tip given, to the session and its situation;
 * facts are built only once the earlier tests pass. The state is only read here: digest_corner_now
 * stores the result and records the tip when it is released.
 */
#include "engine/digest/corner_now_tip.h"

#include <string>

#include "base/numbers.h"
#include "base/words.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/racing_now.h"
#include "engine/digest/situation.h"
#include "engine/features/feature_registry.h"
#include "engine/records/facts.h"
#include "engine/skills/corner_braking_words.h"
#include "engine/verdicts/corner_losses.h"

namespace wendivalo::engine {
namespace {

// A smaller loss is noise; a larger one is a mistake the driver knows about.
constexpr double kLossMinS = 0.15;
constexpr double kLossMaxS = 1.5;
// Used twice: for repeating the same corner, and for spacing coaching of any corner in a race.
constexpr int kLapsBetweenTips = 3;

// After a tip on lap 5, nothing more is given on lap 5 or an earlier lap count. The same corner is
// refused on laps 6 and 7 and allowed from lap 8, while another corner passes from lap 6.
bool repeats_last_tip(const CornerTipGiven& given, std::string_view corner, std::int16_t lap) {
  if (!given.corner) return false;
  if (lap <= given.lap) return true;
  return *given.corner == corner && lap < given.lap + kLapsBetweenTips;
}

// Race tips need a calm moment as well as distance from the last coaching: with coaching done on
// lap 5, the next can come on lap 8, whichever corner it is for.
bool race_moment_fits(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                      const Facts& facts, std::int16_t lap) {
  const Situation situation = digest_situation(digest, snapshot, facts);
  if (situation != Situation::recovery && situation != Situation::clear) return false;
  if (lap < 2 || digest.last_pit_lap == lap) return false;
  if (facts_in_fight(facts)) return false;
  return !digest.moment.coaching_done || lap >= digest.moment.coaching_lap + kLapsBetweenTips;
}

// Only a push lap counts, since a slower lap would show losses the driver meant to take.
bool practice_moment_fits(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                          const Facts& facts) {
  return digest_situation(digest, snapshot, facts) == Situation::practice &&
         digest_lap_kind_now(digest, snapshot) == "push";
}

}  // namespace

std::optional<CornerTipHeld> digest_corner_now_tip(const DigestState& digest, double now_s,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::int16_t lap, std::size_t corner) {
  const std::optional<CornerLoss> loss = track_corner_loss_at(digest.corners, corner);
  // Without a kind there is nothing to advise, however large the loss. The bounds are inclusive,
  // and the negated form turns a NaN loss away.
  if (!loss || !loss->kind || !(loss->loss_s >= kLossMinS && loss->loss_s <= kLossMaxS))
    return std::nullopt;
  if (repeats_last_tip(digest.corner_tip_given, loss->name, lap)) return std::nullopt;
  const snapshot::SessionKind kind = snapshot.session.session_kind;
  if (kind != snapshot::SessionKind::race && kind != snapshot::SessionKind::practice)
    return std::nullopt;
  const Facts facts = digest_build_facts(digest, snapshot);
  if (kind == snapshot::SessionKind::race ? !race_moment_fits(digest, snapshot, facts, lap)
                                          : !practice_moment_fits(digest, snapshot, facts))
    return std::nullopt;

  const snapshot::SessionSnapshot& session = snapshot.session;
  const bool wet =
      feature_on("sk.corner_conditions") && (session.raining >= 0.05 || session.wetness_avg >= 0.5);
  // This text carries the figure itself instead of a fact key: the placeholder x is replaced by
  // the value without decimals, so 12.4 reads 12.
  const std::string words = base::replace_all(corner_braking_words(*loss->kind, "x", wet), "{x}",
                                              base::format_fixed(loss->value, 0));
  std::string text = loss->name +
                     ", the corner just driven: " + base::format_fixed(loss->loss_s, 1) +
                     " s slower than your best there, " + words +
                     ". One short line, said now on the straight; no other news in it";
  // The time given here starts the tip's life in digest_corner_now.
  return CornerTipHeld{std::move(text), loss->name, now_s};
}

}  // namespace wendivalo::engine
