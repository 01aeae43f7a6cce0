/*
 * Builds recording folders on disk, lets the collector list or scan them, and compares the JSON of
 * the result byte for byte. The temporary folder's path differs from run to run, so the expected
 * texts carry a {root} mark that with_root fills in. A few entries are made by hand for values
 * that the folders here do not give, such as infinite or NaN times.
 */
#include "app/records/recording_replies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/recording/recording_analysis.h"
#include "collector/recording/recording_folders.h"
#include "collector/recording/tests/recording_files.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

using collector::testing::put_file;
using collector::testing::put_lz4_file;
using collector::testing::put_shm;
using collector::testing::TempFolder;
namespace fs = std::filesystem;

// One second in microseconds, the unit of the frame times given to put_shm.
constexpr std::uint64_t kUs = 1'000'000;

// `text` with every "{root}" replaced by the folder.
std::string with_root(std::string text, const fs::path& root) {
  // Each search begins at the front again, so the loop ends only if the folder's path does not
  // contain the mark itself. The path goes in unescaped, so the expected text fits paths without
  // characters that JSON escapes.
  const std::string mark = "{root}";
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
    text.replace(at, mark.size(), root.string());
  return text;
}

TEST(recordings_list_to_json, golden_list_with_starts_that_do_not_count_last) {
  TempFolder tmp;
  const fs::path root = tmp.path();
  // Found in name order; equal starts keep it.
  put_file(root / "a-frac" / "meta.json", R"({"started_unix":1.5,"collector_version":"0.9.0"})");
  // Shares its start of 200 with d-f1, so the two must stay in name order. The timeline's last
  // time, 61250 ms, gives the length of 61.25 s.
  put_file(root / "b-lmu" / "meta.json", R"({"started_unix":200,"collector_version":"0.9.0"})");
  put_file(root / "b-lmu" / "timeline.jsonl", "{\"t_ms\":61250,\"event\":\"shm_lost\"}\n");
  // Together with the 4095 bytes in f-iracing this tests the limit: 4096 bytes count as game data,
  // one byte less does not.
  put_file(root / "b-lmu" / "shm.ktf", std::string(4096, 's'));
  put_file(root / "b-lmu" / "results" / "race.xml", std::string(1000, 'r'));
  put_file(root / "c-neg" / "meta.json", R"({"started_unix":-1})");
  // A version that is a number, not a text, is replied as null.
  put_file(root / "d-f1" / "meta.json", R"({"started_unix":200,"collector_version":7})");
  put_file(root / "d-f1" / "f1.ktf", std::string(5000, 'f'));
  put_file(root / "e-text" / "meta.json", R"({"started_unix":"300"})");
  put_file(root / "f-iracing" / "meta.json", R"({"started_unix":300})");
  put_file(root / "f-iracing" / "iracing.ktf", "");
  put_file(root / "f-iracing" / "shm.ktf", std::string(4095, 's'));

  // Summed from the files because the list counts the whole folder, including race.xml one level
  // down.
  const std::uint64_t b_bytes = fs::file_size(root / "b-lmu" / "meta.json") +
                                fs::file_size(root / "b-lmu" / "timeline.jsonl") + 4096 + 1000;
  // Newest start first: 300, then the two at 200. The starts 1.5, -1 and "300" are a fraction, a
  // negative and a text, so they become null and go last, in name order.
  const std::string want =
      with_root(R"([{"path":"{root}/f-iracing","started_unix":300,"duration_s":0.0,"bytes":4115,)"
                R"("collector_version":null,"has_game_data":false},)"
                R"({"path":"{root}/b-lmu","started_unix":200,"duration_s":61.25,"bytes":)" +
                    std::to_string(b_bytes) +
                    R"(,"collector_version":"0.9.0","has_game_data":true},)"
                    R"({"path":"{root}/d-f1","started_unix":200,"duration_s":0.0,"bytes":5042,)"
                    R"("collector_version":null,"has_game_data":false},)"
                    R"({"path":"{root}/a-frac","started_unix":null,"duration_s":0.0,"bytes":48,)"
                    R"("collector_version":"0.9.0","has_game_data":false},)"
                    R"({"path":"{root}/c-neg","started_unix":null,"duration_s":0.0,"bytes":19,)"
                    R"("collector_version":null,"has_game_data":false},)"
                    R"({"path":"{root}/e-text","started_unix":null,"duration_s":0.0,"bytes":22,)"
                    R"("collector_version":null,"has_game_data":false}])",
                root);
  EXPECT_EQ(recordings_list_to_json(collector::recordings_list_sorted(root)), want);
}

TEST(recordings_list_to_json, an_empty_list_and_a_length_that_is_not_finite) {
  EXPECT_EQ(recordings_list_to_json({}), "[]");
  // Apart from path and length the entry keeps its defaults, which gives null for the start and
  // the version.
  collector::RecordingListEntry item;
  item.path = "p";
  item.duration_s = std::numeric_limits<double>::infinity();
  EXPECT_EQ(recordings_list_to_json({item}),
            R"([{"path":"p","started_unix":null,"duration_s":null,"bytes":0,)"
            R"("collector_version":null,"has_game_data":false}])");
}

TEST(recording_analysis_to_json, golden_analysis_of_a_recording_folder) {
  TempFolder tmp;
  const fs::path folder = tmp / "1700000000-lmu";
  // The keys are out of order at both levels, and the reply sorts them at both: a, sim,
  // started_unix, and y before z inside a.
  put_file(folder / "meta.json", R"({"started_unix":1700000000,"sim":"lmu","a":{"z":1,"y":[2]}})");
  // The first game_state lists all nine watched fields, null where the snapshot lacks them. The
  // second is equal and gives no change. The third differs in 0.0 against 0, which counts as a
  // change. These snapshots stay out of `events`. A line without an event gets an empty name, and
  // its 4000 ms still set the length to 4.0 s.
  put_file(folder / "timeline.jsonl",
           "{\"t_ms\":500,\"event\":\"shm_connected\",\"data\":{\"z\":1,\"a\":\"x\"}}\n"
           "{\"t_ms\":1000,\"event\":\"game_state\",\"data\":{\"gamePhase\":0,\"inMonitor\":0}}\n"
           "{\"t_ms\":2000,\"event\":\"game_state\",\"data\":{\"gamePhase\":0,\"inMonitor\":0}}\n"
           "{\"t_ms\":3000,\"event\":\"game_state\",\"data\":{\"gamePhase\":0,\"inMonitor\":0.0}}\n"
           "{\"t_ms\":3500,\"event\":\"race_event\"}\n"
           "{\"t_ms\":4000}\n");
  const std::string info = "\"endpoint\":\"/rest/watch/sessionInfo\"";
  // Session A at 100 and 200 ms, B at 400 and A again at 500 give three entries, since a name that
  // returns starts a new one. Phase 5 is "Green"; 12, -1 and the float 5.0 are "Unknown", so the
  // 5.0 at 600 ms adds no phase after the -1. The last /rest/b line has no body, so its last_body
  // is null although an earlier one had content.
  put_lz4_file(
      folder / "api.jsonl.lz4",
      "{\"t_ms\":100," + info +
          ",\"body\":{\"session\":\"A\",\"gamePhase\":5,\"trackName\":\"Monza\","
          "\"numberOfVehicles\":24}}\n"
          "{\"t_ms\":200," +
          info +
          ",\"body\":{\"session\":\"A\",\"gamePhase\":5}}\n"
          "{\"t_ms\":300,\"endpoint\":\"/rest/b\",\"body\":{\"k\":2,\"c\":[{\"y\":1,\"x\":0}]}}\n"
          "{\"t_ms\":400," +
          info +
          ",\"body\":{\"session\":\"B\",\"gamePhase\":12}}\n"
          "{\"t_ms\":500," +
          info +
          ",\"body\":{\"session\":\"A\",\"gamePhase\":-1}}\n"
          "{\"t_ms\":600," +
          info +
          ",\"body\":{\"session\":\"A\",\"gamePhase\":5.0}}\n"
          "{\"t_ms\":700,\"endpoint\":\"/rest/b\"}\n");
  // Frames at 1.0, 3.5, 59.9 and 60.2 s. Minute 0 has three frames and a longest gap of 59.9 - 3.5
  // = 56.4 s. The gap of 300 ms across the minute's end is counted for minute 1, where it ends.
  put_shm(folder, {{kUs}, {3'500'000}, {59'900'000}, {60'200'000}});

  auto analysis = collector::recording_rate_scan(folder);
  ASSERT_TRUE(analysis) << analysis.error();
  // The sizes are read from disk, so the text does not depend on how well the API log compresses.
  // meta.json is not among the files, and the endpoints are sorted by path, not by first use.
  const std::string want = with_root(
      R"({"path":"{root}","meta":{"a":{"y":[2],"z":1},"sim":"lmu","started_unix":1700000000},)"
      R"("duration_s":4.0,"files":[["shm.ktf",)" +
          std::to_string(fs::file_size(folder / "shm.ktf")) + R"(],["api.jsonl.lz4",)" +
          std::to_string(fs::file_size(folder / "api.jsonl.lz4")) + R"(],["timeline.jsonl",)" +
          std::to_string(fs::file_size(folder / "timeline.jsonl")) +
          R"(]],)"
          R"("sessions":[)"
          R"({"name":"A","track":"Monza","cars":24,"start_s":0.1,"end_s":0.2,"phases":[[0.1,"Green"]]},)"
          R"({"name":"B","track":null,"cars":null,"start_s":0.4,"end_s":0.4,"phases":[[0.4,"Unknown"]]},)"
          R"({"name":"A","track":null,"cars":null,"start_s":0.5,"end_s":0.6,"phases":[[0.5,"Unknown"]]}],)"
          R"("state_changes":[)"
          R"({"t_s":1.0,"changes":{"MultiStintState":null,"PitState":null,"exitGarageState":null,)"
          R"("gamePhase":0,"inControlOfVehicle":null,"inMonitor":0,"isReplayActive":null,)"
          R"("playerVehicleLoaded":null,"raceFinished":null}},)"
          R"({"t_s":3.0,"changes":{"inMonitor":0.0}}],)"
          R"("events":[{"t_s":0.5,"event":"shm_connected","data":{"a":"x","z":1}},)"
          R"({"t_s":3.5,"event":"race_event","data":null},{"t_s":4.0,"event":"","data":null}],)"
          R"("rate":[{"minute":0,"frames":3,"max_gap_ms":56400},{"minute":1,"frames":1,"max_gap_ms":300}],)"
          R"("endpoints":[{"path":"/rest/b","snapshots":2,"first_s":0.3,"last_s":0.7,"last_body":null},)"
          R"({"path":"/rest/watch/sessionInfo","snapshots":5,"first_s":0.1,"last_s":0.6,)"
          R"("last_body":{"gamePhase":5.0,"session":"A"}}]})",
      folder);
  EXPECT_EQ(recording_analysis_to_json(std::move(*analysis)), want);
}

TEST(recording_analysis_to_json, golden_analysis_of_an_f1_folder_and_floats_that_are_not_finite) {
  TempFolder tmp;
  // The folder has no meta.json, timeline or API log, and the scan still succeeds, with an empty
  // object for meta. The f1.ktf itself is not listed under files.
  put_file(tmp / "f1.ktf", std::string(5000, 'f'));
  auto analysis = collector::recording_rate_scan(tmp.path());
  ASSERT_TRUE(analysis) << analysis.error();
  EXPECT_EQ(recording_analysis_to_json(std::move(*analysis)),
            with_root(R"({"path":"{root}","meta":{},"duration_s":0.0,"files":[],"sessions":[],)"
                      R"("state_changes":[],"events":[],"rate":[],"endpoints":[]})",
                      tmp.path()));

  // Made by hand to put NaN and infinity where the reply writes times. Both become null, as does
  // the event's default JSON value, while the untouched meta is written as {}.
  collector::RecordingAnalysis odd;
  odd.path = "p";
  odd.duration_s = std::nan("");
  odd.events.push_back({std::numeric_limits<double>::infinity(), "e", base::json::Value()});
  EXPECT_EQ(
      recording_analysis_to_json(std::move(odd)),
      R"({"path":"p","meta":{},"duration_s":null,"files":[],"sessions":[],"state_changes":[],)"
      R"("events":[{"t_s":null,"event":"e","data":null}],"rate":[],"endpoints":[]})");
}

}  // namespace
}  // namespace wendivalo::app
