// The updater's two checks on the way to an install:
// - verifying a 30 MB package against its minisign signature: "ED" (BLAKE2b-512
//   of the package, then Ed25519 over the hash) and the legacy "Ed" (Ed25519
//   over the whole package). Target: under 200 ms.
// - reading a manifest and deciding the offer (the reader, the version order,
//   the mandatory rule and the offer step on `Updates`). Target: under 50 µs.
// Keys and signatures are made when the benchmark starts.
#include <benchmark/benchmark.h>

#include <string>

#include "app/update/minisign.h"
#include "app/update/semver.h"
#include "app/update/tests/update_fixtures.h"
#include "app/update/update_manifest.h"
#include "app/update/update_offer.h"

namespace {

using namespace wendivalo::app;

constexpr std::size_t kPackageBytes = 30 * 1024 * 1024;

const std::string& package() {
  static const std::string bytes = [] {
    std::string out(kPackageBytes, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<char>((i * 2654435761u) >> 13);
    return out;
  }();
  return bytes;
}

const TestKey& bench_key() {
  static const TestKey key = TestKey::make();
  return key;
}

void verify(benchmark::State& state, bool hashed) {
  const std::string signature =
      sign_package(bench_key(), package(), version_comment("0.13.9"),
                   {.hashed = hashed, .algorithm = "", .break_global = false});
  const auto key = minisign_key_read(bench_key().public_key());
  for (auto _ : state) {
    auto ok = minisign_verify(*key, signature, package(), "0.13.9");
    if (!ok) state.SkipWithError(ok.error().c_str());
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
}

void BM_verify_hashed_30mb(benchmark::State& state) { verify(state, true); }
void BM_verify_legacy_30mb(benchmark::State& state) { verify(state, false); }

void BM_manifest_read_and_decide(benchmark::State& state) {
  const std::string signature = sign_package(bench_key(), "x", version_comment("0.13.9"));
  const std::string manifest =
      R"({"version":"v0.13.9","notes":"Faster radio calls and a steadier overlay.","pub_date":"2026-12-28T14:00:00Z",)"
      R"("mandatory_since":"0.13.9","platforms":{"windows-x86_64":{"url":"https://h/d/wendivalo-0.13.9-x64-setup.exe",)"
      R"("signature":")" +
      signature +
      R"("},"linux-x86_64":{"url":"https://h/d/wendivalo-0.13.9-linux-x86_64.tar.gz","signature":")" +
      signature + R"("}}})";
  Updates updates;
  for (auto _ : state) {
    auto release = update_manifest_read(manifest, "0.13.8");
    if (!release || !*release) {
      state.SkipWithError("the manifest did not read");
      break;
    }
    const bool mandatory = update_is_mandatory("0.13.8", (*release)->mandatory_since);
    PendingUpdate pending;
    pending.running_version = "0.13.8";
    pending.version = (*release)->version;
    pending.url = std::move((*release)->url);
    pending.signature = std::move((*release)->signature);
    pending.manifest = manifest;
    update_offer_take(updates, std::move(pending), mandatory, {});
    benchmark::DoNotOptimize(updates.offer.offer);
  }
}

BENCHMARK(BM_verify_hashed_30mb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_verify_legacy_30mb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_manifest_read_and_decide)->Unit(benchmark::kMicrosecond);

}  // namespace
