// The places bootstrap with its draws kept from one call to the next against
// fresh draws: the same answer for every call of a long run whose lane
// losses, standing times and number of cars behind change now and then and
// whose gaps move on every call, some of them right at a draw's sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "engine/verdicts/bootstrap.h"

namespace wendivalo::engine {
namespace {

StandingTimes standing_of(const std::vector<double>& list, double fixed) {
  return list.empty() ? StandingTimes{fixed} : StandingTimes{std::span<const double>(list)};
}

TEST(places_draws, give_the_fresh_draws_answer_call_after_call) {
  std::mt19937_64 dice(7);
  const auto between = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(dice);
  };
  PlacesDraws kept;
  std::vector<double> lanes{21.0, 22.5, 20.25};
  std::vector<double> standing{3.0, 4.0, 3.5};
  double fixed = 0;
  std::vector<double> gaps{5.0, 12.0, 24.0, 25.5, 30.0};
  int calls = 0;
  int differing = 0;
  int reused = 0;  // calls whose draws were kept from the call before
  for (int call = 0; call < 160; ++call) {
    const bool new_stop = call % 23 == 11;
    const bool car_more = call % 17 == 5 && gaps.size() < 24;
    const bool car_less = call % 29 == 13 && gaps.size() > 1;
    if (new_stop) lanes.push_back(between(19.0, 24.0));
    if (new_stop && !standing.empty()) standing.push_back(between(2.5, 4.5));
    if (call == 90) {
      standing.clear();  // a known standing time from here on
      fixed = 3.25;
    }
    if (car_more) gaps.push_back(between(0.0, 40.0));
    if (car_less) gaps.erase(gaps.begin());
    if (!new_stop && !car_more && !car_less && call != 90) ++reused;
    // Every gap moves a little; one sits right at a sum of a lane loss and a
    // standing time, where the noise decides.
    for (double& g : gaps) g = std::max(0.0, g + between(-0.15, 0.15));
    const double at_sum = lanes[call % lanes.size()] + (standing.empty() ? fixed : standing[0]);
    gaps[call % gaps.size()] = at_sum + (call % 3 == 0 ? 0.0 : between(-0.4, 0.4));

    const StandingTimes times = standing_of(standing, fixed);
    const std::optional<PlaceRange> fresh = digest_places_bootstrap(gaps, lanes, times);
    const std::optional<PlaceRange> again = digest_places_bootstrap(kept, gaps, lanes, times);
    ++calls;
    if (fresh != again) {
      ++differing;
      ADD_FAILURE() << "call " << call << ": " << gaps.size() << " gaps";
    }
    // The same gaps again give the answer kept from the call before.
    EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, times), fresh);
  }
  EXPECT_EQ(calls, 160);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(reused, 100);
}

// Inputs that come back (a car behind pits and comes out again, a standing
// time known for a while) take back the draws worked out for them, also
// after more other inputs than are kept came between: every call still
// gives the fresh draws' answer.
TEST(places_draws, give_the_fresh_draws_answer_when_inputs_come_back) {
  const std::vector<double> lanes_before{21.0, 22.5, 20.25};
  const std::vector<double> lanes_after{21.0, 22.5, 20.25, 23.0};
  const std::vector<double> standing{3.0, 4.0, 3.5};
  const std::vector<double> all_gaps{5.0, 12.0, 24.0, 24.6, 25.5, 30.0, 31.0, 33.5, 36.0, 40.0,
                                     41.0, 44.0};
  struct Call {
    std::size_t cars;
    bool after_stop;
    bool fixed;
  };
  // Back and forth between counts, then nine counts in a row, then back to
  // the first ones, then a new stop and a known standing time.
  const Call calls[] = {
      {5, false, false}, {4, false, false}, {5, false, false},  {4, false, false},
      {3, false, false}, {4, false, false}, {6, false, false},  {7, false, false},
      {8, false, false}, {9, false, false}, {10, false, false}, {11, false, false},
      {12, false, false}, {5, false, false}, {4, false, false}, {5, true, false},
      {5, true, true},   {5, true, false},  {5, true, true},    {4, false, false},
  };
  const std::vector<double> none;
  PlacesDraws kept;
  int step = 0;
  for (const Call& call : calls) {
    const std::vector<double>& lanes = call.after_stop ? lanes_after : lanes_before;
    const StandingTimes times = standing_of(call.fixed ? none : standing, 3.25);
    for (int moved = 0; moved < 3; ++moved, ++step) {
      std::vector<double> gaps(all_gaps.begin(),
                               all_gaps.begin() + static_cast<std::ptrdiff_t>(call.cars));
      // Gaps moving from call to call, one right at a sum where the noise decides.
      for (std::size_t i = 0; i < gaps.size(); ++i) gaps[i] += 0.01 * static_cast<double>(step + i);
      gaps[static_cast<std::size_t>(step) % gaps.size()] = lanes[0] + standing[0];
      EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, times),
                digest_places_bootstrap(gaps, lanes, times))
          << "step " << step << ": " << gaps.size() << " gaps";
    }
  }
}

// Past 40 cars behind the draws take numbers past the stream the process
// shares: a field growing over that line and back gives the fresh answers.
TEST(places_draws, give_the_fresh_draws_answer_past_the_shared_stream) {
  const std::vector<double> lanes{21.0, 22.5, 20.25};
  const std::vector<double> standing{3.0, 4.0, 3.5};
  PlacesDraws kept;
  PlacesDraws kept_fixed;
  for (const int cars : {38, 40, 41, 45, 39, 44}) {
    SCOPED_TRACE(cars);
    // Cars 0.4 s apart around the stop's cost, so the noise decides many.
    std::vector<double> gaps;
    for (int i = 0; i < cars; ++i) gaps.push_back(16.0 + 0.4 * i);
    const StandingTimes listed{std::span<const double>(standing)};
    EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, listed),
              digest_places_bootstrap(gaps, lanes, listed));
    EXPECT_EQ(digest_places_bootstrap(kept_fixed, gaps, lanes, StandingTimes{3.25}),
              digest_places_bootstrap(gaps, lanes, StandingTimes{3.25}));
  }
  // The shared numbers and those past them are the generator's own, in turn.
  const BootstrapStream& shared = bootstrap_shared_stream();
  ASSERT_FALSE(kept.uniforms.empty());
  BootstrapRandom random;
  for (const double number : shared.numbers) ASSERT_EQ(bootstrap_uniform(random), number);
  for (const double number : kept.uniforms) ASSERT_EQ(bootstrap_uniform(random), number);
}

// The draws are laid out by their sums in buckets of equal width: sums all
// equal, one far from the rest, or apart by the last bits give the fresh
// answers, with gaps right at the sums.
TEST(places_draws, give_the_fresh_draws_answer_whatever_the_spread_of_the_sums) {
  struct Case {
    const char* what;
    std::vector<double> lanes;
    std::vector<double> standing;  // empty: the fixed time
  };
  const double tiny = 22.0 + 4 * std::numeric_limits<double>::epsilon() * 16;
  const Case cases[] = {
      {"all equal", {22.0, 22.0, 22.0}, {3.0, 3.0, 3.0}},
      {"one far off", {21.0, 22.0, 23.0, 300.0}, {3.0, 3.5, 4.0}},
      {"one far off, fixed", {0.5, 22.0, 22.5, 23.0}, {}},
      {"apart by the last bits", {22.0, std::nextafter(22.0, 23.0), tiny}, {}},
  };
  PlacesDraws kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StandingTimes standing = standing_of(c.standing, 3.25);
    std::vector<double> gaps;
    for (double lane : c.lanes) {
      const double cost = lane + (c.standing.empty() ? 3.25 : c.standing[0]);
      for (double off : {-0.3, 0.0, 0.2}) gaps.push_back(cost + off);
    }
    EXPECT_EQ(digest_places_bootstrap(kept, gaps, c.lanes, standing),
              digest_places_bootstrap(gaps, c.lanes, standing));
  }
  // One lane loss far off makes buckets wider than the noise: with gaps
  // every 0.05 s across the others' sums, the draws at a bucket's bottom and
  // at its top pass different gaps.
  const std::vector<double> lanes{21.0, 22.0, 23.0, 3000.0};
  const std::vector<double> standing{3.0, 3.5, 4.0};
  std::vector<double> gaps;
  for (int i = 0; i < 36; ++i) gaps.push_back(24.0 + 0.05 * i);
  const StandingTimes listed{std::span<const double>(standing)};
  EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, listed),
            digest_places_bootstrap(gaps, lanes, listed));
}

TEST(places_draws, give_the_golden_counts_with_one_kept_set_of_draws) {
  struct Case {
    std::vector<double> gaps;
    std::vector<double> lanes;
    std::vector<double> standing;  // empty: the fixed time
    double fixed;
    PlaceRange expected;
  };
  const std::vector<double> six{24.0, 24.5, 25.0, 25.5, 26.0, 27.0};
  const std::vector<double> four_lanes{20.0, 21.0, 22.5, 21.5};
  // The golden cases of the places bootstrap, one after another on the same
  // kept draws, each asked twice.
  const Case cases[] = {
      {{5.0, 12.0, 30.0}, {21.0, 22.0, 23.5}, {3.0, 2.5, 4.0}, 0, {2, 2, 2}},
      {six, four_lanes, {3.0, 4.0, 3.5}, 0, {0, 2, 5}},
      {six, four_lanes, {}, 3.5, {0, 2, 5}},
      {{25.2, 25.3, 25.4}, {22.0, 22.0, 22.0}, {}, 3.2, {0, 1, 2}},
      {{}, {20.0, 21.0, 22.0}, {}, 3.0, {0, 0, 0}},
      {{24.607}, {22.0, 22.0, 22.0}, {}, 3.0, {1, 1, 1}},
      {{25.00172}, {22.0, 22.0, 22.0}, {}, 3.0, {0, 1, 1}},
  };
  PlacesDraws kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.gaps.size() << " gaps, first " << (c.gaps.empty() ? 0.0 : c.gaps[0]));
    const StandingTimes standing = standing_of(c.standing, c.fixed);
    EXPECT_EQ(digest_places_bootstrap(kept, c.gaps, c.lanes, standing), c.expected);
    EXPECT_EQ(digest_places_bootstrap(kept, c.gaps, c.lanes, standing), c.expected);
  }
}

TEST(places_draws, count_draws_not_laid_out_as_the_laid_out_ones) {
  // A call whose draws are not laid out, against a few gaps, counts them
  // once; laid out beforehand (as a step with time to spare does), the
  // same call reads the layout. Both give the fresh draws' answer, with
  // gaps right at a draw's sum where the noise decides, for standing times
  // listed and fixed, and for more gaps than are counted once.
  std::mt19937_64 dice(11);
  const auto between = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(dice);
  };
  int cases = 0;
  for (std::size_t gap_count : {0U, 1U, 3U, 5U, 8U, 9U, 14U}) {
    for (const bool fixed : {false, true}) {
      for (int round = 0; round < 6; ++round) {
        std::vector<double> lanes{between(19, 24), between(19, 24), between(19, 24)};
        if (round % 2 == 1) lanes.push_back(between(19, 24));
        const std::vector<double> listed{between(2.5, 4.5), between(2.5, 4.5), between(2.5, 4.5)};
        const StandingTimes standing = fixed ? StandingTimes{3.25} : StandingTimes{std::span(listed)};
        std::vector<double> gaps;
        for (std::size_t i = 0; i < gap_count; ++i) gaps.push_back(between(15, 35));
        if (!gaps.empty()) gaps[round % gaps.size()] = lanes[0] + (fixed ? 3.25 : listed[0]);
        SCOPED_TRACE(::testing::Message() << gap_count << " gaps, fixed " << fixed << ", round "
                                          << round);
        const std::optional<PlaceRange> fresh = digest_places_bootstrap(gaps, lanes, standing);
        PlacesDraws counted;
        EXPECT_EQ(digest_places_bootstrap(counted, gaps, lanes, standing), fresh);
        PlacesDraws laid_out;
        places_draws_prepare(laid_out, gaps.size(), lanes, standing);
        EXPECT_EQ(digest_places_bootstrap(laid_out, gaps, lanes, standing), fresh);
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 84);
}

TEST(places_draws, draw_afresh_what_is_not_a_number) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> lanes{21.0, 22.0, 23.5};
  const std::vector<double> standing{3.0, 2.5, 4.0};
  PlacesDraws kept;
  for (const std::vector<double>& gaps :
       {std::vector<double>{5.0, nan, 30.0}, std::vector<double>{inf, 25.0},
        std::vector<double>{25.0, -inf}}) {
    EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, StandingTimes{std::span(standing)}),
              digest_places_bootstrap(gaps, lanes, StandingTimes{std::span(standing)}));
  }
  const std::vector<double> odd_lanes{21.0, nan, 23.5};
  const std::vector<double> gaps{24.0, 25.0};
  EXPECT_EQ(digest_places_bootstrap(kept, gaps, odd_lanes, StandingTimes{3.0}),
            digest_places_bootstrap(gaps, odd_lanes, StandingTimes{3.0}));
  // Too few lane losses or standing times: no range, kept draws or not.
  const std::vector<double> two{21.0, 22.0};
  EXPECT_EQ(digest_places_bootstrap(kept, gaps, two, StandingTimes{3.0}), std::nullopt);
  EXPECT_EQ(digest_places_bootstrap(kept, gaps, lanes, StandingTimes{std::span(two)}),
            std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
