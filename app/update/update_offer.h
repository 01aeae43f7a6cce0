// The offer the pages see and the update stored beside it: the small
// operations on `Updates` that the check, the install, the status reply and
// the pages' not-now share. Each takes one lock of `Updates` for a short
// copy or write; only the check's offer step holds two (offer, then pending).
//
//   update_set_state(updates, "downloading", 0.4, std::nullopt);
//   std::optional<UpdateOffer> now = update_offer_copy(updates);
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/shell/engine.h"
#include "app/update/pending_update.h"

namespace wendivalo::app {

// Where the updater's "[update] ..." lines go: standard error, then the app
// log, unless a test takes them.
using UpdateLog = std::function<void(const std::string&)>;
UpdateLog update_log_default();

// Replaces the offer's state, progress and error, and clears its failure
// kind; nothing without an offer.
void update_set_state(Updates& updates, std::string state, double progress,
                      std::optional<std::string> error);

// The offer failed: state "failed", progress 0, the error and its kind.
void update_set_failed(Updates& updates, std::string error, std::string failure);

std::optional<UpdateOffer> update_offer_copy(Updates& updates);

// The driver puts the offered update off: an offer that is not mandatory and
// is not downloading or installing becomes "later", its version, progress and
// error kept; anything else is left as it is.
void update_not_now(Updates& updates);

// What a check does with an update it found: unless the offer is downloading
// or installing, "[update] {running} → {version} offered (mandatory: {})"
// when the version is new to the offer, then the offer is replaced
// ("waiting" when mandatory, "later" kept for the same version, else "ask",
// progress 0, no error) and the stored update with it.
void update_offer_take(Updates& updates, PendingUpdate update, bool mandatory,
                       const UpdateLog& log);

}  // namespace wendivalo::app
