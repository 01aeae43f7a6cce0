/*
 * Builds short crash traces by hand, oldest sample first, and checks two searches over them:
 * whether the pedal was open just before a given time, and which sample last had the car pointing
 * along its travel.
 */
#include "engine/digest/crash_trace_search.h"

#include <gtest/gtest.h>

#include <optional>

namespace wendivalo::engine {
namespace {

CrashSample at(double t, double throttle, std::optional<double> slip = std::nullopt) {
  CrashSample s;
  s.t = t;
  s.throttle = throttle;
  s.slip_deg = slip;
  return s;
}

TEST(CrashTraceSearchTest, PedalBeforeCountsTheSixTenthsBeforeOnly) {
  struct Case {
    double sample_t;
    double throttle;
    bool open;
  };
  // The window takes in its early edge but not the moment itself, and a throttle of exactly 0.5
  // already counts as open.
  const Case cases[] = {
      {9.4, 1.0, true},    // exactly 0.6 s before
      {9.39, 1.0, false},  // 0.61 s before
      {10.0, 1.0, false},  // at t itself
      {9.7, 0.5, true},
      {9.7, 0.49, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample_t);
    CrashTrace trace;
    trace.push_back(at(c.sample_t, c.throttle));
    EXPECT_EQ(crash_pedal_before(trace, 10.0), c.open);
  }
}

// Slip counts by size, so -9.5 passes and the newer -10.0, missing and 95.0 samples are skipped.
TEST(CrashTraceSearchTest, LastSlowSampleIsTheNewestPointingStraight) {
  CrashTrace trace;
  trace.push_back(at(1.0, 1, 2.0));
  trace.push_back(at(1.1, 1, -9.5));
  trace.push_back(at(1.2, 1, -10.0));  // 10 degrees is no longer straight
  trace.push_back(at(1.3, 1, std::nullopt));
  trace.push_back(at(1.4, 1, 95.0));
  const auto slow = crash_last_slow_sample(trace);
  ASSERT_TRUE(slow);
  EXPECT_DOUBLE_EQ(slow->t, 1.1);

  CrashTrace standing;
  standing.push_back(at(1.0, 0));
  standing.push_back(at(1.1, 0));
  EXPECT_FALSE(crash_last_slow_sample(standing));
}

}  // namespace
}  // namespace wendivalo::engine
