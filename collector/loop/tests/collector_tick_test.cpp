/*
 * Runs the collector's tick and publish steps, session saving and link-gone handling on an
 * engineer state held in memory, and checks what they leave behind. Most tests build a Rig, put
 * input into its status, its folder's inboxes or a tick output, call one step, and then read a
 * fresh copy of the live status. Others read what the step left elsewhere: files in a temporary
 * folder, events in a race log channel or lines in the app log. Session files and save errors are
 * read after session_saves_finish, which has to come between the save and the check. Feature
 * switches are installed for the whole process, so a test that sets one must put it back.
 */
#include "collector/loop/collector_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/radio_reports.h"
#include "collector/engineer/tests/race_log_channel.h"
#include "collector/recording/ktf_reader.h"
#include "collector/recording/ktf_writer.h"
#include "collector/records/saved_sessions.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/server/event_channel.h"
#include "collector/server/race_log.h"
#include "collector/status/app_log.h"
#include "collector/testing/offline_sign_in.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_registry.h"
#include "engine/records/facts.h"
#include "f1/state.h"

namespace wendivalo::collector {
namespace {

using testing::TempFolder;

// An engineer state with a folder (no recordings folder) and a live status.
struct Rig {
  // Held jointly with state.folder, so what a test queues through rig.folder is what the tick
  // finds through the state, and what the tick takes out is gone here too.
  std::shared_ptr<SessionFolder> folder = std::make_shared<SessionFolder>();
  EngineerState state;
  // The order matters at the end: engineer_state_new gives a whole new state, so the folder is set
  // after that assignment, or it would be overwritten. The status must exist before status() is
  // called, because that dereferences the pointer without a check.
  Rig() {
    folder->status = std::make_shared<SharedLiveStatus>();
    folder->start = std::chrono::steady_clock::now();
    state = engineer_state_new(std::nullopt, "test", "en");
    state.folder = folder;
  }
  SharedLiveStatus& status() { return *folder->status; }
  // Gives the status as it was at the moment of the call. A copy taken before a step does not show
  // what the step did, so tests take a new one after each step they check.
  LiveStatus copy() { return live_status_snapshot(status()); }
};

// A Le Mans Ultimate practice with the player in the car at speed: enough
// for the tracker to open a session.
snapshot::GameSnapshot on_track(std::uint64_t session_id = 7) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = "Monza";
  snap.session.session_kind = snapshot::SessionKind::practice;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  // The identity test passes another id here while track, kind and number stay the same, which
  // isolates the id as the one thing that differs.
  snap.session.session_id = session_id;
  snap.session.time_s = 100;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.driver = "Me";
  me.class_ = "GT3";
  me.speed_kmh = 150;
  snap.cars.push_back(me);
  // The player part starts empty and must be made before the speed is written through it.
  snap.player.emplace();
  snap.player->speed_kmh = 150;
  return snap;
}

RadioLineRecord said(double t_s, std::string say, std::vector<std::string> ends = {}) {
  RadioLineRecord made;
  made.t_s = t_s;
  made.text = std::move(say);
  made.source = "brain";
  // The last part of the life holds the fact keys whose change ends the line. With no keys given,
  // life stays unset, and no changed fact can withdraw the line.
  if (!ends.empty()) made.life = LineLife{{}, std::nullopt, {}, std::move(ends)};
  return made;
}

// The same line as the feed holds it.
RadioLine fed(double t_s, std::string say, std::vector<std::string> ends = {}) {
  // Leaves seq at its default, because lines normally get their number from the publish. A test
  // that puts a line straight into the feed sets seq itself when the number matters.
  RadioLine line;
  line.t_s = t_s;
  line.say = std::move(say);
  line.source = "brain";
  if (!ends.empty()) line.life = LineLife{{}, std::nullopt, {}, std::move(ends)};
  return line;
}

// Publishes one tick's output with the driving state fixed to driving. The changed keys are fact
// names, matched against the end keys of lines already in the feed, and place goes to each line
// published in this call.
void publish_lines(Rig& rig, double t, std::vector<RadioLineRecord> lines,
                   std::vector<std::string> changed = {},
                   std::optional<std::uint8_t> place = std::nullopt) {
  EngineerTickOutput out;
  out.lines = std::move(lines);
  out.changed = std::move(changed);
  out.place = place;
  collector_publish(rig.state, rig.status(), t, engine::DrivingState::driving, std::move(out));
}

// Switches a feature through the installed set for one test.
class FeatureSwitch {
 public:
  FeatureSwitch(std::string name, bool on) {
    engine::Set set;
    // The set names this one flag and no other, so the remaining features are not decided by the
    // test.
    set.flags[std::move(name)] = on;
    engine::feature_overrides_install(std::move(set));
  }
  // A copy would have a destructor of its own, and whichever of the two died first would lift the
  // override while the other was still in scope.
  FeatureSwitch(const FeatureSwitch&) = delete;
  FeatureSwitch& operator=(const FeatureSwitch&) = delete;
  // Runs on early exits as well: a failed ASSERT or a GTEST_SKIP returns from the test body, so
  // the override does not reach the next test.
  ~FeatureSwitch() { engine::feature_overrides_install(engine::Set{}); }
};

TEST(collector_publish, the_51st_radio_line_drops_the_first_and_seq_keeps_counting) {
  Rig rig;
  for (int i = 1; i <= 51; ++i) publish_lines(rig, i, {said(i, "line " + std::to_string(i))});
  const LiveStatus s = rig.copy();
  ASSERT_EQ(s.radio.size(), 50u);
  EXPECT_EQ(s.radio.front().seq, 2u);
  EXPECT_EQ(s.radio.front().say, "line 2");
  EXPECT_EQ(s.radio.back().seq, 51u);
  EXPECT_EQ(rig.state.radio_seq, 51u);
}

TEST(collector_publish, numbers_go_on_after_a_line_another_writer_put_in_the_feed) {
  Rig rig;
  publish_lines(rig, 1, {said(1, "first")});
  // The state has given out number 1 by now, while the feed ends with 9. The next publish must go
  // on from the feed and give 10; from the state's own count it would give 2, and the numbers
  // would run backwards.
  rig.status().with([](LiveStatus& s) {
    RadioLine line = fed(2, "put in");
    line.seq = 9;
    s.radio.push_back(std::move(line));
  });
  publish_lines(rig, 3, {said(3, "after it")});
  const LiveStatus s = rig.copy();
  ASSERT_EQ(s.radio.size(), 3u);
  EXPECT_EQ(s.radio[0].seq, 1u);
  EXPECT_EQ(s.radio[2].seq, 10u);
  EXPECT_EQ(s.radio[2].say, "after it");
}

TEST(collector_publish, logs_each_new_line_with_time_priority_and_text) {
  Rig rig;
  RadioLineRecord box = said(12.34, "Box now");
  box.priority = engine::Priority::engineer;
  RadioLineRecord info = said(1234.56, "Gap 1.2");
  publish_lines(rig, 1235, {std::move(box), std::move(info)});
  std::vector<std::string> logged;
  // The log is reached without a Rig, so it can already hold radio lines of earlier tests. That is
  // why the checks below look at the last two entries and ask for at least two, not exactly two.
  for (const base::json::Value& entry : applog_since(600).items) {
    const std::string& text = entry.find("line")->text;
    if (text.rfind("[radio]", 0) == 0) logged.push_back(text);
  }
  ASSERT_GE(logged.size(), 2u);
  // The time is rounded to one decimal and padded to seven characters, the priority to eight, so
  // the texts line up: 12.34 becomes three spaces and 12.3, and 1234.56 becomes one space and
  // 1234.6. The second line was given no priority and is logged as info.
  EXPECT_EQ(logged[logged.size() - 2], "[radio]    12.3s engineer Box now");
  EXPECT_EQ(logged[logged.size() - 1], "[radio]  1234.6s info     Gap 1.2");
}

TEST(collector_publish, place_is_the_class_place_fact_as_a_whole_number_to_255) {
  struct Row {
    std::optional<std::string> fact;
    std::optional<std::uint8_t> want;
  };
  // The whole text has to be a number that fits in eight bits, with one leading plus allowed.
  // "7th" fails on the letters after the digit, and "300" gives no place instead of wrapping round
  // to 44.
  const Row rows[] = {
      {"+7", 7},
      {"7", 7},
      {"0", 0},
      {"255", 255},
      {"7th", std::nullopt},
      {"-1", std::nullopt},
      {"300", std::nullopt},
      {"", std::nullopt},
      {" 7", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fact.value_or("(missing)"));
    Rig rig;
    // The tick reads the place from its facts; the publish gives it to
    // every line.
    engine::Facts facts;
    // The row without a fact leaves the key out of the facts altogether, which is a different case
    // from a key whose text can't be read. Both end as a line without a place.
    if (row.fact) facts["class_place"] = *row.fact;
    publish_lines(rig, 1, {said(1, "P7 now")}, {}, engine::fact_u8(facts, "class_place"));
    const LiveStatus s = rig.copy();
    ASSERT_EQ(s.radio.size(), 1u);
    EXPECT_EQ(s.radio.back().place, row.want);
  }
}

TEST(collector_publish, writes_brain_driving_dropped_takes_and_context) {
  struct Row {
    bool client;
    std::optional<std::string> error;
    std::string want;
  };
  // Having a client is tested before the error: an old error text must not show while nobody is
  // signed in. With a client, the error itself becomes the brain text, and "ok" stands for no
  // error.
  const Row rows[] = {
      {false, std::nullopt, "off"},
      {false, "backend unreachable: refused", "off"},
      {true, std::nullopt, "ok"},
      {true, "backend unreachable: refused", "backend unreachable: refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    Rig rig;
    if (row.client) engineer_sign_in_offline(rig.state);
    rig.state.last_error = row.error;
    collector_publish(rig.state, rig.status(), 1, engine::DrivingState::garage, {});
    EXPECT_EQ(rig.copy().brain, row.want);
  }

  Rig rig;
  rig.state.decision_page = std::make_shared<const std::string>(R"({"you":{"place":3}})");
  EngineerTickOutput out;
  // The takes' list keeps the newest 20 numbers, so of 1 to 25 the first five fall out and 6 to 25
  // stay, in order.
  for (std::uint64_t i = 1; i <= 25; ++i) out.withdrawn.push_back(i);
  out.upcoming = {UpcomingLine{"box this lap", engine::Priority::engineer}};
  collector_publish(rig.state, rig.status(), 1, engine::DrivingState::garage, std::move(out));
  const LiveStatus s = rig.copy();
  EXPECT_EQ(s.driving, "garage");
  ASSERT_EQ(s.ptt.dropped.size(), 20u);
  EXPECT_EQ(s.ptt.dropped.front(), 6u);
  EXPECT_EQ(s.ptt.dropped.back(), 25u);
  ASSERT_EQ(s.upcoming.size(), 1u);
  // The question's withdrawn feed lines go to the takes' list only.
  EXPECT_TRUE(s.withdrawn.empty());
  // The context is the engineer's own value, shared, not a copy.
  EXPECT_EQ(s.brain_context, rig.state.decision_page);

  // A publish without a decision page has to clear the context of the one before. If it just
  // skipped the field, the status would go on showing a page the engineer no longer has.
  rig.state.decision_page.reset();
  collector_publish(rig.state, rig.status(), 2, engine::DrivingState::menus, {});
  EXPECT_FALSE(rig.copy().brain_context);
  EXPECT_EQ(rig.copy().driving, "menus");
}

TEST(radio_lines_to_withdraw, takes_lines_said_in_the_30_s_up_to_now) {
  // Both lines are said at 100, but the second has no life. Since the wanted result is index 0 or
  // nothing, each row also proves that the second line is left alone.
  std::deque<RadioLine> radio;
  radio.push_back(fed(100, "gap ahead 1.2", {"gap_ahead", "place"}));
  radio.push_back(fed(100, "no life"));
  struct Row {
    double t;
    std::vector<std::string> keys;
    bool want;
  };
  // A line is taken when its age is above 0 and at most 30 s: at t 130 the age is 30 and it goes,
  // at 130.1 it is too old, and at t 100 the age is 0 and it stays. The age limit keeps a line
  // from being ended by the very change it was said about.
  const Row rows[] = {
      {130.0, {"gap_ahead"}, true},      // exactly 30 s ago
      {130.1, {"gap_ahead"}, false},     // 30.1 s ago
      {100.0, {"gap_ahead"}, false},     // said at the same t
      {99.0, {"gap_ahead"}, false},      // said after t
      {110.0, {"fuel", "place"}, true},  // any key
      {110.0, {"gap"}, false},           // exact text only
      {110.0, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    // The result holds positions in the deque, not seq numbers. They go stale as soon as a line is
    // added or dropped at the front, so they have to be turned into seq before the feed changes.
    const std::vector<std::size_t> found = radio_lines_to_withdraw(radio, row.t, row.keys);
    EXPECT_EQ(found, row.want ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
  }
}

TEST(collector_publish, withdraws_lines_by_their_seq) {
  Rig rig;
  publish_lines(rig, 100,
                {said(100, "gap ahead 1.2", {"gap_ahead"}), said(100, "fuel ok", {"fuel"})});
  publish_lines(rig, 115, {said(115, "gap ahead 0.9", {"gap_ahead"})});
  // At 130 the first line is exactly 30 s old and the third is 15 s old, and both end on
  // gap_ahead; the second ends on fuel. The status must list their numbers 1 and 3, not their
  // positions 0 and 2.
  publish_lines(rig, 130, {}, {"gap_ahead"});
  EXPECT_EQ(rig.copy().withdrawn, (std::deque<std::uint64_t>{1, 3}));
}

TEST(collector_publish, tells_the_feed_hook_of_each_change_of_the_feed_only) {
  Rig rig;
  int told = 0;
  rig.status().set_feed_hook([&] { ++told; });
  // Returns how many times the hook was called during one publish. The default time of 100 is the
  // time the first line is said, which matters for the withdrawal step further down.
  const auto step = [&](EngineerTickOutput out, double t = 100) {
    const int before = told;
    collector_publish(rig.state, rig.status(), t, engine::DrivingState::driving, std::move(out));
    return told - before;
  };
  EXPECT_EQ(step({}), 0) << "a step that changed nothing of the feed";

  EngineerTickOutput line;
  line.lines = {said(100, "gap ahead 1.2", {"gap_ahead"})};
  EXPECT_EQ(step(std::move(line)), 1);

  EngineerTickOutput upcoming;
  upcoming.upcoming = {UpcomingLine{"box this lap", engine::Priority::engineer}};
  // Passed as a copy, not moved, because the same output is published again on the next line and
  // its text is used in later steps.
  EXPECT_EQ(step(upcoming), 1);
  EXPECT_EQ(step(upcoming), 0) << "the same upcoming lines again";
  EngineerTickOutput moved;
  moved.upcoming = {UpcomingLine{"box this lap, gap 1.4", engine::Priority::engineer}};
  // Moving numbers in a waiting line would otherwise wake the hook again and again. The status
  // still takes the new text, as the next check shows; just the call is left out.
  EXPECT_EQ(step(moved), 0) << "a waiting line's numbers moved";
  EXPECT_EQ(rig.copy().upcoming, moved.upcoming);

  EngineerTickOutput gone;
  // The upcoming line is repeated so that the withdrawal is the one change that can set off the
  // hook. An empty list here would be a change of its own.
  gone.upcoming = upcoming.upcoming;
  gone.changed = {"gap_ahead"};
  // Needs a time after 100: the line was said at 100, and at the default time its age would be 0,
  // so nothing would be withdrawn. At 110 it is 10 s old.
  EXPECT_EQ(step(std::move(gone), 110), 1) << "a line withdrawn";

  EngineerTickOutput dropped;
  dropped.upcoming = upcoming.upcoming;
  // The question's withdrawals are a change for the hook too, although they go to the takes' list.
  // The last check of this test relies on that: the feed's withdrawn list still holds the single 1
  // from the step before.
  dropped.withdrawn = {1};
  EXPECT_EQ(step(std::move(dropped)), 1) << "a line the driver's question took back";

  EngineerTickOutput cleared;
  EXPECT_EQ(step(std::move(cleared)), 1) << "the upcoming lines gone";
  EXPECT_EQ(rig.copy().withdrawn, (std::deque<std::uint64_t>{1}));
}

TEST(moment_report_lines, holds_the_last_five_lines_oldest_first) {
  for (const int count : {2, 7}) {
    SCOPED_TRACE(count);
    LiveStatus s;
    for (int i = 1; i <= count; ++i) {
      RadioLine line;
      line.seq = static_cast<std::uint64_t>(i);
      line.say = "line " + std::to_string(i);
      s.radio.push_back(line);
    }
    const base::json::Value v = moment_report_lines(s);
    const base::json::Value* lines = v.find("lines");
    ASSERT_NE(lines, nullptr);
    // With 7 lines the report starts at seq 3 and holds 3 to 7; with 2 lines it starts at 1 and
    // holds both. A feed shorter than five must not make it reach before the first line.
    const int first = count > 5 ? count - 4 : 1;
    ASSERT_EQ(lines->items.size(), static_cast<std::size_t>(count - first + 1));
    for (std::size_t i = 0; i < lines->items.size(); ++i) {
      EXPECT_EQ(lines->items[i].find("seq")->unsigned_integer,
                static_cast<std::uint64_t>(first) + i);
    }
  }
}

TEST(collector_tick, takes_the_inboxes_and_the_moment_request) {
  Rig rig;
  rig.folder->rest_answers.emplace_back("/rest/sessions", base::json::make_object());
  rig.folder->ptt_takes.emplace_back();
  rig.status().with([](LiveStatus& s) {
    s.played_reports.push_back(RadioPlayed{});
    s.dropped_reports.push_back(12.5);
    s.moment_marks = 2;
  });
  // Nobody is signed in here, so there is no one to hand the reports to. The tick must empty the
  // inboxes and reset the mark count all the same, or they would grow for as long as the collector
  // runs signed out.
  collector_tick(rig.state, on_track(), 1.0);
  EXPECT_TRUE(rig.folder->rest_answers.empty());
  EXPECT_TRUE(rig.folder->ptt_takes.empty());
  const LiveStatus s = rig.copy();
  EXPECT_TRUE(s.played_reports.empty());
  EXPECT_TRUE(s.dropped_reports.empty());
  EXPECT_EQ(s.moment_marks, 0u);
  EXPECT_EQ(s.driving, "driving");
  EXPECT_EQ(s.brain, "off");
}

TEST(collector_tick, hands_the_reports_marks_and_talking_flag_to_the_engineer) {
  Rig rig;
  engineer_sign_in_offline(rig.state);
  ChannelRaceLog channel = channel_race_log();
  // Moves just the log out of the channel pair. The receiving end, channel.sent, stays with the
  // test and is read after the tick.
  rig.state.racelog = std::move(channel.log);
  rig.state.racelog->client = rig.state.client;
  // Replaces the wait with one that returns at once, so that a pause between bundles takes no test
  // time.
  rig.state.racelog->bundle_sleep = [](std::chrono::seconds) {};
  // Starting a race can send events of its own. The channel is emptied right after, so that the
  // counts below hold what the tick sent and nothing earlier.
  racelog_begin_race(*rig.state.racelog, 0.0, "me-1-1", base::json::make_object({}));
  (void)channel_events(channel.sent);
  // The driver's question withdrew feed line 17 at an earlier tick.
  rig.state.withdrawn = {17};
  rig.status().with([](LiveStatus& s) {
    s.radio.push_back(fed(0.5, "Box this lap."));
    // Gives the line the number the state already lists as withdrawn, so the tick meets a
    // withdrawn line that is still in the feed.
    s.radio.back().seq = 17;
    s.played_reports.push_back(RadioPlayed{"Box this lap.", std::nullopt, 10, 20, 1.5});
    s.dropped_reports.push_back(0.5);
    s.moment_marks = 2;
    s.ptt.listening = true;
  });
  collector_tick(rig.state, on_track(), 1.0);
  EXPECT_TRUE(rig.state.driver_talking);
  std::vector<std::string> kinds;
  std::vector<std::string> marks;
  SharedEvent e;
  // Reads without waiting and stops at the first result that is not an event, so the events must
  // already be in the channel when the tick returns.
  while (channel.sent.try_receive(e) == EventWait::got) {
    kinds.push_back(e->find("kind")->text);
    if (kinds.back() == "moment_mark") {
      marks.push_back(base::json::write_compact(*e->find("data")->find("lines")));
    }
  }
  const auto count = [&](std::string_view kind) {
    return std::count(kinds.begin(), kinds.end(), kind);
  };
  EXPECT_EQ(count("radio_played"), 1);
  EXPECT_EQ(count("radio_dropped"), 1);
  // Both marks carry the feed's last lines.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NE(marks[0].find("Box this lap."), std::string::npos) << marks[0];
  EXPECT_EQ(marks[0], marks[1]);
  // A line the question cancelled goes to the takes' dropped list only.
  const LiveStatus s = rig.copy();
  EXPECT_EQ(s.ptt.dropped, std::vector<std::uint64_t>{17});
  EXPECT_TRUE(s.withdrawn.empty());
  // The tick takes the numbers out of the state as it publishes them; left there, the next tick
  // would publish the same withdrawal again.
  EXPECT_TRUE(rig.state.withdrawn.empty());
}

TEST(collector_tick, hands_the_queued_rest_answers_to_the_digest_in_order) {
  const std::filesystem::path data =
      std::filesystem::path(wendivalo::test_paths::shared_data) / "lmu";
  auto body = base::read_file(data / "rest-garage-getVehicleCondition.json");
  if (!body) GTEST_SKIP() << "the shared LMU REST bodies are not here: " << data;
  auto condition = base::json::parse(*body);
  ASSERT_TRUE(condition) << condition.error();
  Rig rig;
  // The first snapshot opens the session, which starts the digest afresh.
  collector_tick(rig.state, on_track(), 1.0);

  // A made-up earlier answer first: the game's own one, queued after it, wins.
  base::json::Value earlier = *condition;
  // Changes one value to 0.5 and keeps the rest of the body. If the two answers were applied in
  // reverse order, the damage would end at 0.5 instead of 0.0.
  for (base::json::Member& m : earlier.members) {
    if (m.key == "vehicleDamage") m.value = base::json::make_float(0.5);
  }
  rig.folder->rest_answers.emplace_back("/rest/garage/getVehicleCondition", earlier);
  rig.folder->rest_answers.emplace_back("/rest/garage/getVehicleCondition", *condition);
  collector_tick(rig.state, on_track(), 1.1);
  EXPECT_TRUE(rig.folder->rest_answers.empty());
  // brakeCondition [1.0 ...], vehicleDamage 0.0, tireCondition [1.0 ...].
  const engine::RestState& rest = rig.state.digest.car_condition;
  EXPECT_EQ(rest.brake_condition, 1.0);
  EXPECT_EQ(rest.vehicle_damage, 0.0);
  EXPECT_EQ(rest.tyre_condition, (std::array<double, 4>{1, 1, 1, 1}));

  // An answer that comes with the snapshot opening a session outlives its reset.
  Rig fresh;
  fresh.folder->rest_answers.emplace_back("/rest/garage/getVehicleCondition", *condition);
  collector_tick(fresh.state, on_track(), 1.0);
  EXPECT_EQ(fresh.state.digest.car_condition.vehicle_damage, 0.0);
}

TEST(collector_tick, with_session_identity_off_the_tracker_gets_no_identity_and_no_page) {
  // iRacing back after ten minutes with a new session id: a new session to
  // the identity check; the tracker alone keeps the session, since track,
  // kind and number stay.
  snapshot::GameSnapshot before = on_track(7);
  before.sim = snapshot::Sim::iracing;
  snapshot::GameSnapshot after = before;
  after.session.session_id = 8;
  {
    Rig rig;
    collector_tick(rig.state, before, 1.0);
    // The id changes from 7 to 8 after 699 s. With the identity check on, the first session is
    // closed and a second one opened, and the page must carry the id of the new record with number
    // 1.
    collector_tick(rig.state, after, 700.0);
    ASSERT_TRUE(rig.state.tracker.open);
    EXPECT_TRUE(rig.state.tracker.last_closed);
    ASSERT_TRUE(rig.state.last_session_page);
    EXPECT_EQ(rig.state.last_session_page->first, rig.state.tracker.open->record.id);
    EXPECT_EQ(rig.state.last_session_page->second, 1u);
  }
  // Stands after the block above so that the first half runs without this override. From here to
  // the end of the test the switch is meant to be off.
  FeatureSwitch off("sx.session_identity", false);
  // The environment can win over the installed set. The rest of the test would then check the
  // wrong case, so it is skipped, not failed.
  if (engine::feature_on("sx.session_identity"))
    GTEST_SKIP() << "WENDIVALO_FEATURES holds the switch on";
  Rig rig;
  collector_tick(rig.state, before, 1.0);
  collector_tick(rig.state, after, 700.0);
  EXPECT_TRUE(rig.state.tracker.open);
  EXPECT_FALSE(rig.state.tracker.last_closed);
  EXPECT_FALSE(rig.state.last_session_page);
}

TEST(collector_tick, keeps_the_recording_folder_name_as_the_live_status_changes_it) {
  Rig rig;
  collector_tick(rig.state, on_track(), 1.0);
  EXPECT_FALSE(rig.state.folder_name);
  struct Row {
    std::optional<std::string> dir;
    std::optional<std::string> name;
  };
  // The repeated row checks that an unchanged folder keeps its name. The row with a slash at the
  // end matters because the standard path type gives an empty file name for such a path, and the
  // last row checks that the name is cleared when recording stops.
  const Row rows[] = {
      {"/home/me/Documents/Wendivalo/recordings/1718000000-lmu", "1718000000-lmu"},
      {"/home/me/Documents/Wendivalo/recordings/1718000000-lmu", "1718000000-lmu"},
      {"/home/me/Documents/Wendivalo/recordings/1718000900-f1_25/", "1718000900-f1_25"},
      {std::nullopt, std::nullopt},
  };
  double t = 1.0;
  for (const Row& row : rows) {
    rig.status().with([&](LiveStatus& s) { s.recording_dir = row.dir; });
    t += 0.1;
    collector_tick(rig.state, on_track(), t);
    EXPECT_EQ(rig.state.folder_name, row.name) << row.dir.value_or("no folder");
  }
}

TEST(engineer_set_session_page, takes_a_new_page_or_number_and_keeps_a_repeated_one) {
  Rig rig;
  // The page and its number are compared as a pair. The steps below change the number alone, then
  // the page alone with the number still 2, and each must be taken as new.
  engineer_set_session_page(rig.state, 1.0, "1718000000-race1", 1);
  engineer_set_session_page(rig.state, 1.1, "1718000000-race1", 1);
  ASSERT_TRUE(rig.state.last_session_page);
  EXPECT_EQ(*rig.state.last_session_page,
            std::make_pair(std::string("1718000000-race1"), std::uint64_t{1}));
  engineer_set_session_page(rig.state, 1.2, "1718000000-race1", 2);
  EXPECT_EQ(*rig.state.last_session_page,
            std::make_pair(std::string("1718000000-race1"), std::uint64_t{2}));
  engineer_set_session_page(rig.state, 1.3, "1718000600-race2", 2);
  EXPECT_EQ(*rig.state.last_session_page,
            std::make_pair(std::string("1718000600-race2"), std::uint64_t{2}));
}

engine::ClosedSession closed_session(std::string id) {
  engine::ClosedSession closed;
  // The id doubles as the folder name under the sessions root, so the write tests look for their
  // files under it.
  closed.record.id = std::move(id);
  closed.record.sim = "lmu";
  closed.record.kind = "practice";
  closed.record.number = 1;
  closed.record.attempts.emplace_back();
  closed.samples.emplace_back();
  return closed;
}

TEST(session_save, reports_each_distinct_failure_text_once) {
  TempFolder tmp;
  // Plain files stand where a sessions folder should be. Creating a folder beneath a file fails
  // whatever rights the test has, and the two names give two different error texts.
  for (const char* name : {"file-a", "file-b"}) std::ofstream(tmp / name) << "x";
  Rig rig;
  std::vector<std::string> reports;
  engineer_sign_in_offline(rig.state, [&](const std::string& kind, const std::string& text) {
    reports.push_back(kind + "|" + text);
  });
  const engine::ClosedSession closed = closed_session("500-practice1");

  rig.state.sessions_root = tmp / "file-a";
  session_save(rig.state, closed);
  session_save(rig.state, closed);
  // Waits for the saves handed over so far. The reports and the status error are read after it,
  // since a save may still be under way when session_save returns.
  session_saves_finish(rig.state);
  const std::string text_a = "saving session: creating " +
                             (tmp / "file-a" / "500-practice1").string() + ": Not a directory";
  EXPECT_EQ(rig.copy().error, text_a);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "sessions|" + text_a);

  // The error text contains the path, so a new root makes a new text, and that one is reported
  // again. Four failed saves therefore give two reports.
  rig.state.sessions_root = tmp / "file-b";
  session_save(rig.state, closed);
  session_save(rig.state, closed);
  session_saves_finish(rig.state);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1], reports[0]);
  // The report is the kind, a bar and the text; with the prefix cut off it must be the very text
  // shown in the status.
  EXPECT_EQ(rig.copy().error, reports[1].substr(std::string("sessions|").size()));
}

TEST(session_save, without_a_sessions_folder_writes_and_reports_nothing) {
  Rig rig;
  int reports = 0;
  engineer_sign_in_offline(rig.state, [&](const std::string&, const std::string&) { ++reports; });
  session_save(rig.state, closed_session("500-practice1"));
  session_saves_finish(rig.state);
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(rig.copy().error);
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives entries in no fixed order, so they are sorted to make the
  // comparison with a written list reliable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(collector_tick, saves_the_opened_session_and_game_gone_close_closes_it) {
  TempFolder tmp;
  Rig rig;
  rig.state.sessions_root = tmp / "sessions";
  collector_tick(rig.state, on_track(), 1.0);
  ASSERT_TRUE(rig.state.tracker.open);
  const std::string id = rig.state.tracker.open->record.id;
  const std::filesystem::path folder = tmp / "sessions" / id;
  session_saves_finish(rig.state);
  // Compares the whole folder, so a temporary file left behind by the write would fail here too.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"samples.json", "session.json"}));

  auto saved = session_record_from_json(base::read_file(folder / "session.json").value());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->status, engine::SessionStatus::in_progress);
  EXPECT_EQ(saved->track, "Monza");
  EXPECT_TRUE(samples_json_read(base::read_file(folder / "samples.json").value()));

  // No further snapshot comes once the game is gone, so this call has to close the session itself.
  // The save that follows rewrites session.json in the same folder, with the status going from
  // in_progress to finished.
  game_gone_close(rig.state);
  EXPECT_FALSE(rig.state.tracker.open);
  session_saves_finish(rig.state);
  saved = session_record_from_json(base::read_file(folder / "session.json").value());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->status, engine::SessionStatus::finished);
  ASSERT_TRUE(saved->ended_unix);
  // The end must be a wall-clock time in seconds since 1970. The tick's own clock stood at 1.0 and
  // the game's at 100, so taking either by mistake would fail.
  EXPECT_GT(*saved->ended_unix, 1.6e9);
  EXPECT_FALSE(rig.copy().error);
}

TEST(session_folder_write, writes_samples_that_read_back_as_the_same_floats) {
  TempFolder tmp;
  engine::ClosedSession closed = closed_session("500-race1");
  const float inf = std::numeric_limits<float>::infinity();
  // The values are hard to write as text: 0.1 has no exact binary form, 1e-7 is tiny and 3.4e38 is
  // close to the largest float. They are compared for equality below, so the writer must give
  // enough digits for each float to come back unchanged. The empty list in the middle must keep
  // its place.
  closed.samples = {{{0.1f, 0, 1e-7f, 312.25f, 1, 0, -0.333333f, 6, 11999.5f, -1234.567f, 3.4e38f}},
                    {},
                    {{inf, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  ASSERT_TRUE(session_folder_write(tmp.path(), closed.record, closed.samples));
  auto back = samples_json_read(base::read_file(tmp / "500-race1" / "samples.json").value());
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[0], closed.samples[0]);
  EXPECT_TRUE((*back)[1].empty());
  // A number that is not finite is written as 0 so the file stays readable.
  EXPECT_EQ((*back)[2][0][0], 0.0f);
  auto record =
      session_record_from_json(base::read_file(tmp / "500-race1" / "session.json").value());
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(*record, closed.record);
}

TEST(session_folder_write, stops_at_the_first_failure_with_its_context) {
  struct Row {
    std::string blocked;  // made a non-empty folder, so writing or renaming over it fails
    std::string want_prefix;
    bool session_written;
  };
  // Each file is written under a .tmp name and then renamed, session before samples. Blocking
  // session.json therefore stops at the rename with no samples written, while blocking samples.tmp
  // stops after session.json is already in place.
  const Row rows[] = {
      {"session.json", "renaming {d}/session.tmp to {d}/session.json: ", false},
      {"samples.tmp", "writing {d}/samples.tmp: ", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.blocked);
    TempFolder tmp;
    const std::filesystem::path dir = tmp / "500-race1";
    std::filesystem::create_directories(dir / row.blocked / "inside");
    const engine::ClosedSession closed = closed_session("500-race1");
    auto written = session_folder_write(tmp.path(), closed.record, closed.samples);
    ASSERT_FALSE(written);
    std::string want = row.want_prefix;
    // Puts the real folder in place of one {d} per turn until none is left; the rename message has
    // two.
    for (std::size_t at; (at = want.find("{d}")) != std::string::npos;)
      want.replace(at, 3, dir.string());
    // Compares the beginning alone, because what follows is the system's own reason, which differs
    // between the two failures.
    EXPECT_EQ(written.error().substr(0, want.size()), want);
    // In the first row session.json does exist, but as the blocking folder, so the check asks for
    // a regular file and not just for the name.
    EXPECT_EQ(std::filesystem::is_regular_file(dir / "session.json"), row.session_written);
    EXPECT_FALSE(std::filesystem::exists(dir / "samples.json"));
  }
}

TEST(collector_in_session, tests_the_games_in_order) {
  struct Row {
    std::string name;
    std::optional<std::string> game_state;
    bool f1 = false;
    bool iracing = false;
    bool want = false;
  };
  // The state text must match exactly, and a replay counts only as the boolean true, so the text
  // "true" does not stop a session. A replay rules out this game alone: with F1 on track the
  // answer is still yes.
  const Row rows[] = {
      {"nothing", std::nullopt},
      {"driving", R"({"MultiStintState":"DRIVING"})", false, false, true},
      {"paused", R"({"MultiStintState":"PAUSED","isReplayActive":false})", false, false, true},
      {"grace", R"({"MultiStintState":"END_OF_RACE_GRACE"})", false, false, true},
      {"replay", R"({"MultiStintState":"DRIVING","isReplayActive":true})", false, false, false},
      {"replay as text", R"({"MultiStintState":"DRIVING","isReplayActive":"true"})", false, false,
       true},
      {"monitor", R"({"MultiStintState":"MONITOR"})", false, false, false},
      {"lower case", R"({"MultiStintState":"driving"})", false, false, false},
      {"not an object", R"(["DRIVING"])", false, false, false},
      {"replay, f1 on track", R"({"MultiStintState":"DRIVING","isReplayActive":true})", true, false,
       true},
      {"iracing on track", std::nullopt, false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LiveStatus s;
    if (row.game_state) {
      s.game_state =
          std::make_shared<const base::json::Value>(base::json::parse(*row.game_state).value());
    }
    // Both links are connected in every row and differ only in in_session, so a game that is
    // merely connected can't pass for one being driven.
    s.f1 = F1Link{};
    s.f1->connected = true;
    s.f1->in_session = row.f1;
    s.iracing = IracingLink{};
    s.iracing->connected = true;
    s.iracing->in_session = row.iracing;
    EXPECT_EQ(collector_in_session(s), row.want);
  }
}

TEST(f1_tick, steps_at_most_every_100_ms_unless_the_state_first_carries_the_mark) {
  Rig rig;
  f1::F1State f1_state = f1::f1_state_new();
  f1_state.lap_records.push_back(f1::F1CarLapData{});
  const auto stepped = [&](double t) {
    // Uses the driving text as a marker: it is cleared first, and a step writes it again. If it is
    // still empty afterwards, the tick returned without stepping.
    rig.status().with([](LiveStatus& s) { s.driving.clear(); });
    f1_tick(rig.state, f1_state, t);
    return !rig.copy().driving.empty();
  };
  // The gap between steps is measured on the steady clock, not on the t passed in. Setting the
  // last step back in time lets the test reach 50 or 100 ms without sleeping.
  const auto ago = [](int ms) {
    return std::chrono::steady_clock::now() - std::chrono::milliseconds(ms);
  };

  EXPECT_TRUE(stepped(1.0));
  rig.state.last_f1_step = ago(50);
  EXPECT_FALSE(stepped(1.05));
  // The end mark must not wait for the next turn, so it gets through after 50 ms. It is still set
  // on the following call, which is held back again: it is the change to the mark that counts, not
  // the mark itself.
  f1_state.session_ended = true;
  EXPECT_TRUE(stepped(1.06));  // the first state with the mark
  rig.state.last_f1_step = ago(50);
  EXPECT_FALSE(stepped(1.1));  // the mark counts once
  // Exactly 100 ms is enough. The clock can only have moved on by the time f1_tick reads it, so
  // the gap it sees is 100 ms or a little more.
  rig.state.last_f1_step = ago(100);
  EXPECT_TRUE(stepped(1.2));
}

TEST(iracing_link_gone, closes_the_session_and_shows_the_link_gone) {
  TempFolder tmp;
  Rig rig;
  rig.state.sessions_root = tmp / "sessions";
  collector_tick(rig.state, on_track(), 1.0);
  ASSERT_TRUE(rig.state.tracker.open);
  const std::string id = rig.state.tracker.open->record.id;
  rig.status().with([](LiveStatus& s) {
    s.iracing = IracingLink{true, true, "Spa", "race", IracingSetup::ready, true, true};
  });
  IracingSource source;
  // Made with side calls on, so that the check after the call can tell a reset that keeps this
  // setting from one that falls back to a default.
  source.state = iracing::iracing_state_new(true);
  source.last_data = std::chrono::steady_clock::now();

  ASSERT_TRUE(iracing_link_gone(source, *rig.folder, rig.state));
  EXPECT_FALSE(source.last_data);
  EXPECT_TRUE(source.state.side_calls);
  EXPECT_FALSE(rig.state.tracker.open);
  session_saves_finish(rig.state);
  auto saved =
      session_record_from_json(base::read_file(tmp / "sessions" / id / "session.json").value());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->status, engine::SessionStatus::finished);
  const LiveStatus s = rig.copy();
  ASSERT_TRUE(s.iracing);
  EXPECT_FALSE(s.iracing->connected);
  EXPECT_FALSE(s.iracing->in_session);
  // Only the connection flags are taken back. The last track and the setup result stay, unlike the
  // F1 part, whose track and session are emptied when its link goes.
  EXPECT_EQ(s.iracing->track, "Spa");
  EXPECT_EQ(s.iracing->setup, IracingSetup::ready);
  ASSERT_FALSE(s.recent_events.empty());
  EXPECT_EQ(s.recent_events.back().event, "iracing_gone");

  // Without an iracing part none is made.
  Rig bare;
  // The same source is used again with its last_data already empty, so the call also has to
  // succeed when there is no link left to close.
  ASSERT_TRUE(iracing_link_gone(source, *bare.folder, bare.state));
  EXPECT_FALSE(bare.copy().iracing);
}

TEST(f1_link_gone, resets_the_recording_and_the_f1_part) {
  TempFolder tmp;
  Rig rig;
  F1Source source;
  source.port = 20777;
  source.last_setup = F1SetupReady{20777};
  source.last_data = std::chrono::steady_clock::now();
  source.state.session_uid = 99;
  auto file = ktf_file_create(tmp.path());
  ASSERT_TRUE(file) << file.error();
  source.writer = ktf_writer_new(std::move(*file));
  const std::vector<std::byte> image(64, std::byte{7});
  // One image goes into the recording first, so the reset frame has something to follow and its
  // place in the file can be checked.
  ASSERT_TRUE(ktf_writer_write_frame(*source.writer, 1000, image));
  rig.status().with([](LiveStatus& s) {
    s.f1 = F1Link{};
    s.f1->connected = true;
    s.f1->in_session = true;
    s.f1->track = "Monza";
    s.f1->session = "race";
    s.f1->error = "old";
  });

  ASSERT_TRUE(f1_link_gone(source, *rig.folder, rig.state));
  EXPECT_FALSE(source.last_data);
  EXPECT_EQ(source.state.session_uid, 0u);
  const LiveStatus s = rig.copy();
  ASSERT_TRUE(s.f1);
  // The F1 part was made without a port or setup, so both values must come from the source. They
  // describe the listener, which outlives the lost link, while the track, session and error belong
  // to the link and are cleared.
  EXPECT_EQ(s.f1->port, 20777);
  EXPECT_FALSE(s.f1->connected);
  EXPECT_FALSE(s.f1->in_session);
  EXPECT_EQ(s.f1->track, "");
  EXPECT_EQ(s.f1->session, "");
  EXPECT_FALSE(s.f1->error);
  ASSERT_TRUE(s.f1->setup);
  EXPECT_TRUE(std::holds_alternative<F1SetupReady>(*s.f1->setup));
  EXPECT_EQ(s.recent_events.back().event, "f1_gone");

  // The flush put the image and the reset on disk while the file stays open.
  auto reader = ktf_reader_open(tmp / "f1.ktf");
  ASSERT_TRUE(reader) << reader.error();
  std::vector<bool> resets;
  for (;;) {
    auto frame = ktf_next_frame(*reader);
    ASSERT_TRUE(frame) << frame.error();
    // An empty result without an error marks the end of the file; a failed read is caught by the
    // line before, so a damaged frame can't pass for the end.
    if (!*frame) break;
    resets.push_back(std::holds_alternative<KtfReset>(**frame));
  }
  EXPECT_EQ(resets, (std::vector<bool>{false, true}));
}

TEST(iracing_status_update, copies_the_snapshot_and_the_source_settings) {
  SharedLiveStatus status;
  IracingSource source;
  source.state = iracing::iracing_state_new(true);
  source.turned_on = true;
  source.setup = IracingSetup::turn_on;
  snapshot::GameSnapshot snap = on_track();
  snap.sim = snapshot::Sim::iracing;
  snap.session.session_kind = snapshot::SessionKind::race;
  // The snapshot comes from a running game with the driver out of the car. Any snapshot means
  // connected, while in_session follows in_realtime, so the two flags must come out different.
  snap.session.in_realtime = false;
  iracing_status_update(source, status, snap);
  const LiveStatus s = live_status_snapshot(status);
  // The status started without an iracing part, so the update has to make one. The track, session
  // and flags come from the snapshot; the setup, turned_on and side_calls come from the source.
  ASSERT_TRUE(s.iracing);
  EXPECT_TRUE(s.iracing->connected);
  EXPECT_FALSE(s.iracing->in_session);
  EXPECT_EQ(s.iracing->track, "Monza");
  EXPECT_EQ(s.iracing->session, "race");
  EXPECT_EQ(s.iracing->setup, IracingSetup::turn_on);
  EXPECT_TRUE(s.iracing->turned_on);
  EXPECT_TRUE(s.iracing->side_calls);
}

}  // namespace
}  // namespace wendivalo::collector
