/*
 * Tells the driver once about the current offer through a desktop notification. update_notify
 * copies the offer, compares it with the last pair told, picks the language and shows the text
 * from update_notice_texts. The last pair lives in Updates under its own lock, so callers may
 * repeat the call freely, as the update loop does at its passes.
 */
#include "app/update/update_notify.h"

#include <fmt/core.h>

#include <cctype>
#include <mutex>

namespace wendivalo::app {

bool update_language_portuguese(const std::optional<std::string>& language) {
  if (!language || language->size() < 2) return false;
  return std::tolower(static_cast<unsigned char>((*language)[0])) == 'p' &&
         std::tolower(static_cast<unsigned char>((*language)[1])) == 't';
}

std::pair<std::string, std::string> update_notice_texts(const std::string& version, bool mandatory,
                                                        bool portuguese) {
  if (mandatory) {
    if (portuguese) {
      return {fmt::format("Atualizando o Wendivalo para {}", version),
              "Uma atualização obrigatória: ela é instalada quando você estiver fora de uma "
              "sessão, e o Wendivalo abre de novo sozinho."};
    }
    // A session may begin while it downloads, and the install then waits for
    // its end: the notice stays true either way.
    return {fmt::format("Updating Wendivalo to {}", version),
            "A required update: it installs once you're out of a session, and Wendivalo opens "
            "again by itself."};
  }
  if (portuguese) {
    return {fmt::format("Wendivalo {} está pronto", version),
            "Abra o Wendivalo para atualizar: ele fecha por um instante e abre de novo sozinho."};
  }
  return {fmt::format("Wendivalo {} is ready", version),
          "Open Wendivalo to update: it closes for a moment and opens again by itself."};
}

void update_notify(Updates& updates, const UpdateNotifyDeps& deps, const UpdateLog& log) {
  const std::optional<UpdateOffer> offer = update_offer_copy(updates);
  // "ask", "waiting" and "later" go on. Returning here records nothing, so the offer can still be
  // told in a later state.
  if (!offer || offer->state == "failed" || offer->state == "installing" ||
      offer->state == "downloading") {
    return;
  }
  // Held to the end, through the showing, so that two callers cannot both tell the same pair.
  std::lock_guard hold(updates.notified.lock);
  // The flag is part of the pair: a version first told as optional is told again once it becomes
  // mandatory.
  const std::pair<std::string, bool> pair{offer->version, offer->mandatory};
  if (updates.notified.last == pair) return;
  std::optional<std::string> language = deps.ui_language ? deps.ui_language() : std::nullopt;
  // The system's language is asked for only when the setting gives none; with neither, the text is
  // English.
  if (!language && deps.preferred) language = deps.preferred();
  const auto [title, body] =
      update_notice_texts(offer->version, offer->mandatory, update_language_portuguese(language));
  base::Result<void> shown =
      deps.notifier.show ? deps.notifier.show(title, body) : base::fail("no desktop notifications");
  if (log)
    log(shown ? "[update] told: " + title : "[update] notification failed: " + shown.error());
  // Recorded after a failure too; otherwise a desktop without notifications would be tried, and
  // the failure logged, at pass after pass.
  updates.notified.last = pair;
}

}  // namespace wendivalo::app
