/*
 * Shows notices through libnotify, setting the library up when first needed and turning its errors
 * into text.
 */
#include <libnotify/notify.h>

#include <mutex>

#include "platform/notifier.h"

namespace wendivalo::platform {

Notifier notifier_libnotify() {
  Notifier notifier;
  notifier.show = [](const std::string& title, const std::string& body) -> base::Result<void> {
    // Shared by every notifier made here, so two threads cannot both find the library not yet set
    // up.
    static std::mutex lock;
    std::lock_guard hold(lock);
    if (!notify_is_initted() && !notify_init("Wendivalo")) {
      return base::fail("the desktop notifications could not be set up");
    }
    NotifyNotification* notice = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    const gboolean shown = notify_notification_show(notice, &error);
    // Releases our reference whether or not the notice was shown.
    g_object_unref(G_OBJECT(notice));
    if (!shown) {
      std::string text = error != nullptr && error->message != nullptr
                             ? error->message
                             : "the notification was not shown";
      // Freed only after its message has been copied into text.
      if (error != nullptr) g_error_free(error);
      return base::fail(std::move(text));
    }
    return base::Result<void>();
  };
  return notifier;
}

}  // namespace wendivalo::platform
