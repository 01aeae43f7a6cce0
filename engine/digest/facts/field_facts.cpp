/*
 * Writes the facts about the field around the player and the sums of what it takes to catch the
 * cars ahead. facts_field walks the cars once for most lists and leaves the rivals and the cars
 * ahead to field_class_lists_into, appending straight into the facts' own texts. facts_race_maths
 * works in a green race only and handles up to four target places in one loop. It takes the laps
 * left from the facts already written, so the step that puts them there has to come before it.
 */
#include "engine/digest/facts/field_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/field_entry_rows.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/standings_lines.h"
#include "engine/digest/traffic_cars.h"
#include "engine/features/feature_registry.h"
#include "engine/records/car_names.h"
#include "engine/records/field_readings.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

// A rival further up the road than this is about to lap the player, not
// racing him.
constexpr double kRivalAheadLaps = 0.5;
// A last lap slower than this share of the car's best is an out lap, a stop
// or a slow zone, not its pace.
constexpr double kPaceShare = 1.07;
// Shorter laps are not laps (a reset, a cut).
constexpr double kLeaderLapMinS = 20;
// Differences below this print as 0.0 and are not worth saying.
constexpr double kSayableS = 0.05;

bool class_rival(const CarSnapshot& car, const CarSnapshot& me) {
  return !car.is_player && car.class_ == me.class_;
}

// A car without a best lap has its last lap taken as pace. With a best of 100 s, a last lap of 106
// s counts and one of 108 s does not. True also means last_lap_s is set, which pace_of and
// leader_laps rely on.
bool last_lap_is_pace(const CarSnapshot& car) {
  return car.last_lap_s && (!car.best_lap_s || *car.last_lap_s < kPaceShare * *car.best_lap_s);
}

std::optional<double> pace_of(const CarSnapshot& car) {
  if (last_lap_is_pace(car)) return car.last_lap_s;
  return car.best_lap_s;
}

// The seven keys of one race-maths target, written out so each can be found.
struct TargetKeys {
  // The tables below fill these by position, so a change of order here has to be made in each of
  // them too.
  std::string_view place, driver, gap, gain, lap, pace, quicker;
};

constexpr TargetKeys kLeaderKeys{"leader_place", "leader_driver", "leader_gap",    "leader_gain",
                                 "leader_lap",   "leader_pace",   "leader_quicker"};
constexpr TargetKeys kPodiumKeys{"podium_place", "podium_driver", "podium_gap",    "podium_gain",
                                 "podium_lap",   "podium_pace",   "podium_quicker"};
constexpr TargetKeys kTwoAheadKeys{"two_ahead_place",  "two_ahead_driver", "two_ahead_gap",
                                   "two_ahead_gain",   "two_ahead_lap",    "two_ahead_pace",
                                   "two_ahead_quicker"};
constexpr TargetKeys kThreeAheadKeys{"three_ahead_place",  "three_ahead_driver", "three_ahead_gap",
                                     "three_ahead_gain",   "three_ahead_lap",    "three_ahead_pace",
                                     "three_ahead_quicker"};

// Gives the first match, or null when nobody of the class holds that place. The result points into
// `cars` and is good only while that list is unchanged.
const CarSnapshot* rival_in_place(const std::vector<CarSnapshot>& cars, const CarSnapshot& me,
                                  std::uint8_t class_place) {
  for (const CarSnapshot& car : cars) {
    if (class_rival(car, me) && car.class_place == class_place) return &car;
  }
  return nullptr;
}

// A list fact written line by line as it comes, as fact_lines would join it,
// into the fact's own text.
struct JoinedLines {
  std::string& text;
  bool started = false;

  // The text to append the next line to.
  std::string& next() {
    // A flag, not a test for empty text, decides on the line feed, so an empty first item still
    // keeps its line: "" and then "B" give a line feed and "B".
    if (started) text += '\n';
    started = true;
    return text;
  }
};

// The class leaders in the order digest_field_entries gives them: every car
// at class place 1 in the list's order, the overall leader moved first.
void class_leader_cars(const std::vector<CarSnapshot>& cars,
                       std::vector<const CarSnapshot*>& leaders) {
  // Clearing keeps the storage for the next build. Two passes put the overall leader first without
  // disturbing the order of the others.
  leaders.clear();
  for (const CarSnapshot& car : cars)
    if (car.class_place == 1 && car.place == 1) leaders.push_back(&car);
  for (const CarSnapshot& car : cars)
    if (car.class_place == 1 && car.place != 1) leaders.push_back(&car);
}

void leader_laps(const CarSnapshot& leader, const FactsOut& facts) {
  if (last_lap_is_pace(leader) && *leader.last_lap_s > kLeaderLapMinS)
    fact_lap_time(facts, "leader_last_lap", *leader.last_lap_s);
  if (leader.best_lap_s && *leader.best_lap_s > kLeaderLapMinS)
    fact_lap_time(facts, "leader_best_lap", *leader.best_lap_s);
}

}  // namespace

// Both texts should come in empty: the first line is added without a line feed and would run on
// from whatever is there.
void field_class_lists_into(const std::vector<CarSnapshot>& cars, const CarSnapshot& me,
                            double lap_m, std::string& rivals, std::string& ahead) {
  const double my_progress = car_progress(me, lap_m);
  JoinedLines rival_lines{rivals};
  JoinedLines ahead_lines{ahead};
  for (const CarSnapshot& car : cars) {
    if (!class_rival(car, me)) continue;
    // A car at 12.6 laps against the player's 12.0 is 0.6 ahead and no rival, yet it is still
    // listed in `ahead` when its class place is better. There is no limit the other way, so cars
    // far behind stay rivals.
    if (car_progress(car, lap_m) - my_progress <= kRivalAheadLaps) rival_lines.next() += car.driver;
    if (car.class_place < me.class_place) ahead_lines.next() += car.driver;
  }
}

void facts_field(const FactsFrame& frame, const FactsOut& facts) {
  const std::vector<CarSnapshot>& cars = frame.snapshot.cars;
  const CarSnapshot& me = frame.car;
  const double lap_m = frame.snapshot.session.track_length_m;
  const std::optional<std::uint8_t> start = frame.digest.start_class_place;
  // Stands in when the frame brings no storage, and has to outlive the references taken from it
  // below.
  FactsKept own;
  FactsKept& kept = frame.kept ? *frame.kept : own;

  // The keys go in in their one order (a walk over the map meets them so);
  // the per-car lists are then written straight into their facts' texts.
  fact_set(facts, "my_class", me.class_);
  fact_whole(facts, "class_place", me.class_place);
  // These references are held while further keys are added, so adding a key must not move the
  // texts of earlier ones. The keys exist from here on even if their lists stay empty.
  JoinedLines drivers{fact_slot(facts, "drivers")};
  JoinedLines numbers{fact_slot(facts, "car_numbers")};
  JoinedLines number_classes{fact_slot(facts, "car_classes")};
  std::string& field_gaps = fact_slot(facts, "field_gaps");
  JoinedLines class_leaders{fact_slot(facts, "class_leaders")};
  std::string& rivals = fact_slot(facts, "rivals");
  std::string& ahead = fact_slot(facts, "class_ahead");
  fact_whole(facts, "place", me.place);
  if (start) fact_whole(facts, "start_class_place", *start);
  JoinedLines bests{fact_slot(facts, "class_bests")};
  fact_whole(facts, "laps_done", me.laps);

  // Holds views of the cars' class names, which are good only while this snapshot lives; clearing
  // first drops those of the build before.
  std::vector<std::string_view>& classes = kept.names;
  classes.clear();
  for (const CarSnapshot& car : cars) {
    drivers.next() += car.driver;
    // A car without a number is left out of both number lists, so their lines need not match those
    // of `drivers`.
    if (const std::string_view number = car_number_in_name(car); !number.empty()) {
      std::string& line = number_classes.next();
      line += number;
      line += '\t';
      line += car.class_;
      numbers.next() += number;
    }
    if (std::find(classes.begin(), classes.end(), car.class_) == classes.end())
      classes.push_back(car.class_);
    if (!class_rival(car, me)) continue;
    if (car.best_lap_s && std::isfinite(*car.best_lap_s)) {
      std::string& line = bests.next();
      line += car.driver;
      line += '\t';
      base::append_shortest(line, *car.best_lap_s);
    }
  }

  field_class_lists_into(cars, me, lap_m, rivals, ahead);

  std::vector<const CarSnapshot*>& leaders = kept.leaders;
  class_leader_cars(cars, leaders);
  for (const CarSnapshot* leader : leaders) {
    // The player's own class is left out of this list, but its leader stays in `leaders` for the
    // gaps written below.
    if (leader->class_ == me.class_) continue;
    std::string& line = class_leaders.next();
    line += leader->class_;
    line += '\t';
    line += leader->driver;
  }
  field_gaps_write(field_gaps, frame.digest, frame.snapshot, leaders, me, kept.cars);

  // Unlike the lists above, this key is made only when there is a driver to put in it.
  if (const LetByDrivers let_by = digest_traffic_let_by(frame.snapshot, me); let_by.count > 0) {
    JoinedLines lines{fact_slot(facts, "let_by")};
    for (std::size_t i = 0; i < let_by.count; ++i) lines.next() += let_by.drivers[i];
  }

  // Sorted by name, so the order does not shift as cars change places in the list.
  std::sort(classes.begin(), classes.end());
  JoinedLines class_lines{fact_slot(facts, "classes")};
  for (std::string_view name : classes) class_lines.next() += name;
  // One lost place is not told; the count starts at 2.
  if (const std::uint8_t lost = frame_places_lost(frame); lost >= 2)
    fact_whole(facts, "places_lost", lost);
  // The size of the change without its direction: from 5th to 3rd and from 3rd to 5th both give 2,
  // so a reader has to compare the two places.
  if (start && *start != me.class_place)
    fact_whole(facts, "places_from_start", std::abs(int{*start} - int{me.class_place}));
}

void facts_race_maths(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  if (session.session_kind != snapshot::SessionKind::race ||
      session.phase != snapshot::SessionPhase::green)
    return;

  const CarSnapshot& me = frame.car;
  const std::optional<double> laps_left = facts_laps_left(facts);
  // Below one lap the division further down would ask for more per lap than the whole gap.
  const bool gain_usable = laps_left && *laps_left >= 1;
  const std::optional<double> my_last = newest_recent_lap(frame.digest);

  struct Target {
    const TargetKeys& keys;
    int place;  // 0: none
  };
  const int my_place = me.class_place;
  // Targets may fall on the same car, which is then written under each set of keys. From 5th the
  // places are 1, 3, 3 and 2; from 2nd only the leader is left, as 3 is not ahead and the last two
  // are 0.
  const Target targets[] = {
      {kLeaderKeys, 1},
      {kPodiumKeys, 3},
      {kTwoAheadKeys, my_place >= 2 ? my_place - 2 : 0},
      {kThreeAheadKeys, my_place >= 3 ? my_place - 3 : 0},
  };
  for (const Target& target : targets) {
    if (target.place == 0 || target.place >= my_place) continue;
    const CarSnapshot* car =
        rival_in_place(frame.snapshot.cars, me, static_cast<std::uint8_t>(target.place));
    if (!car) continue;

    fact_whole(facts, target.keys.place, target.place);
    fact_set(facts, target.keys.driver, car->driver);
    if (target.place == 1 && feature_on("s4.leader_laps")) leader_laps(*car, facts);

    const Gap gap = digest_gap_between(frame.digest, me, *car, session.track_length_m);
    // Place and driver are already written by now, so a target without a usable gap still has
    // those two.
    if (gap.kind == kGapNone || !std::isfinite(gap.value)) continue;
    fact_fixed(facts, target.keys.gap, gap.value, 1);

    const std::optional<double> pace = pace_of(*car);
    if (gain_usable) {
      // A gap of 12 with 8 laps left is 1.5 a lap; against a rival's pace of 91.0 s the lap to
      // drive is 89.5 s.
      const double gain = gap.value / *laps_left;
      if (gain >= kSayableS) {
        fact_fixed(facts, target.keys.gain, gain, 1);
        // A gap no lap time can close in the laps left has no lap to name.
        if (pace && *pace - gain > 0) fact_lap_time(facts, target.keys.lap, *pace - gain);
      }
    }
    // Needs no laps left, so the comparison of pace is told even when the gain is not.
    if (pace && my_last) {
      const double d = std::fabs(*pace - *my_last);
      if (d >= kSayableS) {
        fact_fixed(facts, target.keys.pace, d, 1);
        // "Quicker" is said of the player: a rival's 91.0 s against his 90.5 s gives a pace
        // difference of 0.5 and a yes. When the rival is the quicker one, the key is left out.
        if (*pace > *my_last) fact_yes(facts, target.keys.quicker);
      }
    }
  }
}

}  // namespace wendivalo::engine
