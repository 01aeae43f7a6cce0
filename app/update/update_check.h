// One check of the update manifest (the GET with the variables replaced,
// TLS verified, no program headers, up to 5 redirects to https addresses, 15
// s to connect and 30 s in all) and what the program makes of the update it
// announces: the offer and the stored update.
//
//   auto checked = update_check_offer(updates, inputs, update_log_default());
//   if (!checked) log("[update] check failed: " + checked.error());
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/engine.h"
#include "app/update/pending_update.h"
#include "app/update/update_offer.h"
#include "base/result.h"

namespace wendivalo::app {

struct UpdateCheckInputs {
  std::shared_ptr<const UpdaterConfig> config;
  // WENDIVALO_UPDATE_URL as read once at the checker's start.
  std::optional<std::string> override_url;
  std::string running_version;
  std::string bundle_type = "unknown";
  // Travel with the stored update to the install.
  std::function<void()> before_exit;
  std::function<void()> after_failed_exit;
};

// The manifest's text; none for an answer 204.
base::Result<std::optional<std::string>> update_manifest_fetch(const UpdaterConfig& config,
                                                               const std::string& url);

base::Result<void> update_check_offer(Updates& updates, const UpdateCheckInputs& inputs,
                                      const UpdateLog& log);

}  // namespace wendivalo::app
