/*
 * Checks the step timing, the copying of radio levels, the health log and the error report. The
 * health tests drive engineer_health_log with a fake source of reports and read what reached the
 * race log through a channel, where each event shows its race, sequence number and kind. Reading
 * the channel empties it, so an expectation covers the events since the previous read. The step
 * histogram is shared by the whole process, so the timing tests compare counts before and after
 * and do not expect it to start at zero.
 */
#include "collector/engineer/timing.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/race_log_channel.h"
#include "collector/server/race_log.h"
#include "collector/status/request_health.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/radio_levels.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using std::chrono::nanoseconds;

// Copies the counters out, so that a before and an after can be held side by side while the live
// ones move on. Slots 0 to 18 are counts; the one at kHealthLongestUs holds a duration.
std::array<std::uint64_t, 20> step_counts() {
  std::array<std::uint64_t, 20> out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = engineer_step_histogram().counters[i].load();
  return out;
}

TEST(engineer_step_times, count_each_step_in_its_bucket_and_keep_the_longest) {
  struct Row {
    nanoseconds took;
    std::size_t bucket;
  };
  // A bound belongs to the lower bucket: exactly 0.1 ms stays in bucket 0 and 100 ns more moves to
  // bucket 1. The same holds at the top, where 16,000 ms is the last value of bucket 17 and
  // anything longer falls in 18.
  const Row rows[] = {
      {nanoseconds(0), 0},
      {nanoseconds(100'000), 0},          // 0.1 ms
      {nanoseconds(100'100), 1},          // 0.1001 ms
      {nanoseconds(33'000'000), 8},       // 33.0 ms
      {nanoseconds(33'500'000), 9},       // 33.5 ms
      {nanoseconds(16'000'000'000), 17},  // 16,000 ms
      {nanoseconds(16'001'000'000), 18},  // 16,001 ms
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.took.count());
    const std::array<std::uint64_t, 20> before = step_counts();
    engineer_step_time_record(row.took);
    const std::array<std::uint64_t, 20> after = step_counts();
    // Stops before the longest-step slot, which holds microseconds and may jump by any amount.
    // Looking at every bucket also shows that no second one was touched.
    for (std::size_t i = 0; i <= kHealthOverflow; ++i) {
      EXPECT_EQ(after[i] - before[i], i == row.bucket ? 1u : 0u) << "bucket " << i;
    }
  }
  // The longest only rises: 16,001 ms in whole microseconds stays.
  EXPECT_GE(step_counts()[kHealthLongestUs], 16'001'000u);
  // A 5 ms step after the 16,001 ms one must not pull the longest down. The check is "at least"
  // and not "equal" because another test in the process may have recorded a longer step.
  engineer_step_time_record(nanoseconds(5'000'000));
  EXPECT_GE(step_counts()[kHealthLongestUs], 16'001'000u);
}

TEST(engineer_levels_from_shared, copies_all_eight_bytes_unless_no_overall_level_is_chosen) {
  constexpr std::uint8_t N = engine::kNoLevel;
  // The topic at 2 sets this apart from every shared row: the last one has the same overall 0, and
  // only that topic shows whether the copy took place.
  const engine::RadioLevels guard_before{0, {N, N, 2, N, N, N, N}};
  struct Row {
    const char* name;
    std::optional<engine::RadioLevels> shared;
    engine::RadioLevels want;
  };
  // Only the overall level decides: with it unset, seven chosen topics are ignored. Once it is
  // set, unset topics are copied too and replace the guard's, so the third topic goes from 2 to
  // unset in the last two rows.
  const Row rows[] = {
      {"no shared levels", std::nullopt, guard_before},
      {"overall unset, topics set", engine::RadioLevels{N, {3, 3, 3, 3, 3, 3, 3}}, guard_before},
      {"overall more", engine::RadioLevels{3, {N, 1, N, N, N, N, 0}}, {3, {N, 1, N, N, N, N, 0}}},
      {"overall only important",
       engine::RadioLevels{0, {N, N, N, N, N, N, N}},
       {0, {N, N, N, N, N, N, N}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EngineerState state = engineer_state_new(std::nullopt, "1", "en");
    state.guard.radio_levels = guard_before;
    if (row.shared) {
      state.shared_levels = std::make_shared<SharedRadioLevels>();
      state.shared_levels->levels = *row.shared;
    }
    engineer_levels_from_shared(state);
    EXPECT_EQ(state.guard.radio_levels, row.want);
  }
}

// Health reports numbered 1, 2, ... and a machine description, counting
// how often each was asked for.
struct FakeHealth {
  int reports_taken = 0;
  int machines_asked = 0;
  bool has_machine = true;

  // The functions hold a pointer to this object and count on it when called, so it must outlive
  // the sources made from it.
  HealthSources sources() {
    return HealthSources{
        [this]() -> std::optional<base::json::Value> {
          ++reports_taken;
          return base::json::make_object(
              {{"report", base::json::make_unsigned(static_cast<std::uint64_t>(reports_taken))}});
        },
        [this]() -> std::optional<base::json::Value> {
          ++machines_asked;
          if (!has_machine) return std::nullopt;
          return base::json::make_object({{"cores", base::json::make_unsigned(8)}});
        }};
  }
};

struct HealthRig {
  EngineerState state = engineer_state_new(std::nullopt, "1", "en");
  ChannelRaceLog channel = channel_race_log();
  FakeHealth health;

  HealthRig() {
    state.racelog = std::move(channel.log);
    // The start takes sequence number 1 and is read away below, so the first event a test logs is
    // me-1-1/2.
    racelog_begin_race(*state.racelog, 0.0, "me-1-1", base::json::make_object({}));
    (void)channel_events(channel.sent);
  }
  std::vector<std::string> events() { return channel_events(channel.sent); }
};

TEST(engineer_health_log, takes_no_report_without_the_switch_or_replay) {
  engine::InstalledSwitches switches{{"ob.health", false}};
  HealthRig rig;
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  // Zero taken, not merely zero logged: with the switch off the source is not even asked.
  EXPECT_EQ(rig.health.reports_taken, 0);
  EXPECT_TRUE(rig.events().empty());
}

TEST(engineer_health_log, logs_the_machine_once_before_the_first_health_report) {
  engine::InstalledSwitches switches{{"ob.health", true}};
  HealthRig rig;
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  // Finds machine_logged set by the call at 30 s and so writes health alone.
  engineer_health_log(rig.state, 60.0, rig.health.sources(), false);
  EXPECT_EQ(rig.events(),
            (std::vector<std::string>{"me-1-1/2 machine", "me-1-1/3 health", "me-1-1/4 health"}));
  EXPECT_TRUE(rig.state.machine_logged);

  // A race begun directly does not make the machine due again.
  racelog_begin_race(*rig.state.racelog, 100.0, "me-1-2", base::json::make_object({}));
  // The flag is cleared where a waiting start is written. Calling racelog_begin_race directly
  // bypasses that, so the new race gets health without a machine event.
  engineer_health_log(rig.state, 130.0, rig.health.sources(), false);
  EXPECT_EQ(rig.events(), (std::vector<std::string>{"me-1-2/1 race_started", "me-1-2/2 health"}));
}

TEST(engineer_health_log, a_race_start_that_waited_makes_the_machine_due_again) {
  engine::InstalledSwitches switches{{"ob.health", true}};
  HealthRig rig;
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  (void)rig.events();

  // Race 2 begins while the engineer is off: its start waits, and so does
  // the health report of that time.
  rig.state.engineer_on->store(false);
  rig.state.pending_race_start = PendingRaceStart{"me-1-2", base::json::make_object({})};
  // With the engineer off there is no log to write to and the start goes on waiting. The report
  // has been taken by then, hence two taken and no event: it is dropped, not postponed.
  engineer_health_log(rig.state, 100.0, rig.health.sources(), false);
  EXPECT_EQ(rig.health.reports_taken, 2);
  EXPECT_TRUE(rig.events().empty());

  // Back on: an earlier stage writes the waiting start, then the report
  // carries the machine again.
  rig.state.engineer_on->store(true);
  // Writing the start here, ahead of the health call, clears machine_logged in time for that call
  // to read it.
  ASSERT_TRUE(engineer_race_log(rig.state, 600.0));
  engineer_health_log(rig.state, 600.0, rig.health.sources(), false);
  EXPECT_EQ(rig.events(), (std::vector<std::string>{"me-1-2/1 race_started", "me-1-2/2 machine",
                                                    "me-1-2/3 health"}));
}

TEST(engineer_health_log, a_start_written_by_the_report_itself_leaves_the_machine_to_the_next) {
  engine::InstalledSwitches switches{{"ob.health", true}};
  HealthRig rig;
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  (void)rig.events();
  rig.state.pending_race_start = PendingRaceStart{"me-1-2", base::json::make_object({})};
  // machine_logged is still true when this report reads it; the waiting start is written only
  // after that and clears it. So this call logs events 1 and 2, and the one at 90 s brings the
  // machine as event 3.
  engineer_health_log(rig.state, 60.0, rig.health.sources(), false);
  engineer_health_log(rig.state, 90.0, rig.health.sources(), false);
  EXPECT_EQ(rig.events(), (std::vector<std::string>{"me-1-2/1 race_started", "me-1-2/2 health",
                                                    "me-1-2/3 machine", "me-1-2/4 health"}));
}

TEST(engineer_health_log, in_replay_logs_health_without_the_switch_and_never_the_machine) {
  engine::InstalledSwitches switches{{"ob.health", false}};
  HealthRig rig;
  // Replay lets the report through but not the machine, which also needs the switch.
  engineer_health_log(rig.state, 30.0, rig.health.sources(), true);
  EXPECT_EQ(rig.events(), std::vector<std::string>{"me-1-1/2 health"});
  EXPECT_FALSE(rig.state.machine_logged);
}

TEST(engineer_health_log, without_a_machine_description_logs_health_alone) {
  engine::InstalledSwitches switches{{"ob.health", true}};
  HealthRig rig;
  rig.health.has_machine = false;
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  EXPECT_EQ(rig.events(), std::vector<std::string>{"me-1-1/2 health"});
  // A missing description does not use up the one logging: the flag stays false and the next
  // report asks again.
  EXPECT_FALSE(rig.state.machine_logged);
}

TEST(engineer_health_log, drops_the_report_when_nothing_may_be_logged) {
  engine::InstalledSwitches switches{{"ob.health", true}};
  HealthRig rig;
  rig.state.engineer_on->store(false);
  engineer_health_log(rig.state, 30.0, rig.health.sources(), false);
  EXPECT_EQ(rig.health.reports_taken, 1);
  EXPECT_TRUE(rig.events().empty());
  EXPECT_FALSE(rig.state.machine_logged);
  // Without a race log at all the same.
  EngineerState alone = engineer_state_new(std::nullopt, "1", "en");
  // The same fake serves this second state, so its count goes on from 1 to 2.
  engineer_health_log(alone, 30.0, rig.health.sources(), false);
  EXPECT_EQ(rig.health.reports_taken, 2);
  EXPECT_FALSE(alone.machine_logged);
}

TEST(engineer_step_timed, brings_the_shared_levels_in_before_the_step_and_counts_it) {
  EngineerState state = engineer_state_new(std::nullopt, "1", "en");
  state.shared_levels = std::make_shared<SharedRadioLevels>();
  const engine::RadioLevels more{3, engine::kRadioLevelsUnset.topics};
  state.shared_levels->levels = more;
  // Sums the buckets without the longest slot. A difference of 1 means the step was counted once,
  // whichever bucket its real duration fell into.
  const auto total = [] {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i <= kHealthOverflow; ++i) n += step_counts()[i];
    return n;
  };
  const std::uint64_t before = total();
  snapshot::GameSnapshot snap;
  snap.session.session_kind = snapshot::SessionKind::race;
  (void)engineer_step_timed(state, 1.0, snap);
  EXPECT_EQ(total() - before, 1u);
  // Copying the levels after the step would still pass this check, but not the one on the digest
  // below.
  EXPECT_EQ(state.guard.radio_levels, more);
  // The step saw them too: the digest reads the levels in force.
  EXPECT_TRUE(state.digest.radio_level_more);
}

TEST(engineer_report_error, hands_kind_text_session_and_client_to_the_report_thread) {
  EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
  std::vector<AppErrorReportCall> calls;
  // A recorder takes the place of the thread starter, so nothing is sent and the call can be
  // examined directly.
  state.threads.app_error = [&](AppErrorReportCall call) { calls.push_back(std::move(call)); };
  engineer_report_error(state, "engine", "panic: x");
  EXPECT_TRUE(calls.empty());  // no client: nothing

  state.client = std::make_shared<const BackendClient>(
      backend_client_new(Backend{"http://127.0.0.1:1", "tok", "en", ""}));
  engineer_report_error(state, "engine", "panic: x");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].source, "engine");
  EXPECT_EQ(calls[0].message, "panic: x");
  EXPECT_EQ(calls[0].session, "1700000000");
  // Compares pointers: the call shares ownership of the same client, so the report can outlast the
  // state's own reference.
  EXPECT_EQ(calls[0].client, state.client);
}

}  // namespace
}  // namespace wendivalo::collector
