/*
 * Runs one download and install of the stored update and mirrors each step in the offer.
 * update_install copies the stored update, claims the in-flight flag, downloads, lets a mandatory
 * update wait if a session is live, verifies the bytes again and passes them to the platform's
 * installer. Failures after the claim go through one helper that logs, marks the offer failed with
 * a kind and returns the text.
 */
#include "app/update/update_install.h"

#include <fmt/core.h>

#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace wendivalo::app {
namespace {

// Lowers the in-flight flag however the run ends.
struct Flight {
  std::atomic<bool>& flag;
  ~Flight() { flag.store(false); }
};

// A download's failure: every refusal of the bytes that came (size, key,
// signature) begins "the update "; the rest is the way there.
std::string update_download_failure(std::string_view error) {
  // For example, "the update package is larger than ..." gives "check", and "Download request
  // failed with status: 404 Not Found" gives "download". The match is on exact wording and case,
  // so rewording those messages changes the kind.
  return error.starts_with("the update ") ? "check" : "download";
}

}  // namespace

base::Result<void> update_install(Updates& updates, const SessionTest& session_live,
                                  const UpdateInstallDeps& deps, const UpdateLog& log) {
  std::optional<PendingUpdate> update;
  {
    // The lock is held for the copy only. A check can store another update during the download
    // without changing the one this run works on.
    std::lock_guard hold(updates.pending.lock);
    update = updates.pending.update;
  }
  if (!update) return base::fail(kNoUpdate);
  // exchange returns the previous value, so of two simultaneous calls just one sees false and goes
  // on. The guard is created after this line on purpose: a refused call must not lower the flag
  // that belongs to the running one.
  if (updates.run_in_flight.exchange(true)) return base::fail(kUpdateAlreadyRunning);
  const Flight flight{updates.run_in_flight};
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  auto failed = [&](std::string text, std::string failure) -> base::Result<void> {
    say(fmt::format("[update] {} failed: {}", update->version, text));
    // Logging and the offer both use text, so it is moved only in the return that follows.
    update_set_failed(updates, text, std::move(failure));
    return base::fail(std::move(text));
  };

  update_set_state(updates, "downloading", 0, std::nullopt);
  std::uint64_t received = 0;
  auto on_chunk = [&](std::uint64_t length, std::optional<std::uint64_t> total) {
    received += length;
    // With 25000 of 50000 bytes received this gives 0.5. Without an announced total the progress
    // stays at 0 until installing sets it to 1.
    const double progress =
        total ? static_cast<double>(received) / static_cast<double>(*total) : 0.0;
    update_set_state(updates, "downloading", progress, std::nullopt);
  };
  base::Result<std::string> bytes =
      deps.download ? deps.download(*update, on_chunk) : update_download(*update, on_chunk);
  if (!bytes) return failed(bytes.error(), update_download_failure(bytes.error()));

  const std::optional<UpdateOffer> offer = update_offer_copy(updates);
  // Asked after the download, since a session may have begun meanwhile. Only a mandatory update
  // waits; an optional one installs during a session too. An empty session_live counts as no
  // session.
  if (offer && offer->mandatory && session_live && session_live()) {
    update_set_state(updates, "waiting", 0, std::nullopt);
    say(fmt::format("[update] {} waits: a session began while it downloaded", update->version));
    // Waiting counts as success. The downloaded bytes are dropped here, so the next run fetches
    // the package again.
    return base::Result<void>();
  }

  update_set_state(updates, "installing", 1, std::nullopt);
  say(fmt::format("[update] installing {}", update->version));
  // Checked again on the very bytes that are unpacked.
  if (auto verified = update_package_verify(*update, *bytes); !verified) {
    // Also covers bytes from a replaced deps.download, which need not have verified them.
    return failed(verified.error(), "check");
  }
  if (!deps.installer.install) return failed("no installer on this platform", "install");
  platform::InstallPlan plan;
  plan.version = update->version;
  plan.package = *bytes;
  plan.before_exit = update->before_exit;
  plan.after_failed_exit = update->after_failed_exit;
  if (auto installed = deps.installer.install(plan); !installed) {
    // The installer's refusal of a copy that did not come from a package is told apart by its
    // opening words and gets a kind of its own.
    const bool copy = installed.error().starts_with(platform::kNotInstalledCopy);
    return failed(installed.error(), copy ? "copy" : "install");
  }
  // The offer is left at "installing" after a successful install; only the in-flight flag is
  // lowered on the way out.
  return base::Result<void>();
}

}  // namespace wendivalo::app
