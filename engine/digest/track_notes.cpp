/*
 * Writes the track topic's raw notes from the corner book, the facts and the player's place on the
 * lap. Calls tied to the present moment come first, then the comparisons of lap, class and
 * sectors, then the passing spots and the guide's own notes, and the list keeps that order. Most
 * of the choice lies in the news mark: a note is often added either way, and a fact or the session
 * phase decides whether it is worth saying unasked. Facts are tested for presence before a
 * sentence that relies on them is chosen.
 */
#include "engine/digest/track_notes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/join.h"
#include "engine/digest/corner_condition_lines.h"
#include "engine/features/feature_registry.h"
#include "engine/skills/corner_braking_words.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/corner_losses.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionPhase;

// A gap this close is a fight; the defend call needs the car behind closer.
constexpr double kFightGapS = 1.5;
constexpr double kDefendGapS = 1.0;
// Last-lap loss at one corner: below this nothing to say, above the upper
// bound it was a mistake or traffic rather than technique.
constexpr double kLossLowS = 0.15;
constexpr double kLossHighS = 1.5;

// A missing gap counts as not below, so no call is made about a car that is not there. The limit
// itself is outside: with 1.5, a gap of 1.5 s fails.
bool gap_below(const Facts& facts, std::string_view key, double limit) {
  const std::optional<double> gap = facts_number(facts, key);
  return gap && *gap < limit;
}

// "clean exit from <corner>, " for the nearest located corner before `next`
// in book order (wrapping), or empty.
std::string exit_prefix(const CornerBook& book, const GuideCorner& next) {
  const std::size_t n = book.corners.size();
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (book.corners[i]->name == next.name) {
      at = i;
      break;
    }
  }
  // The corner was not found by name in the book, so there is no place to step back from.
  if (at == n) return {};
  for (std::size_t step = 1; step < n; ++step) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 10
    // corners and next at 0, step 1 gives 9, the last corner of the lap. The loop stops short of n
    // steps so that next is never named as its own exit.
    const GuideCorner* before = book.corners[(at + n - step) % n];
    if (before->at) return "clean exit from " + before->name + ", ";
  }
  return {};
}

// Corners with braking data in the guide, in the guide's order; empty when it has none, which the
// caller checks before making a sentence.
std::vector<std::string> passing_spots(const TrackGuide& guide) {
  std::vector<std::string> spots;
  for (const GuideCorner& corner : guide.corners) {
    if (corner.braking) spots.push_back(corner.name);
  }
  return spots;
}

// Before the start the guide's notes are worth saying unasked.
bool before_green(SessionPhase phase) {
  switch (phase) {
    case SessionPhase::grid_walk:
    case SessionPhase::formation:
    case SessionPhase::countdown:
    case SessionPhase::before_start:
    case SessionPhase::reconnaissance:
      return true;
    case SessionPhase::green:
    case SessionPhase::full_course_yellow:
    case SessionPhase::stopped:
    case SessionPhase::checkered:
    case SessionPhase::paused:
    case SessionPhase::unknown:
      return false;
  }
  // Reached only by a value that matches no case; it is treated as not before the start.
  return false;
}

// Light rain from 0.05 is enough even on a dry surface, and a wetness of 0.5 is enough after the
// rain has stopped. With the feature off the track counts as dry here.
bool wet_track(const snapshot::SessionSnapshot& session) {
  return feature_on("sk.corner_conditions") &&
         (session.raining >= 0.05 || session.wetness_avg >= 0.5);
}

// The worst corner of the last lap, unless it is the corner the corner-now tip
// named on this lap or the one before.
void worst_corner_note(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                       const snapshot::CarSnapshot* me, const Facts& facts,
                       std::vector<SkillNote>& notes) {
  const std::optional<CornerLoss> loss = track_corner_losses(digest.corners);
  if (!loss) return;
  const double lost = loss->loss_s;
  // A loss of 1.8 s takes this branch, 0.4 s goes on to the coaching text and 0.1 s says nothing.
  // This one is never news.
  if (lost > kLossHighS) {
    notes.push_back({false, "last lap lost a lot at " + loss->name +
                                " (well over a second): a mistake or traffic there, not "
                                "technique, no coaching from it"});
    return;
  }
  // Written as a negated comparison so that a NaN loss also returns here.
  if (!(lost >= kLossLowS)) return;

  // Worth saying unasked only when the last lap can be set against the best, or in practice.
  const bool worth =
      fact_present(facts, "last_vs_best") || fact_is(facts, "session_kind", "practice");
  const CornerTipGiven& tip = digest.corner_tip_given;
  // A tip given on lap 7 silences the same corner while laps is 7 or 8; from 9 it may be news
  // again. The note is still added for when the driver asks.
  const bool repeat = tip.corner && *tip.corner == loss->name && me &&
                      static_cast<int>(me->laps) <= static_cast<int>(tip.lap) + 1;
  std::string text;
  // Without a kind of loss there is no braking advice to give, so only the place and the time are
  // named.
  if (!loss->kind) {
    text =
        "last lap lost the most at " + loss->name + ": {corner_loss} s slower there than your best";
  } else {
    text = "last lap lost the most at " + loss->name + ", " +
           corner_braking_words(*loss->kind, "corner_delta", wet_track(snapshot.session)) +
           "; it cost {corner_loss} s against your best there";
  }
  notes.push_back({worth && !repeat, std::move(text)});
}

// Any kind other than brake or middle gets the throttle text, so the caller must first check that
// ref_kind is present. A hint that is no longer fresh is kept but not offered as news.
SkillNote reference_note(const Facts& facts) {
  const bool fresh = fact_present(facts, "ref_fresh");
  if (fact_is(facts, "ref_kind", "brake")) {
    return {fresh,
            "into {ref_corner}, brake later: {ref_driver}, fastest in class this session, "
            "brakes {ref_delta} m later"};
  }
  if (fact_is(facts, "ref_kind", "middle")) {
    return {fresh,
            "through {ref_corner}, carry more speed: {ref_driver}, fastest in class this "
            "session, is {ref_delta} km/h faster there"};
  }
  return {fresh,
          "out of {ref_corner}, pick up the throttle sooner: {ref_driver}, fastest in class "
          "this session, is on it {ref_delta} m sooner"};
}

}  // namespace

std::vector<SkillNote> digest_track_notes(const DigestState& digest,
                                          const snapshot::GameSnapshot& snapshot,
                                          const Facts& facts) {
  std::vector<SkillNote> notes;
  const CornerBook& book = digest.corners;
  if (!book.guide) return notes;
  const TrackGuide& guide = *book.guide;

  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  const GuideCorner* next =
      me ? track_next_corner(book, me->lap_distance_m, snapshot.session.track_length_m, true)
         : nullptr;
  // Worked out once, since it decides both whether the yellow is news and whether the bare list of
  // passing spots is given below.
  const bool fight = facts_in_fight(facts);
  const std::vector<std::string> spots = passing_spots(guide);
  const bool untimed = fact_present(facts, "untimed_lap");

  if (fact_present(facts, "yellow_near")) {
    notes.push_back({fight,
                     "local yellow in sector {local_yellow_sectors}, where you are or next: take "
                     "care there until it clears (a car is stopped or slow in it; say nothing "
                     "about overtaking being banned: the game does not enforce it and the "
                     "event's own rules decide)"});
  }

  if (next) {
    const std::string prefix = exit_prefix(book, *next);
    // Both calls can be made on one update: with 1.2 s ahead and 0.8 s behind the driver gets
    // attack and defend for the same corner, while 1.2 s behind is too far for the defend call.
    // Each is news only while its closing rate is known.
    if (gap_below(facts, "gap_ahead", kFightGapS)) {
      notes.push_back({fact_present(facts, "close_rate_ahead"),
                       "attack {driver_ahead} into " + next->name + ": " + prefix +
                           "take the tow, outbrake on the inside"});
    }
    if (gap_below(facts, "gap_behind", kDefendGapS)) {
      notes.push_back({fact_present(facts, "close_rate_behind"),
                       "{driver_behind} will try into " + next->name + ": " + prefix +
                           "cover the inside before braking, one move only"});
    }
  } else if (!facts.empty() && !spots.empty() && fight) {
    notes.push_back(
        {fact_present(facts, "close_rate_ahead") || fact_present(facts, "close_rate_behind"),
         "passing spots here: " + base::join(spots, " and ")});
  }

  // An untimed lap skips the notes that compare laps corner by corner, but not the sector
  // comparisons, which depend on their own facts.
  if (!untimed) worst_corner_note(digest, snapshot, me, facts, notes);

  if (!untimed && fact_present(facts, "ref_kind")) notes.push_back(reference_note(facts));

  if (fact_present(facts, "sector_gap")) {
    notes.push_back({false,
                     "against the class: your best lap loses the most in sector "
                     "{sector_gap_no}, {sector_gap} s slower there than {sector_gap_driver}'s "
                     "best lap"});
  }
  if (fact_present(facts, "sector_ahead")) {
    notes.push_back({false,
                     "{sector_ahead_driver}, ahead of you, was quicker in sector "
                     "{sector_ahead_no} on the last lap: {sector_ahead} s less than yours"});
  }

  if (!untimed) {
    // The same rows as the per-corner loss facts, so every placeholder the
    // lines carry has its fact.
    const std::vector<CornerLossRow> rows = collect_corner_rows_indexed(
        book, 0, book.corners.size(), track_latest_segments_sum(book), true);
    const std::vector<std::string> lines =
        corner_condition_lines(rows, snapshot.session.raining, snapshot.session.wetness_avg);
    // Without this check an empty list would leave a heading with nothing after it.
    if (!lines.empty()) {
      notes.push_back(
          {false, "each corner, last lap against your best there: " + base::join(lines, "; ")});
    }
  }

  // Said whatever the gaps, so in a fight without a next corner the spots
  // appear twice: once to say now, once kept for when asked.
  if (!spots.empty()) notes.push_back({false, "passing spots here: " + base::join(spots, " and ")});

  // The guide's notes are always added last; after the start they are there only for when the
  // driver asks.
  const bool say_guide = before_green(snapshot.session.phase);
  for (const std::string& note : guide.notes) notes.push_back({say_guide, "track: " + note});
  return notes;
}

}  // namespace wendivalo::engine
