// A page's invoke("radio_since") through the real WebKit view under a private
// Xvfb: the page's script message, the host's reading of it, the poll's
// body on a full live status (50 lines, `after` the newest) and the reply
// envelope back to the page's promise. The page times 2,000 calls one after
// another with performance.now() (whose resolution WebKit may coarsen) and
// the mean comes from the whole run; target p99 under 5 ms.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/radio_commands.h"
#include "app/display_tests/xvfb_server.h"
#include "base/json.h"
#include "bench/full_live_status.h"
#include "collector/status/live_status.h"
#include "platform/webview/web_view_gtk.h"

namespace {

using namespace wendivalo;

constexpr const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<script src="bench.js"></script></head><body></body></html>)";
constexpr const char* kScript = R"(window.addEventListener("DOMContentLoaded", async () => {
  const times = [];
  const start = performance.now();
  for (let i = 0; i < 2000; i++) {
    const t0 = performance.now();
    await wendivalo.invoke("radio_since", { after: 50 });
    times.push(performance.now() - t0);
  }
  const total = performance.now() - start;
  wendivalo.invoke("bench_done", { times, total });
});)";

double at(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_webview_radio_since_round_trip(benchmark::State& state) {
  app::XvfbServer xvfb;
  if (!xvfb.start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  collector::SharedLiveStatus live;
  live.with([](collector::LiveStatus& s) { s = bench::full_status(); });
  std::optional<std::string> done;
  platform::GtkHostOptions options;
  options.scheme = [](std::string_view path) -> std::optional<platform::SchemeResponse> {
    if (path == "/bench.html") return platform::SchemeResponse{200, "text/html", kPage, {}};
    if (path == "/bench.js") return platform::SchemeResponse{200, "text/javascript", kScript, {}};
    return std::nullopt;
  };
  options.data_dir = "/tmp/wendivalo-bench-webview";
  options.on_call = [&](const std::string&, platform::PageMessage message,
                        std::function<void(std::string)> reply) {
    if (message.name == "bench_done") {
      done = message.args.value_or("");
      reply(R"({"ok":null})");
      return;
    }
    reply("{\"ok\":" + app::radio_since_reply(live, 50) + "}");
  };
  std::optional<platform::GtkHost> gtk = platform::web_view_gtk(std::move(options));
  if (!gtk) {
    xvfb.stop();
    state.SkipWithError("no display for GTK");
    return;
  }
  for (auto _ : state) {
    platform::WindowSpec spec;
    spec.label = "main";
    spec.page = "bench.html";
    spec.size = {400, 300};
    (void)gtk->host.open_window(spec);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
  }
  if (!done) {
    xvfb.stop();
    state.SkipWithError("the page did not finish");
    return;
  }
  auto read = base::json::parse(*done);
  std::vector<double> ms;
  for (const base::json::Value& t : read->find("times")->items) ms.push_back(t.floating);
  state.counters["calls"] = static_cast<double>(ms.size());
  state.counters["mean_ms"] = read->find("total")->floating / static_cast<double>(ms.size());
  state.counters["p50_ms"] = at(ms, 0.50);
  state.counters["p99_ms"] = at(ms, 0.99);
  state.counters["max_ms"] = at(ms, 1.0);
  xvfb.stop();
}
BENCHMARK(BM_webview_radio_since_round_trip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
