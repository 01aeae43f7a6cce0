// Writes a Le Mans Ultimate recording folder for the page tests, with the
// project's image encoder and the collector's own frame and log writers: the
// player alone at Monza in a race, ten images a second.
//
//   lmu_test_recording <folder> [--frames N] [--started UNIX] [--version V] [--no-game]
//   [--big-rest]
//
// --no-game leaves the frame file out (a recording made while the game was
// not running); --big-rest adds a REST answer far longer than a page shows.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "lmu/testing/image_encoder.h"

namespace {

namespace fs = std::filesystem;
using namespace wendivalo;

// The defaults give 600 frames, which at ten a second is a 60 s recording. The start time stays
// text because it is copied unchanged and unquoted into meta.json, so it has to be a plain number
// for that file to remain valid JSON.
struct Options {
  fs::path folder;
  int frames = 600;
  std::string started = "1700000000";
  std::string version = "0.9.0";
  bool game = true;
  bool big_rest = false;
};

// The created file is moved into the writer, which from then on is the one to use. The first frame
// that fails ends the run, and the result of finishing the writer is the function's own result.
bool write_frames(const Options& o) {
  auto file = collector::lz4_file_create(o.folder / "shm.ktf");
  if (!file) {
    std::fprintf(stderr, "shm.ktf: %s\n", file.error().c_str());
    return false;
  }
  collector::KtfWriter writer = collector::ktf_writer_new(std::move(*file));
  for (int i = 0; i < o.frames; ++i) {
    // Image and stamp must advance together: frame 25 shows the drive at 2.5 s and is stamped
    // 2,500,000.
    const lmu::testing::LmuImage image = lmu::testing::lmu_driving_image(i * 0.1);
    if (!collector::ktf_writer_write_frame(writer, static_cast<std::uint64_t>(i) * 100'000,
                                           lmu::testing::lmu_encode_image(image))) {
      std::fprintf(stderr, "shm.ktf: a frame was not written\n");
      return false;
    }
  }
  return static_cast<bool>(collector::ktf_writer_finish(writer));
}

std::string big_body() {
  std::string body = "{\"standings\":[";
  for (int i = 0; i < 900; ++i) {
    // The comma goes before each row but the first, which keeps the array valid JSON without a
    // trailing comma.
    if (i > 0) body += ",";
    body += "{\"slot\":" + std::to_string(i) + ",\"driver\":\"Driver " + std::to_string(i) +
            "\",\"lapsCompleted\":" + std::to_string(i % 40) + "}";
  }
  return body + "]}";
}

// Collects the log in one string and writes it in one go. The loop includes the end, so 60 s gives
// seven session answers (0, 10 … 60) and 30 s gives four.
bool write_api_log(const Options& o, double end_s) {
  auto file = collector::lz4_file_create(o.folder / "api.jsonl.lz4");
  if (!file) return false;
  std::string lines;
  for (double t = 0; t <= end_s; t += 10) {
    // The phase changes at 10 s to agree with the game_state event that write_timeline puts at
    // 10000 ms; change both together.
    const int phase = t < 10 ? 4 : 5;
    lines += "{\"t_ms\":" + std::to_string(static_cast<long>(t * 1000)) +
             ",\"endpoint\":\"/rest/watch/sessionInfo\",\"body\":{\"session\":\"RACE1\","
             "\"trackName\":\"Autodromo Nazionale Monza\",\"numberOfVehicles\":1,\"gamePhase\":" +
             std::to_string(phase) + "}}\n";
  }
  if (o.big_rest) {
    lines += "{\"t_ms\":5000,\"endpoint\":\"/rest/watch/standings\",\"body\":" + big_body() + "}\n";
  }
  return file->write(std::string_view(lines)) && file->finish();
}

// Only the stop event moves with the length. The others are fixed, the last at 12 s, so it takes
// at least 120 frames for the stop not to come before them.
bool write_timeline(const Options& o, double end_s) {
  std::ofstream out(o.folder / "timeline.jsonl");
  out << "{\"t_ms\":0,\"event\":\"collector_started\",\"data\":{\"version\":\"" << o.version
      << "\"}}\n";
  out << "{\"t_ms\":500,\"event\":\"game_state\",\"data\":{\"gamePhase\":4,\"inControlOfVehicle\":"
         "true,\"isReplayActive\":false}}\n";
  out << "{\"t_ms\":10000,\"event\":\"game_state\",\"data\":{\"gamePhase\":5,"
         "\"inControlOfVehicle\":true,\"isReplayActive\":false}}\n";
  out << "{\"t_ms\":12000,\"event\":\"shm_connected\",\"data\":{}}\n";
  out << "{\"t_ms\":" << static_cast<long>(end_s * 1000)
      << ",\"event\":\"collector_stopped\",\"data\":{}}\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but stands last matches no branch here and ends as an unknown
    // argument with exit code 2.
    if (arg == "--frames" && i + 1 < argc) {
      o.frames = std::stoi(argv[++i]);
    } else if (arg == "--started" && i + 1 < argc) {
      o.started = argv[++i];
    } else if (arg == "--version" && i + 1 < argc) {
      o.version = argv[++i];
    } else if (arg == "--no-game") {
      o.game = false;
    } else if (arg == "--big-rest") {
      o.big_rest = true;
    } else if (o.folder.empty() && !arg.starts_with("--")) {
      o.folder = arg;
    } else {
      std::fprintf(stderr, "lmu_test_recording: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (o.folder.empty()) {
    std::fprintf(stderr, "usage: lmu_test_recording <folder> [options]\n");
    return 2;
  }
  // Comes before the writers, since opening a file for output does not create its folder.
  fs::create_directories(o.folder);
  std::ofstream(o.folder / "meta.json")
      << "{\"started_unix\":" << o.started << ",\"collector_version\":\"" << o.version
      << "\",\"shm_synced\":true}";
  // Both logs share this end: 600 frames give 60 s, and without frames to count it is 30 s.
  const double end_s = o.game ? o.frames * 0.1 : 30;
  if (o.game && !write_frames(o)) return 1;
  if (!write_api_log(o, end_s) || !write_timeline(o, end_s)) {
    std::fprintf(stderr, "lmu_test_recording: a log was not written\n");
    return 1;
  }
  return 0;
}
