/*
 * Gives one note for each traffic car handed in, in the same order, with a sentence picked by the
 * car's kind, its side and how soon it arrives. The facts add the rivals just ahead and behind,
 * and the corner book names where a faster car will catch up. Cars with nothing to act on still
 * get a sentence saying so, and the news mark keeps those for when the driver asks.
 */
#include "engine/digest/traffic_car_notes.h"

#include <optional>
#include <string>

#include "engine/verdicts/corner_lookups.h"

namespace wendivalo::engine {
namespace {

// Closer than this to the car ahead, a slower car is part of the chase.
constexpr double kChaseGapS = 2.5;
// Closer than this behind, the car behind could follow the faster one through.
constexpr double kRightBehindGapS = 1.5;
// A faster car nearer than this is the spotter's to call.
constexpr double kSpotterGapS = 4;

// A missing fact gives false, so sentences naming {driver_ahead} or {driver_behind} are used only
// when that gap is known.
bool fact_below(const Facts& facts, std::string_view key, double limit) {
  const std::optional<double> value = facts_number(facts, key);
  return value && *value < limit;
}

std::string car_label(const TrafficCar& car) {
  return car.car ? *car.car + " " + car.class_ : car.class_;
}

// " around <corner>" where the faster car will reach the player, or empty.
std::string around_part(const TrafficCar& car, const CornerBook& book, double lap_m) {
  // Without a predicted catching point the sentence simply leaves the place out.
  if (!car.catch_at_m) return {};
  const GuideCorner* corner = track_next_corner(book, *car.catch_at_m, lap_m, false);
  return corner ? " around " + corner->name : std::string();
}

std::string traffic_car_text(const TrafficCar& car, const Facts& facts, const CornerBook& book,
                             double lap_m, std::string_view before) {
  const std::string label = car_label(car);
  const bool ahead = car.rel == "ahead";
  // The order of the tests matters: lapping is settled first, whichever side the car is on, and an
  // other-class car behind falls through to the last sentence.
  if (car.kind == "lapping you")
    return car.driver + " is about to lap you: let them by cleanly" + std::string(before);
  if (car.kind == "other class" && ahead) return label + " car ahead, not a position fight";
  if (car.kind == "faster class") {
    if (ahead) return "faster " + label + " car just went by, ahead: not a position fight";
    if (car.let_by) {
      const std::string around = around_part(car, book, lap_m);
      if (fact_below(facts, "gap_behind", kRightBehindGapS))
        return "{driver_behind} is right behind: let the faster " + label +
               " car by on the straight" + around +
               ", then close the door so he can't follow it through";
      return "faster " + label + " car behind, catches you in a few seconds" + around +
             ": hold your line and let it through cleanly";
    }
    // Reached only when there is no need to let the car by: 3 s away is the spotter's, while 4 s
    // or an unknown time counts as not there yet.
    if (car.catch_s && *car.catch_s < kSpotterGapS)
      return "faster " + label + " car right behind you now: the spotter calls it, nothing to add";
    return "faster " + label + " car coming up behind, not there yet: nothing to say about it yet";
  }
  if (ahead) {
    // At 2 s behind a rival the slower car becomes a chance to gain; at 3 s it is only an
    // obstacle.
    if (fact_below(facts, "gap_ahead", kChaseGapS))
      return "slower " + label + " car ahead while you chase {driver_ahead}: pass it cleanly" +
             std::string(before) + "; whoever gets by it better gains, use it";
    return "slower " + label + " car ahead: pass it carefully" + std::string(before);
  }
  return "a " + label + " car (" + car.kind + ") just behind, not a position fight";
}

}  // namespace

std::vector<SkillNote> traffic_notes_collect(std::span<const TrafficCar> cars, const Facts& facts,
                                             const CornerBook& book, double lap_m,
                                             std::string_view before, bool green) {
  std::vector<SkillNote> notes;
  notes.reserve(cars.size());
  for (const TrafficCar& car : cars) {
    const bool ahead = car.rel == "ahead";
    // Nothing is news unless the track is green. Then a car ahead is news unless it is of a faster
    // class, and the others only when they must be let by: a faster car that has just gone past
    // with let_by false stays quiet.
    const bool news = green && (ahead && car.kind != "faster class" ? true : car.let_by);
    notes.push_back(SkillNote{news, traffic_car_text(car, facts, book, lap_m, before)});
  }
  return notes;
}

}  // namespace wendivalo::engine
