/*
 * Checks which single line of track knowledge, if any, is offered to the driver at a given moment.
 * The gates come first: two switches, a player record and a driver who is not busy braking or
 * steering. Then the candidates that fit the moment compete by rank, and lines already said are
 * passed over. Most tests describe the moment by hand through prepared() and offered(); the last
 * one lets the offer work it out from the digest and expects the same line. The track data comes
 * from the shared Spa fixture.
 */
#include "engine/knowledge/knowledge_offer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/situation.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/tests/knowledge_entry_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using testing::fixture_library;
using testing::spa_moment;

// The fixture's text ends in a full stop, which the offered line drops.
constexpr const char* kSummary =
    "track knowledge, Spa: Fast and long, the weather changes by sector";
// The fixture lists c01 and c99 for this note. No corner has the id c99, so just La Source is
// named.
constexpr const char* kFirstLap = "first lap at Spa (La Source (turn 1)): Pile-ups are common";
// The placeholder stays in the offered text. The fact kb_pit_loss_s is not filled in at this
// stage.
constexpr const char* kPitLoss =
    "the pit lane at Spa costs about {kb_pit_loss_s} s under green, the service time on top";

// The digest's answers for the moment, prepared by the test.
struct Prepared {
  Facts facts;
  Situation situation = Situation::clear;
  std::optional<CornerLoss> loss;
};

Prepared prepared(Facts facts, Situation situation, std::optional<CornerLoss> loss = std::nullopt) {
  return Prepared{std::move(facts), situation, loss};
}

// Returns the offered text, or nullopt when there is no offer. It also checks on each offer that
// the key equals the text, which is why the tests can pass earlier texts as the said list.
std::optional<std::string> offered(const snapshot::GameSnapshot& snap, const Prepared& moment,
                                   const std::vector<std::string>& said = {},
                                   const DigestState& digest = {}) {
  auto offer = knowledge_line_offer(
      fixture_library(), digest, snap, said,
      KnowledgeMoment{moment.facts, situation_word(moment.situation), moment.loss});
  if (!offer) return std::nullopt;
  EXPECT_EQ(offer->key, offer->text);
  return offer->text;
}

TEST(knowledge_line_offer, asks_for_both_switches_and_a_calm_driver) {
  // Before a race there is a line to offer, so an empty result in the table below can be put down
  // to the closed gate and not to a lack of candidates.
  const Prepared pre_race = prepared({}, Situation::pre_race);
  struct Row {
    const char* name;
    bool kn_offer;
    bool track_knowledge;
    double brake;
    double steering;
    bool player;
    bool want;
  };
  // The first row sits just under both limits. Brake 0.05 and steering 0.3 already block the
  // offer, and steering counts by its size, so -0.3 blocks as well.
  const Row rows[] = {
      {"all gates open", true, true, 0.049, 0.29, true, true},
      {"kn.offer off", false, true, 0, 0, true, false},
      {"track knowledge off", true, false, 0, 0, true, false},
      {"on the brakes", true, true, 0.05, 0, true, false},
      {"steering right", true, true, 0, 0.3, true, false},
      {"steering left", true, true, 0, -0.3, true, false},
      {"no player detail", true, true, 0, 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"kn.offer", row.kn_offer},
                               {"sk.track_knowledge", row.track_knowledge}};
    snapshot::GameSnapshot snap = spa_moment(SessionKind::race, 0);
    snap.player->brake = row.brake;
    snap.player->steering = row.steering;
    if (!row.player) snap.player.reset();
    EXPECT_EQ(offered(snap, pre_race).has_value(), row.want);
  }
}

TEST(knowledge_line_offer, picks_the_best_ranked_line_for_the_moment) {
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  // The digest keeps pointers into guide.corners. The guide must therefore outlive the digest, and
  // its vector must not grow once the address below has been taken.
  TrackGuide guide;
  guide.corners = {GuideCorner{std::nullopt, "Eau Rouge", "2-4", "fast", false, true}};
  DigestState digest;
  digest.corners.corners = {&guide.corners[0]};
  const CornerLoss lost_at_eau_rouge{"Eau Rouge", 0.5};
  const Facts pit{{"kb_pit_loss_s", "23"}};
  // Takes the facts by value, so the shared pit facts stay unchanged from row to row.
  auto with = [](Facts facts, std::initializer_list<std::pair<const char*, const char*>> more) {
    for (const auto& [k, v] : more) facts[k] = v;
    return facts;
  };

  struct Row {
    const char* name;
    SessionKind kind;
    Situation situation;
    double time_s;
    double car_m;  // Eau Rouge lies at 1,200 m
    Facts facts;
    std::optional<CornerLoss> loss;
    std::optional<std::string> want;
  };
  // The pit window counts as open once laps_done + 1 reaches the window lap: 12 + 1 opens lap 13
  // but not lap 14, and a missing laps_done counts as 0, so lap 1 is open. Distances to a corner
  // wrap at the finish line: from 6904 m on a 7004 m lap, Eau Rouge is 100 + 1200 = 1300 m ahead.
  // A corner line needs a lap-time loss there and enough warning, so 450 m is fine and 420 m is
  // not.
  const Row rows[] = {
      {"the first-lap line beats the summary before a race",
       SessionKind::race,
       Situation::pre_race,
       0,
       0,
       {},
       std::nullopt,
       kFirstLap},
      {"the summary at the briefing moment of a practice",
       SessionKind::practice,
       Situation::pit,
       100,
       0,
       {},
       std::nullopt,
       kSummary},
      {"no briefing moment after 150 s on track",
       SessionKind::practice,
       Situation::pit,
       150,
       0,
       {},
       std::nullopt,
       std::nullopt},
      {"the pit loss when the window opens", SessionKind::race, Situation::clear, 900, 3000,
       with(pit, {{"laps_done", "12"}, {"window_lap", "13"}}), std::nullopt, kPitLoss},
      {"the window not open yet", SessionKind::race, Situation::clear, 900, 3000,
       with(pit, {{"laps_done", "12"}, {"window_lap", "14"}}), std::nullopt, std::nullopt},
      {"F1's ideal lap opens it", SessionKind::race, Situation::clear, 900, 3000,
       with(pit, {{"laps_done", "12"}, {"f1_pit_ideal_lap", "13"}}), std::nullopt, kPitLoss},
      {"without laps done the window lap 1 opens it", SessionKind::race, Situation::clear, 900,
       3000, with(pit, {{"window_lap", "1"}}), std::nullopt, kPitLoss},
      {"the pit loss under caution", SessionKind::race, Situation::caution, 900, 3000, pit,
       std::nullopt, kPitLoss},
      {"never outside a race", SessionKind::qualifying, Situation::clear, 900, 3000,
       with(pit, {{"window_lap", "1"}}), std::nullopt, std::nullopt},
      {"a lost corner 420 m ahead is too near",
       SessionKind::race,
       Situation::clear,
       900,
       780,
       {},
       lost_at_eau_rouge,
       std::nullopt},
      {"a lost corner 450 m ahead",
       SessionKind::race,
       Situation::clear,
       900,
       750,
       {},
       lost_at_eau_rouge,
       "next, Eau Rouge (turns 2 to 4): Flat if the car is settled"},
      {"a lost corner 1,300 m ahead",
       SessionKind::race,
       Situation::clear,
       900,
       6904,
       {},
       lost_at_eau_rouge,
       "next, Eau Rouge (turns 2 to 4): Flat if the car is settled"},
      {"a corner that lost no time",
       SessionKind::race,
       Situation::clear,
       900,
       750,
       {},
       std::nullopt,
       std::nullopt},
      {"the wet note while it rains, before the fuel",
       SessionKind::race,
       Situation::clear,
       900,
       3000,
       {{"rain_chance_pct", "80"}, {"rain_in_min", "2"}, {"fuel_laps", "3"}, {"laps_left", "9"}},
       std::nullopt,
       "weather at Spa: Rain can fall on one side only"},
      {"the fuel note when short",
       SessionKind::race,
       Situation::clear,
       900,
       3000,
       {{"fuel_laps", "3"}, {"laps_left", "9"}},
       std::nullopt,
       "fuel at Spa (Eau Rouge (turns 2 to 4) to turns 5 to 6): Full throttle up the hill"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The order of the arguments differs from the row: car position first, then session time.
    const auto snap = spa_moment(row.kind, row.car_m, row.time_s);
    EXPECT_EQ(offered(snap, prepared(row.facts, row.situation, row.loss), {}, digest), row.want);
  }
}

TEST(knowledge_line_offer, the_briefing_moment_counts_in_the_pit_lane_or_garage) {
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  // At 900 s the early part of the session is over, so the time alone no longer makes a briefing
  // moment. The garage situation does not either, as the first check shows; the snapshot itself
  // must place the car there.
  snapshot::GameSnapshot snap = spa_moment(SessionKind::qualifying, 0, 900);
  const Prepared garage = prepared({}, Situation::garage);
  EXPECT_EQ(offered(snap, garage), std::nullopt);
  snap.player->in_pit_lane = true;
  EXPECT_EQ(offered(snap, garage), kSummary);
  snap.player->in_pit_lane = false;
  // In the fixture the player is the second car, so index 1 is our own car.
  snap.cars[1].in_garage = true;
  EXPECT_EQ(offered(snap, garage), kSummary);
  // The occasion must fit as well.
  EXPECT_EQ(offered(snap, prepared({}, Situation::clear)), std::nullopt);
}

TEST(knowledge_line_offer, skips_what_was_said_and_what_cannot_be_said) {
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  const auto snap = spa_moment(SessionKind::race, 0, 0);
  const Prepared pre_race = prepared({}, Situation::pre_race);
  // The pre-race candidates: the first-lap line, then the summary and the gt3
  // note (rank 5).
  EXPECT_EQ(offered(snap, pre_race, {kFirstLap}), kSummary);
  // The line for the car's class comes next. The snapshot says "GT3" and the document "gt3", so
  // the match ignores case. The hypercar and all-class notes are not offered, which is why the
  // next check finds nothing left.
  EXPECT_EQ(offered(snap, pre_race, {kFirstLap, kSummary}),
            "for your car at Spa: Pace comes from the long straights");
  EXPECT_EQ(
      offered(snap, pre_race,
              {kFirstLap, kSummary, "for your car at Spa: Pace comes from the long straights"}),
      std::nullopt);
}

TEST(knowledge_line_offer, builds_the_moment_from_the_digest) {
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  const auto snap = spa_moment(SessionKind::race, 0, 0);
  // The digest's own facts, situation word and corner loss: the same offer
  // as the moment described by hand.
  const Facts facts = digest_build_facts(DigestState{}, snap);
  const Situation situation = digest_situation(DigestState{}, snap, facts);
  // This overload takes no moment and has to derive facts, situation and corner loss itself. Empty
  // digest state is enough here, since the race has not started at time 0.
  const auto offer = knowledge_line_offer(fixture_library(), DigestState{}, snap, {});
  // Stops the test when there is no offer, because the next line dereferences it. The situation
  // word in the message shows what the digest made of the snapshot.
  ASSERT_TRUE(offer) << situation_word(situation);
  EXPECT_EQ(offer->text, offered(snap, prepared(facts, situation)));
}

}  // namespace
}  // namespace wendivalo::engine
