/*
 * Turns the moment's facts and the car's state into a list of note templates.
 * digest_incident_notes first settles three conditions (in the pits, on track, hit recently) and
 * then tests the incidents against them one block after another, so the order of the blocks is the
 * order of the notes. Lost places or a recent hit rule out the near-off note. Most {fact} names
 * stay as placeholders, but the car behind a spin and the place of a wheels-off are written
 * straight into the text.
 */
#include "engine/digest/incident_notes.h"

#include <algorithm>
#include <string_view>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

constexpr double kRecentHitS = 30;
constexpr double kMovingKmh = 30;

// A car the player drives that is out on track and moving.
bool player_on_track(const snapshot::GameSnapshot& snapshot) {
  // Reads the speed from the car list, not from the player's telemetry; exactly 30 km/h counts as
  // moving.
  return std::any_of(snapshot.cars.begin(), snapshot.cars.end(), [](const auto& car) {
    return car.is_player && !car.in_pits && car.speed_kmh >= kMovingKmh;
  });
}

// Only when the game says so: without the check every incident counts as on track.
bool player_in_pits(const snapshot::GameSnapshot& snapshot) {
  if (!feature_on("s4.on_track_check")) return false;
  return std::any_of(snapshot.cars.begin(), snapshot.cars.end(), [](const auto& car) {
    return car.is_player && (car.in_pits || car.in_garage);
  });
}

bool flag_near(const Facts& facts) {
  // Either limit is enough: 4 minutes with 10 laps left is near the flag, and so is 20 minutes
  // with 2 laps left. A missing fact does not count as near.
  if (auto minutes = facts_number(facts, "time_left_min"); minutes && *minutes <= 5) return true;
  auto laps = facts_number(facts, "laps_left");
  return laps && *laps <= 2;
}

constexpr std::string_view kHoldItCalm =
    "nobody close behind and the flag is near, so the result is in hand: say it now, calm, with "
    "the place: P{class_place} and a calm word to keep it clean to the flag, in the driver's "
    "language (no gap number)";
constexpr std::string_view kCloseBehind =
    "{driver_behind} is close behind: if a word helps, keep it clean and hold the line; nothing "
    "if they're busy in the fight";

// What to say, or not, after wheels off that cost nothing. With no car behind
// at all (last in class) nobody is close behind either.
std::string_view near_off_tail(const Facts& facts) {
  // A clear_behind fact wins even when driver_behind is present too.
  const bool clear_behind =
      fact_present(facts, "clear_behind") || !fact_present(facts, "driver_behind");
  if (flag_near(facts)) return clear_behind ? kHoldItCalm : kCloseBehind;
  // Away from the flag, leader_flag leads to the same calm line, but only with nobody close
  // behind.
  if (clear_behind && fact_present(facts, "leader_flag")) return kHoldItCalm;
  if (clear_behind)
    return "nobody close behind: a calm word to keep it clean is enough, or nothing";
  return kCloseBehind;
}

}  // namespace

std::vector<std::string> digest_incident_notes(const DigestState& digest,
                                               const snapshot::GameSnapshot& snapshot,
                                               const Facts& facts) {
  const bool in_pits = player_in_pits(snapshot);
  const bool on_track = player_on_track(snapshot);
  // A hit 29 s ago is recent, one 30 s ago is not, and with no recorded hit this is false.
  const bool hit_recent =
      digest.last_hit_at && digest.last_tick_at - *digest.last_hit_at < kRecentHitS;
  std::vector<std::string> notes;

  if (fact_present(facts, "places_lost")) {
    notes.emplace_back("just lost {places_lost} places, now P{class_place}");
    if (!hit_recent && !in_pits) {
      notes.emplace_back(
          "lost places without a hit: probably a spin or an off. Ask if the driver is OK first, "
          "no advice yet");
    }
    // The cost is added only while the car is moving on track, since the text wants it said after
    // the driver is going again.
    if (on_track && feature_on("s4.loss_target") && fact_present(facts, "time_lost_s")) {
      std::string text = "that cost about {time_lost_s} s";
      if (fact_present(facts, "gap_ahead")) {
        text += "; the next one to catch is {driver_ahead}, {gap_ahead} ahead";
      }
      text += ": say it once the driver is going again, after the check on him";
      notes.push_back(std::move(text));
    }
  }
  if (hit_recent) {
    notes.emplace_back(fact_present(facts, "heavy_hit")
                           ? "new heavy damage from a big hit: ask if the driver is OK first, "
                             "then the next step"
                           : "new damage from a hit");
  }
  // Needs the player's telemetry. A car standing in the pits is left out only while
  // s4.on_track_check is on, because in_pits is false without it.
  if (!in_pits && snapshot.player && snapshot.player->speed_kmh < kMovingKmh) {
    notes.emplace_back("car nearly stopped: ask if the driver is OK before anything else");
  }
  if (on_track) {
    if (const auto corner = fact_text(facts, "spin_corner")) {
      std::string text = "why the spin at {spin_corner}, from the data: a full lift";
      if (const auto behind = fact_text(facts, "spin_behind")) {
        text += " behind ";
        text += *behind;
      }
      text +=
          ", then the brake with the wheel turned, and the rear let go. Next time there: keep "
          "some throttle through it, and with a slower car ahead slow down in a straight line "
          "before turning in. Tell him now he's going again, in one short line";
      notes.push_back(std::move(text));
    }
  }
  // An empty wheels_off text still counts as an off; the note then just names no place.
  if (const auto where = fact_text(facts, "wheels_off");
      where && !fact_present(facts, "places_lost") && !hit_recent) {
    std::string text = "wheels off the track just now";
    if (!where->empty()) {
      text += " at ";
      text += *where;
    }
    text += " (a near-off): the driver is fine and lost nothing, so no \"are you OK\"; ";
    text += near_off_tail(facts);
    notes.push_back(std::move(text));
  }
  return notes;
}

}  // namespace wendivalo::engine
