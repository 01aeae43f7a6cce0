/*
 * Pins the status record's JSON as exact text, then its bounded lists and its shared, locked form.
 * Comparing text and not parsed values makes key order, number format and left-out keys part of
 * what is tested. Where only single values matter, status_read_back parses the text again. The
 * last tests change the record through SharedLiveStatus::with and read it through snapshots, first
 * on one thread and then on several.
 */
#include "collector/status/live_status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::Priority;

// Expected by both the initial-state test and the reset test, so a new field or a changed default
// has to be entered here once.
constexpr std::string_view kInitial =
    R"({"games":[],"recording_dir":null,"game_running":false,"game_exe":null,"api_up":false,)"
    R"("shm_connected":false,"shm_synced":false,"shm_mapping_bytes":0,"plugins_needed":false,)"
    R"("header_found":null,"game_state":null,"session_info":null,"frames_per_sec":0.0,)"
    R"("recorded_bytes":0,"recent_events":[],"radio":[],"withdrawn":[],"brain":"","upcoming":[],)"
    R"("road":{"busy":false,"hard":false,"side":false,"brake_in_s":null,"place":null},)"
    R"("live":{"hold_ahead":false,"hold_behind":false},"driving":"","brain_context":null,)"
    R"("ptt":{"listening":false,"taps":0,"last":null,"error":null,"button":null,"missing":false,"changes":0},)"
    R"("error":null,"f1":null,"iracing":null,"recheck_setup":0,"settings_pending":false})";

// A nested record written by its writer alone.
template <class R>
std::string written_alone(void (*write)(json::Writer&, const R&), const R& record) {
  // Takes the writer as a function pointer, so one helper serves live_view_write and
  // ptt_state_write, whose records differ in type.
  json::Writer w;
  write(w, record);
  return w.str();
}

// The status's text read back.
json::Value status_read_back(const LiveStatus& s) {
  // gtest's ASSERT macros need a function returning void, so a parse error is recorded with EXPECT
  // and a JSON null is handed back.
  auto v = json::parse(live_status_to_json(s));
  EXPECT_TRUE(v) << v.error();
  return v ? std::move(*v) : json::make_null();
}

TEST(live_status_to_json, writes_the_initial_state) {
  EXPECT_EQ(live_status_to_json(LiveStatus{}), kInitial);
}

// Sets values away from their defaults, so a key that is swapped, missing or written from the
// wrong field changes the text.
TEST(live_status_to_json, writes_a_busy_record_in_table_order) {
  LiveStatus s;
  s.games.push_back(GameEntry{"lmu", "Le Mans Ultimate", true, true, false});
  s.recording_dir = "/rec/1700000000-lmu";
  s.game_running = true;
  // One backslash in memory; the raw string below shows two because JSON escapes it.
  s.game_exe = "C:\\Games\\Le Mans Ultimate.exe";
  s.shm_mapping_bytes = 324824;
  s.header_found = false;
  s.game_state = std::make_shared<const json::Value>(
      json::make_object({{"gamePhase", json::make_unsigned(5)}}));
  s.frames_per_sec = 59.5;
  s.recent_events.push_back(TimelineLine{1200, "shm_connected", json::make_object()});
  RadioLine line;
  line.seq = 7;
  // A whole number in a floating field is expected as 12.0, whereas seq, an integer, is expected
  // as 7.
  line.t_s = 12;
  line.say = "Box this lap.";
  line.priority = Priority::urgent;
  line.source = "brain";
  line.valid_s = 30;
  line.place = 3;
  // The second member is left unset and has no key in the expected "life", which goes from "gaps"
  // straight to "claims".
  line.life = LineLife{{GapClaim{"ahead", "Smith", "1.2"}}, std::nullopt, {"box"}, {"lap", "pit"}};
  s.radio.push_back(line);
  s.withdrawn = {4, 7};
  s.brain = "ok";
  // Written as a pair, text and then priority, not as an object; the placeholder goes out
  // unfilled.
  s.upcoming.push_back(UpcomingLine{"Gap {gap_ahead}.", Priority::engineer});
  s.road = RoadState{true, false, true, 2.5, 4};
  s.live.car_ahead = "Smith";
  // Gaps are text and pass through as they are, decimal comma included.
  s.live.gap_ahead = "1,2";
  s.live.hold_behind = true;
  s.driving = "driving";
  // Already JSON text: it is expected as a nested object, not as a quoted string.
  s.brain_context = std::make_shared<const std::string>(R"({"t_s":3.0})");
  s.ptt.taps = 2;
  // A float on purpose: widened to double, 2.1f would print as 2.0999999046..., yet 2.1 is
  // expected.
  s.ptt.last = PttLastTake{2.1f, false, "no speech"};
  s.ptt.changes = 5;
  // "dropped" appears only when there is something in it; the initial state has no such key.
  s.ptt.dropped = {9};
  s.f1 = F1Link{20777, true, false, "Monza", "", "port taken", F1SetupReady{20777}};
  // The setup is expected as the enumerator's name in quotes, while the F1 link's setup is an
  // object with its own keys.
  s.iracing = IracingLink{false, false, "", "", IracingSetup::close_sim, true, false};
  s.recheck_setup = 3;
  s.settings_pending = true;
  // Never written.
  s.played_reports.push_back(RadioPlayed{"x", std::nullopt, 1, 2, 3});
  s.moment_marks = 2;

  EXPECT_EQ(
      live_status_to_json(s),
      R"({"games":[{"id":"lmu","name":"Le Mans Ultimate","supported":true,"installed":true,)"
      R"("running":false}],"recording_dir":"/rec/1700000000-lmu","game_running":true,)"
      R"("game_exe":"C:\\Games\\Le Mans Ultimate.exe","api_up":false,"shm_connected":false,)"
      R"("shm_synced":false,"shm_mapping_bytes":324824,"plugins_needed":false,"header_found":false,)"
      R"("game_state":{"gamePhase":5},"session_info":null,"frames_per_sec":59.5,"recorded_bytes":0,)"
      R"("recent_events":[{"t_ms":1200,"event":"shm_connected","data":{}}],)"
      R"("radio":[{"seq":7,"t_s":12.0,"say":"Box this lap.","priority":"urgent","clip":null,)"
      R"("source":"brain","valid_s":30.0,"place":3,"life":{"gaps":[{"side":"ahead","car":"Smith",)"
      R"("figure":"1.2"}],"claims":["box"],"ends":["lap","pit"]}}],"withdrawn":[4,7],"brain":"ok",)"
      R"("upcoming":[["Gap {gap_ahead}.","engineer"]],)"
      R"("road":{"busy":true,"hard":false,"side":true,"brake_in_s":2.5,"place":4},)"
      R"("live":{"car_ahead":"Smith","gap_ahead":"1,2","hold_ahead":false,"hold_behind":true},)"
      R"("driving":"driving","brain_context":{"t_s":3.0},)"
      R"("ptt":{"listening":false,"taps":2,"last":{"seconds":2.1,"speech":false,"ended":"no speech"},)"
      R"("error":null,"button":null,"missing":false,"changes":5,"dropped":[9]},"error":null,)"
      R"("f1":{"port":20777,"connected":true,"in_session":false,"track":"Monza","session":"",)"
      R"("error":"port taken","setup":{"state":"ready","port":20777}},)"
      R"("iracing":{"connected":false,"in_session":false,"track":"","session":"","setup":"close_sim",)"
      R"("turned_on":true,"side_calls":false},"recheck_setup":3,"settings_pending":true})");
}

TEST(live_status_to_json, writes_floats_that_are_not_finite_as_null) {
  // JSON has no notation for NaN or infinity. The three values cover a plain field, an optional
  // one and one inside a list entry, and reading the status back also shows that the text still
  // parses.
  LiveStatus s;
  s.frames_per_sec = std::numeric_limits<double>::quiet_NaN();
  s.road.brake_in_s = std::numeric_limits<double>::infinity();
  RadioLine line;
  line.t_s = -std::numeric_limits<double>::infinity();
  s.radio.push_back(line);
  json::Value v = status_read_back(s);
  EXPECT_EQ(json::write_compact(*v.find("frames_per_sec")), "null");
  EXPECT_EQ(json::write_compact(*v.find("road")->find("brake_in_s")), "null");
  EXPECT_EQ(json::write_compact(*v.find("radio")->items.at(0).find("t_s")), "null");
}

TEST(live_status_to_json, shows_the_last_30_timeline_events) {
  LiveStatus s;
  // 31 pushes into room for 30 drop the first, so the list runs from e2 to e31.
  for (std::uint64_t i = 1; i <= 31; ++i) {
    push_bounded(s.recent_events, TimelineLine{i, "e" + std::to_string(i), json::make_object()},
                 kRecentEventsKept);
  }
  json::Value events = *status_read_back(s).find("recent_events");
  ASSERT_EQ(events.items.size(), 30u);
  EXPECT_EQ(events.items.front().find("event")->text, "e2");
  EXPECT_EQ(events.items.back().find("event")->text, "e31");

  // Filled past its bound by hand, the list still shows only the newest 30.
  s.recent_events.push_back(TimelineLine{32, "e32", json::make_object()});
  // The record now holds 31 entries, e2 to e32, because push_back knows no bound; the writer
  // itself has to skip e2.
  events = *status_read_back(s).find("recent_events");
  ASSERT_EQ(events.items.size(), 30u);
  EXPECT_EQ(events.items.front().find("event")->text, "e3");
}

TEST(f1_setup_to_value, writes_the_state_then_its_own_keys) {
  struct Row {
    std::optional<F1Setup> setup;
    std::string_view want;
  };
  // "state" comes first in each row, and alternatives without data write nothing else. 65535 is
  // the highest port number, so a narrower or signed type would show. An unset setup is a plain
  // null, not an object.
  const Row rows[] = {
      {F1SetupOtherApp{20777, 20778}, R"({"state":"other_app","port":20777,"ours":20778})"},
      {F1SetupNotFound{}, R"({"state":"not_found"})"},
      {F1SetupReady{20777}, R"({"state":"ready","port":20777})"},
      {F1SetupTurnOn{65535}, R"({"state":"turn_on","port":65535})"},
      {F1SetupCloseGame{}, R"({"state":"close_game"})"},
      {F1SetupElsewhere{"192.168.1.20", 20777, true},
       R"({"state":"elsewhere","ip":"192.168.1.20","port":20777,"broadcast":true})"},
      {std::nullopt, "null"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(json::write_compact(f1_setup_to_value(row.setup)), row.want);
  }
}

TEST(nested_writers, leave_out_what_their_records_leave_out) {
  EXPECT_EQ(written_alone(live_view_write, LiveView{}),
            R"({"hold_ahead":false,"hold_behind":false})");
  // Only the side that has a car gets its keys; the two hold flags are written either way.
  LiveView behind;
  behind.car_behind = "Jones";
  behind.gap_behind = "0.8";
  EXPECT_EQ(written_alone(live_view_write, behind),
            R"({"car_behind":"Jones","gap_behind":"0.8","hold_ahead":false,"hold_behind":false})");

  RadioLine line;
  line.seq = 1;
  line.say = "Clear.";
  line.clip = "clear_left";
  line.source = "spotter";
  // A life that is set but holds nothing is written as {}, so a reader can tell it from a line
  // with no life at all.
  line.life = LineLife{};
  EXPECT_EQ(
      json::write_compact(radio_line_to_value(line)),
      R"({"seq":1,"t_s":0.0,"say":"Clear.","priority":"info","clip":"clear_left","source":"spotter",)"
      R"("valid_s":null,"place":null,"life":{}})");

  PttState ptt;
  // The button is a JSON value and is nested as it stands, whereas the error is text and gets
  // quotes.
  ptt.button = json::make_object({{"device", json::make_text("pad")}});
  ptt.error = "no microphone";
  EXPECT_EQ(
      written_alone(ptt_state_write, ptt),
      R"({"listening":false,"taps":0,"last":null,"error":"no microphone","button":{"device":"pad"},)"
      R"("missing":false,"changes":0})");
}

TEST(push_bounded, keeps_the_newest_entries) {
  // Fills a deque exactly to its bound and then goes 3 past it: 1 to 3 fall out, leaving 4 to 53.
  std::deque<std::uint64_t> withdrawn;
  for (std::uint64_t i = 1; i <= 50; ++i) push_bounded(withdrawn, i, kWithdrawnKept);
  for (std::uint64_t i = 51; i <= 53; ++i) push_bounded(withdrawn, i, kWithdrawnKept);
  ASSERT_EQ(withdrawn.size(), 50u);
  EXPECT_EQ(withdrawn.front(), 4u);
  EXPECT_EQ(withdrawn.back(), 53u);

  // The same function on a vector, which has no pop_front: 25 pushes into room for 20 leave 6 to
  // 25.
  std::vector<std::uint64_t> dropped;
  for (std::uint64_t i = 1; i <= 25; ++i) push_bounded(dropped, i, kPttDroppedKept);
  EXPECT_EQ(dropped.size(), 20u);
  EXPECT_EQ(dropped.front(), 6u);
}

TEST(shared_live_status, reset_brings_back_the_initial_state) {
  SharedLiveStatus shared;
  // Touches a top-level field, a list, a nested record and a list that is never written, so a
  // reset that misses one kind is noticed.
  shared.with([](LiveStatus& s) {
    s.error = "backend unreachable: refused";
    s.games.push_back(GameEntry{"lmu", "Le Mans Ultimate", true, false, false});
    s.ptt.taps = 4;
    s.dropped_reports.push_back(1.5);
  });
  // Makes sure the changes show in the text first; otherwise the comparison after the reset would
  // prove nothing.
  EXPECT_NE(live_status_to_json(live_status_snapshot(shared)), kInitial);
  live_status_reset(shared);
  LiveStatus after = live_status_snapshot(shared);
  EXPECT_EQ(live_status_to_json(after), kInitial);
  // Checked on its own because dropped_reports is not part of the JSON, so the text above cannot
  // reveal a leftover.
  EXPECT_TRUE(after.dropped_reports.empty());
}

// Writers change the record in place while readers copy and write it; every
// copy must be one consistent state. Run under ThreadSanitizer as well.
TEST(shared_live_status, concurrent_writers_and_readers_see_whole_states) {
  SharedLiveStatus shared;
  std::atomic<bool> stop{false};
  constexpr int kWriters = 3;
  constexpr int kSteps = 400;

  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&shared, w] {
      for (int i = 0; i < kSteps; ++i) {
        // All fields change within one call of with, each derived from the same counter: at 37 the
        // bytes are 370, the newest radio line has seq 37 and the context reads "37". A snapshot
        // mixing two steps breaks one of these.
        shared.with([&](LiveStatus& s) {
          // Two fields always changed together: a torn copy would differ.
          ++s.recheck_setup;
          s.recorded_bytes = s.recheck_setup * 10;
          push_bounded(s.recent_events, TimelineLine{s.recheck_setup, "tick", json::make_object()},
                       kRecentEventsKept);
          RadioLine line;
          line.seq = s.recheck_setup;
          line.say = "line " + std::to_string(w);
          push_bounded(s.radio, std::move(line), kRadioLinesKept);
          // Puts in a new string instead of changing the old one: a snapshot shares the pointer,
          // and its copy keeps the earlier string alive after the lock is released.
          s.brain_context = std::make_shared<const std::string>(std::to_string(s.recheck_setup));
        });
      }
    });
  }
  // A page command handing in reports while the collector takes them.
  std::thread reporter([&] {
    while (!stop.load()) {
      shared.with([](LiveStatus& s) { push_bounded(s.dropped_reports, 1.0, kPageReportsKept); });
    }
  });
  std::thread taker([&] {
    while (!stop.load()) {
      std::deque<double> taken;
      // The swap takes the whole list and leaves an empty one in a single locked step, so no
      // report can slip in between copying and clearing. The check on the size then runs outside
      // the lock.
      shared.with([&](LiveStatus& s) { std::swap(taken, s.dropped_reports); });
      EXPECT_LE(taken.size(), kPageReportsKept);
    }
  });

  std::vector<std::thread> readers;
  std::atomic<int> reads{0};
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        LiveStatus copy = live_status_snapshot(shared);
        std::string text = live_status_to_json(copy);  // outside the lock
        EXPECT_EQ(copy.recorded_bytes, copy.recheck_setup * 10);
        // A reader may get in before the first write, when there is no radio line and no context
        // yet; the byte check still holds then, as 0 equals 0.
        if (!copy.radio.empty()) {
          EXPECT_EQ(copy.radio.back().seq, copy.recheck_setup);
        }
        if (copy.brain_context) {
          EXPECT_EQ(*copy.brain_context, std::to_string(copy.recheck_setup));
        }
        EXPECT_FALSE(text.empty());
        // Counted only after the checks, so the main thread's wait is for completed reads.
        reads.fetch_add(1);
      }
    });
  }

  // The order matters: the writers end by themselves, then at least 20 reads are awaited in case
  // the writers finished before a reader got going, and only then is stop set. The other threads
  // loop until stop, so joining them earlier would hang.
  for (std::thread& t : writers) t.join();
  while (reads.load() < 20) std::this_thread::yield();
  stop.store(true);
  reporter.join();
  taker.join();
  for (std::thread& t : readers) t.join();

  LiveStatus end = live_status_snapshot(shared);
  // 3 writers of 400 steps make 1200; a lost increment would leave less. That many pushes also
  // fill both bounded lists, which must end exactly at their limits.
  EXPECT_EQ(end.recheck_setup, std::uint64_t(kWriters * kSteps));
  EXPECT_EQ(end.recent_events.size(), kRecentEventsKept);
  EXPECT_EQ(end.radio.size(), kRadioLinesKept);
}

}  // namespace
}  // namespace wendivalo::collector
