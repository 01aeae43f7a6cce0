// The radio feed's commands through the dispatcher on an Engine of the
// test's: the poll's lines above `after` with the rest of the poll always
// filled, the overlay poll, and the page's reports with their bounds.
#include "app/commands/radio_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/tests/status_test_support.h"
#include "app/shell/engine.h"
#include "base/json.h"
#include "collector/ptt/ptt_button.h"
#include "collector/status/live_status.h"

namespace wendivalo::app {
namespace {

using collector::LiveStatus;

// Sets just what the tests compare. Fields left alone keep their defaults, which the reply shows
// as priority `info` and nulls.
collector::RadioLine radio_test_line(std::uint64_t seq, double t_s, std::string say) {
  collector::RadioLine line;
  line.seq = seq;
  line.t_s = t_s;
  line.say = std::move(say);
  line.source = "spotter";
  return line;
}

// Three lines, two withdrawn numbers (one of them below every `after` the
// table uses), a waiting line and the views, as the engineer leaves them.
struct RadioRig {
  // The order of the members matters: `commands` is built from `engine` and `updates`, so both
  // must be declared before it.
  Engine engine;
  Updates updates;
  Commands commands = status_commands(engine, updates);
  RadioRig() {
    engine.live->with([](LiveStatus& s) {
      s.radio = {radio_test_line(5, 10.5, "Car behind."), radio_test_line(6, 12.0, "Clear."),
                 radio_test_line(7, 20.25, "Box this lap.")};
      s.withdrawn = {3, 6};
      s.upcoming = {{"Gap 1.2", engine::Priority::urgent}};
      s.ptt.listening = true;
      s.ptt.taps = 2;
      s.road.busy = true;
      s.live.car_ahead = "Ocon";
      s.live.gap_ahead = "1.2";
    });
  }
  std::string call(const std::string& name, const std::string& payload) {
    return status_call(commands, name, payload);
  }
  // A copy taken at this moment. Later commands do not show in it, so a test has to call this
  // again after each change.
  LiveStatus live() const { return collector::live_status_snapshot(*engine.live); }
};

// Starts right after the `lines` array and runs to the closing brace, so it can serve both as the
// expected ending of a reply and as the tail of a whole one.
constexpr const char* kRadioRest =
    R"("upcoming":[["Gap 1.2","urgent"]],)"
    R"("ptt":{"listening":true,"taps":2,"last":null,"error":null,"button":null,"missing":false,)"
    R"("changes":0},)"
    R"("road":{"busy":true,"hard":false,"side":false,"brake_in_s":null,"place":null},)"
    R"("live":{"car_ahead":"Ocon","gap_ahead":"1.2","hold_ahead":false,"hold_behind":false},)"
    R"("withdrawn":[3,6]})";

TEST(radio_since, gives_the_lines_above_after_and_always_the_rest_of_the_poll) {
  RadioRig rig;
  struct Row {
    std::uint64_t after;
    std::vector<std::uint64_t> seqs;
  };
  const Row rows[] = {{0, {5, 6, 7}}, {5, {6, 7}}, {6, {7}}, {7, {}}, {1000, {}}};
  for (const Row& row : rows) {
    const std::string reply =
        rig.call("radio_since", R"({"after":)" + std::to_string(row.after) + "}");
    // The following lines cut off the three characters of `ok:`, which makes sense only for a
    // reply that succeeded.
    ASSERT_TRUE(reply.starts_with("ok:")) << reply;
    const std::string text = reply.substr(3);
    // The comparison covers the order of the keys as well. `lines` has to come first for the
    // ending check below to hold.
    EXPECT_EQ(status_keys(text),
              (std::vector<std::string>{"lines", "upcoming", "ptt", "road", "live", "withdrawn"}));
    auto doc = base::json::parse(text);
    ASSERT_TRUE(doc);
    std::vector<std::uint64_t> seqs;
    for (const base::json::Value& line : doc->find("lines")->items) {
      seqs.push_back(line.find("seq")->unsigned_integer);
    }
    EXPECT_EQ(seqs, row.seqs) << "after " << row.after;
    // Everything after the lines is the same whatever `after` is.
    EXPECT_TRUE(text.ends_with(kRadioRest)) << text;
  }
  // The whole reply of a page that is up to date.
  EXPECT_EQ(rig.call("radio_since", R"({"after":7})"),
            std::string(R"(ok:{"lines":[],)") + kRadioRest);
  EXPECT_EQ(rig.call("radio_since", R"({"after":6})"),
            std::string(R"(ok:{"lines":[{"seq":7,"t_s":20.25,"say":"Box this lap.",)"
                        R"("priority":"info","clip":null,"source":"spotter","valid_s":null,)"
                        R"("place":null,"life":null}],)") +
                kRadioRest);
  // The upper limit is 2^64 - 1, the range of the unsigned 64-bit number. Minus one is refused;
  // wrapped round, it would become the largest number and quietly give no lines.
  EXPECT_EQ(rig.call("radio_since", R"({"after":-1})"),
            "err:invalid args `after` for command `radio_since`: expected a whole number from 0 to "
            "18446744073709551615, found -1");
}

TEST(overlay_poll, places_the_box_shows_it_with_a_game_and_takes_the_live_button) {
  struct Row {
    std::optional<std::string> overlay;
    bool in_front;
    const char* place;
    bool show;
  };
  // An unset, empty, unknown or wrongly capitalised place falls back to `right`. The box shows
  // when the flag is set and the place is not `off`: `bottom` with the flag clear keeps its place
  // but stays hidden.
  const Row rows[] = {
      {std::nullopt, true, "right", true}, {"", true, "right", true},
      {"Top", true, "right", true},        {"middle", false, "right", false},
      {"off", true, "off", false},         {"top-left", true, "top-left", true},
      {"bottom", false, "bottom", false},
  };
  for (const Row& row : rows) {
    RadioRig rig;
    {
      // The guard has its own block so that the lock is free again before the poll. A `std::mutex`
      // may not be locked twice by the same thread.
      std::lock_guard<std::mutex> lock(rig.engine.settings->lock);
      rig.engine.settings->settings.overlay = row.overlay;
    }
    rig.engine.overlay_visible->store(row.in_front);
    const std::string reply = rig.call("overlay_poll", R"({"after":6})");
    ASSERT_TRUE(reply.starts_with("ok:")) << reply;
    // `status_member` gives the value as JSON text, hence the quotes round the expected place.
    EXPECT_EQ(status_member(reply.substr(3), "place"), std::string("\"") + row.place + "\"")
        << row.overlay.value_or("(none)");
    EXPECT_EQ(status_member(reply.substr(3), "show"), row.show ? "true" : "false")
        << row.overlay.value_or("(none)");
  }

  RadioRig rig;
  {
    std::lock_guard<std::mutex> lock(rig.engine.settings->lock);
    Settings& s = rig.engine.settings->settings;
    s.engineer_on = true;
    s.ui_language = "pt-BR";
    // A saved button that is not in use: the overlay shows none.
    s.ptt.button = collector::ptt_button_from_saved(collector::PttDevice::mouse, "", "", 5, {}, {});
  }
  rig.engine.overlay_visible->store(true);
  EXPECT_EQ(rig.call("overlay_poll", R"({"after":7})"),
            R"(ok:{"show":true,"place":"right","engineer_on":true,"lines":[],"listening":true,)"
            R"("ptt_button":null,"ui_language":"pt-BR"})");
  // The button in use comes from the push-to-talk state.
  rig.engine.live->with([](LiveStatus& s) {
    s.ptt.button = base::json::make_object({{"device", base::json::make_text("keyboard")}});
  });
  // Asking from 0 shows that the overlay's reply keeps its own set of keys, without the views and
  // the withdrawn list of `radio_since`.
  const std::string reply = rig.call("overlay_poll", R"({"after":0})");
  ASSERT_TRUE(reply.starts_with("ok:")) << reply;
  EXPECT_EQ(status_keys(reply.substr(3)),
            (std::vector<std::string>{"show", "place", "engineer_on", "lines", "listening",
                                      "ptt_button", "ui_language"}));
  EXPECT_EQ(status_member(reply.substr(3), "ptt_button"), R"({"device":"keyboard"})");
  auto doc = base::json::parse(reply.substr(3));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->find("lines")->items.size(), 3u);
}

// The text goes into the JSON as it is, without escaping, so it must not contain quotes or
// backslashes. Without `lost` the key is left out altogether, not sent as null.
std::string played_payload(const std::string& text, const char* lost = nullptr) {
  std::string out = R"({"text":")" + text + R"(","waitedMs":120,"voiceMs":1800,"seconds":1.8)";
  if (lost) out += std::string(R"(,"lost":")") + lost + "\"";
  return out + "}";
}

TEST(radio_played, keeps_the_first_200_characters_and_the_newest_50_reports) {
  RadioRig rig;
  std::string ascii(250, 'a');
  std::string cedillas;
  // This letter takes two bytes in UTF-8, so the text has 250 characters in 500 bytes. Keeping 200
  // characters means 400 bytes; a limit counted in bytes would keep 100 letters.
  for (int i = 0; i < 250; ++i) cedillas += "ç";
  ASSERT_EQ(rig.call("radio_played", played_payload(ascii)), "ok:null");
  ASSERT_EQ(rig.call("radio_played", played_payload(cedillas, "no voice")), "ok:null");
  ASSERT_EQ(rig.call("radio_played", played_payload("Box.")), "ok:null");
  LiveStatus s = rig.live();
  ASSERT_EQ(s.played_reports.size(), 3u);
  EXPECT_EQ(s.played_reports[0].text, std::string(200, 'a'));
  std::string kept;
  for (int i = 0; i < 200; ++i) kept += "ç";
  EXPECT_EQ(s.played_reports[1].text, kept);
  EXPECT_EQ(s.played_reports[1].lost, "no voice");
  EXPECT_EQ(s.played_reports[2].text, "Box.");
  EXPECT_EQ(s.played_reports[2].waited_ms, 120u);
  EXPECT_EQ(s.played_reports[2].voice_ms, 1800u);
  EXPECT_EQ(s.played_reports[2].seconds, 1.8);
  // A report sent without `lost` must leave it unset.
  EXPECT_FALSE(s.played_reports[2].lost);

  // No collector takes them: the 51st pushes out the first.
  for (int i = 3; i < 51; ++i) {
    // The loop adds 48 reports to the 3 above, 51 in all, one more than is kept.
    ASSERT_EQ(rig.call("radio_played", played_payload("line " + std::to_string(i))), "ok:null");
  }
  s = rig.live();
  ASSERT_EQ(s.played_reports.size(), 50u);
  // The ASCII report was the oldest and is gone, so the second one sent is now at the front.
  EXPECT_EQ(s.played_reports.front().text, kept);
  EXPECT_EQ(s.played_reports.back().text, "line 50");
}

TEST(text_first_characters, cuts_at_a_character_boundary) {
  EXPECT_EQ(text_first_characters("abc", 2), "ab");
  // A limit beyond the end gives the whole text.
  EXPECT_EQ(text_first_characters("abc", 5), "abc");
  // Three letters of two bytes each: the first two make four bytes, so the cut falls after byte 4
  // and not after byte 2.
  EXPECT_EQ(text_first_characters("çãé", 2), "çã");
  // The flag is one character of four bytes, which must be kept whole.
  EXPECT_EQ(text_first_characters("a🏁b", 2), "a🏁");
  EXPECT_EQ(text_first_characters("", 3), "");
}

std::string dropped_payload(int first, int count, double t0) {
  std::string out = R"({"lines":[)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += "[" + std::to_string(first + i) + "," + std::to_string(t0 + i) + "]";
  }
  return out + "]}";
}

TEST(radio_dropped, keeps_the_newest_50_times_in_the_order_sent) {
  RadioRig rig;
  // One short of the limit, so that the next call crosses it partway through its list.
  ASSERT_EQ(rig.call("radio_dropped", dropped_payload(1, 49, 100)), "ok:null");
  ASSERT_EQ(rig.live().dropped_reports.size(), 49u);
  ASSERT_EQ(rig.call("radio_dropped", R"({"lines":[[50,500.5],[51,400.25],[52,600.0]]})"),
            "ok:null");
  // 49 and 3 make 52, so the times 100 and 101 are dropped and 102 comes first. Just the times are
  // held, not the line numbers.
  std::deque<double> held = rig.live().dropped_reports;
  ASSERT_EQ(held.size(), 50u);
  EXPECT_EQ(held.front(), 102.0) << "the two oldest are gone";
  // 400.25 stays behind 500.5: "newest" means last sent, and the times are not sorted.
  EXPECT_EQ((std::vector<double>(held.end() - 3, held.end())),
            (std::vector<double>{500.5, 400.25, 600.0}));

  // Sixty at once leave their last fifty.
  RadioRig many;
  // Sixty times run from 1000 to 1059. The first ten are dropped, which leaves 1010 at the front.
  ASSERT_EQ(many.call("radio_dropped", dropped_payload(1, 60, 1000)), "ok:null");
  held = many.live().dropped_reports;
  ASSERT_EQ(held.size(), 50u);
  EXPECT_EQ(held.front(), 1010.0);
  EXPECT_EQ(held.back(), 1059.0);

  // One bad pair rejects the whole call; an empty list changes nothing.
  EXPECT_TRUE(many.call("radio_dropped", R"({"lines":[[61,1.0],[-1,2.0]]})")
                  .starts_with("err:invalid args `lines` for command `radio_dropped`"));
  EXPECT_EQ(many.call("radio_dropped", R"({"lines":[]})"), "ok:null");
  // `held` was copied before the two calls, so equality also shows that the good pair [61, 1.0] of
  // the refused call was not kept.
  EXPECT_EQ(many.live().dropped_reports, held);
}

TEST(radio_waiting, replaces_the_waiting_lines_and_empties_them_with_an_empty_list) {
  RadioRig rig;
  ASSERT_EQ(rig.call("radio_waiting", R"({"lines":[[8,"Gap 1.0"],[9,"Clear."]]})"), "ok:null");
  EXPECT_EQ(rig.live().ptt.waiting,
            (std::vector<collector::WaitingLine>{{8, "Gap 1.0"}, {9, "Clear."}}));
  ASSERT_EQ(rig.call("radio_waiting", R"({"lines":[[10,"Box."]]})"), "ok:null");
  EXPECT_EQ(rig.live().ptt.waiting, (std::vector<collector::WaitingLine>{{10, "Box."}}));
  // A pair without its text is refused, and the list from the call before stays as it was.
  EXPECT_TRUE(rig.call("radio_waiting", R"({"lines":[[11]]})").starts_with("err:"));
  EXPECT_EQ(rig.live().ptt.waiting.size(), 1u);
  ASSERT_EQ(rig.call("radio_waiting", R"({"lines":[]})"), "ok:null");
  EXPECT_TRUE(rig.live().ptt.waiting.empty());
}

TEST(radio_on_air, holds_a_line_on_air_for_at_most_60_seconds_and_never_less_than_none) {
  struct Row {
    // Kept as text so that the payload holds the number exactly as written here.
    const char* seconds;
    std::chrono::milliseconds length;
  };
  // 90 is cut to 60 s, 2.5 becomes 2500 ms, and -3 becomes 0, so the end never lies before the
  // start.
  const Row rows[] = {{"90", std::chrono::seconds(60)},
                      {"2.5", std::chrono::milliseconds(2500)},
                      {"-3", std::chrono::milliseconds(0)}};
  for (const Row& row : rows) {
    RadioRig rig;
    ASSERT_EQ(
        rig.call("radio_on_air", std::string(R"({"text":"Box.","seconds":)") + row.seconds + "}"),
        "ok:null");
    const LiveStatus s = rig.live();
    ASSERT_EQ(s.ptt.on_air.size(), 1u);
    EXPECT_EQ(s.ptt.on_air[0].text, "Box.");
    // Compares the distance between end and start, so the result does not depend on when the test
    // runs.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(s.ptt.on_air[0].end -
                                                                    s.ptt.on_air[0].start),
              row.length)
        << row.seconds;
  }
}

TEST(radio_since, a_poll_after_a_fuller_one_keeps_nothing_of_it) {
  // Each poll of the thread reuses the last one's buffers: whatever they
  // held, the reply is the record a fresh copy gives.
  RadioRig rig;
  // Builds the expected reply from the same live state without going through the command, so
  // nothing left from an earlier poll can get into it.
  const auto fresh = [&](std::uint64_t after) {
    return "ok:" + radio_poll_to_json(rig.engine.live->with(
                       [&](const LiveStatus& s) { return radio_poll_from(s, after); }));
  };
  // Fills the optional fields and gives one line a `life`, so that the first poll leaves something
  // in every place that the next step empties.
  rig.engine.live->with([](LiveStatus& s) {
    s.ptt.button = base::json::make_object({{"device", base::json::make_text("keyboard")}});
    s.ptt.error = "microphone: gone";
    s.ptt.dropped = {4, 5};
    s.radio[1].life = collector::LineLife{{{"ahead", "Ocon", "1.2"}}, "Clear", {"gap"}, {"lap"}};
  });
  EXPECT_EQ(rig.call("radio_since", R"({"after":0})"), fresh(0));
  rig.engine.live->with([](LiveStatus& s) {
    s.ptt.button.reset();
    s.ptt.error.reset();
    s.ptt.dropped.clear();
    s.upcoming.clear();
    s.withdrawn.clear();
    s.radio.pop_front();
    s.radio[0].life.reset();
    s.radio.push_back(radio_test_line(8, 30.0, "Yellow."));
  });
  // The lines held are now 6, 7 and 8, so the polls give 3, 2, 1, 0 and again 3 of them. The list
  // shrinks step by step and then has to grow back from empty.
  for (const std::uint64_t after : {0u, 6u, 7u, 8u, 0u}) {
    EXPECT_EQ(rig.call("radio_since", R"({"after":)" + std::to_string(after) + "}"), fresh(after))
        << after;
  }
}

}  // namespace
}  // namespace wendivalo::app
