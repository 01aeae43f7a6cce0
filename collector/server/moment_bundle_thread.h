// The thread that ships one marked moment: it builds the moment bundle and
// posts it, with up to three tries after waits of 3, 15 and 60 s (the wait
// comes before the first try too), so a short server outage loses nothing.
// The server refusing the account, the size or the content ("backend 401",
// "backend 413", "backend 422") ends it at once with "[bundle] not sent: "
// and the error; a bundle that cannot be built logs "[bundle] " and the
// error and sends nothing; after three other failures it ends silently.
//
//   moment_bundle_thread_start(MomentBundleCall{...});  // one per mark, detached
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/server/event_channel.h"
#include "collector/server/race_log.h"

namespace wendivalo::collector {

inline constexpr std::array<std::chrono::seconds, 3> kBundleWaits = {
    std::chrono::seconds(3), std::chrono::seconds(15), std::chrono::seconds(60)};

// What the mark hands the thread: copies, and a shared reference to the client.
struct MomentBundleCall {
  std::string race;
  std::vector<SharedEvent> events;  // the recent queue, ending with the mark
  MomentContext context;
  std::uint64_t moment = 0;  // the seq of the moment_mark event
  double t_s = 0;            // the mark's time, not yet rounded
  std::shared_ptr<const BackendClient> client;
  BundleSleep sleep;  // empty: the thread sleeps
};

// The thread's body.
void moment_bundle_thread(MomentBundleCall call);

// Runs the body on a thread of its own, detached; a thread that cannot be
// started is the std::system_error it is.
void moment_bundle_thread_start(MomentBundleCall call);

}  // namespace wendivalo::collector
