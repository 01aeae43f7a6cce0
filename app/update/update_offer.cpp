/*
 * Keeps the offer and the stored update in Updates consistent while the checker and the pages work
 * on them. Each function locks, changes or copies, and returns, so callers work on copies. An
 * offer that is "downloading" or "installing" is left alone by update_not_now and
 * update_offer_take; the two setters change it in any state.
 */
#include "app/update/update_offer.h"

#include <fmt/core.h>

#include <mutex>
#include <utility>

#include "collector/status/app_log.h"

namespace wendivalo::app {

UpdateLog update_log_default() {
  return [](const std::string& line) { collector::log_line(line); };
}

void update_set_state(Updates& updates, std::string state, double progress,
                      std::optional<std::string> error) {
  std::lock_guard hold(updates.offer.lock);
  if (!updates.offer.offer) return;
  updates.offer.offer->state = std::move(state);
  updates.offer.offer->progress = progress;
  updates.offer.offer->error = std::move(error);
  // A failure kind left from an earlier attempt must not stay beside the new state.
  updates.offer.offer->failure.reset();
}

void update_set_failed(Updates& updates, std::string error, std::string failure) {
  std::lock_guard hold(updates.offer.lock);
  if (!updates.offer.offer) return;
  updates.offer.offer->state = "failed";
  updates.offer.offer->progress = 0;
  updates.offer.offer->error = std::move(error);
  updates.offer.offer->failure = std::move(failure);
}

std::optional<UpdateOffer> update_offer_copy(Updates& updates) {
  std::lock_guard hold(updates.offer.lock);
  return updates.offer.offer;
}

void update_not_now(Updates& updates) {
  std::lock_guard hold(updates.offer.lock);
  std::optional<UpdateOffer>& offer = updates.offer.offer;
  if (!offer || offer->mandatory) return;
  if (offer->state == "downloading" || offer->state == "installing") return;
  offer->state = "later";
}

void update_offer_take(Updates& updates, PendingUpdate update, bool mandatory,
                       const UpdateLog& log) {
  std::optional<std::string> line;
  {
    std::lock_guard hold(updates.offer.lock);
    std::optional<UpdateOffer>& offer = updates.offer.offer;
    // Leaves the stored update as well, so a running install keeps the one it began with.
    if (offer && (offer->state == "downloading" || offer->state == "installing")) return;
    // Worked out before the offer is replaced below, as is the kept "later".
    const bool same = offer && offer->version == update.version;
    if (!same) {
      line = fmt::format("[update] {} → {} offered (mandatory: {})", update.running_version,
                         update.version, mandatory ? "true" : "false");
    }
    std::string state = "ask";
    if (mandatory) {
      state = "waiting";
    } else if (same && offer->state == "later") {
      state = "later";
    }
    // A "failed" offer of the same version starts afresh here: when mandatory it is "waiting"
    // again, and the update loop retries it.
    offer = UpdateOffer{update.version, mandatory, std::move(state), 0, std::nullopt};
    // Taken while the offer's lock is still held, so the offer and the stored update change
    // together; code that needs both locks must take them in this order.
    std::lock_guard pending(updates.pending.lock);
    updates.pending.update = std::move(update);
  }
  // Logged after both locks are released, so that a slow log holds up no reader of the offer.
  if (line && log) log(*line);
}

}  // namespace wendivalo::app
