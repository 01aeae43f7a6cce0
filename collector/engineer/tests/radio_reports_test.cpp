// The pages' reports on the radio feed: lines played or lost, and lines
// dropped unsaid, which the guard forgets as heard whether or not anything
// is logged.
#include "collector/engineer/radio_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/status/app_log.h"
#include "collector/status/live_status.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/said_memory.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

TEST(radio_report_played, an_empty_list_begins_no_waiting_race_and_a_full_one_begins_it_first) {
  ServerRig rig(false);
  // The wait is set up by hand with an id and empty data, as if a race had begun while the
  // engineer was off.
  rig.state.pending_race_start = PendingRaceStart{"me-1-1", json::make_object({})};
  // Fetching the race log sends a waiting head, so an empty report has to leave the log alone.
  // Otherwise a page with nothing to tell would begin the race.
  radio_report_played(rig.state, 5.0, {});
  EXPECT_TRUE(rig.state.pending_race_start);
  EXPECT_TRUE(rig.events().empty());

  // The second field decides the kind: without a reason the line was played, with one it was lost.
  radio_report_played(rig.state, 6.0,
                      {RadioPlayed{"Box this lap.", std::nullopt, 100, 20, 1.5},
                       RadioPlayed{"Gap is 1.2.", "no voice", 0, 0, 0}});
  EXPECT_FALSE(rig.state.pending_race_start);
  const std::vector<json::Value> logged = rig.event_values();
  // One held head and two reports, in that order. The head must come first, since a race's events
  // follow its start.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0].find("kind")->text, "race_started");
  EXPECT_EQ(logged[1].find("kind")->text, "radio_played");
  // A played line leaves the key out altogether, so a reader can tell the two apart by its
  // presence.
  EXPECT_FALSE(logged[1].find("data")->find("lost"));
  EXPECT_EQ(logged[2].find("kind")->text, "radio_lost");
  EXPECT_EQ(logged[2].find("data")->find("lost")->text, "no voice");
  EXPECT_DOUBLE_EQ(logged[2].find("t_s")->floating, 6.0);
}

// The program's log keeps what the driver heard, in the page's order.
TEST(radio_report_played, writes_each_report_to_the_program_log_in_order) {
  ServerRig rig(false);
  // The same two reports as above, now checked in the program's log, where a lost line also shows
  // its reason in brackets.
  radio_report_played(rig.state, 6.0,
                      {RadioPlayed{"Box this lap.", std::nullopt, 100, 20, 1.5},
                       RadioPlayed{"Gap is 1.2.", "no voice", 0, 0, 0}});
  std::vector<std::string> lines;
  const json::Value logged = applog_since(3600);
  for (const json::Value& entry : logged.items) {
    const json::Value* text = entry.find("line");
    // The log is shared by the whole program, so lines without the player prefix are passed over.
    if (text && text->text.starts_with("[player] ")) lines.push_back(text->text);
  }
  // Other tests in this process may have written player lines too. Only the last two are compared,
  // and the size check keeps `end() - 2` within the vector.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"[player] played: Box this lap.",
                                      "[player] lost (no voice): Gap is 1.2."}));
}

TEST(radio_report_played, logs_nothing_while_the_engineer_is_off) {
  ServerRig rig;
  rig.state.engineer_on->store(false);
  radio_report_played(rig.state, 6.0, {RadioPlayed{"Box this lap.", std::nullopt, 1, 2, 3}});
  EXPECT_TRUE(rig.events().empty());
}

TEST(radio_report_dropped, always_asks_the_guard_and_logs_each_under_the_condition) {
  // The memory of played lines hangs on this switch, which stays installed for both passes.
  engine::InstalledSwitches switches{{"pe.played_memory", true}};
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    // A new rig for each pass: the first pass forgets the held line, so the second needs its own
    // to show that forgetting also works while the engineer is off.
    ServerRig rig;
    rig.state.engineer_on->store(on);
    engine::PlayedMemory heard;
    heard.t_s = 812.4;
    engine::guard_played_memory_push(rig.state.guard, heard);
    // The times name the lines, not the moment of the report, which is 820. The guard holds 812.4
    // and finds it; nothing is held for 900.0.
    radio_report_dropped(rig.state, 820.0, {812.4, 900.0});
    // The guard was asked for both: the line it held is forgotten.
    EXPECT_TRUE(rig.state.guard.played_memory.empty());
    const std::vector<json::Value> logged = rig.event_values();
    if (!on) {
      EXPECT_TRUE(logged.empty());
      continue;
    }
    ASSERT_EQ(logged.size(), 2u);
    // Each dropped line gets its own event, in the order given, and `forgotten` tells whether the
    // guard held it. A time that matches nothing is still logged, with false.
    EXPECT_EQ(json::write_compact(*logged[0].find("data")), R"({"forgotten":true,"t_s":812.4})");
    EXPECT_EQ(json::write_compact(*logged[1].find("data")), R"({"forgotten":false,"t_s":900.0})");
    EXPECT_EQ(logged[1].find("kind")->text, "radio_dropped");
  }
}

TEST(engineer_set_session_page, logs_one_page_per_new_id_or_attempt_and_keeps_it_while_off) {
  ServerRig rig;
  // Id and attempt are compared as a pair. The call at 1.1 repeats the pair and logs nothing, 1.2
  // changes only the attempt and 1.3 only the id, so four calls make three events.
  engineer_set_session_page(rig.state, 1.0, "1718000000-race1", 1);
  engineer_set_session_page(rig.state, 1.1, "1718000000-race1", 1);
  engineer_set_session_page(rig.state, 1.2, "1718000000-race1", 2);
  engineer_set_session_page(rig.state, 1.3, "1718000600-race2", 2);
  std::vector<std::string> pages;
  for (const json::Value& e : rig.event_values()) {
    ASSERT_EQ(e.find("kind")->text, "session_page");
    pages.push_back(json::write_compact(*e.find("data")));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{R"({"attempts":1,"session":"1718000000-race1"})",
                                             R"({"attempts":2,"session":"1718000000-race1"})",
                                             R"({"attempts":2,"session":"1718000600-race2"})"}));

  // A change while logging is off is kept, and never logged afterwards.
  rig.state.engineer_on->store(false);
  // The pair is remembered even though nothing is logged. The call at 2.1 then looks like a
  // repeat, and switching on does not bring the missed page back.
  engineer_set_session_page(rig.state, 2.0, "1718000900-race3", 1);
  ASSERT_TRUE(rig.state.last_session_page);
  EXPECT_EQ(rig.state.last_session_page->first, "1718000900-race3");
  rig.state.engineer_on->store(true);
  engineer_set_session_page(rig.state, 2.1, "1718000900-race3", 1);
  EXPECT_TRUE(rig.events().empty());
}

}  // namespace
}  // namespace wendivalo::collector
