// The judge of the race tests on timelines written by hand: a call heard in
// its words, with a fresher place, joined with another, or cut to its news or
// reworded with the reason logged, counts as heard; a cut of its news, a
// silent rewrite or a drop for the race's sake counts as lost; only the
// driver's own reasons leave a call out.
#include "app/tests/call_fates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/events/race_event.h"

namespace wendivalo {
namespace {

using engine::Priority;

// One timeline against the same call. The text in how pins the rule that decided, since several
// rules can give the same reaches.
struct FateCase {
  std::string_view name;
  std::vector<HeardLine> heard;
  std::vector<GuardDecision> guard;
  bool reaches = false;  // heard, or left out for the driver
  std::string_view how;  // words of its fate's text
};

TEST(call_fates, tell_what_became_of_a_call) {
  // Heard lines are searched for these words with any place number, so "P9." matches too. A guard
  // entry must equal the words as written here or with the place as P{class_place}.
  const DetectorCall lost_place{101.45, "position_lost", Priority::engineer, "MOREAU got by. P8."};
  // Times matter as much as words. A logged rewrite counts as heard only because a line was heard
  // in the decision's own step, both at 108.9 s. The entry at 99.0 s comes before the call at
  // 101.45 s and is passed over. The expiry at 146.5 s is excused by the quiet asked at 95.0 s,
  // 51.5 s earlier, which has to lie within engine::kQuietLongestS. Words without their place
  // count only in a line that says a place elsewhere, such as "Last lap, P8."
  const FateCase cases[] = {
      {"heard in its words", {{101.5, "MOREAU got by. P8."}}, {}, true, "heard at 101.50 s"},
      {"heard with the place of the moment it was said",
       {{104.0, "MOREAU got by. P9."}},
       {},
       true,
       "heard at 104.00 s"},
      {"heard joined with another line",
       {{103.0, "Last lap, P8. Bring it home. MOREAU got by. P8."}},
       {},
       true,
       "heard at 103.00 s"},
      {"heard joined after a line that said the place, the place said once",
       {{103.0, "Last lap, P8. Bring it home. MOREAU got by."}},
       {},
       true,
       "heard at 103.00 s"},
      {"without its place in a line that says none",
       {{103.0, "Bring it home. MOREAU got by."}},
       {},
       false,
       "never heard"},
      {"heard before the call was made", {{90.0, "MOREAU got by. P8."}}, {}, false, "never heard"},
      {"another car's words", {{102.0, "CASTRO got by. P8."}}, {}, false, "never heard"},
      {"rewritten with no trace", {{108.9, "Down to P8."}}, {}, false, "nothing in the timeline"},
      {"rewritten and logged",
       {{108.9, "Down to P8."}},
       {{108.9, "MOREAU got by. P{class_place}.", "rewritten: place moved on -> Down to P8."}},
       true,
       "heard in other words at 108.90 s"},
      {"cut to less than its news",
       {{101.5, "P8."}},
       {{101.5, "MOREAU got by. P8.", "pass cut: another car was passed"}},
       false,
       "\"pass cut: another car was passed\" at 101.50 s, then heard \"P8.\""},
      {"cut to its news",
       {{101.5, "MOREAU got by."}},
       {{101.5, "MOREAU got by. P8.", "place cut: not settled"}},
       true,
       "heard cut at 101.50 s"},
      {"cut to its news, with no reason logged",
       {{101.5, "MOREAU got by."}},
       {},
       false,
       "nothing in the timeline"},
      {"dropped for the race's sake",
       {},
       {{103.0, "MOREAU got by. P{class_place}.", "dropped: session phase changed"}},
       false,
       "dropped: session phase changed"},
      {"switched off by the driver",
       {},
       {{101.45, "MOREAU got by. P8.", "dropped: the driver switched it off"}},
       true,
       "the driver switched it off"},
      {"under the driver's level",
       {},
       {{102.0, "MOREAU got by. P{class_place}.", "dropped: under the driver's level"}},
       true,
       "under the driver's level"},
      {"replaced by a newer line",
       {},
       {{102.0, "MOREAU got by. P{class_place}.", "dropped: replaced by a newer line"}},
       true,
       "replaced by a newer line"},
      {"expired while he asked for quiet",
       {},
       {{95.0, "quiet", "the driver asked for quiet"},
        {146.5, "MOREAU got by. P{class_place}.", "dropped: expired before a quiet moment"}},
       true,
       "expired"},
      {"expired with no quiet asked",
       {},
       {{146.5, "MOREAU got by. P{class_place}.", "dropped: expired before a quiet moment"}},
       false,
       "expired"},
      {"a decision before the call is not its fate",
       {},
       {{99.0, "MOREAU got by. P8.", "dropped: the driver switched it off"}},
       false,
       "never heard"},
  };
  for (const FateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each fate points at its call inside run, so run must outlive fates; a temporary passed to
    // call_fates would leave the pointers dangling.
    const RaceRadio run{{lost_place}, c.heard, c.guard};
    const std::vector<CallFate> fates = call_fates(run);
    // There is one fate for each call, in the calls' order; the check guards fates[0] below.
    ASSERT_EQ(fates.size(), 1u);
    // The function returns the lost calls as text, so empty means that the call was heard or left
    // out for the driver.
    EXPECT_EQ(calls_not_reaching(fates).empty(), c.reaches) << fates_table(fates);
    EXPECT_NE(fates[0].how.find(c.how), std::string::npos) << fates[0].how;
  }
}

TEST(call_fates, hear_each_call_once) {
  const RaceRadio run{{{8.0, "green_flag", Priority::urgent, "Green, green, green!"},
                       {105.0, "green_flag", Priority::urgent, "Green, green, green!"}},
                      {{8.0, "Green, green, green!"}},
                      {}};
  const std::vector<CallFate> fates = call_fates(run);
  ASSERT_EQ(fates.size(), 2u);
  EXPECT_TRUE(fates[0].heard_at);
  // The line of 8.0 s lies before the call of 105.0 s, so the time check alone turns it away,
  // though the words are the same.
  EXPECT_FALSE(fates[1].heard_at);
}

TEST(call_fates, time_urgent_calls_to_half_a_second_and_the_others_to_eight) {
  struct Row {
    Priority priority;
    double waited_s;
    bool late;
  };
  // A wait equal to the limit is still in time, and info shares the eight seconds of engineer. The
  // judge's tolerance of a microsecond absorbs the rounding of sums such as 40.0 + 8.1.
  const Row rows[] = {{Priority::urgent, 0.5, false},   {Priority::urgent, 0.6, true},
                      {Priority::engineer, 8.0, false}, {Priority::engineer, 8.1, true},
                      {Priority::info, 7.9, false},     {Priority::info, 16.0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.waited_s);
    const RaceRadio run{{{40.0, "track_limits", row.priority, "Track limits."}},
                        {{40.0 + row.waited_s, "Track limits."}},
                        {}};
    // A call never heard is not reported as late, so the empty result means "in time" only because
    // each line here carries its call's words.
    EXPECT_EQ(calls_heard_late(call_fates(run)).empty(), !row.late);
  }
}

TEST(call_fates, put_the_calls_in_the_order_of_their_events_urgent_first) {
  // This call and the next share 142.85 s on purpose: for calls of one moment the judge looks only
  // at the kinds "last_lap" and "lap", so these strings must stay as they are.
  const DetectorCall lap{142.85, "lap", Priority::engineer, "Personal best! 1:07.0, lap 2. P9."};
  const DetectorCall last_lap{142.85, "last_lap", Priority::engineer,
                              "Last lap, P9. Bring it home."};
  // These three come a second or two apart, so the order of their times decides, and the urgent
  // penalty may overtake the contact.
  const DetectorCall contact{160.0, "contact_felt", Priority::engineer, "Touch with MOREAU."};
  const DetectorCall penalty{161.0, "penalty", Priority::urgent, "5-second time penalty."};
  const DetectorCall gained{162.0, "position_gained", Priority::engineer, "P8 now, moving up."};
  struct Row {
    std::string_view name;
    std::vector<DetectorCall> calls;
    std::vector<HeardLine> heard;
    bool in_order;
  };
  // The judge takes pairs where one call was heard strictly before another. In the second row the
  // gain of 162.0 s is heard at 162.0 s and the contact of 160.0 s at 166.0 s, which is wrong as
  // the gain is not urgent. The joined line gives both calls the same heard time, so neither
  // precedes the other.
  const Row rows[] = {
      {"in order",
       {contact, gained},
       {{160.0, "Touch with MOREAU."}, {164.0, "P8 now, moving up."}},
       true},
      {"a later call first",
       {contact, gained},
       {{162.0, "P8 now, moving up."}, {166.0, "Touch with MOREAU."}},
       false},
      {"an urgent call before one still waiting",
       {contact, penalty},
       {{161.0, "5-second time penalty."}, {165.0, "Touch with MOREAU."}},
       true},
      {"the last lap joined with the lap time",
       {last_lap, lap},
       {{142.85, "Personal best! 1:07.0, lap 2. P9. Last lap, P9. Bring it home."}},
       true},
      {"the last lap first",
       {last_lap, lap},
       {{142.85, "Last lap, P9. Bring it home."}, {146.85, "Personal best! 1:07.0, lap 2. P9."}},
       true},
      {"the last lap behind the lap time",
       {last_lap, lap},
       {{142.85, "Personal best! 1:07.0, lap 2. P9."}, {146.85, "Last lap, P9. Bring it home."}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With no guard entries, a call's fate rests on the heard words alone. A call that matched no
    // line would have no heard time and drop out of the comparison, so the texts above must hold
    // the calls' words.
    const RaceRadio run{row.calls, row.heard, {}};
    const std::vector<CallFate> fates = call_fates(run);
    EXPECT_EQ(calls_out_of_order(fates).empty(), row.in_order) << fates_table(fates);
  }
}

}  // namespace
}  // namespace wendivalo
