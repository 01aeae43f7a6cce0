/*
 * Builds session records and lap samples in memory or in a temporary folder and compares the JSON
 * made from them with literal text. Most checks are on exact characters, so key order, number
 * format and the choice between null and a left-out key are all part of what is tested. The two
 * tests that go through saved folders first write with saved_folder_put, then read with the
 * collector's own functions, and only then build the JSON. Each of them uses its own temporary
 * folder, so no record from one run can show up in another.
 */
#include "app/records/session_replies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/records/saved_sessions.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_records.h"

namespace wendivalo::app {
namespace {

using collector::testing::saved_folder_put;
using collector::testing::saved_record;
using collector::testing::TempFolder;

// A session still open: its attempt runs, no lap has a time, no place is known.
engine::SessionRecord open_session() {
  engine::SessionRecord r;
  r.id = "1700000000-race1";
  r.sim = "lmu";
  r.kind = "race";
  r.number = 1;
  r.track = "Spa";
  r.vehicle = "#7 Toyota";
  r.model = "GR010";
  r.class_ = "Hypercar";
  r.driver = "Ana Lima";
  r.started_unix = 1700000000.5;
  r.restarts = 2;
  r.driving_s = 95.25;
  // Neither an end nor any place is set on the attempt, so the expected text has null for them and
  // "in_progress" as its outcome.
  engine::Attempt a;
  a.started_unix = 1700000001.0;
  a.cars = 20;
  a.cars_in_class = 8;
  // Time and fuel stay unset here while class place and the sample range are given, which makes
  // one lap show both null and filled fields.
  engine::LapRecord lap;
  lap.lap = 1;
  lap.class_place = 3;
  lap.first_sample = 0;
  lap.last_sample = 41;
  a.laps.push_back(lap);
  // The two events differ in their last member: without a clip the key is left out of the JSON
  // altogether, not written as null, and with one it follows "say".
  a.events.push_back({12.5, "overtake", engine::Priority::engineer, "P3 now", std::nullopt});
  a.events.push_back({30.0, "flag", engine::Priority::urgent, "Yellow", std::string("yellow.wav")});
  r.attempts.push_back(a);
  return r;
}

TEST(sessions_list_to_json, writes_every_field_in_order_with_null_for_what_is_absent) {
  engine::SessionRecord finished = saved_record("900-qualify2", "qualify", 2, 900.0, 12.0);
  finished.best_lap_s = 101.5;
  finished.attempts[0].start_class_place = 4;
  finished.attempts[0].class_place = 2;
  finished.attempts[0].place = 5;
  // Filled by position: lap 7, time 101.5 s, class place 2, 1.75 l of fuel, samples 3 to 9. All
  // six values differ, so two swapped fields would show in the expected text.
  finished.attempts[0].laps.push_back({7, 101.5, 2, 1.75, 3, 9});

  // The open session comes first although its start is far later than 900.0, so the expected text
  // also fixes that the records are written in the order given, without sorting.
  EXPECT_EQ(
      sessions_list_to_json({open_session(), finished}),
      R"([{"id":"1700000000-race1","sim":"lmu","kind":"race","number":1,"track":"Spa",)"
      R"("vehicle":"#7 Toyota","model":"GR010","class":"Hypercar","driver":"Ana Lima",)"
      R"("started_unix":1700000000.5,"ended_unix":null,"status":"in_progress","restarts":2,)"
      R"("driving_s":95.25,"best_lap_s":null,"attempts":[{"started_unix":1700000001.0,)"
      R"("ended_unix":null,"outcome":"in_progress","cars":20,"cars_in_class":8,)"
      R"("start_class_place":null,"class_place":null,"place":null,"laps":[{"lap":1,)"
      R"("time_s":null,"class_place":3,"fuel_used_l":null,"first_sample":0,"last_sample":41}],)"
      R"("events":[{"t_s":12.5,"kind":"overtake","priority":"engineer","say":"P3 now"},)"
      R"({"t_s":30.0,"kind":"flag","priority":"urgent","say":"Yellow","clip":"yellow.wav"}]}]},)"
      R"({"id":"900-qualify2","sim":"lmu","kind":"qualify","number":2,"track":"Spa",)"
      R"("vehicle":"","model":"","class":"","driver":"","started_unix":900.0,)"
      R"("ended_unix":1500.0,"status":"finished","restarts":0,"driving_s":12.0,)"
      R"("best_lap_s":101.5,"attempts":[{"started_unix":900.0,"ended_unix":1500.0,)"
      R"("outcome":"finished","cars":0,"cars_in_class":0,"start_class_place":4,)"
      R"("class_place":2,"place":5,"laps":[{"lap":7,"time_s":101.5,"class_place":2,)"
      R"("fuel_used_l":1.75,"first_sample":3,"last_sample":9}],"events":[]}]}])");
  EXPECT_EQ(sessions_list_to_json({}), "[]");
}

TEST(sessions_list_to_json, a_number_that_is_not_finite_is_null) {
  // One record carries NaN in a plain field, infinity in an optional one and NaN inside an event,
  // so the three places where a number is written are covered together.
  engine::SessionRecord r = saved_record("s", "race", 1, 100.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  r.driving_s = nan;
  r.best_lap_s = std::numeric_limits<double>::infinity();
  r.attempts[0].events.push_back({nan, "k", engine::Priority::info, "x", std::nullopt});
  const std::string reply = sessions_list_to_json({r});
  EXPECT_NE(reply.find(R"("driving_s":null,"best_lap_s":null)"), std::string::npos) << reply;
  EXPECT_NE(reply.find(R"({"t_s":null,"kind":"k")"), std::string::npos) << reply;
  // JSON has no spelling for NaN or infinity, so a single one written as a bare word would make
  // the whole reply unreadable, not just its field.
  EXPECT_TRUE(base::json::parse(reply));
}

TEST(sessions_list_to_json, lists_a_game_session_once_from_the_saved_folders) {
  struct Row {
    double second_start;
    std::size_t listed;
  };
  // Both records share kind and number and differ in start. Starts 1000.0 and 1003.0 are 3 s apart
  // and count as one game session, so one is listed; 1000.0 and 1006.0 are 6 s apart and both are
  // listed.
  for (const Row& row : {Row{1003.0, 1}, Row{1006.0, 2}}) {
    SCOPED_TRACE(row.second_start);
    TempFolder tmp;
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1000.0, 10.0)));
    ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("b", "race", 1, row.second_start, 20.0)));
    const std::string reply = sessions_list_to_json(collector::local_sessions_list(tmp.path()));
    auto parsed = base::json::parse(reply);
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_EQ(parsed->items.size(), row.listed);
    // "b" has the later start and the longer driving time (20 s against 10 s). It is expected
    // first in both rows: as the one kept of the pair, and as the head of the list of two.
    EXPECT_EQ(parsed->items[0].find("id")->text, "b");
  }
}

TEST(session_samples_to_json, writes_shortest_floats_and_null_where_not_finite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The outer list is laps, then rows of eleven floats. The first row mixes the hard cases and the
  // second lap has no rows, which must still give an empty array so that later laps keep their
  // index.
  const collector::SessionSamples samples = {
      {{0.1f, 0, 3, 312.25f, 1e-7f, -0.5f, nan, 6, 11999.5f, -inf, 3.4e38f},
       {0.2f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {},
  };
  // Shortest means the fewest digits that read back as the same float: 0.1f gives 0.1, where
  // widening it to double first would give 0.10000000149011612. Whole numbers keep a ".0".
  EXPECT_EQ(session_samples_to_json(samples),
            "[[[0.1,0.0,3.0,312.25,1e-07,-0.5,null,6.0,11999.5,null,3.4e+38],"
            "[0.2,1.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]],[]]");
  EXPECT_EQ(session_samples_to_json({}), "[]");
  EXPECT_EQ(session_samples_to_json({{}, {}}), "[[],[]]");
}

TEST(session_samples_to_json, reads_back_from_the_saved_folder_row_for_row) {
  TempFolder tmp;
  // Each column holds a different value, so a column lost or swapped on the way through the folder
  // changes the text. The empty second lap has to survive the round trip too.
  const collector::SessionSamples samples = {{{0.5f, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {}};
  ASSERT_TRUE(saved_folder_put(tmp.path(), saved_record("a", "race", 1, 1000.0), samples));
  auto read = collector::session_samples_read(tmp.path(), "a");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(session_samples_to_json(*read), "[[[0.5,0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0]],[]]");
}

}  // namespace
}  // namespace wendivalo::app
