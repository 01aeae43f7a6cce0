/*
 * Checks the lines track_briefing builds for a moment on track and which of them it marks for
 * offering. Each test sets up a snapshot at Spa, adds facts and an occasion, and sends them
 * through brief; of_kind and offers then cut the result down to the part under test. Listing and
 * offering are separate: most rows expect a line to be present whatever the occasion and only its
 * offer flag to change. Facts appear in the texts as names in braces, so the values matter to the
 * conditions but are not written into the lines.
 */
#include "engine/knowledge/track_briefing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/tests/knowledge_entry_fixture.h"
#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using testing::fixture_library;
using testing::spa_moment;
using K = BriefingKind;

// The defaults stand for a session with no digest and no corner that lost time, which is what most
// tests want; the corner-loss test passes both.
std::vector<BriefingLine> brief(const snapshot::GameSnapshot& snap, const Facts& facts,
                                std::string_view occasion, const DigestState& digest = {},
                                const std::optional<CornerLoss>& loss = std::nullopt) {
  return track_briefing(fixture_library(), EntryContext{snap, facts, digest, occasion}, loss);
}

std::vector<BriefingLine> of_kind(const std::vector<BriefingLine>& lines, BriefingKind kind) {
  std::vector<BriefingLine> out;
  for (const BriefingLine& line : lines) {
    if (line.kind == kind) out.push_back(line);
  }
  return out;
}

// Comparing this list with an expected one checks the number of lines as well as the flags. An
// expected {false} therefore means one line that is not offered, which differs from no line at
// all.
std::vector<bool> offers(const std::vector<BriefingLine>& lines) {
  std::vector<bool> out;
  for (const BriefingLine& line : lines) out.push_back(line.offer);
  return out;
}

TEST(track_briefing, lists_every_line_in_order_before_a_race) {
  InstalledSwitches switches{{"kn.offer", false}, {"nr.corner_names", true}};
  // The values decide nothing here, but the presence of each fact shapes the text: kb_brake_kph
  // adds "braking from about" to the last line, which ends at "heavy braking zone" when the fact
  // is missing.
  const Facts facts{{"kb_pit_loss_s", "22.9"}, {"kb_pit_limit_kph", "60"}, {"kb_brake_kph", "180"}};
  // The whole list is compared, so the order counts too: track, first lap, pit lane, weather,
  // fuel, next corner, braking zone. After the kind come the lost-here flag, the distance in
  // metres and the offer flag. La Source is 400 m ahead and near enough to be offered, yet it is
  // not, because "pre_race" is not an occasion for corner lines.
  const std::vector<BriefingLine> want = {
      {"track knowledge, Spa: Fast and long, the weather changes by sector", K::track, false, 0,
       true},
      {"for your car at Spa: Pace comes from the long straights", K::track, false, 0, true},
      {"for your car at Spa: reportedly, kerbs are high", K::track, false, 0, false},
      {"first lap at Spa (La Source (turn 1)): Pile-ups are common", K::first_lap, false, 0, true},
      {"the pit lane at Spa costs about {kb_pit_loss_s} s under green, the service time on top, "
       "pit lane limit {kb_pit_limit_kph} km/h",
       K::pit_lane, false, 0, false},
      {"weather at Spa: Rain can fall on one side only", K::weather, false, 0, false},
      {"weather at Spa: Wind turns on the Kemmel straight", K::weather, false, 0, false},
      {"weather at Spa: Mornings are cold", K::weather, false, 0, false},
      {"weather at Spa: reportedly, the first drops bring out the spray", K::weather, false, 0,
       false},
      {"fuel at Spa (Eau Rouge (turns 2 to 4) to turns 5 to 6): Full throttle up the hill",
       K::fuel, false, 0, false},
      {"fuel at Spa: Long straights drain the tank", K::fuel, false, 0, false},
      {"Spa is heavy on fuel", K::fuel, false, 0, false},
      {"next, La Source (turn 1): Late apex", K::next_corner, false, 400, false},
      {"La Source (turn 1) is a heavy braking zone, braking from about {kb_brake_kph} km/h",
       K::braking_zone, false, 0, false},
  };
  EXPECT_EQ(brief(spa_moment(SessionKind::race, 0), facts, "pre_race"), want);
}

TEST(track_briefing, gives_nothing_without_a_known_track_or_the_players_car) {
  snapshot::GameSnapshot unknown = spa_moment(SessionKind::race, 0);
  unknown.session.track_name = "Le Mans";
  EXPECT_TRUE(brief(unknown, {}, "pre_race").empty());
  snapshot::GameSnapshot no_car = spa_moment(SessionKind::race, 0);
  // The second car is the player's in this snapshot. With its flag cleared no car is the player's,
  // and even the track lines, which need no position, are left out.
  no_car.cars[1].is_player = false;
  EXPECT_TRUE(brief(no_car, {}, "pre_race").empty());
}

// The summary and the class notes only before the start; the first-lap danger
// also at the start, and only in a race. A "U" note is never offered.
TEST(track_briefing, offers_the_track_and_first_lap_lines_by_occasion) {
  struct Row {
    SessionKind kind;
    std::string_view occasion;
    std::vector<bool> track;  // summary, gt3 note, "U" note
    bool first_lap;
  };
  const Row rows[] = {
      {SessionKind::race, "pre_race", {true, true, false}, true},
      {SessionKind::race, "start", {false, false, false}, true},
      {SessionKind::race, "clear", {false, false, false}, false},
      {SessionKind::practice, "pre_race", {true, true, false}, false},
      {SessionKind::practice, "start", {false, false, false}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(snapshot::session_kind_word(row.kind)) + " " +
                 std::string(row.occasion));
    const auto lines = brief(spa_moment(row.kind, 0), {}, row.occasion);
    EXPECT_EQ(offers(of_kind(lines, K::track)), row.track);
    // One first-lap line is expected in every row, in practice too; only its flag changes with the
    // session and the occasion.
    EXPECT_EQ(offers(of_kind(lines, K::first_lap)), std::vector<bool>{row.first_lap});
  }
}

TEST(track_briefing, words_the_pit_lane_from_the_facts_a_measured_loss_silencing_the_base) {
  // The opening and the limit clause are shared by several rows. The limit clause starts with a
  // comma because it is only ever joined to a text about the loss; when the limit stands alone the
  // line has a wording of its own, checked after the loop.
  const std::string head = "the pit lane at Spa costs about ";
  const std::string limit = ", pit lane limit {kb_pit_limit_kph} km/h";
  struct Row {
    const char* name;
    Facts facts;
    std::optional<std::string> want;
  };
  // The rows cover each mix of facts: two losses are joined with "and about", a single one stands
  // alone, and the limit is added at the end. Once pit_loss_s is known the stored kb_pit_loss_s is
  // no longer worded, and with no limit either there is no line at all.
  const Row rows[] = {
      {"green and safety car",
       {{"kb_pit_loss_s", "23"}, {"kb_pit_loss_sc_s", "12"}},
       head +
           "{kb_pit_loss_s} s under green and about {kb_pit_loss_sc_s} s under the safety car, "
           "the service time on top"},
      {"safety car and limit",
       {{"kb_pit_loss_sc_s", "12"}, {"kb_pit_limit_kph", "60"}},
       head + "{kb_pit_loss_sc_s} s under the safety car, the service time on top" + limit},
      {"green only", {{"kb_pit_loss_s", "23"}}, head + "{kb_pit_loss_s} s under green, the service time on top"},
      {"measured loss", {{"kb_pit_loss_s", "23"}, {"pit_loss_s", "25"}}, std::nullopt},
      {"no pit facts", {{"laps_left", "5"}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto pit = of_kind(brief(spa_moment(SessionKind::race, 0), row.facts, "pit"), K::pit_lane);
    if (!row.want) {
      EXPECT_TRUE(pit.empty());
    } else {
      ASSERT_EQ(pit.size(), 1u);
      EXPECT_EQ(pit[0].text, *row.want);
      EXPECT_TRUE(pit[0].offer);
    }
  }
  // The limit alone is listed but never offered.
  const Facts limit_only{{"kb_pit_loss_s", "23"}, {"pit_loss_s", "25"}, {"kb_pit_limit_kph", "60"}};
  // The race and the "pit" occasion would allow an offer, as in the rows above, so the false flag
  // here comes from the line holding nothing but the limit.
  EXPECT_EQ(of_kind(brief(spa_moment(SessionKind::race, 0), limit_only, "pit"), K::pit_lane),
            (std::vector<BriefingLine>{{"pit lane limit at Spa: {kb_pit_limit_kph} km/h",
                                        K::pit_lane, false, 0, false}}));
}

TEST(track_briefing, offers_the_pit_lane_in_a_race_in_the_pits_or_under_caution) {
  struct Row {
    SessionKind kind;
    std::string_view occasion;
    bool offer;
  };
  const Row rows[] = {
      {SessionKind::race, "pit", true},        {SessionKind::race, "garage", true},
      {SessionKind::race, "caution", true},    {SessionKind::race, "clear", false},
      {SessionKind::practice, "pit", false},   {SessionKind::qualifying, "garage", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.occasion);
    const auto pit = of_kind(brief(spa_moment(row.kind, 0), {{"kb_pit_loss_s", "23"}}, row.occasion),
                             K::pit_lane);
    // The line must be there in every row, including practice and qualifying. Without this check a
    // missing line would make the read of pit[0] run past the end.
    ASSERT_EQ(pit.size(), 1u);
    EXPECT_EQ(pit[0].offer, row.offer);
  }
}

// Weather notes: rain, wind, cold (never offered), a "U" wet note (never offered).
TEST(track_briefing, offers_the_weather_notes_that_apply_now_or_by_the_forecast) {
  struct Row {
    const char* name;
    double raining;
    double wind;
    Facts facts;
    std::string_view occasion;
    std::vector<bool> want;
  };
  // The rows sit on both sides of each limit. Rain counts from 0.05, so 0.049 is too little; a
  // forecast counts with a chance of at least 40 percent and at most 30 minutes to go, and both
  // facts are needed; wind counts from 8 m/s. At the finish nothing is offered, although 0.5 rain
  // and 10 m/s would be enough on their own.
  const Row rows[] = {
      {"dry and calm", 0, 0, {}, "clear", {false, false, false, false}},
      {"raining", 0.05, 0, {}, "clear", {true, false, false, false}},
      {"nearly raining", 0.049, 0, {}, "clear", {false, false, false, false}},
      {"rain likely in 30 min", 0, 0, {{"rain_chance_pct", "40"}, {"rain_in_min", "30"}}, "clear",
       {true, false, false, false}},
      {"rain less likely", 0, 0, {{"rain_chance_pct", "39.9"}, {"rain_in_min", "10"}}, "clear",
       {false, false, false, false}},
      {"rain later", 0, 0, {{"rain_chance_pct", "90"}, {"rain_in_min", "31"}}, "clear",
       {false, false, false, false}},
      {"no time to the rain", 0, 0, {{"rain_chance_pct", "90"}}, "clear",
       {false, false, false, false}},
      {"wind of 8 m/s", 0, 8, {}, "clear", {false, true, false, false}},
      {"wind of 7.9 m/s", 0, 7.9, {}, "clear", {false, false, false, false}},
      {"at the finish", 0.5, 10, {}, "finish", {false, false, false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    snapshot::GameSnapshot snap = spa_moment(SessionKind::race, 0);
    snap.session.raining = row.raining;
    snap.session.wind_speed = row.wind;
    EXPECT_EQ(offers(of_kind(brief(snap, row.facts, row.occasion), K::weather)), row.want);
  }
}

// Fuel notes: one "S" item, one "U" item, the heavy-on-fuel line.
TEST(track_briefing, offers_the_fuel_lines_when_the_tank_is_short_in_a_race) {
  struct Row {
    const char* name;
    SessionKind kind;
    Facts facts;
    std::vector<bool> want;
  };
  // Fuel is short when less than one lap is left over: 12 laps of fuel for 11 to go leaves exactly
  // 1 and offers nothing, while 12 for 11.5 leaves 0.5 and does. The "U" note in the middle stays
  // unoffered even then. "many" is not a number, so a tank with one lap in it offers nothing when
  // the laps left cannot be read.
  const Row rows[] = {
      {"a lap of margin", SessionKind::race, {{"fuel_laps", "12"}, {"laps_left", "11"}},
       {false, false, false}},
      {"short", SessionKind::race, {{"fuel_laps", "12"}, {"laps_left", "11.5"}},
       {true, false, true}},
      {"short in practice", SessionKind::practice, {{"fuel_laps", "12"}, {"laps_left", "11.5"}},
       {false, false, false}},
      {"laps left unknown", SessionKind::race, {{"fuel_laps", "1"}, {"laps_left", "many"}},
       {false, false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(offers(of_kind(brief(spa_moment(row.kind, 0), row.facts, "clear"), K::fuel)),
              row.want);
  }
}

// La Source lies at 400 m, so the car's lap distance sets how far ahead it is.
TEST(track_briefing, offers_the_next_corner_within_400_m_and_its_braking_zone_within_350_m) {
  struct Row {
    double car_m;
    std::string_view occasion;
    bool corner;
    bool braking;
  };
  // Both limits are inclusive. At 0 m the corner is 400 m away, near enough for the corner line
  // but not for the braking line; at -0.5 m it is 400.5 m away and neither is offered; at 50 m it
  // is 350 m away and both are. The caution row uses the same 50 m, so there the occasion alone
  // holds them back.
  const Row rows[] = {
      {0, "clear", true, false},      {-0.5, "clear", false, false},
      {50, "practice", true, true},   {50, "qualifying", true, true},
      {50, "recovery", true, true},   {50, "caution", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.car_m) + " " + std::string(row.occasion));
    const auto lines = brief(spa_moment(SessionKind::race, row.car_m), {}, row.occasion);
    const auto corner = of_kind(lines, K::next_corner);
    const auto braking = of_kind(lines, K::braking_zone);
    ASSERT_EQ(corner.size(), 1u);
    ASSERT_EQ(braking.size(), 1u);
    // The distance is reported in full even where the line is not offered, as with 400.5 m in the
    // second row.
    EXPECT_EQ(corner[0].distance_m, 400 - row.car_m);
    EXPECT_EQ(corner[0].offer, row.corner);
    EXPECT_EQ(braking[0].offer, row.braking);
    EXPECT_EQ(braking[0].text, "La Source (turn 1) is a heavy braking zone");
  }
}

TEST(track_briefing, adds_the_wet_hazard_only_while_it_rains) {
  // 1,000 m into the lap Eau Rouge (1,200 m) is next; Les Combes follows.
  snapshot::GameSnapshot snap = spa_moment(SessionKind::race, 1000);
  // Heavy rain chances five minutes ahead are enough to offer the rain note, but must not bring
  // the wet hazard into the corner text: that depends on the rain falling now.
  const Facts forecast{{"rain_chance_pct", "90"}, {"rain_in_min", "5"}};
  // Takes the snapshot by reference, so setting the rain between the two calls changes what the
  // second one sees. With no next corner it gives an empty text, which fails the comparison
  // instead of reading past the end.
  auto next_text = [&](const Facts& facts) {
    const auto corner = of_kind(brief(snap, facts, "clear"), K::next_corner);
    return corner.empty() ? std::string() : corner[0].text;
  };
  EXPECT_EQ(next_text(forecast), "next, Eau Rouge (turns 2 to 4): Flat if the car is settled");
  snap.session.raining = 0.2;
  EXPECT_EQ(next_text({}),
            "next, Eau Rouge (turns 2 to 4): Flat if the car is settled; wet: Rivers cross the "
            "track");
  // No braking line for a corner without heavy braking.
  EXPECT_TRUE(of_kind(brief(snap, {}, "clear"), K::braking_zone).empty());
}

TEST(track_briefing, with_kn_offer_on_prefers_the_corner_that_lost_time_last_lap) {
  TrackGuide guide;
  guide.lap_m = 7004;
  // The corners must be in place before their addresses are taken below. The digest keeps plain
  // pointers to the guide and its corners, so the guide has to outlive it and the list must not
  // grow afterwards.
  guide.corners = {GuideCorner{std::nullopt, "La Source", "1", "hairpin", true, true},
                   GuideCorner{std::nullopt, "Eau Rouge", "2-4", "fast", false, true}};
  DigestState digest;
  digest.corners.guide = &guide;
  digest.corners.corners = {&guide.corners[0], &guide.corners[1]};
  // The loss refers to the corner by name, so the name has to match the one in the guide above.
  const std::optional<CornerLoss> loss = CornerLoss{"Eau Rouge", 0.4};
  const snapshot::GameSnapshot snap = spa_moment(SessionKind::race, 0);

  struct Row {
    bool kn_offer;
    std::optional<CornerLoss> loss;
    std::string want_text;
    bool want_lost;
    double want_m;
  };
  // Eau Rouge replaces La Source only when the switch is on and the loss is large enough: 0.4
  // counts and 0.1 does not. The distance follows the chosen corner, 1,200 m instead of 400 m with
  // the car at the line.
  const Row rows[] = {
      {true, loss, "next, Eau Rouge (turns 2 to 4): Flat if the car is settled", true, 1200},
      {false, loss, "next, La Source (turn 1): Late apex", false, 400},
      {true, CornerLoss{"Eau Rouge", 0.1}, "next, La Source (turn 1): Late apex", false, 400},
      {true, std::nullopt, "next, La Source (turn 1): Late apex", false, 400},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want_text);
    // Declared inside the loop, so each row has its own switch setting and the object is destroyed
    // before the next row begins.
    InstalledSwitches switches{{"kn.offer", row.kn_offer}};
    const auto corner = of_kind(brief(snap, {}, "clear", digest, row.loss), K::next_corner);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].text, row.want_text);
    EXPECT_EQ(corner[0].lost_here, row.want_lost);
    EXPECT_EQ(corner[0].distance_m, row.want_m);
  }
}

TEST(track_briefing, a_very_heavy_braking_zone_is_worded_with_its_level) {
  // 2,000 m into the lap only Les Combes (2,200 m) is within reach.
  const auto lines = brief(spa_moment(SessionKind::race, 2000), {}, "clear");
  // The zone is 2,200 - 2,000 = 200 m away, inside the 350 m limit, so the line is offered. No
  // braking speed is given in the facts, so the text ends after the level.
  EXPECT_EQ(of_kind(lines, K::braking_zone),
            (std::vector<BriefingLine>{
                {"turns 5 to 6 is a very heavy braking zone", K::braking_zone, false, 0, true}}));
}

}  // namespace
}  // namespace wendivalo::engine
