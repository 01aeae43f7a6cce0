// settings.json on disk: read once at start, saved whole after every change.
// A save goes through a temporary file (mode 0600) and a rename, under one
// save lock; each copy carries the generation taken under the settings lock,
// and a copy older than the one last written is skipped, so the file always
// ends with the newest settings. A file that exists but does not read is set
// aside as settings.json.bad before the first save writes over it.
//
//   SettingsFile file{config / "settings.json", secret_store_key_file(config / "token.key")};
//   SharedSettings shared;
//   shared.settings = settings_file_read(file).value_or(settings_default());
//   auto saved = settings_update(shared, file, change);   // app/shell/settings_update.h
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/settings/settings.h"
#include "base/result.h"
#include "platform/secret_store.h"

namespace wendivalo::app {

struct SettingsFile {
  SettingsFile(std::filesystem::path p, platform::SecretStore t)
      : path(std::move(p)), tokens(std::move(t)) {}

  std::filesystem::path path;
  platform::SecretStore tokens;
  std::mutex save_lock;
  std::uint64_t written = 0;  // the generation last written, under save_lock
  // Why the file that was there did not read; cleared once it is set aside.
  std::optional<std::string> rejected;
};

// The settings the program runs with, under the settings lock.
struct SharedSettings {
  std::mutex lock;
  Settings settings;
  std::uint64_t generation = 0;  // grows with every change
};

// The file's settings; none when it is missing, cannot be read or does not
// fit the record (the reason is kept in `rejected`). A token that does not
// open is logged.
std::optional<Settings> settings_file_read(SettingsFile& file);

// Writes `copy` unless a copy of a later generation was already written.
// Errors are the system's text for the failed folder, write or rename.
base::Result<void> settings_file_write(SettingsFile& file, const Settings& copy,
                                       std::uint64_t generation);

}  // namespace wendivalo::app
