// The bridge's test feed of radio lines: the body it reads, the numbers it
// gives, one hold of the lock for a whole batch, and the route as a page test
// reaches it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/testing/tests/bridge_child.h"
#include "app/testing/ui_bridge.h"
#include "app/testing/ui_bridge_feed.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/status/live_status.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

// The three lines cover the three ways an optional field can arrive: with a value, left out, and
// as an explicit null. The last two must read the same, as no value.
TEST(bridge_feed_read, reads_every_field_and_leaves_the_optional_ones_absent) {
  auto lines = bridge_feed_read(R"([
    {"say": "Pit lane. Limiter is on.", "priority": "engineer", "clip": "pit_entry",
     "source": "brain", "valid_s": 8.5, "place": 7},
    {"say": "Car left.", "priority": "urgent", "source": "spotter"},
    {"say": "P6.", "priority": "info", "clip": null, "source": "answer", "valid_s": null,
     "place": null}])");
  ASSERT_TRUE(lines) << lines.error();
  ASSERT_EQ(lines->size(), 3u);
  const collector::RadioLine& pit = (*lines)[0];
  EXPECT_EQ(pit.say, "Pit lane. Limiter is on.");
  EXPECT_EQ(pit.priority, engine::Priority::engineer);
  EXPECT_EQ(pit.clip, "pit_entry");
  EXPECT_EQ(pit.source, "brain");
  EXPECT_EQ(pit.valid_s, 8.5);
  EXPECT_EQ(pit.place, 7);
  EXPECT_EQ((*lines)[1].priority, engine::Priority::urgent);
  EXPECT_FALSE((*lines)[1].clip);
  EXPECT_FALSE((*lines)[1].valid_s);
  EXPECT_FALSE((*lines)[1].place);
  EXPECT_EQ((*lines)[2].priority, engine::Priority::info);
  EXPECT_FALSE((*lines)[2].clip);
  // No input line names this field, so it has to stay empty.
  EXPECT_FALSE((*lines)[2].life);
  // An empty array is a valid body with nothing to add, not an error.
  auto none = bridge_feed_read("[]");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// One bad line refuses the whole body, even when the lines before it are good. Lines are counted
// from 1 in the message.
TEST(bridge_feed_read, names_the_line_and_the_field_it_refuses) {
  // The three required fields, all valid, so that a case which adds one more field can fail on
  // that field alone.
  const std::string ok = R"("say": "Car left.", "priority": "urgent", "source": "spotter")";
  // Pairs of body and expected error. The limits are probed just outside: 256 where 255 is the
  // largest place, and -1 where 0 is the smallest time.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"{", "the body is not JSON: "},
      {"{}", "the body must be a JSON array of lines"},
      {"[1]", "line 1: not an object"},
      {"[{" + ok + "}, {" + ok + R"(, "validS": 3}])", "line 2: unknown field `validS`"},
      {"[{" + ok + R"(, "say": "Again."}])", "line 1: `say` given twice"},
      {R"([{"priority": "urgent", "source": "spotter"}])",
       "line 1: `say` must be a text that is not empty"},
      {R"([{"say": "", "priority": "urgent", "source": "spotter"}])",
       "line 1: `say` must be a text that is not empty"},
      {R"([{"say": "x", "priority": "Urgent", "source": "spotter"}])",
       R"(line 1: `priority` must be "info", "engineer" or "urgent")"},
      {R"([{"say": "x", "priority": "urgent"}])",
       R"(line 1: `source` must be a text such as "spotter", "brain" or "answer")"},
      {"[{" + ok + R"(, "clip": 3}])", "line 1: `clip` must be a clip key or null"},
      {"[{" + ok + R"(, "valid_s": -1}])", "line 1: `valid_s` must be seconds (0 or more) or null"},
      {"[{" + ok + R"(, "valid_s": "8"}])",
       "line 1: `valid_s` must be seconds (0 or more) or null"},
      {"[{" + ok + R"(, "place": 256}])",
       "line 1: `place` must be a whole number from 0 to 255 or null"},
      {"[{" + ok + R"(, "place": 1.5}])",
       "line 1: `place` must be a whole number from 0 to 255 or null"},
  };
  for (const auto& [body, error] : bad) {
    auto lines = bridge_feed_read(body);
    ASSERT_FALSE(lines) << body;
    // Compared by its beginning, because the message for a body that is not JSON goes on after the
    // colon with further detail.
    EXPECT_TRUE(lines.error().starts_with(error)) << body << ": " << lines.error();
  }
}

// Leaves the number and the time unset, since bridge_feed_append is what gives a line both.
collector::RadioLine feed_test_line(std::string say) {
  collector::RadioLine line;
  line.say = std::move(say);
  line.source = "brain";
  return line;
}

// The first new number is one more than the larger of the counter and the newest line's number.
// With counter 4 and newest 9 the two lines get 10 and 11, and the counter ends at 11; with
// counter 12 and newest 9 they get 13 and 14.
TEST(bridge_feed_append, numbers_go_on_after_the_newest_line_and_the_counter) {
  struct Case {
    std::uint64_t counter;
    std::uint64_t newest;  // 0: the feed is empty
    std::uint64_t first;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{4, 0, 5}, Case{4, 9, 10}, Case{12, 9, 13}}) {
    collector::SharedLiveStatus live;
    if (c.newest > 0) {
      // Puts a line in without going through the append, which is how the feed's newest number can
      // be ahead of the counter.
      live.with([&](collector::LiveStatus& s) {
        s.radio.push_back(feed_test_line("before"));
        s.radio.back().seq = c.newest;
      });
    }
    std::atomic<std::uint64_t> counter{c.counter};
    const auto seqs =
        bridge_feed_append(live, counter, {feed_test_line("one"), feed_test_line("two")}, 12.5);
    EXPECT_EQ(seqs, (std::vector<std::uint64_t>{c.first, c.first + 1}));
    EXPECT_EQ(counter.load(), c.first + 1);
    const collector::LiveStatus s = collector::live_status_snapshot(live);
    // Must stop the test here: with fewer than two lines the unsigned subtraction below would wrap
    // round to a huge index.
    ASSERT_GE(s.radio.size(), 2u);
    EXPECT_EQ(s.radio[s.radio.size() - 2].say, "one");
    EXPECT_EQ(s.radio.back().seq, c.first + 1);
    EXPECT_EQ(s.radio.back().t_s, 12.5);
  }
}

// Starting from 0 with five lines a batch, batch n ends at number 5n. If the lock were released
// between two lines, the reader could find a newest number such as 7 and count it as torn.
TEST(bridge_feed_append, a_reader_never_sees_part_of_a_batch) {
  collector::SharedLiveStatus live;
  std::atomic<std::uint64_t> counter{0};
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      live.with([&](const collector::LiveStatus& s) {
        // Batches of five: the newest number is always a multiple of five.
        if (!s.radio.empty() && s.radio.back().seq % 5 != 0) ++torn;
      });
    }
  });
  for (int batch = 0; batch < 400; ++batch) {
    std::vector<collector::RadioLine> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(feed_test_line("line"));
    bridge_feed_append(live, counter, std::move(lines), 1);
  }
  // Has to be set before the join, or the reader would loop on and the join would not return.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  // 400 batches of five lines. The counter goes on to 2000 although the feed keeps just its newest
  // lines, as the next check shows.
  EXPECT_EQ(counter.load(), 2000u);
  EXPECT_EQ(collector::live_status_snapshot(live).radio.size(), collector::kRadioLinesKept);
}

// The headers are the caller's, so a test can leave the secret out. BridgeChild's own invoke does
// not fit, as it posts below /__bridge/invoke/ and this route lies elsewhere.
httplib::Result feed_test_post(const BridgeChild& bridge, const std::string& body,
                               httplib::Headers headers) {
  httplib::Client client("127.0.0.1", bridge.port);
  client.set_read_timeout(10, 0);
  return client.Post("/__bridge/test/radio_lines", headers, body, "application/json");
}

TEST(bridge_feed, appends_the_lines_the_radio_poll_then_gives_and_refuses_a_bad_body) {
  BridgeChildOptions options;
  // Without this argument the route does not exist and the posts below would get 404.
  options.args = {"--test-feed"};
  BridgeChild bridge(options);
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  const std::string body =
      R"([{"say": "Pit lane. Limiter is on.", "priority": "engineer", "clip": "pit_entry",)"
      R"( "source": "brain", "valid_s": 8, "place": 6},)"
      R"( {"say": "Car left.", "priority": "urgent", "clip": "car_left", "source": "spotter"}])";

  // The secret as on every bridge route: nothing is appended without it.
  httplib::Result refused = feed_test_post(bridge, body, {{"Host", bridge.host()}});
  // A result without a reply must not be dereferenced, so its presence is asserted before the
  // status is read.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);

  // This line lacks both priority and source; the reply names priority, the first one checked.
  httplib::Result bad = feed_test_post(bridge, R"([{"say": "x"}])", bridge.headers());
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(bad->body, R"(radio_lines: line 1: `priority` must be "info", "engineer" or "urgent")"
                       "\n");
  EXPECT_TRUE(bad->get_header_value("Content-Type").starts_with("text/plain"));

  httplib::Result first = feed_test_post(bridge, body, bridge.headers());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  // Numbering starts at 1 here, which also shows that the two refused posts used up no numbers.
  EXPECT_EQ(first->body, R"({"seqs":[1,2]})");
  httplib::Result second = feed_test_post(
      bridge, R"([{"say": "Clear left.", "priority": "urgent", "source": "spotter"}])",
      bridge.headers());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, R"({"seqs":[3]})");

  // Numbers begin at 1, so asking for what comes after 0 gives the whole feed.
  const std::string poll = bridge.envelope("radio_since", R"({"after":0})");
  auto reply = json::parse(poll);
  ASSERT_TRUE(reply) << poll;
  // Refers into the parsed reply, which must therefore outlive it.
  const std::vector<json::Value>& lines = reply->find("ok")->find("lines")->items;
  ASSERT_EQ(lines.size(), 3u) << poll;
  // The time differs from run to run, so it is taken out before the exact comparison. The line is
  // passed by value, which leaves the original with its time for the checks further down.
  auto without_time = [](json::Value line) {
    std::erase_if(line.members, [](const json::Member& m) { return m.key == "t_s"; });
    return json::write_compact(line);
  };
  EXPECT_EQ(without_time(lines[0]),
            R"({"seq":1,"say":"Pit lane. Limiter is on.","priority":"engineer","clip":"pit_entry",)"
            R"("source":"brain","valid_s":8.0,"place":6,"life":null})");
  EXPECT_EQ(without_time(lines[1]),
            R"({"seq":2,"say":"Car left.","priority":"urgent","clip":"car_left",)"
            R"("source":"spotter","valid_s":null,"place":null,"life":null})");
  // One append stamps its lines with a single time, so these two are equal; the later post may
  // have the same time or a greater one.
  EXPECT_EQ(lines[0].find("t_s")->floating, lines[1].find("t_s")->floating) << "one batch";
  EXPECT_LE(lines[1].find("t_s")->floating, lines[2].find("t_s")->floating);
  // Also checks that the bridge ends normally with status 0 on SIGTERM, within the 10 s that stop
  // waits.
  EXPECT_EQ(bridge.stop(), 0);
}

// The post carries the right secret and a valid line, so the 404 can come only from the missing
// route. The poll then confirms that the feed stayed empty.
TEST(bridge_feed, the_route_is_there_only_with_the_flag) {
  BridgeChild bridge;
  ASSERT_GT(bridge.port, 0) << bridge.first_line;
  httplib::Result reply =
      feed_test_post(bridge, R"([{"say": "Car left.", "priority": "urgent", "source": "spotter"}])",
                     bridge.headers());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 404);
  const std::string poll = bridge.envelope("radio_since", R"({"after":0})");
  EXPECT_NE(poll.find(R"("lines":[])"), std::string::npos) << poll;

  // The same rule at the parser: the flag sets the option, and no arguments leave it off.
  const std::vector<std::string_view> args = {"--test-feed"};
  auto options = bridge_options_parse(args);
  ASSERT_TRUE(options) << options.error();
  EXPECT_TRUE(options->test_feed);
  EXPECT_FALSE(bridge_options_parse({})->test_feed);
}

}  // namespace
}  // namespace wendivalo::app
