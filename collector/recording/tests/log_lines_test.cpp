/*
 * Checks how JSON log lines become records, first one line at a time and then from a stream of
 * bytes. The stream tests wrap a string in a byte source with a chosen piece size, let the reader
 * pull from it until it ends or fails, and compare the records as short text. A line may be split
 * anywhere between two pieces without changing the result. Milliseconds in the log come out as
 * seconds, and object keys come out sorted.
 */
#include "collector/recording/log_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/result.h"

namespace wendivalo::collector {
namespace {

// The bytes of `text` handed out at most `step` at a time; an error after
// `fail_at` bytes when that is set.
LogBytes bytes_of(std::string text, std::size_t step = 8192,
                  std::optional<std::size_t> fail_at = std::nullopt) {
  // The position sits behind a shared pointer because the lambda is const and could not change a
  // plain captured number. Copies of the source share that position, so a source is good for one
  // pass and each read below gets a new one.
  auto at = std::make_shared<std::size_t>(0);
  return [text = std::move(text), step, fail_at,
          at](std::span<char> out) -> base::Result<std::size_t> {
    // Checked before copying, so the bytes up to `fail_at` are all handed out first and only the
    // next call fails.
    if (fail_at && *at >= *fail_at) return base::fail("Input/output error");
    // The end is held back by the text, the step and the caller's buffer. With 12 bytes, step 5
    // and a large buffer the calls return 5, 5, 2 and then 0, which marks the end.
    std::size_t end = std::min({text.size(), *at + step, *at + out.size()});
    if (fail_at) end = std::min(end, *fail_at);
    const std::size_t n = end - *at;
    std::memcpy(out.data(), text.data() + *at, n);
    *at = end;
    return n;
  };
}

// Each record as "t_s event data" with data in compact JSON.
std::vector<std::string> shown(const std::vector<TimelineRecord>& records) {
  std::vector<std::string> out;
  for (const TimelineRecord& r : records) {
    // std::to_string gives six decimals here, so 1500 ms shows as "1.500000". An empty event
    // leaves two spaces in a row, as several expected strings below have.
    out.push_back(std::to_string(r.t_s) + " " + r.event + " " + base::json::write_compact(r.data));
  }
  return out;
}

TEST(timeline_line_read, takes_time_event_and_data_as_the_line_has_them) {
  struct Row {
    std::string_view line;
    std::optional<std::string> want;  // as `shown` writes it; none: skipped
  };
  // A value of the wrong type counts as missing: "1500" as text gives time 0, and 7 as an event
  // gives an empty name. Even a list or a bare number yields a record of defaults. Only blank text
  // or text that is not exactly one JSON value yields none, which is why "{} {}" is skipped.
  const Row rows[] = {
      {R"({"t_ms":1500,"event":"shm_connected"})", "1.500000 shm_connected null"},
      {R"({"event":"collector_started","data":{}})", "0.000000 collector_started {}"},
      {R"({"t_ms":"1500","event":"e","data":1})", "0.000000 e 1"},
      {R"({"t_ms":2.5,"event":"e"})", "0.002500 e null"},
      {R"({"t_ms":-2000,"event":7})", "-2.000000  null"},
      {R"({"t_ms":1,"data":{"b":1,"a":{"d":0,"c":0.0}}})",
       R"(0.001000  {"a":{"c":0.0,"d":0},"b":1})"},
      {R"({"t_ms":1,"t_ms":3000,"event":"later key wins"})", "3.000000 later key wins null"},
      {"[1,2]", "0.000000  null"},
      {"5", "0.000000  null"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {R"({"t_ms":1500,"event":"cut)", std::nullopt},
      {"{} {}", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto got = timeline_line_read(row.line);
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_EQ(shown({*got})[0], *row.want);
    }
  }
}

TEST(api_line_read, takes_endpoint_and_body_null_when_missing) {
  auto got = api_line_read(R"({"t_ms":250,"endpoint":"/rest/watch/sessionInfo"})");
  ASSERT_TRUE(got);
  EXPECT_DOUBLE_EQ(got->t_s, 0.25);
  EXPECT_EQ(got->endpoint, "/rest/watch/sessionInfo");
  EXPECT_EQ(got->body.kind, base::json::Kind::null);

  // An endpoint of the wrong type becomes empty without costing the line its body.
  got = api_line_read(R"({"endpoint":["x"],"body":{"z":1,"a":[true]}})");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->endpoint, "");
  EXPECT_EQ(base::json::write_compact(got->body), R"({"a":[true],"z":1})");
}

TEST(timeline_lines_read, skips_what_is_not_json_and_stops_at_bytes_that_are_not_utf8) {
  const std::string good1 = R"({"t_ms":1000,"event":"a"})";
  const std::string good2 = R"({"t_ms":2000,"event":"b"})";
  struct Row {
    std::string_view what;
    std::string text;
    std::vector<std::string> want;
  };
  // Bad JSON costs only its own line, while bad UTF-8 ends the list, so the good line after it
  // must be absent. \xC3 opens a two-byte sequence that "(" cannot continue, and \xFF occurs
  // nowhere in UTF-8.
  const std::vector<Row> rows = {
      {"lines with and without \\r, a blank line, a bad one between",
       good1 + "\r\n\n{not json}\n" + good2 + "\n",
       {"1.000000 a null", "2.000000 b null"}},
      {"a truncated last line is skipped",
       good1 + "\n" + good2 + "\n{\"t_ms\":30",
       {"1.000000 a null", "2.000000 b null"}},
      {"a last line without its line feed is read",
       good1 + "\n" + good2,
       {"1.000000 a null", "2.000000 b null"}},
      {"a line that is not UTF-8 ends the list",
       good1 + "\n{\"t_ms\":1,\"event\":\"\xC3(\"}\n" + good2 + "\n",
       {"1.000000 a null"}},
      {"so does a bare byte in a line that is no JSON anyway",
       good1 + "\n\xFF\n" + good2 + "\n",
       {"1.000000 a null"}},
      {"nothing at all", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Step 1 puts a break between any two bytes, also between \r and \n.
    for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{8192}}) {
      EXPECT_EQ(shown(timeline_lines_read(bytes_of(row.text, step))), row.want) << "step " << step;
    }
    // The last record must match the end of the full list, so after a line that is not UTF-8 it is
    // still "a" and not the later "b".
    auto last = timeline_last_read(bytes_of(row.text, 7));
    ASSERT_EQ(last.has_value(), !row.want.empty());
    if (last) {
      EXPECT_EQ(shown({*last})[0], row.want.back());
    }
  }
}

TEST(timeline_lines_read, reads_lines_longer_than_its_buffer) {
  // The source hands out at most 8192 bytes a call, so this line takes at least three calls.
  const std::string long_text(20'000, 'x');
  const std::string text =
      R"({"t_ms":1,"event":")" + long_text + "\"}\n" + R"({"t_ms":2,"event":"after"})" + "\n";
  const auto got = timeline_lines_read(bytes_of(text));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].event, long_text);
  EXPECT_EQ(got[1].event, "after");
}

TEST(timeline_lines_read, a_read_error_ends_the_list_and_drops_the_line_it_cut) {
  const std::string first = R"({"t_ms":1000,"event":"a"})";
  const std::string second = R"({"t_ms":2000,"event":"b"})";
  const std::string text = first + "\n" + second + "\n";
  // The error comes right after the second line's closing brace, before its
  // line feed: that line must not count, though it parses.
  const auto got = timeline_lines_read(bytes_of(text, 5, first.size() + 1 + second.size()));
  EXPECT_EQ(shown(got), std::vector<std::string>{"1.000000 a null"});
}

}  // namespace
}  // namespace wendivalo::collector
