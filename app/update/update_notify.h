// The desktop notice of an offer, once per (version, mandatory) pair in a
// process; a notice that could not be shown counts as shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/shell/engine.h"
#include "app/update/update_offer.h"
#include "platform/notifier.h"

namespace wendivalo::app {

// Portuguese when the language, in lower case, begins with "pt".
bool update_language_portuguese(const std::optional<std::string>& language);

// The title and body for an offer of `version`.
std::pair<std::string, std::string> update_notice_texts(const std::string& version, bool mandatory,
                                                        bool portuguese);

struct UpdateNotifyDeps {
  // The setting `ui_language`, read under the settings lock.
  std::function<std::optional<std::string>()> ui_language;
  // The system's preferred language (platform/ui_languages.h).
  std::function<std::optional<std::string>()> preferred;
  platform::Notifier notifier;
};

void update_notify(Updates& updates, const UpdateNotifyDeps& deps, const UpdateLog& log);

}  // namespace wendivalo::app
