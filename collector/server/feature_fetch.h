// The background fetch of the server's feature-switch set: one fetch at a
// time on a short thread of its own, started when the engineer is made, at
// every race start and from the collection loop's idle passes at most every
// 120 s. A set that comes in more than 15 s after the race start that asked
// for it waits until the next race start or poll, so the engineer's
// behaviour never changes in the middle of a race. Every set received is
// saved to engineer-version.json and installed as the run-time overrides.
//
//   FeatureFetch fetch{.fetcher = feature_fetcher_for(client)};
//   features_fetch_spawn(fetch, std::nullopt);               // the engineer is made
//   engine::Set now = features_fetch_start(fetch, t);        // a race starts
//   if (auto changed = features_fetch_wait(fetch, t)) ...    // every engineer step
//   features_fetch_poll(fetch, std::chrono::steady_clock::now());  // idle passes
//
// The fetch state belongs to the collector thread; the channel is the only
// link to the fetch thread, and nothing here waits for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "collector/server/backend_client.h"
#include "collector/server/one_shot_channel.h"
#include "engine/features/feature.h"

namespace wendivalo::collector {

// The set, or the server client's error text.
using FeatureFetchResult = base::Result<engine::Set>;
using FeatureFetcher = std::function<FeatureFetchResult()>;
using FeatureFetchClock = std::function<std::chrono::steady_clock::time_point()>;

// A set this many seconds after its race start, or later, waits.
inline constexpr double kFeatureSetLateAfterS = 15.0;
// Idle passes start a fetch only this long after the last one started.
inline constexpr std::chrono::seconds kFeatureFetchEvery{120};

struct FeatureFetch {
  // Calls the server; absent without a server client, and then nothing is
  // ever fetched.
  std::shared_ptr<const FeatureFetcher> fetcher;
  std::optional<OneShotReceiver<FeatureFetchResult>> reply;  // the fetch in flight
  std::optional<double> race_time;  // the engineer's t of the race start that asked
  std::optional<std::chrono::steady_clock::time_point> last_start;
  std::optional<engine::Set> held_back;  // came too late in a race
  bool received = false;                 // a set came at least once
  FeatureFetchClock clock;               // empty: the steady clock
};

// The fetcher of an engineer with a server client: GET /v1/engineer/features
// on `client`, an error as its full text.
std::shared_ptr<const FeatureFetcher> feature_fetcher_for(BackendClient client);

// Starts one fetch on a thread of its own, abandoning the one in flight (its
// answer is never read); nothing without a fetcher. A thread that cannot be
// started is the std::system_error it is.
void features_fetch_spawn(FeatureFetch& fetch, std::optional<double> race_time);

// At a race start: installs a held-back set, takes the answer of the fetch in
// flight when it is there, abandons that fetch and starts one stamped with
// `t`. The set in force afterwards, whose version the race start logs.
engine::Set features_fetch_start(FeatureFetch& fetch, double t);

// Once per engineer step: takes the answer when it is there. The set when it
// was installed for a race start and changed something; none otherwise.
std::optional<engine::Set> features_fetch_wait(FeatureFetch& fetch, double t);

// From the collection loop's idle passes: installs a held-back set, takes an
// answer that is there, and starts a fetch when none runs and the last one
// started 120 s or more before `now`.
void features_fetch_poll(FeatureFetch& fetch, std::chrono::steady_clock::time_point now);

// What the live status shows as settings_pending: a fetch runs and no set
// came yet.
bool features_fetch_pending(const FeatureFetch& fetch);

// The fetch thread's body: calls the fetcher once and sends its result; a
// poller that is gone drops it.
void features_fetch_thread(std::shared_ptr<const FeatureFetcher> fetcher,
                           OneShotSender<FeatureFetchResult> reply);

// Where features_save_set writes; the start-up step sets it once it knows
// the configuration folder. Until then nothing is saved.
void features_save_path_set(std::optional<std::filesystem::path> path);
std::optional<std::filesystem::path> features_save_path();

// Writes `set` to engineer-version.json through a temporary file; a failure
// is logged "[features] not saved: " with the error.
void features_save_set(const engine::Set& set);

}  // namespace wendivalo::collector
