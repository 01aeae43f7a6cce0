// Installing an update package on Linux. An installed copy lives in a root R
// that holds the marker `.wendivalo-install`, one folder per version under
// `versions/` and the link `current` to one of them; the program finds R from
// its own executable, R/versions/<version>/bin/wendivalo. A package is a
// tar.gz with one top folder `wendivalo-<version>/` holding `bin/wendivalo`.
//
//   Installer installer = installer_linux({});
//   auto r = installer.install({.version = "0.13.9", .package = bytes, .before_exit = stop});
//   // only a failure returns: on success the new version runs and this process ended
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

inline constexpr const char* kInstallMarker = ".wendivalo-install";

struct InstallPlan {
  std::string version;
  std::string_view package;  // the tar.gz, its signature already checked
  std::function<void()> before_exit;
  // After a failed start of the new version, once `current` is back.
  std::function<void()> after_failed_exit;
};

struct Installer {
  // Only a failure returns where the installer ends the process.
  std::function<base::Result<void>(const InstallPlan& plan)> install;
  // "tar" for an installed copy, else "unknown" (the manifest's bundle type).
  std::function<std::string()> bundle_type;
};

struct InstallerLinuxOptions {
  // The running program; none: /proc/self/exe.
  std::optional<std::filesystem::path> exe;
  // Lets go of the single-instance lock and socket before the new version starts.
  std::function<void()> release_instance;
};

Installer installer_linux(InstallerLinuxOptions options);

inline constexpr std::string_view kNotInstalledCopy =
    "this copy was not installed from an update package";

// R for an executable at R/versions/<v>/bin/wendivalo whose R holds the
// marker; else "this copy was not installed from an update package: {exe}".
base::Result<std::filesystem::path> installer_root_of(const std::filesystem::path& exe);

// Unpacks the tar.gz into `into` (which must not exist yet), the top folder
// `top` taken away: only directories and regular files whose names lie
// inside `top`, with the bits 0755 kept; anything else fails with "the
// update package has an unsafe entry: {name}" and `into` is removed. An
// executable regular bin/wendivalo is required ("the update package has no
// bin/wendivalo").
base::Result<void> installer_unpack(std::string_view tar_gz, const std::filesystem::path& into,
                                    std::string_view top);

// The steps after a checked package, for an install root: unpack into
// versions/.partial-<pid>, rename into versions/<version>, swap `current` by
// one rename, before_exit, release, start R/current/bin/wendivalo
// --after-update <pid> detached. Returns once the new version has started
// (the caller ends the process) or with the failure, `current` put back.
base::Result<void> installer_swap_and_start(const std::filesystem::path& root,
                                            const InstallPlan& plan,
                                            const std::function<void()>& release_instance);

// Waits up to `limit` for process `pid` to end; whether it did.
bool installer_wait_for_exit(int pid, std::chrono::milliseconds limit);

// The fake: records what it was asked and returns `result`.
struct FakeInstaller {
  struct Call {
    std::string version;
    std::string package;
  };
  std::vector<Call> calls;
  base::Result<void> result;
  bool run_before_exit = true;
};
Installer installer_fake(FakeInstaller& fake);

}  // namespace wendivalo::platform
