// The whole collector on the sample F1 25 race: how fast a replay runs
// (recording seconds per wall-clock second, unpaced: the replay steps on the
// recording's clock, so every step still runs; the radio lines said show it,
// 15 at any speed), how much processor
// time a live stream of 360 datagrams a second costs (over loopback UDP, with
// f1.ktf recorded), and the peak resident memory of the process after each.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "collector/loop/collector_config.h"
#include "collector/loop/collector_run.h"
#include "collector/recording/ktf_reader.h"
#include "collector/status/live_status.h"
#include "collector/testing/temp_folder.h"

namespace {

using namespace wendivalo;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kSample = WENDIVALO_F1_SAMPLE;

// The F1 source is switched off by default; the switches are read once, on
// the first lookup, so this must be in place before any benchmark runs.
const bool kF1SwitchedOn = ::setenv("WENDIVALO_FEATURES", "s14.f1=on", 0) == 0;

using ScratchFolder = wendivalo::collector::testing::TempFolder;

// VmHWM of /proc/self/status, in MiB.
double peak_resident_mib() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      double kib = 0;
      in >> kib;
      return kib / 1024.0;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

bool has_event(const collector::SharedLiveStatus& status, std::string_view event) {
  return status.with([&](const collector::LiveStatus& s) {
    for (const auto& line : s.recent_events) {
      if (line.event == event) return true;
    }
    return false;
  });
}

struct TimedDatagram {
  double t_s = 0;
  std::vector<std::byte> bytes;
};

// The sample's datagrams whose recording time lies in [from_s, to_s).
std::vector<TimedDatagram> sample_datagrams(double from_s, double to_s) {
  std::vector<TimedDatagram> out;
  auto reader = collector::ktf_reader_open(kSample / "f1.ktf");
  if (!reader) return out;
  while (true) {
    auto frame = collector::ktf_next_frame(*reader);
    if (!frame || !*frame) break;
    auto* image = std::get_if<collector::KtfImage>(&**frame);
    if (!image) continue;
    const double t = static_cast<double>(image->time_us) / 1e6;
    if (t >= to_s) break;
    if (t >= from_s) out.push_back({t - from_s, std::move(image->bytes)});
  }
  return out;
}

// The recording's length in seconds: its last frame's time.
double sample_seconds() {
  auto reader = collector::ktf_reader_open(kSample / "f1.ktf");
  double last = 0;
  if (!reader) return last;
  while (true) {
    auto header = collector::ktf_read_frame_header(*reader);
    if (!header || !*header) break;
    last = static_cast<double>((*header)->time_us) / 1e6;
  }
  return last;
}

// A free UDP port on the loopback address, as the system hands one out.
std::uint16_t free_udp_port() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  std::uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

// The replay runs from the collector thread's start to "replay_finished";
// WENDIVALO_REPLAY_UNTIL must stay unset or the process would end there.
void BM_collector_replay_throughput(benchmark::State& state) {
  ::unsetenv("WENDIVALO_REPLAY_UNTIL");
  ::unsetenv("WENDIVALO_PRESSES");
  const double recording_s = sample_seconds();
  double wall_s = 0;
  std::size_t radio_lines = 0;
  for (auto _ : state) {
    ScratchFolder documents;
    collector::CollectorConfig config;
    config.recordings_root = documents.path() / "recordings";
    config.documents_dir = documents.path();
    config.replay = collector::ReplayConfig{kSample, 1e9};
    auto status = std::make_shared<collector::SharedLiveStatus>();
    const Clock::time_point start = Clock::now();
    collector::CollectorHandle collector(config, status);
    while (!has_event(*status, "replay_finished") && !collector.finished()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    wall_s = std::chrono::duration<double>(Clock::now() - start).count();
    radio_lines = status->with([](const collector::LiveStatus& s) { return s.radio.size(); });
    collector.stop();
    const auto error = status->with([](const collector::LiveStatus& s) { return s.error; });
    if (error) state.SkipWithError(error->c_str());
  }
  state.counters["recording_s"] = recording_s;
  state.counters["wall_s"] = wall_s;
  state.counters["x_real_time"] = wall_s > 0 ? recording_s / wall_s : 0;
  state.counters["radio_lines"] = static_cast<double>(radio_lines);
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_collector_replay_throughput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sender replays 5 s worth of the race from its 60th second, its times
// compressed so that 360 datagrams leave every second.
void BM_collector_live_f1_cpu(benchmark::State& state) {
  constexpr double kRate = 360;
  constexpr double kSeconds = 5;
  const std::vector<TimedDatagram> window = sample_datagrams(60.0, 60.0 + 60.0);
  if (!kF1SwitchedOn) {
    state.SkipWithError("could not switch the F1 source on");
    return;
  }
  if (window.size() < kRate * kSeconds) {
    state.SkipWithError("the sample recording is missing or too short");
    return;
  }
  // Wall seconds per recording second that make the sample's rate 360 a second.
  const double stretch = static_cast<double>(window.size()) / window.back().t_s / kRate;
  const std::size_t count = static_cast<std::size_t>(kRate * kSeconds);

  double cpu_ms_per_s = 0;
  double idle_cpu_ms_per_s = 0;
  double sent_per_s = 0;
  for (auto _ : state) {
    ScratchFolder documents;
    collector::CollectorConfig config;
    config.recordings_root = documents.path() / "recordings";
    config.documents_dir = documents.path();
    config.f1_port = free_udp_port();
    auto status = std::make_shared<collector::SharedLiveStatus>();
    collector::CollectorHandle collector(config, status);
    const Clock::time_point ready_by = Clock::now() + std::chrono::seconds(5);
    while (!has_event(*status, "f1_listening") && Clock::now() < ready_by) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let start-up work settle
    // The same collector without a stream, to tell the stream's share apart.
    const double idle_before = cpu_seconds(RUSAGE_SELF);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle_cpu_ms_per_s = (cpu_seconds(RUSAGE_SELF) - idle_before) * 1000 / 2;

    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    double sender_cpu = 0;
    std::thread sender([&] {
      const int fd = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(config.f1_port);
      for (std::size_t i = 0; i < count; ++i) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(window[i].t_s * stretch));
        std::this_thread::sleep_until(due);
        sendto(fd, window[i].bytes.data(), window[i].bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
      }
      close(fd);
      sender_cpu = cpu_seconds(RUSAGE_THREAD);
    });
    sender.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last datagrams are taken in
    const double wall_s = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu_s = cpu_seconds(RUSAGE_SELF) - cpu_before - sender_cpu;
    cpu_ms_per_s = cpu_s * 1000 / wall_s;
    sent_per_s = static_cast<double>(count) / wall_s;
    const bool connected = has_event(*status, "f1_connected");
    collector.stop();
    const auto error = status->with([](const collector::LiveStatus& s) { return s.error; });
    if (error) state.SkipWithError(error->c_str());
    if (!connected) state.SkipWithError("the collector never saw the stream");
  }
  state.counters["cpu_ms_per_s"] = cpu_ms_per_s;
  state.counters["idle_cpu_ms_per_s"] = idle_cpu_ms_per_s;
  state.counters["datagrams_per_s"] = sent_per_s;
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_collector_live_f1_cpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
