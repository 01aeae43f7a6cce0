/*
 * Exercises the push-to-talk state: the lines recently on air, the lines waiting to be said, and
 * the counter that marks published changes. Lines on air are noted with a start and a playing
 * time, pruned as later ones are noted, and then matched against the span of a take. Waiting lines
 * are moved out by the take that picks them up. Times are passed in by the tests, so no test has
 * to sleep. Publishing goes through an update function bound to the shared live status, with an
 * optional hook that is told afterwards.
 */
#include "collector/ptt/ptt_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> on_air_texts(const PttState& s) {
  std::vector<std::string> out;
  for (const OnAirLine& line : s.on_air) out.push_back(line.text);
  return out;
}

TEST(ptt_note_on_air, keeps_a_line_until_it_has_been_over_for_ten_whole_seconds) {
  const Clock::time_point t0 = Clock::now();
  PttState s;
  ptt_note_on_air(s, "first", 2.0, t0);
  ptt_note_on_air(s, "second", 1.0, t0 + 11s);  // the first ended 9 s ago
  EXPECT_EQ(on_air_texts(s), (std::vector<std::string>{"first", "second"}));
  // At exactly ten seconds the first line goes. The second ended at t0 + 12 s, this very moment,
  // and stays.
  ptt_note_on_air(s, "third", 1.0, t0 + 12s);  // 10 s ago now
  EXPECT_EQ(on_air_texts(s), (std::vector<std::string>{"second", "third"}));
}

TEST(ptt_note_on_air, a_line_still_playing_is_never_pruned) {
  const Clock::time_point t0 = Clock::now();
  PttState s;
  ptt_note_on_air(s, "long", 60.0, t0);
  // The age counts from the end of a line, not its start: "long" began 50 s ago but has 10 s left
  // to play.
  ptt_note_on_air(s, "later", 1.0, t0 + 50s);
  EXPECT_EQ(on_air_texts(s), (std::vector<std::string>{"long", "later"}));
}

TEST(ptt_note_on_air, clamps_the_playing_time_to_a_minute) {
  struct Row {
    double seconds;
    Clock::duration length;
  };
  // NaN compares false with both limits, so a plain clamp could let it through to the conversion
  // into a duration, where it has no defined value. It has to come out as zero length.
  const Row rows[] = {{-5.0, 0s}, {300.0, 60s}, {2.5, 2500ms}, {std::nan(""), 0s}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seconds);
    const Clock::time_point t0 = Clock::now();
    PttState s;
    ptt_note_on_air(s, "line", r.seconds, t0);
    ASSERT_EQ(s.on_air.size(), 1u);
    EXPECT_EQ(s.on_air[0].start, t0);
    EXPECT_EQ(s.on_air[0].end - s.on_air[0].start, r.length);
  }
}

TEST(ptt_on_air_log_text, right_aligns_the_seconds_with_one_decimal) {
  // The number is padded to four characters, so 2.5 gets one extra space and 12.3 none. A longer
  // one such as 123.0 widens the text and is not cut.
  EXPECT_EQ(ptt_on_air_log_text(2.5, "Box this lap"), "[on air]  2.5s Box this lap");
  EXPECT_EQ(ptt_on_air_log_text(12.34, "x"), "[on air] 12.3s x");
  EXPECT_EQ(ptt_on_air_log_text(123.0, "x"), "[on air] 123.0s x");
}

TEST(ptt_heard_lines, lists_the_lines_on_air_during_the_take) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + 4s;
  PttState s;
  s.on_air = {
      {start - 10s, start - 1s, "over before the take"},
      {start - 2s, start + 1250ms, "playing at the start"},
      {start - 1s, start, "ended at the start"},
      {start + 2s, start + 6s, "began during the take"},
      {end, end + 3s, "began at the end"},
      {end + 1s, end + 2s, "began after the take"},
  };
  const std::vector<HeardLine> heard = ptt_heard_lines(s, start, end);
  // Times are seconds from the start of the take with one decimal, so 1250 ms becomes 1.3 and an
  // earlier start is negative. The end is not cut to the take: 6.0 lies beyond its 4 s. Lines that
  // merely touch either edge are left out.
  EXPECT_EQ(heard, (std::vector<HeardLine>{{"playing at the start", -2.0, 1.3},
                                           {"began during the take", 2.0, 6.0}}));
  // Looking lines up removes none, so a following take can still find them.
  EXPECT_EQ(s.on_air.size(), 6u);
}

TEST(ptt_take_waiting_lines, a_second_take_carries_only_lines_reported_since) {
  PttState s;
  radio_set_waiting_lines(s, {{4, "pit window"}, {5, "gap behind"}});
  EXPECT_EQ(ptt_take_waiting_lines(s),
            (std::vector<WaitingLine>{{4, "pit window"}, {5, "gap behind"}}));
  EXPECT_TRUE(ptt_take_waiting_lines(s).empty());
  radio_set_waiting_lines(s, {{6, "fuel"}});
  EXPECT_EQ(ptt_take_waiting_lines(s), (std::vector<WaitingLine>{{6, "fuel"}}));
}

TEST(ptt_publish, counts_the_change_and_tells_the_hook_after_the_lock_is_released) {
  auto status = std::make_shared<SharedLiveStatus>();
  const PttStateUpdate update = ptt_state_update(status);
  std::vector<PttState> told;
  const PttPageHook hook = [&](const PttState& s) {
    // Taking the lock here would never return if the publisher still held it.
    (void)live_status_snapshot(*status);
    told.push_back(s);
  };
  ptt_publish(update, hook, [](PttState& s) { s.taps = 3; });
  ptt_publish(update, nullptr, [](PttState& s) { s.listening = true; });
  update([](PttState& s) { s.missing = true; });  // applied, neither counted nor told

  const PttState now = live_status_snapshot(*status).ptt;
  EXPECT_EQ(now.taps, 3u);
  EXPECT_TRUE(now.listening);
  EXPECT_TRUE(now.missing);
  EXPECT_EQ(now.changes, 2u) << "every published change counts, with a hook or without";
  // One call, because the second publish had no hook. The state it was given already holds the
  // raised counter.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].taps, 3u);
  EXPECT_EQ(told[0].changes, 1u);
}

TEST(ptt_state_write, a_fresh_state_writes_no_dropped_list) {
  base::json::Writer w;
  ptt_state_write(w, PttState{});
  // Absent values are written as null, but the dropped list is left out altogether while there is
  // nothing in it.
  EXPECT_EQ(w.str(), R"({"listening":false,"taps":0,"last":null,"error":null,"button":null,)"
                     R"("missing":false,"changes":0})");
}

}  // namespace
}  // namespace wendivalo::collector
