/*
 * Runs facts_rules on a small hand-built digest and snapshot and compares the whole resulting map
 * with text of the form key=value. Each table row gets a fresh fixture, changes it through its
 * setup function, and then has its facts built and diffed. The switches a row needs are installed
 * before the facts are built, because they decide which penalty facts appear. A separate test
 * takes the player telemetry away and expects an empty map.
 */
#include "engine/digest/facts/rules_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// A player car with telemetry, no penalty and no rules block.
struct RulesFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;

  // The player is the second car, so a lookup that simply took the first car would miss the
  // penalty count. The telemetry block is created here because track_limits and iracing write
  // through snap.player without testing it.
  RulesFixture() {
    snap.cars.resize(2);
    snap.cars[1].is_player = true;
    snap.player.emplace();
  }

  // The limit and the cost per warning belong to the session, the points to the player. Zero in
  // one of the three means there is nothing to report, so the rows expect neither tl_ fact then.
  void track_limits(std::uint8_t limit, std::uint8_t each, std::uint8_t points) {
    snap.session.track_limit_penalty_points = limit;
    snap.session.track_limit_points_per_warning = each;
    snap.player->track_limit_points = points;
  }
  // Replaces the rules block with a new one and returns it, so a row can go on filling it. An
  // empty limit and a limit of 0 both drop the limit and the incidents left.
  snapshot::RaceState& iracing(std::uint32_t incidents, std::optional<std::uint32_t> limit) {
    snapshot::RaceState& race = snap.player->race_state.emplace();
    race.incidents = incidents;
    race.incident_limit = limit;
    return race;
  }
  // Sets the count on the car and the details on the digest, which are separate sources: a count
  // of 0 silences the details. A single time penalty of 5 s also yields penalty_added_at_flag_s=5,
  // but with a count of 2 that fact is left out.
  void penalty(std::int16_t count, const char* kind, double seconds, const char* reason = "") {
    snap.cars[1].penalty_count = count;
    digest.penalty_details = PenaltyDetails{kind, seconds, reason};
  }

  // Passes the player's car explicitly and no laps left, since none of the expected rules facts
  // needs a race distance.
  Facts build() const {
    Facts facts;
    facts_rules(FactsFrame{digest, snap, snap.cars[1], std::nullopt}, facts);
    return facts;
  }
};

TEST(facts_rules, writes_each_fact_under_its_condition) {
  // Being constexpr, it can be read inside lambdas that capture nothing, and only such lambdas
  // convert to the plain function pointer in Row.
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    void (*setup)(RulesFixture&);
    const char* want;      // besides penalties=0, which a row may change
    const char* off = "";  // the one switch of the group turned off
  };
  // For track limits, 12 points at 4 a warning make 3 warnings, and 13 points leave 0 rather than
  // a negative number. A limit of 10 makes 2.5 warnings, written as 3.
  const Row rows[] = {
      {"nothing to say", [](RulesFixture&) {}, ""},
      {"track limits", [](RulesFixture& f) { f.track_limits(12, 4, 5); }, "tl_left=2;tl_total=3"},
      {"no points yet", [](RulesFixture& f) { f.track_limits(12, 4, 0); }, ""},
      {"no limit given", [](RulesFixture& f) { f.track_limits(0, 4, 5); }, ""},
      {"no cost per warning", [](RulesFixture& f) { f.track_limits(12, 0, 5); }, ""},
      {"over the limit", [](RulesFixture& f) { f.track_limits(12, 4, 13); },
       "tl_left=0;tl_total=3"},
      {"half a warning rounds up", [](RulesFixture& f) { f.track_limits(10, 4, 1); },
       "tl_left=3;tl_total=3"},
      {"iRacing everything",
       [](RulesFixture& f) {
         // With 12 incidents of 17 there are 5 left. The repair time of 30.5 s is expected as 30,
         // and 0 fast repairs is still written, because zero is a real answer there.
         snapshot::RaceState& race = f.iracing(12, 17);
         race.black_flag = true;
         race.repair_flag = true;
         race.repair_s = 30.5;
         race.fast_repairs_left = 0;
         race.tyre_sets_left = 3;
       },
       "ir_incidents=12;ir_incident_limit=17;ir_incidents_left=5;ir_black_flag=yes;"
       "ir_repair_flag=yes;ir_repair_s=30;ir_fast_repairs=0;ir_tyre_sets_left=3"},
      {"iRacing over the limit", [](RulesFixture& f) { f.iracing(19, 17); },
       "ir_incidents=19;ir_incident_limit=17;ir_incidents_left=0"},
      {"iRacing without a limit", [](RulesFixture& f) { f.iracing(4, std::nullopt); },
       "ir_incidents=4"},
      {"iRacing limit 0", [](RulesFixture& f) { f.iracing(4, 0); }, "ir_incidents=4"},
      {"iRacing repair time not a number",
       [](RulesFixture& f) { f.iracing(0, {}).repair_s = kNan; }, "ir_incidents=0"},
      {"penalty before its details, held back",
       [](RulesFixture& f) {
         // While early_penalty_clock is set and s1.before_green is on, the count of 1 is reported
         // as penalties=0.
         f.snap.cars[1].penalty_count = 1;
         f.digest.early_penalty_clock = 3;
       },
       ""},
      {"held back with details still says nothing",
       [](RulesFixture& f) {
         // Full details do not lift the hold: neither the count nor the wording may leak out.
         f.penalty(1, "Time", 5);
         f.digest.early_penalty_clock = 3;
       },
       ""},
      {"early penalty counted without the switch",
       [](RulesFixture& f) {
         f.snap.cars[1].penalty_count = 1;
         f.digest.early_penalty_clock = 3;
       },
       "penalties=1", "s1.before_green"},
      {"stop-and-go", [](RulesFixture& f) { f.penalty(1, "Stop/Go", 10); },
       "penalties=1;penalty_what=10-second stop-and-go;stop_go_s=10"},
      {"stop-and-go without its switch", [](RulesFixture& f) { f.penalty(1, "Stop/Go", 10); },
       "penalties=1;penalty_what=10-second stop-and-go", "s1.stop_go_seconds"},
      {"time penalty", [](RulesFixture& f) { f.penalty(1, "Time", 5, "Track Limits"); },
       "penalties=1;penalty_what=5-second time penalty for track limits;"
       "penalty_added_at_flag_s=5"},
      {"time penalty in the other wording",
       [](RulesFixture& f) { f.penalty(1, "Time Penalty", 5); },
       "penalties=1;penalty_what=5-second time penalty;penalty_added_at_flag_s=5"},
      {"time penalty without its switch", [](RulesFixture& f) { f.penalty(1, "Time", 5); },
       "penalties=1;penalty_what=5-second time penalty", "s1.time_penalty_at_flag"},
      {"two penalties", [](RulesFixture& f) { f.penalty(2, "Time", 5); },
       "penalties=2;penalty_what=5-second time penalty"},
      {"time penalty without seconds", [](RulesFixture& f) { f.penalty(1, "Time", kNan); },
       "penalties=1;penalty_what=time penalty"},
      {"details but none outstanding", [](RulesFixture& f) { f.penalty(0, "Time", 5); }, ""},
      {"drive-through",
       [](RulesFixture& f) { f.penalty(1, "Drive Thru", 0, "Speeding in pit lane"); },
       "penalties=1;penalty_what=drive-through for pit-lane speeding"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Compares the text, not the pointers. The default empty name matches no switch, so such a row
    // runs with all three on.
    const auto on = [&row](const char* name) { return std::strcmp(row.off, name) != 0; };
    const InstalledSwitches switches{{"s1.before_green", on("s1.before_green")},
                                     {"s1.stop_go_seconds", on("s1.stop_go_seconds")},
                                     {"s1.time_penalty_at_flag", on("s1.time_penalty_at_flag")}};
    RulesFixture f;
    row.setup(f);
    // The exact comparison also fails on a fact the row did not list, which is how the rows with
    // an empty want prove silence.
    EXPECT_EQ(facts_diff(f.build(), fact_rows("penalties=0", row.want), {}, /*exact=*/true), "");
  }
}

TEST(facts_rules, nothing_without_the_player_telemetry) {
  RulesFixture f;
  f.penalty(1, "Time", 5);
  f.track_limits(12, 4, 5);
  // Must come after track_limits, which writes into the block removed here. Without it even
  // penalties=0 is not written.
  f.snap.player.reset();
  EXPECT_TRUE(f.build().empty());
}

}  // namespace
}  // namespace wendivalo::engine
