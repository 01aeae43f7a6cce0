// Desktop notifications: one notice with a title and a body, or the error
// text of why it could not be shown. On Linux through libnotify (the
// session bus's org.freedesktop.Notifications); the fake records them.
//
//   Notifier notifier = notifier_libnotify();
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

Notifier notifier_libnotify();

struct FakeNotifier {
  std::vector<std::pair<std::string, std::string>> shown;  // title, body; failed ones too
  base::Result<void> result;
};
Notifier notifier_fake(FakeNotifier& fake);

}  // namespace wendivalo::platform
