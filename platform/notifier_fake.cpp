/*
 * Records each notice in the caller's FakeNotifier, which is held by reference and must outlive
 * the Notifier.
 */
#include "platform/notifier.h"

namespace wendivalo::platform {

Notifier notifier_fake(FakeNotifier& fake) {
  Notifier notifier;
  notifier.show = [&fake](const std::string& title, const std::string& body) {
    fake.shown.emplace_back(title, body);
    return fake.result;
  };
  return notifier;
}

}  // namespace wendivalo::platform
