/*
 * Pins the random draws and the estimates built on them to fixed answers, from the generator up to
 * the rejoin place after a stop. The first tests compare the raw number streams exactly, so a
 * change in the order or arithmetic of the draws shows there before it blurs the later ones. The
 * middle tests check ranges and place counts, and the undercut tests run on one small field of
 * cars whose gaps come from a lookup by car id. The last two tests call the draw loops directly
 * with samples whose outcome can be worked out by hand.
 */
#include "engine/verdicts/bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

// Golden values below come from bootstrap_golden.py beside this file.

TEST(BootstrapRandom, MatchesTheIndependentGenerator) {
  // Each of the three streams gets its own default-constructed generator, since a shared one would
  // start the later lists partway along. The comparison is exact, not within a tolerance.
  BootstrapRandom uniforms;
  for (double expected :
       {0.052790873358508184, 0.33112028100185353, 0.6573173557412489, 0.48996040400604546}) {
    EXPECT_EQ(bootstrap_uniform(uniforms), expected);
  }
  BootstrapRandom normals;
  for (double expected :
       {-1.183403831048955, -0.9142438849714216, -0.7925004021744354, -0.49580277696709785}) {
    EXPECT_EQ(bootstrap_normal(normals), expected);
  }
  BootstrapRandom indices;
  for (std::size_t expected : {0, 2, 4, 3, 3, 4, 5, 2, 3, 5, 0, 5}) {
    EXPECT_EQ(bootstrap_index(indices, 7), expected);
  }
}

TEST(RangeBootstrap, MatchesGoldenAnswersAroundEachChange) {
  struct Case {
    std::vector<double> values;
    bool noisy;
    double value;
    RangeSide expected;
  };
  const std::vector<double> three{1.0, 1.2, 1.4};
  const std::vector<double> six{0.8, 1.9, 1.1, 1.6, 0.7, 2.4};
  // Values stand in pairs 0.001 apart, one on each side of a change of answer, so a small drift in
  // the limits fails a case. The side tells where the sample lies from the value: 0.719 is low
  // enough for "above". For the same three numbers the noisy range is wider, turning unclear at
  // 0.72 where the plain one does so at 0.937.
  const Case cases[] = {
      {three, true, 0.719, RangeSide::above},
      {three, true, 0.72, RangeSide::unclear},
      {three, true, 1.663, RangeSide::unclear},
      {three, true, 1.664, RangeSide::below},
      {three, false, 0.936, RangeSide::above},
      {three, false, 0.937, RangeSide::unclear},
      {three, false, 1.486, RangeSide::unclear},
      {three, false, 1.487, RangeSide::below},
      {six, true, 0.354, RangeSide::above},
      {six, true, 0.355, RangeSide::unclear},
      {six, true, 2.521, RangeSide::unclear},
      {six, true, 2.522, RangeSide::below},
      // The Part's own examples.
      {three, true, 1.19, RangeSide::unclear},
      {three, true, 0.2, RangeSide::above},
      {three, true, 3.0, RangeSide::below},
      {{2.0, 2.0, 2.0}, false, 1.9, RangeSide::above},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.values.size() << " values, noisy " << c.noisy << ", value " << c.value);
    EXPECT_EQ(digest_range_bootstrap(c.values, c.value, c.noisy), c.expected);
    // Seeded afresh on every call.
    EXPECT_EQ(digest_range_bootstrap(c.values, c.value, c.noisy), c.expected);
  }
}

TEST(RangeBootstrap, NeedsThreeFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Two values are too few, and so is the list of four below once its NaN and infinity are left
  // out. With three finite values beside the NaN an answer comes back, while a NaN to compare with
  // gives none.
  EXPECT_EQ(digest_range_bootstrap(std::vector<double>{1.0, 1.2}, 0.0, false), std::nullopt);
  EXPECT_EQ(digest_range_bootstrap(std::vector<double>{}, 0.0, true), std::nullopt);
  // A broken sample is no measurement: it neither counts nor spoils the sort.
  EXPECT_EQ(digest_range_bootstrap(std::vector<double>{1.0, nan, 1.2, inf}, 0.0, false),
            std::nullopt);
  EXPECT_EQ(digest_range_bootstrap(std::vector<double>{1.0, nan, 1.2, 1.4}, 0.2, true),
            RangeSide::above);
  EXPECT_EQ(digest_range_bootstrap(std::vector<double>{1.0, 1.2, 1.4}, nan, true), std::nullopt);
}

TEST(PlacesBootstrap, MatchesGoldenCounts) {
  struct Case {
    std::vector<double> gaps;
    std::vector<double> lanes;
    std::vector<double> standing;  // empty: the fixed time
    double fixed;
    PlaceRange expected;
  };
  const std::vector<double> six{24.0, 24.5, 25.0, 25.5, 26.0, 27.0};
  const std::vector<double> four_lanes{20.0, 21.0, 22.5, 21.5};
  // In the first case the lane and standing times add up to between 23.5 and 27.5 s, past the gaps
  // of 5 and 12 s and short of 30 s, hence two places throughout. Without gaps there is nobody to
  // lose a place to, and the counts are 0.
  const Case cases[] = {
      {{5.0, 12.0, 30.0}, {21.0, 22.0, 23.5}, {3.0, 2.5, 4.0}, 0, {2, 2, 2}},
      {six, four_lanes, {3.0, 4.0, 3.5}, 0, {0, 2, 5}},
      {six, four_lanes, {}, 3.5, {0, 2, 5}},
      {{25.2, 25.3, 25.4}, {22.0, 22.0, 22.0}, {}, 3.2, {0, 1, 2}},
      {{}, {20.0, 21.0, 22.0}, {}, 3.0, {0, 0, 0}},
      // 200 draws of 2000 count nothing: the 10 % point is 0.9, rounded to 1.
      {{24.607}, {22.0, 22.0, 22.0}, {}, 3.0, {1, 1, 1}},
      // Exactly half the draws count nothing: the 50 % point 0.5 goes away from zero.
      {{25.00172}, {22.0, 22.0, 22.0}, {}, 3.0, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.gaps.size() << " gaps, first " << (c.gaps.empty() ? 0.0 : c.gaps[0]));
    // An empty standing list selects the fixed time. Otherwise the span views c.standing without
    // copying it, so the case must outlive the call.
    const StandingTimes standing = c.standing.empty()
                                       ? StandingTimes{c.fixed}
                                       : StandingTimes{std::span<const double>(c.standing)};
    EXPECT_EQ(digest_places_bootstrap(c.gaps, c.lanes, standing), c.expected);
  }
}

TEST(PlacesBootstrap, NeedsThreeLaneLossesAndThreeStandingTimes) {
  const std::vector<double> gaps{5.0};
  const std::vector<double> two{20.0, 21.0};
  const std::vector<double> three{20.0, 21.0, 22.0};
  // The fixed standing time is usable here, so the two lane losses alone cause the refusal. The
  // next check turns this round, with enough lane losses and two standing times. A single gap is
  // no obstacle, as the last check shows.
  EXPECT_EQ(digest_places_bootstrap(gaps, two, StandingTimes{3.0}), std::nullopt);
  EXPECT_EQ(digest_places_bootstrap(gaps, three, StandingTimes{std::span<const double>(two)}),
            std::nullopt);
  EXPECT_TRUE(digest_places_bootstrap(gaps, three, StandingTimes{std::span<const double>(three)}));
}

TEST(CollectPositiveNumbers, KeepsValuesAboveZeroInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Zero is dropped along with the negative number and the NaN; the 3 stays ahead of the 2, so
  // nothing is sorted.
  EXPECT_EQ(collect_positive_numbers(std::vector<double>{3.0, 0.0, -1.0, nan, 2.0}),
            (std::vector<double>{3.0, 2.0}));
}

CarSnapshot car(std::int32_t id, std::uint8_t class_place, std::string class_ = "GT3") {
  CarSnapshot c;
  c.car_id = id;
  c.class_place = class_place;
  c.class_ = std::move(class_);
  c.driver = "Driver " + std::to_string(id);
  return c;
}

struct Field {
  GameSnapshot snapshot;
  CarSnapshot player;
};

// The player third in class; the gap of car id N behind him is given in `gaps`.
Field field() {
  Field f;
  f.snapshot.session.phase = SessionPhase::green;
  f.player = car(1, 3);
  // Set before the push, so that the copy in the snapshot carries the flag as well as f.player.
  f.player.is_player = true;
  f.snapshot.cars.push_back(f.player);
  f.snapshot.cars.push_back(car(2, 2));  // ahead in class
  f.snapshot.cars.push_back(car(3, 4));  // 5 s
  f.snapshot.cars.push_back(car(4, 5));  // 12 s
  f.snapshot.cars.push_back(car(5, 6));  // 30 s
  return f;
}

// Cars 2, 6, 7 and 8 have gaps although the tests expect them to be left out: a missing gap would
// drop them for the wrong reason. Ids not listed, such as 9, stand for a car whose gap is unknown.
std::optional<double> gap_by_id(const CarSnapshot& c) {
  switch (c.car_id) {
    case 2:
      return 3.0;
    case 3:
      return 5.0;
    case 4:
      return 12.0;
    case 5:
      return 30.0;
    case 6:
      return 1.0;
    case 7:
      return 2.0;
    case 8:
      return 4.0;
    default:
      return std::nullopt;
  }
}

TEST(CarsBehindInClass, KeepsRunningClassCarsBehindWithAKnownGap) {
  Field f = field();
  // Each added car fails one condition and meets the others: another class, in the pits, retired,
  // or no gap. Their class places are behind the player's, so place alone would let them through.
  CarSnapshot other_class = car(6, 7, "LMP2");
  CarSnapshot in_lane = car(7, 8);
  in_lane.in_pits = true;
  CarSnapshot retired = car(8, 9);
  retired.status = CarStatus::dnf;
  CarSnapshot no_gap = car(9, 10);
  for (const CarSnapshot& c : {other_class, in_lane, retired, no_gap}) f.snapshot.cars.push_back(c);

  const std::vector<CarBehind> behind = cars_behind_in_class(f.snapshot, f.player, gap_by_id);
  ASSERT_EQ(behind.size(), 3u);
  EXPECT_EQ(behind[0].car->car_id, 3);
  EXPECT_EQ(behind[0].gap_s, 5.0);
  EXPECT_EQ(behind[1].car->car_id, 4);
  EXPECT_EQ(behind[2].car->car_id, 5);
}

TEST(UndercutRange, PlainCountWithoutTheRange) {
  // The switch decides which rule applies: with it off, two lane losses are enough for an
  // estimate, while the next test shows the same two refused with it on.
  InstalledSwitches off{{"sk.undercut_range", false}};
  Field f = field();
  const std::vector<CarBehind> behind = cars_behind_in_class(f.snapshot, f.player, gap_by_id);
  // Lane losses 21 and 22: the upper middle 22; standing 3 from the positives.
  const std::vector<double> lanes{21.0, 22.0};
  const std::vector<double> standing{0.0, 3.0};
  const std::optional<RejoinEstimate> e =
      digest_undercut_range(lanes, standing, behind, f.snapshot, f.player, std::nullopt);
  ASSERT_TRUE(e);
  // 22 s in the lane and 3 s standing make 25 s. The gaps of 5 and 12 s are smaller, so two cars
  // go by and third place becomes fifth. The nearest car ahead is then the one at 12 s, and the
  // nearest behind the one at 30 s.
  EXPECT_EQ(e->stop_cost_s, 25.0);
  EXPECT_EQ(e->rejoin_place, 5u);
  EXPECT_FALSE(e->range);
  EXPECT_TRUE(e->sure);
  ASSERT_TRUE(e->ahead);
  EXPECT_EQ(e->ahead->car->car_id, 4);
  EXPECT_EQ(e->ahead->gap_s, 12.0);
  ASSERT_TRUE(e->behind);
  EXPECT_EQ(e->behind->car->car_id, 5);
  EXPECT_EQ(e->behind->gap_s, 30.0);
}

TEST(UndercutRange, RangeFromThePlacesBootstrap) {
  InstalledSwitches on{{"sk.undercut_range", true}};
  Field f = field();
  const std::vector<CarBehind> behind = cars_behind_in_class(f.snapshot, f.player, gap_by_id);
  const std::vector<double> two_lanes{21.0, 22.0};
  const std::vector<double> lanes{21.0, 22.0, 23.5};
  const std::vector<double> standing{3.0, 2.5, 4.0};
  // Two lane losses are too few to draw from.
  EXPECT_FALSE(
      digest_undercut_range(two_lanes, standing, behind, f.snapshot, f.player, std::nullopt));

  // The golden case 5, 12, 30 s behind: two places in every draw.
  const std::optional<RejoinEstimate> e =
      digest_undercut_range(lanes, standing, behind, f.snapshot, f.player, std::nullopt);
  ASSERT_TRUE(e);
  // The middle lane loss is 22 and the middle standing time 3, so the cost matches the plain
  // count. Two places lost in the low and the high count turn third into the range 5 to 5.
  EXPECT_EQ(e->stop_cost_s, 25.0);
  EXPECT_EQ(e->range, (std::pair<std::uint32_t, std::uint32_t>{5, 5}));
  EXPECT_EQ(e->rejoin_place, 5u);
  EXPECT_TRUE(e->sure);

  // A known standing time replaces the measured ones, for the cost and the draws.
  const std::optional<RejoinEstimate> known =
      digest_undercut_range(lanes, standing, behind, f.snapshot, f.player, 9.0);
  ASSERT_TRUE(known);
  // 22 and the known 9 make 31 s, more than the largest gap of 30 s. Three cars pass, third
  // becomes sixth, and no car is left to name behind.
  EXPECT_EQ(known->stop_cost_s, 31.0);
  EXPECT_EQ(known->rejoin_place, 6u);
  EXPECT_FALSE(known->behind);
}

TEST(UndercutRange, NoEstimateWithoutItsInputs) {
  InstalledSwitches off{{"sk.undercut_range", false}};
  Field f = field();
  const std::vector<double> lanes{22.0};
  const std::vector<double> none{};
  const std::vector<double> zero_standing{0.0, -1.0};
  const std::vector<double> standing{3.0};
  // The empty list of cars behind is not what stops these estimates, since the call with a
  // standing time of 2 succeeds with it. A standing time of 0 does not make up for measured times
  // that hold nothing above zero.
  EXPECT_FALSE(digest_undercut_range(none, standing, {}, f.snapshot, f.player, std::nullopt));
  EXPECT_FALSE(digest_undercut_range(lanes, zero_standing, {}, f.snapshot, f.player, std::nullopt));
  EXPECT_FALSE(digest_undercut_range(lanes, zero_standing, {}, f.snapshot, f.player, 0.0));
  EXPECT_TRUE(digest_undercut_range(lanes, zero_standing, {}, f.snapshot, f.player, 2.0));
  // Lane losses and standing times are both usable in the call below, so the session phase is what
  // refuses it.
  f.snapshot.session.phase = SessionPhase::full_course_yellow;
  EXPECT_FALSE(digest_undercut_range(lanes, standing, {}, f.snapshot, f.player, std::nullopt));
}

TEST(UndercutRange, TiesPickTheLaterAheadAndTheEarlierBehind) {
  InstalledSwitches off{{"sk.undercut_range", false}};
  Field f = field();
  const CarSnapshot cars[] = {car(3, 4), car(4, 5), car(5, 6), car(6, 7)};
  // The entries point into the local `cars` array, which has to live as long as this list is used.
  // Two gaps are under the cost of 22 + 3 = 25 s and two are equal to it, so both sides of the
  // rejoin point have a tie.
  const std::vector<CarBehind> behind{
      {10.0, &cars[0]}, {10.0, &cars[1]}, {25.0, &cars[2]}, {25.0, &cars[3]}};
  const std::vector<double> lanes{22.0};
  const std::vector<double> standing{3.0};
  const std::optional<RejoinEstimate> e =
      digest_undercut_range(lanes, standing, behind, f.snapshot, f.player, std::nullopt);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->rejoin_place, 5u);  // a gap equal to the cost is not passed
  EXPECT_EQ(e->ahead->car->car_id, 4);
  EXPECT_EQ(e->behind->car->car_id, 5);
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

TEST(digest_range_bootstrap_draws, with_no_bandwidth_draws_sample_values_less_t) {
  const std::vector<double> sample{10.0, 20.0, 30.0};
  BootstrapRandom random;
  std::vector<double> out{-1.0};  // appended to, not replaced
  // With no bandwidth and no noise a draw is a sample value less 5, so just 5, 15 and 25 can
  // appear. The -1 already in the list makes the expected size 201 and is skipped by the loop.
  digest_range_bootstrap_draws(random, sample, 0.0, 5.0, false, 0, 200, out);
  ASSERT_EQ(out.size(), 201u);
  for (std::size_t i = 1; i < out.size(); ++i)
    EXPECT_TRUE(out[i] == 5.0 || out[i] == 15.0 || out[i] == 25.0) << out[i];
  // One stream: two calls of 100 draws give the 200 draws of one call.
  BootstrapRandom split;
  std::vector<double> halves;
  // Both calls share one generator, whose state carries over from the first hundred draws to the
  // second. Restarting it in between would repeat the first half and break the match with the
  // single call.
  digest_range_bootstrap_draws(split, sample, 1.5, 2.0, true, 0, 100, halves);
  digest_range_bootstrap_draws(split, sample, 1.5, 2.0, true, 100, 200, halves);
  BootstrapRandom whole;
  std::vector<double> once;
  digest_range_bootstrap_draws(whole, sample, 1.5, 2.0, true, 0, 200, once);
  EXPECT_EQ(halves, once);
}

TEST(digest_range_bootstrap_sum_draws, counts_the_comparisons_beaten) {
  const std::vector<double> a{20.0, 22.0};
  const std::vector<double> b{5.0, 6.0};
  const std::vector<double> far_below{1.0, 2.0, 3.0, 4.0, 5.0};
  BootstrapRandom random;
  std::vector<double> out;
  // The smallest sum is 20 + 5 = 25, and with the fixed 0.5 it is 20.5. Both exceed the largest
  // comparison of 5, so each draw beats all five. The second call appends to the same list, which
  // gives 100 counts.
  digest_range_bootstrap_sum_draws(random, a, StandingTimes{std::span<const double>(b)}, far_below,
                                   0, 50, out);
  digest_range_bootstrap_sum_draws(random, a, StandingTimes{0.5}, far_below, 50, 100, out);
  ASSERT_EQ(out.size(), 100u);
  for (double count : out) EXPECT_EQ(count, 5.0);
  const std::vector<double> far_above{100.0, 200.0};
  // Cleared because the draws are appended, and the old counts of 5 would fail the check for 0.
  // The largest sum is now 22.5, below both comparisons.
  out.clear();
  digest_range_bootstrap_sum_draws(random, a, StandingTimes{0.5}, far_above, 0, 20, out);
  for (double count : out) EXPECT_EQ(count, 0.0);
}

}  // namespace
}  // namespace wendivalo::engine
