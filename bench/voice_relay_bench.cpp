// The engineer's voice stream as the page gets it: a loopback stand-in of
// the server writes 16 KB chunks of PCM, the test bridge (the real set-up,
// dispatcher and engineer_voice_stream body in a child process) relays them,
// and this process reads them from the bridge's event stream.
//
//   chunk_latency   from the stand-in's write of each chunk to the moment its
//                   last byte is on the page: p50 and p99 (target p99 < 5 ms)
//   sustained_10x   24 kHz 16-bit mono at ten times real time for 60 s of
//                   audio: every byte arrives, and the page is never further
//                   behind the stand-in than the audio it already holds
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/tests/server_bridge.h"
#include "base/json.h"
#include "bench/call_times.h"

const char* const wendivalo::test_paths::ui_bridge = WENDIVALO_UI_BRIDGE;
const char* const wendivalo::test_paths::f1_sample = WENDIVALO_F1_SAMPLE;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kChunk = 16384;

// Writes `chunks` chunks of kChunk bytes, `gap` apart, noting when each went out.
struct PcmStandIn {
  httplib::Server server;
  std::thread thread;
  int port = -1;
  std::size_t chunks = 0;
  std::chrono::microseconds gap{0};
  std::mutex mutex;
  std::vector<Clock::time_point> written;

  PcmStandIn(std::size_t n, std::chrono::microseconds between) : chunks(n), gap(between) {
    server.Post("/v1/voice/stream", [this](const httplib::Request&, httplib::Response& response) {
      response.set_header("X-Sample-Rate", "24000");
      auto sent = std::make_shared<std::size_t>(0);
      response.set_chunked_content_provider(
          "audio/pcm", [this, sent](std::size_t, httplib::DataSink& sink) {
            if (*sent == chunks) {
              sink.done();
              return true;
            }
            std::this_thread::sleep_for(gap);
            const std::string chunk(kChunk, static_cast<char>('a' + *sent % 26));
            {
              std::lock_guard hold(mutex);
              written.push_back(Clock::now());
            }
            ++*sent;
            return sink.write(chunk.data(), chunk.size());
          });
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~PcmStandIn() {
    server.stop();
    thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Decoded bytes of standard Base64.
std::size_t base64_decoded_size(const std::string& text) {
  std::size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  return text.size() / 4 * 3 - pad;
}

struct Relay {
  std::vector<double> latency_us;  // per chunk
  double max_behind_ms = 0;        // the page's worst lag behind the stand-in
  std::size_t bytes = 0;
  std::string outcome;
};

Relay relay_once(std::size_t chunks, std::chrono::microseconds gap) {
  using namespace wendivalo::app;
  Relay out;
  PcmStandIn stand_in(chunks, gap);
  ServerBridge bridge;
  if (bridge.port <= 0) {
    out.outcome = "no bridge";
    return out;
  }
  bridge.use_dev_server(stand_in.url(), "tok-bench");

  // Arrival of each byte count, read straight off the event stream.
  std::vector<std::pair<Clock::time_point, std::size_t>> arrivals;
  std::mutex arrivals_mutex;
  std::atomic<bool> open{false};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    httplib::Client client("127.0.0.1", bridge.port);
    client.set_read_timeout(60, 0);
    httplib::Headers h = bridge.headers();
    std::string partial;
    std::size_t total = 0;
    client.Get(
        "/__bridge/events", h,
        [&](const httplib::Response&) {
          open = true;
          return true;
        },
        [&](const char* data, std::size_t n) {
          const auto at = Clock::now();
          partial.append(data, n);
          for (std::size_t cut; (cut = partial.find('\n')) != std::string::npos;) {
            const std::string line = partial.substr(0, cut);
            partial.erase(0, cut + 1);
            if (!line.starts_with(R"({"channel":1,"bytes":")")) continue;
            auto parsed = wendivalo::base::json::parse(line);
            if (!parsed) continue;
            total += base64_decoded_size(parsed->find("bytes")->text);
            std::lock_guard hold(arrivals_mutex);
            arrivals.push_back({at, total});
          }
          return !done.load();
        });
    open = true;
  });
  while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  out.outcome = bridge.invoke("engineer_voice_stream",
                              R"({"text":"Box this lap","pieces":{"__channel":1}})", 60);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  done = true;
  reader.detach();  // ends with the bridge's stream

  std::lock_guard hold(arrivals_mutex);
  std::lock_guard hold_written(stand_in.mutex);
  out.bytes = arrivals.empty() ? 0 : arrivals.back().second;
  std::size_t a = 0;
  for (std::size_t i = 0; i < stand_in.written.size(); ++i) {
    const std::size_t needed = (i + 1) * kChunk;
    while (a < arrivals.size() && arrivals[a].second < needed) ++a;
    if (a == arrivals.size()) break;
    const std::chrono::duration<double, std::micro> took = arrivals[a].first - stand_in.written[i];
    out.latency_us.push_back(took.count());
    out.max_behind_ms = std::max(out.max_behind_ms, took.count() / 1000.0);
  }
  return out;
}

void chunk_latency(benchmark::State& state) {
  Relay relay;
  for (auto _ : state) relay = relay_once(200, std::chrono::milliseconds(10));
  if (relay.latency_us.empty()) {
    state.SkipWithError(("nothing relayed: " + relay.outcome).c_str());
    return;
  }
  state.counters["chunks"] = static_cast<double>(relay.latency_us.size());
  state.counters["p50_us"] = wendivalo::bench::percentile(relay.latency_us, 0.5);
  state.counters["p99_us"] = wendivalo::bench::percentile(relay.latency_us, 0.99);
  state.counters["max_us"] = *std::max_element(relay.latency_us.begin(), relay.latency_us.end());
  state.SetLabel(relay.outcome);
}
BENCHMARK(chunk_latency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void sustained_10x(benchmark::State& state) {
  // 60 s of 24 kHz 16-bit mono is 2,880,000 bytes; at ten times real time a
  // 16 KB chunk (341 ms of audio) goes out every 34.1 ms.
  constexpr std::size_t chunks = 2880000 / kChunk;
  const std::chrono::microseconds gap(kChunk * 1000000 / 480000);
  Relay relay;
  for (auto _ : state) relay = relay_once(chunks, gap);
  const double audio_per_chunk_ms = kChunk / 48.0;
  state.counters["bytes"] = static_cast<double>(relay.bytes);
  state.counters["bytes_expected"] = static_cast<double>(chunks * kChunk);
  state.counters["max_behind_ms"] = relay.max_behind_ms;
  state.counters["chunk_audio_ms"] = audio_per_chunk_ms;
  // Without a gap: all of it came, and no chunk came later than the audio
  // the page already held would last.
  state.counters["gapless"] =
      relay.bytes == chunks * kChunk && relay.max_behind_ms < audio_per_chunk_ms ? 1 : 0;
  state.SetLabel(relay.outcome);
}
BENCHMARK(sustained_10x)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
