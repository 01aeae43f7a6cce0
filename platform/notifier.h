// Desktop notifications: one notice with a title and a body, or the error
// text of why it could not be shown. On Linux through libnotify (the
// session bus's org.freedesktop.Notifications); the fake records them.
//
//   Notifier notifier = notifier_desktop();
//   if (auto shown = notifier.show("Wendivalo 0.13.9 is ready", body); !shown) ...
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

struct Notifier {
  std::function<base::Result<void>(const std::string& title, const std::string& body)> show;
};

// In the desktop module (desktop_module.h).
Notifier notifier_libnotify();

// libnotify's, reached through the desktop module while a display is named;
// without one every notice fails with "no display" and the module stays
// closed.
Notifier notifier_desktop();

struct FakeNotifier {
  std::vector<std::pair<std::string, std::string>> shown;  // title, body; failed ones too
  base::Result<void> result;
};
Notifier notifier_fake(FakeNotifier& fake);

}  // namespace wendivalo::platform
