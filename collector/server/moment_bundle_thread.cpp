/*
 * Builds one compressed bundle from what the mark handed over, then posts those same bytes on each
 * try. The thread owns its call by value, so it shares only the events and the client with others.
 * A failed build ends it before the first wait.
 */
#include "collector/server/moment_bundle_thread.h"

#include <thread>
#include <utility>

#include "collector/server/endpoints_sessions.h"
#include "collector/server/moment_bundle.h"
#include "collector/status/app_log.h"
#include "collector/status/app_version.h"

namespace wendivalo::collector {

void moment_bundle_thread(MomentBundleCall call) {
  // A time of 12.34 becomes 12.3; one that is not finite has no rounded form and goes on as it is.
  const double t = racelog_round_t(call.t_s).value_or(call.t_s);
  // The events are copied here, off the collector thread that marked them.
  std::vector<base::json::Value> events;
  events.reserve(call.events.size());
  for (const SharedEvent& e : call.events) events.push_back(*e);
  // Gives up this thread's hold on the shared events now, not after waits that can add up to 78 s.
  call.events.clear();
  BundleRequest request{
      .race = call.race,
      .events = std::move(events),
      .log_lines = std::move(call.context.log_lines),
      .live = std::move(call.context.live),
      .recording = std::move(call.context.recording),
      .mark_seq = call.moment,
      .mark_t_s = t,
      .app_version = app_version(),
  };
  base::Result<std::string> bytes = moment_bundle_build(request, kBundleCapBytes);
  if (!bytes) {
    log_line("[bundle] " + bytes.error());
    return;
  }
  for (std::chrono::seconds wait : kBundleWaits) {
    if (call.sleep) {
      call.sleep(wait);
    } else {
      std::this_thread::sleep_for(wait);
    }
    BackendResult<void> sent =
        backend_post_moment_bundle(*call.client, call.race, call.moment, *bytes);
    if (sent) return;
    const std::string& root = sent.error().root;
    if (root.starts_with("backend 401") || root.starts_with("backend 413") ||
        root.starts_with("backend 422")) {
      log_line("[bundle] not sent: " + backend_error_text(sent.error()));
      return;
    }
  }
}

void moment_bundle_thread_start(MomentBundleCall call) {
  std::thread(moment_bundle_thread, std::move(call)).detach();
}

}  // namespace wendivalo::collector
