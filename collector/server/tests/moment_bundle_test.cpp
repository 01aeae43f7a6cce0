/*
 * Builds bundles from small hand-made requests and checks the JSON that comes out, first for
 * bundles that fit and then for the order in which data is given up when they do not. Tests of
 * real output unpack the gzip again. Tests of the cutting order pass in a BundlePasses compressor
 * instead, which records the document of each attempt and decides by counting attempts whether
 * this one fits. They use a cap of 10 bytes, because that compressor answers with 1000 bytes or
 * with 1. The recorded documents are then parsed and compared with the cuts expected at that pass.
 */
#include "collector/server/moment_bundle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/tests/bundle_pieces.h"
#include "collector/server/tests/gunzip.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The `at` of a log line is not on the t_s scale of the events and does not put the line in or out
// of the window: 1700000000.5 is kept beside a mark at 200.0.
json::Value app_line(double at, std::string line) {
  return json::make_object(
      {{"at", json::make_float(at)}, {"line", json::make_text(std::move(line))}});
}

// The mark at 200.0 and a window of 180 s put the start at 20.0, so the events try both sides of
// the edge: 19.9 is left out and 20.0 is kept. An event whose t_s is null is left out too. The
// mark_seq of 4 is the seq of the moment_mark event, and the two have to agree for that event to
// count as the marking one.
BundleRequest small_bundle_request() {
  BundleRequest r;
  r.race = "r1";
  r.mark_seq = 4;
  r.mark_t_s = 200.0;
  r.app_version = "0.13.8";
  r.events = {
      bundle_event(1, 19.9, "race_started", json::make_null()),  // before the window
      bundle_event(2, 20.0, "guard", json::make_object({{"why", json::make_text("ok")}})),
      json::make_object({{"kind", json::make_text("health")}, {"t_s", json::make_null()}}),
      bundle_event(3, 150.0, "health", json::make_object({{"n", json::make_unsigned(1)}})),
      bundle_event(4, 200.0, "moment_mark", json::make_object({{"bundle", json::make_bool(true)}})),
  };
  r.log_lines = {app_line(1700000000.5, "[radio] box")};
  r.live = json::make_object({{"gap_ahead", json::make_text("1.2")}});
  r.recording = "shm.ktf";
  return r;
}

// The whole document as the tests expect it, written by the JSON writer.
std::string expected_bundle_document(const BundleRequest& r, const std::vector<json::Value>& events,
                                     const std::vector<json::Value>& lines, json::Value live) {
  // The result is compared as text, so the order of keys and the form of numbers count as well as
  // the values. A new member of the bundle has to be added here too, or the comparisons with the
  // whole document fail.
  json::Value doc = json::make_object({
      {"app_version", json::make_text(r.app_version)},
      {"events", json::make_array(events)},
      {"live", std::move(live)},
      {"mark", json::make_object({{"seq", json::make_unsigned(r.mark_seq)},
                                  {"t_s", json::make_float(r.mark_t_s)}})},
      {"race", json::make_text(r.race)},
      {"recording", r.recording ? json::make_object({{"name", json::make_text(*r.recording)},
                                                     {"second", json::make_float(r.mark_t_s)}})
                                : json::make_null()},
      {"stderr", json::make_array(lines)},
      {"version", json::make_unsigned(1)},
      {"window_s", json::make_float(180.0)},
  });
  return json::write_compact(doc);
}

// A compressor that keeps every document it is given and calls the first
// `too_big` of them too large for any cap.
struct BundlePasses {
  // Left at its default, no attempt fits, so the build goes through all its cuts and then fails.
  // With 0 the first document is accepted, with 1 the second.
  std::size_t too_big = SIZE_MAX;
  std::vector<std::string> documents;

  // The function holds `this`, so the BundlePasses must stay alive and in place while a build uses
  // it. The document is stored before the size is compared, so size() is the number of the current
  // attempt, from 1. With too_big = 1 the first attempt gives 1000 bytes, over a cap of 10, and
  // the second gives 1 byte, which fits.
  BundleCompressor compressor() {
    return [this](std::string_view document) -> base::Result<std::string> {
      documents.emplace_back(document);
      return std::string(documents.size() <= too_big ? 1000 : 1, 'z');
    };
  }
  // Parses again on each call and returns a value of its own. A caller that keeps a reference from
  // bundle_member must first hold this value in a variable, or the reference dangles once the
  // statement ends.
  json::Value doc(std::size_t pass) const { return *json::parse(documents.at(pass)); }
};

// A key that is absent gives one shared empty value instead of a null pointer, so lookups can be
// nested without a check at each level.
const json::Value& bundle_member(const json::Value& v, std::string_view key) {
  static const json::Value none;
  const json::Value* m = v.find(key);
  return m ? *m : none;
}

TEST(moment_bundle_build, a_bundle_that_fits_is_the_whole_document_in_gzip) {
  const BundleRequest r = small_bundle_request();
  auto bytes = moment_bundle_build(r, kBundleCapBytes);
  ASSERT_TRUE(bytes) << bytes.error();
  // A gzip stream starts with the bytes 1f 8b, so this tells compressed output from plain JSON
  // before gunzip is tried.
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0x8b);
  auto text = gunzip(*bytes);
  ASSERT_TRUE(text);
  // Only events with a number t_s from the mark - 180 s on; no "truncated".
  EXPECT_EQ(*text, expected_bundle_document(r, {r.events[1], r.events[3], r.events[4]}, r.log_lines,
                                            r.live));
  // The expected document comes from the same JSON writer as the real one might, so this literal
  // pins the end of the text without its help.
  EXPECT_NE(text->find(R"("version":1,"window_s":180.0})"), std::string::npos);
}

TEST(moment_bundle_build, writes_no_recording_as_null_and_sorts_every_object) {
  BundleRequest r = small_bundle_request();
  r.recording.reset();
  // The keys are given out of order at two depths: t_s, kind, data in the event, and b before a
  // inside its data.
  r.events = {json::make_object(
      {{"t_s", json::make_float(199.0)},
       {"kind", json::make_text("guard")},
       {"data", json::make_object({{"b", json::make_null()}, {"a", json::make_null()}})}})};
  r.live = json::make_object({{"z", json::make_text("1")}, {"a", json::make_text("2")}});
  auto bytes = moment_bundle_build(r, kBundleCapBytes);
  ASSERT_TRUE(bytes) << bytes.error();
  auto text = gunzip(*bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, expected_bundle_document(r, {json::generic(r.events[0])}, r.log_lines,
                                            json::generic(r.live)));
  EXPECT_NE(text->find(R"("recording":null)"), std::string::npos);
}

TEST(moment_bundle_build, cuts_live_strings_to_500_characters_and_copies_nested_values_whole) {
  BundleRequest r = small_bundle_request();
  std::string long_text;
  for (int i = 0; i < 700; ++i) long_text += "\xC3\xA9";  // é, two bytes each
  // The same long text one level down. The cut applies to strings that are direct members of live,
  // so this one has to come back with all 700 characters.
  json::Value nested = json::make_object({{"text", json::make_text(long_text)}});
  r.live = json::make_object({{"note", json::make_text(long_text)},
                              {"nested", nested},
                              {"short", json::make_text("ok")},
                              {"n", json::make_unsigned(3)}});
  auto bytes = moment_bundle_build(r, kBundleCapBytes);
  ASSERT_TRUE(bytes) << bytes.error();
  auto doc = json::parse(*gunzip(*bytes));
  ASSERT_TRUE(doc) << doc.error();
  const json::Value& live = bundle_member(*doc, "live");
  // 500 characters are 1000 bytes here. A limit counted in bytes would leave 250 of them and fail
  // the comparison.
  std::string five_hundred;
  for (int i = 0; i < 500; ++i) five_hundred += "\xC3\xA9";
  EXPECT_EQ(bundle_member(live, "note").text, five_hundred);
  EXPECT_EQ(bundle_member(bundle_member(live, "nested"), "text").text, long_text);
  EXPECT_EQ(bundle_member(live, "short").text, "ok");
  EXPECT_EQ(bundle_member(live, "n").unsigned_integer, 3u);
}

TEST(moment_bundle_build, keeps_a_live_value_that_is_no_object) {
  BundleRequest r = small_bundle_request();
  r.live = json::make_text(random_text(700, 3));
  BundlePasses passes;
  // The first document is accepted, so the build succeeds with a cap of 10 and doc(0) is what it
  // made. The text is longer than 500 characters and still whole, since the limit is for members
  // of a live object.
  passes.too_big = 0;
  ASSERT_TRUE(moment_bundle_build(r, 10, passes.compressor()));
  EXPECT_EQ(bundle_member(passes.doc(0), "live").text, r.live.text);
}

// Three non-decision events are heavy, with data of 200, 500 and 200 bytes, and half of three
// rounds up to two. The 500 goes first. The two of 200 tie, and the later one is cut. The guard's
// 900 bytes are the largest but wait for a later stage, and the mark's data is too small to be
// heavy.
TEST(moment_bundle_build, cuts_the_heaviest_half_of_the_heavy_non_decision_events_first) {
  BundleRequest r = small_bundle_request();
  r.events = {
      bundle_event(1, 100.0, "health", data_of_bytes(200, 1)),
      bundle_event(2, 101.0, "health", data_of_bytes(500, 2)),
      bundle_event(3, 102.0, "guard", data_of_bytes(900, 3)),  // a decision: later
      bundle_event(4, 103.0, "health", data_of_bytes(200, 4)),
      bundle_event(5, 200.0, "moment_mark", json::make_object({{"bundle", json::make_bool(true)}})),
  };
  BundlePasses passes;
  passes.too_big = 1;
  auto bytes = moment_bundle_build(r, 10, passes.compressor());
  ASSERT_TRUE(bytes) << bytes.error();
  ASSERT_EQ(passes.documents.size(), 2u);
  // The member is added once something has been cut, so the first attempt must not have it.
  EXPECT_EQ(passes.doc(0).find("truncated"), nullptr);
  const json::Value doc = passes.doc(1);
  const json::Value& events = bundle_member(doc, "events");
  ASSERT_EQ(events.items.size(), 5u);
  const auto data_text = [&](std::size_t i) {
    return json::write_compact(bundle_member(events.items[i], "data"));
  };
  // The first member of these events is their data, so members[0].value is the data as it was
  // given.
  EXPECT_EQ(data_text(0), json::write_compact(r.events[0].members[0].value)) << "the earlier 200";
  EXPECT_EQ(data_text(1), R"({"cut_bytes":500})");
  EXPECT_EQ(data_text(2), json::write_compact(r.events[2].members[0].value)) << "a decision";
  EXPECT_EQ(data_text(3), R"({"cut_bytes":200})") << "the later 200";
  // A cut event keeps every other bundle_member.
  EXPECT_EQ(bundle_member(events.items[3], "seq").unsigned_integer, 4u);
  EXPECT_EQ(bundle_member(events.items[3], "kind").text, "health");
  // from_t_s is the time of the first event still in the bundle, 100.0 here because cutting data
  // drops no event.
  EXPECT_EQ(json::write_compact(bundle_member(doc, "truncated")),
            R"({"cap_bytes":10,"events_cut":2,"events_dropped":0,"from_t_s":100.0,)"
            R"("rule":"heavy events' data, then the oldest log lines, then decisions' data, )"
            R"(then the oldest events","stderr_dropped":0})");
}

TEST(moment_bundle_build, never_cuts_data_of_60_bytes_or_data_already_cut) {
  BundleRequest r = small_bundle_request();
  // This data is well over 60 bytes, so its cut_bytes member is what protects it, not its size.
  json::Value cut_before = json::make_object(
      {{"cut_bytes", json::make_unsigned(80)}, {"pad", json::make_text(random_text(100, 9))}});
  r.events = {
      bundle_event(1, 100.0, "health", data_of_bytes(60)),
      bundle_event(2, 101.0, "health", data_of_bytes(61)),
      bundle_event(3, 102.0, "health", json::make_object({{"cut_bytes", json::make_unsigned(80)}})),
      bundle_event(4, 103.0, "health", cut_before),
      bundle_event(5, 104.0, "guard", data_of_bytes(60)),
      bundle_event(6, 105.0, "guard", data_of_bytes(61)),
      bundle_event(7, 200.0, "moment_mark", json::make_null()),
  };
  // The marking event has to match this seq, so the last event is the one held back while the
  // others are dropped.
  r.mark_seq = 7;
  BundlePasses passes;
  auto bytes = moment_bundle_build(r, 10, passes.compressor());
  ASSERT_FALSE(bytes);
  // Later passes hold fewer events, so the checks go by seq and not by position.
  for (std::size_t pass = 0; pass < passes.documents.size(); ++pass) {
    SCOPED_TRACE(pass);
    const json::Value doc = passes.doc(pass);
    for (const json::Value& e : bundle_member(doc, "events").items) {
      const std::uint64_t seq = bundle_member(e, "seq").unsigned_integer;
      if (seq == 1 || seq == 5) {
        EXPECT_EQ(json::write_compact(bundle_member(e, "data")).size(), 60u);
      } else if (seq == 3) {
        EXPECT_EQ(json::write_compact(bundle_member(e, "data")), R"({"cut_bytes":80})");
      } else if (seq == 4) {
        EXPECT_TRUE(json::equal(bundle_member(e, "data"), cut_before));
      }
    }
  }
  // The 61-byte data of each side is cut, once each, and nothing else.
  const json::Value last = passes.doc(passes.documents.size() - 1);
  // The count is a running total: both cut events have been dropped by the last pass, and they
  // still count.
  EXPECT_EQ(bundle_member(bundle_member(last, "truncated"), "events_cut").unsigned_integer, 2u);
  EXPECT_EQ(
      json::write_compact(bundle_member(bundle_member(passes.doc(1), "events").items[1], "data")),
      R"({"cut_bytes":61})");
}

// No attempt fits, so the passes show the whole sequence. Heavy events and log lines go by halves,
// rounded up: five lines lose 3, then 1, then 1. Events go by quarters, rounded down but at least
// one: 9 lose 2, 7 lose 1, and with 3 left the quarter is 0 and one still goes. The radio_line
// counts as a decision, so its 300 bytes outlast the log lines. The knowledge events have null
// data and nothing to cut.
TEST(moment_bundle_build, cuts_in_the_order_of_its_rule_halving_as_it_goes) {
  BundleRequest r = small_bundle_request();
  r.events = {
      bundle_event(1, 100.0, "health", data_of_bytes(300, 1)),
      bundle_event(2, 101.0, "health", data_of_bytes(200, 2)),
      bundle_event(3, 102.0, "health", data_of_bytes(100, 3)),
      bundle_event(4, 103.0, "radio_line", data_of_bytes(300, 4)),
      bundle_event(5, 104.0, "knowledge", json::make_null()),
      bundle_event(6, 105.0, "knowledge", json::make_null()),
      bundle_event(7, 106.0, "knowledge", json::make_null()),
      bundle_event(8, 107.0, "knowledge", json::make_null()),
      bundle_event(9, 200.0, "moment_mark", json::make_null()),
  };
  r.log_lines.clear();
  for (int i = 0; i < 5; ++i)
    r.log_lines.push_back(app_line(1700000000.0 + i, "line " + std::to_string(i)));
  BundlePasses passes;
  auto bytes = moment_bundle_build(r, 10, passes.compressor());
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "a bundle doesn't fit in 10 bytes even with one event");

  // The three counts are totals up to that pass, not what the pass itself removed. events_left is
  // the length of the events array.
  struct Row {
    std::uint64_t events_cut, stderr_dropped, events_dropped, events_left;
  };
  const std::vector<Row> want = {
      {0, 0, 0, 9},  // as given
      {2, 0, 0, 9},  // ⌈3/2⌉ of the heavy non-decision events: 300 and 200
      {3, 0, 0, 9},  // the one left: 100
      {3, 3, 0, 9},  // ⌈5/2⌉ of the log lines
      {3, 4, 0, 9}, {3, 5, 0, 9}, {4, 5, 0, 9},                // the decision's data
      {4, 5, 2, 7},                                            // ⌊9/4⌋ of the oldest events
      {4, 5, 3, 6},                                            // ⌊7/4⌋
      {4, 5, 4, 5},                                            // ⌊6/4⌋
      {4, 5, 5, 4}, {4, 5, 6, 3}, {4, 5, 7, 2}, {4, 5, 8, 1},  // only the mark is left
  };
  // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(passes.documents.size(), want.size());
  for (std::size_t pass = 0; pass < want.size(); ++pass) {
    SCOPED_TRACE(pass);
    const json::Value doc = passes.doc(pass);
    // Pass 0 has no "truncated", so this is the empty value and its counts read as 0, which the
    // first row expects.
    const json::Value& t = bundle_member(doc, "truncated");
    EXPECT_EQ(bundle_member(t, "events_cut").unsigned_integer, want[pass].events_cut);
    EXPECT_EQ(bundle_member(t, "stderr_dropped").unsigned_integer, want[pass].stderr_dropped);
    EXPECT_EQ(bundle_member(t, "events_dropped").unsigned_integer, want[pass].events_dropped);
    EXPECT_EQ(bundle_member(doc, "events").items.size(), want[pass].events_left);
    EXPECT_EQ(bundle_member(doc, "stderr").items.size(), 5 - want[pass].stderr_dropped);
  }
  const json::Value last = passes.doc(want.size() - 1);
  EXPECT_EQ(bundle_member(bundle_member(last, "events").items[0], "kind").text, "moment_mark");
  EXPECT_EQ(bundle_member(bundle_member(last, "truncated"), "from_t_s").floating, 200.0);
  // The oldest lines went first.
  EXPECT_EQ(bundle_member(bundle_member(passes.doc(3), "stderr").items[0], "line").text, "line 3");
  // And the oldest events.
  EXPECT_EQ(bundle_member(bundle_member(passes.doc(7), "events").items[0], "seq").unsigned_integer,
            3u);
}

// The marking event is the oldest here, so dropping from the old end has to step over it. Both seq
// and kind must match: the guard shares the seq 1 and the other moment_mark shares the kind, and
// both are dropped.
TEST(moment_bundle_build, never_drops_the_marking_event_wherever_it_stands) {
  BundleRequest r = small_bundle_request();
  r.mark_seq = 1;
  r.events = {
      bundle_event(1, 100.0, "moment_mark", json::make_null()),
      bundle_event(2, 101.0, "knowledge", json::make_null()),
      bundle_event(3, 102.0, "knowledge", json::make_null()),
      bundle_event(1, 103.0, "guard", json::make_null()),        // the seq, another kind
      bundle_event(4, 104.0, "moment_mark", json::make_null()),  // an earlier mark's event
  };
  BundlePasses passes;
  ASSERT_FALSE(moment_bundle_build(r, 10, passes.compressor()));
  const json::Value last = passes.doc(passes.documents.size() - 1);
  ASSERT_EQ(bundle_member(last, "events").items.size(), 1u);
  // The time tells the two events of seq 1 apart: the mark is at 100.0, the guard at 103.0.
  EXPECT_EQ(bundle_member(bundle_member(last, "events").items[0], "t_s").floating, 100.0);
}

TEST(moment_bundle_build, fails_with_the_cap_when_nothing_is_left_to_cut) {
  BundleRequest r = small_bundle_request();
  r.events.clear();
  // A nested value of the live facts is never cut: gzip cannot bring 3 MB of
  // random letters under 2 MiB.
  r.live = json::make_object(
      {{"blob", json::make_object({{"x", json::make_text(random_text(3'000'000, 5))}})}});
  // Both lines can be dropped, which saves far too little, so the build runs out of cuts and
  // fails.
  r.log_lines = {app_line(1.0, "a"), app_line(2.0, "b")};
  auto bytes = moment_bundle_build(r, kBundleCapBytes);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "a bundle doesn't fit in 2097152 bytes even with one event");

  // With the mark as the one event the outcome is the same, since that event is kept. The message
  // has the same words in both cases.
  r.events = {bundle_event(4, 200.0, "moment_mark", json::make_null())};
  bytes = moment_bundle_build(r, kBundleCapBytes);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "a bundle doesn't fit in 2097152 bytes even with one event");
}

TEST(moment_bundle_build, shrinks_real_gzip_output_under_the_cap) {
  BundleRequest r = small_bundle_request();
  r.events.clear();
  // The data comes to 40 times 2000 bytes, 80,000 against a cap of 30,000. The times run from 101
  // to 140, all inside the window, so the size has to come down by cutting.
  for (std::uint64_t i = 1; i <= 40; ++i) {
    r.events.push_back(bundle_event(i, 100.0 + static_cast<double>(i), "health",
                                    data_of_bytes(2000, static_cast<std::uint32_t>(i))));
  }
  r.events.push_back(bundle_event(41, 200.0, "moment_mark", json::make_null()));
  r.mark_seq = 41;
  const std::uint64_t cap = 30'000;
  auto bytes = moment_bundle_build(r, cap);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_LE(bytes->size(), cap);
  auto doc = json::parse(*gunzip(*bytes));
  ASSERT_TRUE(doc) << doc.error();
  const json::Value& t = bundle_member(*doc, "truncated");
  // How many events are cut depends on what gzip makes of the text, so no exact number is
  // expected.
  EXPECT_GT(bundle_member(t, "events_cut").unsigned_integer, 0u);
  EXPECT_EQ(bundle_member(t, "cap_bytes").unsigned_integer, cap);
}

}  // namespace
}  // namespace wendivalo::collector
