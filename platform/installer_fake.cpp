/*
 * Records each install call in the caller's FakeInstaller, held by reference and so required to
 * outlive the returned Installer, and answers with its preset result.
 */
#include "platform/installer.h"

namespace wendivalo::platform {

Installer installer_fake(FakeInstaller& fake) {
  Installer installer;
  installer.bundle_type = [] { return std::string("unknown"); };
  installer.install = [&fake](const InstallPlan& plan) -> base::Result<void> {
    fake.calls.push_back({plan.version, std::string(plan.package)});
    if (fake.run_before_exit && plan.before_exit) plan.before_exit();
    return fake.result;
  };
  return installer;
}

}  // namespace wendivalo::platform
