/*
 * Checks how a recording folder is turned into file sizes, frame rates per minute, events and
 * state changes, and how records already in memory become sessions, state changes and endpoint
 * summaries. The folder tests write just the files a case needs into a fresh temporary folder, run
 * the scan, and look at its result and at the rate cache it leaves on disk. The remaining tests
 * hand over lists built in the code, so they touch no file. Many cases differ only in the JSON
 * kind of a value, since 5, 5.0 and "5" are not treated alike.
 */
#include "collector/recording/recording_analysis.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/recording/tests/recording_files.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/unopenable_shm.h"

namespace wendivalo::collector {
namespace {

using testing::put_file;
using testing::put_lz4_file;
using testing::put_shm;
using testing::ShmStep;
using testing::TempFolder;
namespace fs = std::filesystem;
namespace json = base::json;

// Frame times are in microseconds, while the gaps in the expected rates are in milliseconds: steps
// at kSec / 2 and kSec lie 500 apart in a MinuteRate.
constexpr std::uint64_t kSec = 1'000'000;

// Keeps the order of the analysis, so comparing the result checks the order of the files as well
// as their presence.
std::vector<std::string> file_names(const RecordingAnalysis& a) {
  std::vector<std::string> out;
  for (const RecordingFile& f : a.files) out.push_back(f.name);
  return out;
}

// The parse result is used unchecked, so `body` must be valid JSON. json::generic puts the keys
// into byte order, as for any value built this way here.
ApiRecord session_answer(double t_s, std::string_view body) {
  return ApiRecord{t_s, "/rest/watch/sessionInfo", json::generic(*json::parse(body))};
}

// `data` must be valid JSON too. Because its keys are sorted, two states that differ only in key
// order compare as equal.
TimelineRecord game_state(double t_s, std::string_view data) {
  return TimelineRecord{t_s, "game_state", json::generic(*json::parse(data))};
}

// Written as text, a change shows the kind of its value as well: 0 and 0.0 come out differently,
// which a comparison of the numbers alone would miss.
std::string changes_text(const StateChange& c) {
  std::vector<json::Member> members;
  for (const auto& [key, value] : c.changes) members.emplace_back(key, value);
  return json::write_compact(json::make_object(std::move(members)));
}

// With no frames to count, the scan still succeeds, but it must not leave a cache behind that a
// later scan could take for a result.
TEST(recording_rate_scan, without_shm_ktf_no_rate_no_cache_and_only_the_files_there) {
  struct Row {
    std::string_view what;
    bool timeline, api;
    std::vector<std::string> want;
  };
  // Each row's folder also holds meta.json, which never appears among the files: its content comes
  // back through `meta` instead. The last row expects the API log ahead of the timeline although
  // it is written after it.
  const Row rows[] = {
      {"no data file", false, false, {}},
      {"only the timeline", true, false, {"timeline.jsonl"}},
      {"both logs", true, true, {"api.jsonl.lz4", "timeline.jsonl"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder tmp;
    put_file(tmp / "meta.json", R"({"started_unix":1700000000})");
    if (row.timeline) put_file(tmp / "timeline.jsonl", "{\"t_ms\":1000,\"event\":\"a\"}\n");
    if (row.api) put_lz4_file(tmp / "api.jsonl.lz4", "{\"t_ms\":1,\"endpoint\":\"/x\"}\n");
    auto got = recording_rate_scan(tmp.path());
    // An ASSERT, since the lines below dereference the result. A failure here ends the whole test,
    // so later rows do not run.
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(file_names(*got), row.want);
    EXPECT_TRUE(got->rate.empty());
    EXPECT_FALSE(fs::exists(tmp / "rate-cache.json"));
    EXPECT_EQ(got->meta.at("started_unix").unsigned_integer, 1700000000u);
  }
}

// The expected order is neither alphabetical nor the order of writing. Sizes are those on disk, so
// the API log is compared with its compressed file and not with the length of its text, which is
// 0.
TEST(recording_rate_scan, lists_the_data_files_with_their_sizes_in_fixed_order) {
  TempFolder tmp;
  put_file(tmp / "timeline.jsonl", "");
  put_lz4_file(tmp / "api.jsonl.lz4", "");
  put_shm(tmp.path(), {{0}, {kSec}});
  auto got = recording_rate_scan(tmp.path());
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(file_names(*got),
            (std::vector<std::string>{"shm.ktf", "api.jsonl.lz4", "timeline.jsonl"}));
  EXPECT_EQ(got->files[0].bytes, fs::file_size(tmp / "shm.ktf"));
  EXPECT_EQ(got->files[1].bytes, fs::file_size(tmp / "api.jsonl.lz4"));
  EXPECT_EQ(got->files[2].bytes, 0u);
}

// A MinuteRate holds the minute, its frame count and the longest gap in milliseconds that ends in
// it. A frame at 61 s falls into minute 1, and its gap back to the frame at 1 s is 60'000.
TEST(recording_rate_scan, counts_frames_and_the_longest_gap_per_minute) {
  struct Row {
    std::string_view what;
    std::vector<ShmStep> steps;
    std::vector<MinuteRate> want;
  };
  // A gap is counted only between two frames with no reset between them. Frames at 10 and 45 s
  // would give 35'000, but the reset at 30 s leaves 0. Fractions of a millisecond are cut off, not
  // rounded, so 1'999 microseconds give 1. Frames at 59.9 and 60.2 s give minute 1 the 300 and
  // minute 0 nothing.
  const std::vector<Row> rows = {
      {"frames at 0.5, 1.0 and 61.0 s",
       {{kSec / 2}, {kSec}, {61 * kSec}},
       {{0, 2, 500}, {1, 1, 60'000}}},
      {"a reset at 30 s breaks the gap to the frame at 45 s",
       {{10 * kSec}, {30 * kSec, true}, {45 * kSec}},
       {{0, 2, 0}}},
      {"a minute holding only a reset is listed with 0 frames",
       {{10 * kSec}, {70 * kSec, true}, {130 * kSec}},
       {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}}},
      {"1,999 microseconds are 1 ms", {{0}, {1'999}}, {{0, 2, 1}}},
      {"frames 2.5 s apart", {{kSec}, {3'500'000}}, {{0, 2, 2'500}}},
      {"a gap across a minute belongs to the later frame",
       {{59'900'000}, {60'200'000}},
       {{0, 1, 0}, {1, 1, 300}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder tmp;
    put_shm(tmp.path(), row.steps);
    auto got = recording_rate_scan(tmp.path());
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->rate, row.want);
    // The cache must match byte for byte what rate_cache_to_json gives for the present size of
    // shm.ktf and the same rows, since that size decides whether a later scan may use it.
    auto cache = base::read_file(tmp / "rate-cache.json");
    ASSERT_TRUE(cache);
    EXPECT_EQ(*cache, rate_cache_to_json(Cache{fs::file_size(tmp / "shm.ktf"), row.want}));
    EXPECT_FALSE(fs::exists(tmp / "rate-cache.tmp"));
  }
}

// The cached row claims 99 frames in minute 7, which two frames at 0 and 1 s cannot give. Getting
// it back proves that the scan took the cache and did not count.
TEST(recording_rate_scan, trusts_a_cache_of_the_same_size_and_scans_again_one_byte_later) {
  TempFolder tmp;
  put_shm(tmp.path(), {{0}, {kSec}});
  const std::uint64_t size = fs::file_size(tmp / "shm.ktf");
  const std::vector<MinuteRate> made_up = {{7, 99, 12'345}};
  put_file(tmp / "rate-cache.json", rate_cache_to_json(Cache{size, made_up}));
  auto got = recording_rate_scan(tmp.path());
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->rate, made_up) << "the same size: used as it stands";

  // The stream is a temporary that closes at the end of this statement, so the byte is on disk
  // before the next scan. It makes the size differ from the cached one but adds no frame: the
  // count is still 2 with a gap of 1'000.
  std::ofstream(tmp / "shm.ktf", std::ios::binary | std::ios::app) << 'x';
  got = recording_rate_scan(tmp.path());
  ASSERT_TRUE(got) << got.error();
  const std::vector<MinuteRate> counted = {{0, 2, 1'000}};
  EXPECT_EQ(got->rate, counted);
  // The new count replaces the outdated cache and is stored under the new size.
  EXPECT_EQ(*base::read_file(tmp / "rate-cache.json"),
            rate_cache_to_json(Cache{size + 1, counted}));
}

TEST(recording_rate_scan, fails_when_shm_ktf_is_there_but_does_not_open) {
  TempFolder tmp;
  // Where the helper cannot make such a file, the case cannot be tried, so the test is skipped and
  // not failed.
  if (!collector::testing::make_unopenable_shm(tmp.path()))
    GTEST_SKIP() << "no file here that cannot be opened";
  auto got = recording_rate_scan(tmp.path());
  ASSERT_FALSE(got);
  // rfind from position 0 matches only at the very start, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(got.error().rfind("opening shm.ktf: ", 0), 0u) << got.error();
  EXPECT_FALSE(fs::exists(tmp / "rate-cache.json"));
}

// An empty timeline is valid input, and so is a folder without meta.json: both give empty results
// and no error.
TEST(recording_rate_scan, an_empty_timeline_gives_no_time_events_or_changes) {
  TempFolder tmp;
  put_file(tmp / "timeline.jsonl", "");
  auto got = recording_rate_scan(tmp.path());
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->duration_s, 0.0);
  EXPECT_TRUE(got->events.empty());
  EXPECT_TRUE(got->state_changes.empty());
  EXPECT_TRUE(got->meta.empty());
}

// Only the exact name game_state is taken out of the events, so game_state_x stays. The duration
// of 4.5 s comes from the last line even though that line is a game state and so not among the
// events.
TEST(recording_rate_scan, keeps_every_event_but_the_game_states_in_file_order) {
  TempFolder tmp;
  put_file(tmp / "timeline.jsonl",
           "{\"t_ms\":1000,\"event\":\"shm_connected\"}\n"
           "{\"t_ms\":2000,\"event\":\"game_state\",\"data\":{\"gamePhase\":0}}\n"
           "{\"t_ms\":3000,\"event\":\"game_state_x\",\"data\":[1]}\n"
           "{\"t_ms\":4500,\"event\":\"game_state\",\"data\":{\"gamePhase\":5}}\n");
  auto got = recording_rate_scan(tmp.path());
  ASSERT_TRUE(got) << got.error();
  EXPECT_DOUBLE_EQ(got->duration_s, 4.5);
  ASSERT_EQ(got->events.size(), 2u);
  EXPECT_EQ(got->events[0].event, "shm_connected");
  EXPECT_EQ(got->events[1].event, "game_state_x");
  ASSERT_EQ(got->state_changes.size(), 2u);
  // The first change lists all the watched keys; this second one holds just gamePhase, which went
  // from 0 to 5.
  EXPECT_EQ(changes_text(got->state_changes[1]), R"({"gamePhase":5})");
}

// The kind decides before the value does: 5 is Green, but the float 5.0 and the text "5" are
// Unknown. A null pointer stands for a key that is not there and gives the same answer as a JSON
// null.
TEST(game_phase_name, names_only_the_whole_numbers_zero_to_nine) {
  const std::vector<std::pair<std::string_view, std::string_view>> rows = {
      {"0", "Before start"},       {"1", "Reconnaissance"},
      {"2", "Grid walk"},          {"3", "Formation"},
      {"4", "Countdown"},          {"5", "Green"},
      {"6", "Full course yellow"}, {"7", "Stopped"},
      {"8", "Checkered"},          {"9", "Paused"},
      {"10", "Unknown"},           {"12", "Unknown"},
      {"-1", "Unknown"},           {"5.5", "Unknown"},
      {"5.0", "Unknown"},          {"\"5\"", "Unknown"},
      {"null", "Unknown"},         {"true", "Unknown"},
  };
  for (const auto& [value, want] : rows) {
    const json::Value v = *json::parse(value);
    EXPECT_EQ(game_phase_name(&v), want) << value;
  }
  EXPECT_EQ(game_phase_name(nullptr), "Unknown");
}

// A session lasts as long as consecutive sessionInfo answers carry the same name. The standings
// record at 1.5 s lies inside the first run and does not split it.
TEST(analysis_sessions_find, one_session_per_run_of_answers_with_its_phases) {
  // The runs are A from 1 to 3 s, B at 4 s, A again at 5 s and the nameless one from 6 to 8 s.
  // Values of the wrong kind count as absent: -1 and 2.0 are no car counts, and 7 is no track
  // name.
  const std::vector<ApiRecord> log = {
      session_answer(1,
                     R"({"session":"A","gamePhase":5,"trackName":"Monza","numberOfVehicles":24})"),
      ApiRecord{1.5, "/rest/watch/standings", json::Value()},
      session_answer(2, R"({"session":"A","gamePhase":5,"trackName":"Spa","numberOfVehicles":3})"),
      session_answer(3, R"({"session":"A","gamePhase":6})"),
      session_answer(4, R"({"session":"B","gamePhase":5.0,"numberOfVehicles":-1})"),
      session_answer(5, R"({"session":"A","numberOfVehicles":2.0,"trackName":7})"),
      session_answer(6, R"({"gamePhase":8})"),
      session_answer(7, R"({"session":null,"gamePhase":8})"),
      session_answer(8, R"([1])"),
  };
  const std::vector<AnalysisSession> got = analysis_sessions_find(log);
  ASSERT_EQ(got.size(), 4u);

  EXPECT_EQ(got[0].name, "A");
  // The answer at 2 s names Spa and 3 cars, but later answers of a run do not overwrite the track
  // and cars already found.
  EXPECT_EQ(got[0].track, "Monza") << "from the first answer";
  EXPECT_EQ(got[0].cars, 24u);
  EXPECT_EQ(got[0].start_s, 1.0);
  EXPECT_EQ(got[0].end_s, 3.0);
  ASSERT_EQ(got[0].phases.size(), 2u) << "5, 5, 6: Green once";
  EXPECT_EQ(got[0].phases[0].phase, "Green");
  EXPECT_EQ(got[0].phases[1].phase, "Full course yellow");
  EXPECT_EQ(got[0].phases[1].t_s, 3.0);

  EXPECT_EQ(got[1].name, "B");
  EXPECT_FALSE(got[1].track);
  EXPECT_FALSE(got[1].cars);
  ASSERT_EQ(got[1].phases.size(), 1u);
  // B's phase is 5.0, a float, so it does not become Green.
  EXPECT_EQ(got[1].phases[0].phase, "Unknown");

  EXPECT_EQ(got[2].name, "A") << "a name coming back opens a new session";
  EXPECT_FALSE(got[2].track);
  EXPECT_FALSE(got[2].cars);

  EXPECT_EQ(got[3].name, "?");
  EXPECT_EQ(got[3].start_s, 6.0);
  EXPECT_EQ(got[3].end_s, 8.0) << "every nameless answer is the same \"?\" session";
  // The phase 8 at 6 and 7 s is entered once. The answer at 8 s is a list and so has no phase,
  // which counts as a change to Unknown.
  ASSERT_EQ(got[3].phases.size(), 2u);
  EXPECT_EQ(got[3].phases[0].phase, "Checkered");
  EXPECT_EQ(got[3].phases[1].phase, "Unknown");
}

// Each game state is compared with the one before it, over nine fixed keys. Other keys such as
// `other` are ignored, and records of other events are passed over.
TEST(state_changes_find, lists_all_nine_keys_first_then_only_what_changed_by_type_too) {
  // Changes are expected at 1, 3, 4, 5 and 7 s. At 2 s only `other` differs, and at 6 s only the
  // order of the keys, inside inMonitor as well, so neither gives an entry.
  const std::vector<TimelineRecord> timeline = {
      game_state(1, R"({"gamePhase":0,"other":1})"),
      TimelineRecord{1.5, "pit", json::Value()},
      game_state(2, R"({"gamePhase":0,"other":2})"),
      game_state(3, R"({"gamePhase":0,"inMonitor":0})"),
      game_state(4, R"({"gamePhase":0,"inMonitor":0.0})"),
      game_state(5, R"({"gamePhase":0,"inMonitor":{"b":1,"a":2}})"),
      game_state(6, R"({"inMonitor":{"a":2,"b":1},"gamePhase":0})"),
      game_state(7, R"([0])"),
  };
  const std::vector<StateChange> got = state_changes_find(timeline);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].t_s, 1.0);
  // The first state has nothing before it, so keys it lacks are listed as null. Byte order puts
  // capitals first, hence PitState before exitGarageState.
  EXPECT_EQ(changes_text(got[0]),
            R"({"MultiStintState":null,"PitState":null,"exitGarageState":null,"gamePhase":0,)"
            R"("inControlOfVehicle":null,"inMonitor":null,"isReplayActive":null,)"
            R"("playerVehicleLoaded":null,"raceFinished":null})");
  EXPECT_EQ(got[1].t_s, 3.0) << "a line repeating every value adds nothing";
  EXPECT_EQ(changes_text(got[1]), R"({"inMonitor":0})");
  EXPECT_EQ(changes_text(got[2]), R"({"inMonitor":0.0})") << "0 and 0.0 differ";
  EXPECT_EQ(got[3].t_s, 5.0);
  // The list at 7 s turns gamePhase and inMonitor to null. The other seven keys were null already
  // and so are not listed again.
  EXPECT_EQ(changes_text(got[4]), R"({"gamePhase":null,"inMonitor":null})")
      << "data that is no object holds every key as null";
}

// Five records fall into three groups. An empty endpoint is a group of its own and sorts first,
// and answers without a body count as snapshots too, which makes three for standings.
TEST(endpoint_summaries, one_per_endpoint_in_text_order) {
  const std::vector<ApiRecord> log = {
      ApiRecord{1, "/rest/watch/standings", *json::parse("[1]")},
      ApiRecord{2, "/rest/a", json::Value()},
      ApiRecord{3, "/rest/watch/standings", *json::parse("[2]")},
      ApiRecord{4, "", *json::parse("3")},
      ApiRecord{5, "/rest/watch/standings", json::Value()},
  };
  const std::vector<EndpointSummary> got = endpoint_summaries(log);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].path, "");
  EXPECT_EQ(got[1].path, "/rest/a");
  EXPECT_EQ(got[1].snapshots, 1u);
  EXPECT_EQ(got[2].path, "/rest/watch/standings");
  EXPECT_EQ(got[2].snapshots, 3u);
  EXPECT_EQ(got[2].first_s, 1.0);
  EXPECT_EQ(got[2].last_s, 5.0);
  EXPECT_EQ(got[2].last_body.kind, json::Kind::null) << "the last answer's body, null too";
}

}  // namespace
}  // namespace wendivalo::collector
