/*
 * Picks the traffic notes for this step from the player's situation. On an out-lap the notes come
 * from the space facts alone and the function returns there. Otherwise the traffic list is cut to
 * its nearest two cars, worded by traffic_notes_collect, and followed by the arrival hint when its
 * fact exists. Nothing is kept between calls, and the {fact} placeholders stay in the texts for a
 * later fill.
 */
#include "engine/digest/traffic_notes.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/traffic_car_notes.h"
#include "engine/digest/traffic_cars.h"
#include "engine/verdicts/corner_lookups.h"

namespace wendivalo::engine {
namespace {

// A car closer than this on track spoils or shapes the timed lap.
constexpr double kSpaceS = 5;

// A fact that gives no number counts as not close, the same as a wide gap. The limit itself is
// outside: 4.9 s is close, 5.0 s is not.
bool space_below(const Facts& facts, std::string_view key) {
  const std::optional<double> space = facts_number(facts, key);
  return space && *space < kSpaceS;
}

// The space on track before a timed lap.
std::vector<SkillNote> out_lap_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  const bool ahead_close = space_below(facts, "space_ahead_s");
  if (ahead_close) {
    if (fact_is(facts, "space_ahead_lap", "out")) {
      notes.push_back({true,
                       "{space_ahead} only {space_ahead_s} s ahead and on its out-lap too: back "
                       "off now to open a gap before your lap"});
    } else if (fact_is(facts, "space_ahead_lap", "flying")) {
      notes.push_back(
          {false, "{space_ahead} {space_ahead_s} s ahead is on a quick lap: it pulls away"});
    } else {
      // Any other lap kind, or none known, gets the same advice as an out-lap car: back off and
      // make the gap.
      notes.push_back({true,
                       "{space_ahead} only {space_ahead_s} s ahead on track: back off now to open "
                       "a gap before your lap"});
    }
  }
  if (space_below(facts, "space_behind_s")) {
    if (fact_is(facts, "space_behind_lap", "flying")) {
      notes.push_back({true,
                       "{space_behind} {space_behind_s} s behind is on a quick lap: let them by "
                       "before you start yours"});
    } else if (fact_is(facts, "space_behind_lap", "out")) {
      notes.push_back({false, "{space_behind} {space_behind_s} s behind is on its out-lap too"});
    } else {
      notes.push_back({true,
                       "{space_behind} {space_behind_s} s behind on track: if they're on a quick "
                       "lap, let them by before you start yours"});
    }
  }
  // Clean air is mentioned only when nothing above is news. With 12 s ahead and an out-lap car 3 s
  // behind, the note behind is not news, so both are given; if that car is flying, its note is
  // news and clean air is dropped.
  bool said = false;
  for (const SkillNote& note : notes) said = said || note.news;
  if (!ahead_close && !said && fact_present(facts, "space_ahead_s")) {
    notes.push_back({false, "clean air: {space_ahead_s} s to the next car ahead on track"});
  }
  return notes;
}

// When the faster class reaches the driver, kept for when he asks.
std::optional<SkillNote> arrival_hint(const Facts& facts) {
  // Without an arrival time there is no hint at all, while a missing lap count merely leaves that
  // part out of the sentence.
  if (facts.empty() || !fact_present(facts, "faster_arrive_s")) return std::nullopt;
  std::string text =
      "if asked when the faster class reaches you: the {faster_arrive_car} behind, in about "
      "{faster_arrive_s} s";
  if (fact_present(facts, "faster_arrive_laps")) text += ", about {faster_arrive_laps} laps";
  text +=
      " at its last lap against yours (an estimate: within about a fifth either way, more in "
      "traffic)";
  return SkillNote{false, std::move(text)};
}

}  // namespace

std::vector<SkillNote> digest_traffic_notes(const DigestState& digest,
                                            const snapshot::GameSnapshot& snapshot,
                                            const Facts& facts) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return {};
  if (!facts.empty() && fact_is(facts, "lap_kind", "out")) return out_lap_notes(facts);

  const std::optional<SkillNote> hint = arrival_hint(facts);
  const bool green = snapshot.session.phase == snapshot::SessionPhase::green;
  std::string before;
  // With no next corner `before` stays empty, and the notes that end with it simply stop earlier.
  if (const GuideCorner* next = track_next_corner(digest.corners, me->lap_distance_m,
                                                  snapshot.session.track_length_m, false)) {
    before = ", before " + next->name + " if you can";
  }
  std::vector<TrafficCar> cars = digest_traffic_cars(snapshot, *me);
  // Only the nearest two are worth a word.
  if (cars.size() > 2) cars.resize(2);

  std::vector<SkillNote> notes = traffic_notes_collect(
      cars, facts, digest.corners, snapshot.session.track_length_m, before, green);
  // The hint goes last and is never news, so it does not compete with the notes on the cars
  // nearby.
  if (hint) notes.push_back(*hint);
  return notes;
}

}  // namespace wendivalo::engine
