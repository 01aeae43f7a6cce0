/*
 * Hands a feature set from a detached thread to the owner of a FeatureFetch, writes it to disk and
 * makes it the overrides in force. A spawn puts the receiving end of a one-shot channel in the
 * state; start, wait and poll look into it without blocking. Wait parks a set that is too late for
 * the running race, and the next start or poll installs it before looking at a newer answer. The
 * save path is kept apart from that state, behind a mutex of its own.
 */
#include "collector/server/feature_fetch.h"

#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "collector/records/feature_set_file.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/status/app_log.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::collector {
namespace {

std::chrono::steady_clock::time_point clock_now(const FeatureFetch& fetch) {
  return fetch.clock ? fetch.clock() : std::chrono::steady_clock::now();
}

void spawn_at(FeatureFetch& fetch, std::optional<double> race_time,
              std::chrono::steady_clock::time_point now) {
  if (!fetch.fetcher) return;
  auto [to, from] = one_shot_channel<FeatureFetchResult>();
  // The thread holds its own share of the fetcher, so it can outlive the FeatureFetch. It starts
  // before the state changes: if std::thread throws, the previous receiver and start time are
  // still in place.
  std::thread(features_fetch_thread, fetch.fetcher, std::move(to)).detach();
  fetch.reply.emplace(std::move(from));  // drops the receiver of a fetch still running
  fetch.race_time = race_time;
  fetch.last_start = now;
}

void install_held_back(FeatureFetch& fetch) {
  if (!fetch.held_back) return;
  engine::feature_overrides_install(std::move(*fetch.held_back));
  // Moving out of an optional leaves it engaged, so without the reset the next call would install
  // a moved-from set.
  fetch.held_back.reset();
}

// The set the fetch in flight answered, and the fetch ended, or nothing yet
// (the fetch stays in flight). An error or an end without an answer ends
// the fetch without a word.
struct Taken {
  bool ended = false;
  std::optional<engine::Set> set;
};

Taken take(FeatureFetch& fetch) {
  if (!fetch.reply) return {};
  OneShotTake<FeatureFetchResult> got = fetch.reply->try_take();
  if (std::holds_alternative<OneShotNothingYet>(got)) return {};
  fetch.reply.reset();
  Taken out;
  out.ended = true;
  if (auto* result = std::get_if<FeatureFetchResult>(&got); result && result->has_value()) {
    out.set = std::move(**result);
  }
  return out;
}

// Saves and installs a set that came; it counts as received.
void keep_and_install(FeatureFetch& fetch, engine::Set set) {
  // The save has to come first, because the install below moves the set away.
  features_save_set(set);
  fetch.received = true;
  engine::feature_overrides_install(std::move(set));
}

bool same_set(const engine::Set& a, const engine::Set& b) {
  return a.version == b.version && a.title == b.title && a.flags == b.flags && a.values == b.values;
}

struct SavePath {
  std::mutex mutex;
  std::optional<std::filesystem::path> path;
};

SavePath& save_path() {
  static SavePath p;
  return p;
}

}  // namespace

std::shared_ptr<const FeatureFetcher> feature_fetcher_for(BackendClient client) {
  return std::make_shared<const FeatureFetcher>(
      [client = std::move(client)]() -> FeatureFetchResult {
        BackendResult<engine::Set> set = backend_engineer_features(client);
        if (!set) return base::fail(backend_error_text(set.error()));
        return std::move(*set);
      });
}

void features_fetch_spawn(FeatureFetch& fetch, std::optional<double> race_time) {
  spawn_at(fetch, race_time, clock_now(fetch));
}

engine::Set features_fetch_start(FeatureFetch& fetch, double t) {
  install_held_back(fetch);
  if (fetch.reply) {
    Taken got = take(fetch);
    // An answer already there is installed however long it took, since the race is only starting.
    if (got.set) keep_and_install(fetch, std::move(*got.set));
    fetch.reply.reset();  // a fetch still running is abandoned
  }
  features_fetch_spawn(fetch, t);
  return engine::feature_overrides_current();
}

std::optional<engine::Set> features_fetch_wait(FeatureFetch& fetch, double t) {
  Taken got = take(fetch);
  if (!got.set) return std::nullopt;
  features_save_set(*got.set);
  fetch.received = true;
  // The delay runs to the step that takes the answer: with a race start at t 100, one taken at 112
  // goes in now and one taken at 116 is parked. Without a race time nothing is late.
  if (fetch.race_time && t - *fetch.race_time > kFeatureSetLateAfterS) {
    fetch.held_back = std::move(*got.set);
    return std::nullopt;
  }
  const engine::Set before = engine::feature_overrides_current();
  engine::feature_overrides_install(std::move(*got.set));
  engine::Set after = engine::feature_overrides_current();
  if (!fetch.race_time || same_set(before, after)) return std::nullopt;
  return after;
}

void features_fetch_poll(FeatureFetch& fetch, std::chrono::steady_clock::time_point now) {
  install_held_back(fetch);
  if (!fetch.reply) {
    if (fetch.last_start) {
      // A clock that went back counts as no time at all.
      const auto since = now > *fetch.last_start ? now - *fetch.last_start
                                                 : std::chrono::steady_clock::duration::zero();
      // The cast drops the fraction: 119.9 s counts as 119 and returns, 120.0 s starts a fetch.
      if (std::chrono::duration_cast<std::chrono::seconds>(since) < kFeatureFetchEvery) return;
    }
    // Without a race time, features_fetch_wait installs this answer with no lateness check if it
    // is the one to take it.
    spawn_at(fetch, std::nullopt, now);
    return;
  }
  Taken got = take(fetch);
  if (got.set) keep_and_install(fetch, std::move(*got.set));
}

// Nothing here sets received back to false, so fetches after the first set do not count as
// pending.
bool features_fetch_pending(const FeatureFetch& fetch) { return fetch.reply && !fetch.received; }

void features_fetch_thread(std::shared_ptr<const FeatureFetcher> fetcher,
                           OneShotSender<FeatureFetchResult> reply) {
  FeatureFetchResult result = (*fetcher)();
  reply.send(std::move(result));
}

void features_save_path_set(std::optional<std::filesystem::path> path) {
  SavePath& p = save_path();
  std::lock_guard lock(p.mutex);
  p.path = std::move(path);
}

// Returns a copy, so features_save_set writes the file without holding the lock.
std::optional<std::filesystem::path> features_save_path() {
  SavePath& p = save_path();
  std::lock_guard lock(p.mutex);
  return p.path;
}

void features_save_set(const engine::Set& set) {
  const std::optional<std::filesystem::path> path = features_save_path();
  if (!path) return;
  if (auto saved = feature_set_save(*path, set); !saved) {
    log_line("[features] not saved: " + saved.error());
  }
}

}  // namespace wendivalo::collector
