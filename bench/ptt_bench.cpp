// Push-to-talk's hot paths with the fake microphone and keys.
//
// - ptt_speech_windows over 288,000 samples (6 s at 48 kHz): target under
//   1 ms, the slowest reported, since the worker runs it every 10 ms under
//   the lock the capture needs.
// - the longest hold of the sample lock in a 6 s take: each pass of the
//   worker on a stepped clock with 10 ms of audio delivered before it.
// - the capture callback per 10 ms stereo 16-bit buffer (converted, mixed to
//   mono and appended under the lock): target under 20 µs.
// - the worker thread's processor time over 10 s, read from
//   /proc/self/task/<tid>/stat: idle (no press) under 0.2 % of a core, and
//   recording a 6 s take from the fake microphone under 5 %.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/call_times.h"
#include "collector/ptt/ptt_button.h"
#include "collector/ptt/ptt_microphone.h"
#include "collector/ptt/ptt_speech.h"
#include "collector/ptt/ptt_state.h"
#include "collector/ptt/ptt_worker.h"
#include "collector/status/live_status.h"
#include "platform/audio_capture_fake.h"
#include "platform/raw_input_fake.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kF9 = 0x43;

// Words of 200 ms with pauses of 200 ms.
float talking(std::size_t at) {
  if ((at / 9600) % 2 != 0) return 0.001f;
  return 0.5f * static_cast<float>(
                    std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(at) / kRate));
}

std::vector<float> talking_samples(std::size_t from, std::size_t n) {
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = talking(from + i);
  return out;
}

void BM_speech_windows_6s(benchmark::State& state) {
  const std::vector<float> samples = talking_samples(0, 6 * kRate);
  std::vector<double> calls_us;
  for (auto _ : state) {
    const double start = bench::thread_cpu_us();
    auto voiced = ptt_speech_windows(samples, kRate);
    calls_us.push_back(bench::thread_cpu_us() - start);
    benchmark::DoNotOptimize(voiced);
  }
  bench::report_call_times(state, calls_us, 0);
}
BENCHMARK(BM_speech_windows_6s)->Iterations(2000);

PttWorkerConfig fake_config(platform::FakeAudio& audio, platform::FakeRawInput& keys,
                            const Clock::time_point* now) {
  audio.set_devices({{"Mic", {kRate, 2, "I16"}}}, "Mic");
  PttWorkerConfig config;
  config.button = ptt_button_from_saved(PttDevice::keyboard, "", "F9", kF9, {}, {});
  config.devices.audio = audio.system();
  config.devices.inputs.subscribe_keys = keys.subscriber();
  if (now != nullptr) config.devices.now = [now] { return *now; };
  return config;
}

std::vector<std::int16_t> stereo_buffer(std::size_t from, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    out[2 * i] = static_cast<std::int16_t>(talking(from + i) * 32767.0f);
    out[2 * i + 1] = out[2 * i];
  }
  return out;
}

// Each pass of a 6 s take, which holds the sample lock for its stop rules.
void BM_worker_pass_during_a_take(benchmark::State& state) {
  std::vector<double> passes_us;
  for (auto _ : state) {
    platform::FakeAudio audio;
    platform::FakeRawInput keys;
    Clock::time_point now = Clock::now();
    auto status = std::make_shared<SharedLiveStatus>();
    bool ended = false;
    auto worker = ptt_worker_open(fake_config(audio, keys, &now), ptt_state_update(status),
                                  [&](const PttTake&) { ended = true; });
    keys.press(platform::RawKey{kF9});
    ptt_worker_pass(*worker);
    for (std::size_t pass = 1; !ended && pass <= 700; ++pass) {
      audio.deliver(stereo_buffer((pass - 1) * 480, 480));
      now += 10ms;
      const double start = bench::thread_cpu_us();
      ptt_worker_pass(*worker);
      const double took = bench::thread_cpu_us() - start;
      // The pass that finishes the take holds the lock only to move the samples out.
      if (!ended) passes_us.push_back(took);
    }
  }
  bench::report_call_times(state, passes_us, 0);
}
BENCHMARK(BM_worker_pass_during_a_take)->Iterations(3);

// One pass without a press or a take: what the idle loop costs besides its wake.
void BM_worker_pass_idle(benchmark::State& state) {
  platform::FakeAudio audio;
  platform::FakeRawInput keys;
  auto status = std::make_shared<SharedLiveStatus>();
  auto worker = ptt_worker_open(fake_config(audio, keys, nullptr), ptt_state_update(status),
                                [](const PttTake&) {});
  for (auto _ : state) ptt_worker_pass(*worker);
}
BENCHMARK(BM_worker_pass_idle);

// A 10 ms sleep and the wake after it, on this thread's CPU clock.
void BM_sleep_10ms_wake(benchmark::State& state) {
  std::vector<double> calls_us;
  for (auto _ : state) {
    const double start = bench::thread_cpu_us();
    std::this_thread::sleep_for(10ms);
    calls_us.push_back(bench::thread_cpu_us() - start);
  }
  bench::report_call_times(state, calls_us, 0);
}
BENCHMARK(BM_sleep_10ms_wake)->Iterations(300);

void BM_capture_callback_10ms_stereo(benchmark::State& state) {
  auto samples = std::make_shared<PttSamples>();
  samples->cap = 10 * kRate;
  const std::vector<std::int16_t> buffer = stereo_buffer(0, 480);
  std::vector<double> calls_us;
  for (auto _ : state) {
    if (samples->samples.size() + 480 > samples->cap) samples->samples.clear();
    const double start = bench::thread_cpu_us();
    {
      std::lock_guard<std::mutex> lock(samples->mutex);
      ptt_append_mono_samples(samples->samples,
                              platform::AudioSamples{std::span<const std::int16_t>(buffer)}, 2,
                              samples->cap);
    }
    calls_us.push_back(bench::thread_cpu_us() - start);
  }
  bench::report_call_times(state, calls_us, 0);
}
BENCHMARK(BM_capture_callback_10ms_stereo)->Iterations(20000);

// utime + stime of one thread, in clock ticks.
long thread_ticks(long tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

double cpu_clock_s(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct CoreShare {
  double from_stat = 0;       // utime + stime, in clock ticks
  double from_cpu_clock = 0;  // the thread's CPU clock, to the nanosecond
};

// The worker thread's share of a core over `span`, with a take of 6 s
// recorded from its start when `record` is set.
CoreShare worker_core_share(bool record, Clock::duration span) {
  platform::FakeAudio audio;
  platform::FakeRawInput keys;
  auto status = std::make_shared<SharedLiveStatus>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::atomic<long> tid{0};
  std::thread worker([&, flag = std::shared_ptr<const std::atomic<bool>>(stop)] {
    tid = static_cast<long>(::syscall(SYS_gettid));
    ptt_worker(fake_config(audio, keys, nullptr), flag, ptt_state_update(status),
               [](const PttTake&) {});
  });
  while (keys.subscribers() == 0) std::this_thread::sleep_for(1ms);
  clockid_t clock{};
  pthread_getcpuclockid(worker.native_handle(), &clock);
  const double cpu_before = cpu_clock_s(clock);
  const long before = thread_ticks(tid);
  const Clock::time_point start = Clock::now();
  if (record) keys.press(platform::RawKey{kF9});
  std::size_t fed = 0;
  for (Clock::time_point next = start + 10ms; Clock::now() - start < span; next += 10ms) {
    std::this_thread::sleep_until(next);
    // The microphone goes on delivering; a take that ended drops it.
    if (record) audio.deliver(stereo_buffer(fed, 480));
    fed += 480;
  }
  const double elapsed_s = std::chrono::duration<double>(Clock::now() - start).count();
  const long after = thread_ticks(tid);
  const double cpu_after = cpu_clock_s(clock);
  stop->store(true);
  worker.join();
  return {
      static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed_s,
      (cpu_after - cpu_before) / elapsed_s};
}

void report_share(benchmark::State& state, const CoreShare& share) {
  state.counters["core_pct"] = 100.0 * share.from_stat;
  state.counters["core_pct_cpu_clock"] = 100.0 * share.from_cpu_clock;
}

void BM_worker_cpu_idle_10s(benchmark::State& state) {
  for (auto _ : state) report_share(state, worker_core_share(false, 10s));
}
BENCHMARK(BM_worker_cpu_idle_10s)->Iterations(1)->Unit(benchmark::kSecond);

void BM_worker_cpu_recording_6s(benchmark::State& state) {
  for (auto _ : state) report_share(state, worker_core_share(true, 6s));
}
BENCHMARK(BM_worker_cpu_recording_6s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
