/*
 * Applies a change to the shared settings in memory, then writes a snapshot of them to disk. The
 * Engine form chooses between memory alone and the form that saves; the version stamps are
 * ordinary changes going through the same path.
 */
#include "app/shell/settings_update.h"

#include <cstdint>
#include <mutex>

#include "app/shell/engine.h"
#include "app/version.h"

namespace wendivalo::app {

base::Result<void> settings_update(SharedSettings& shared, SettingsFile& file,
                                   const std::function<void(Settings&)>& change) {
  Settings copy;
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    // Runs with the lock held, so a change must not call settings_update itself: std::mutex is not
    // recursive.
    change(shared.settings);
    // Counted in the same locked section as the copy: of two changes numbered 5 and 6, copy 6 also
    // holds change 5.
    generation = ++shared.generation;
    copy = shared.settings;
  }
  return settings_file_write(file, copy, generation);
}

base::Result<void> settings_update(Engine& engine, const std::function<void(Settings&)>& change) {
  if (!engine.settings_file) {
    // No file to keep them in: the change holds for this run.
    std::lock_guard<std::mutex> guard(engine.settings->lock);
    change(engine.settings->settings);
    ++engine.settings->generation;
    return base::ok();
  }
  return settings_update(*engine.settings, *engine.settings_file, change);
}

base::Result<void> settings_store_version(SharedSettings& shared, SettingsFile& file,
                                          const std::string& version) {
  return settings_update(shared, file, [&](Settings& s) { s.last_version = version; });
}

base::Result<void> settings_store_version(Engine& engine) {
  return settings_update(engine, [](Settings& s) { s.last_version = std::string(kAppVersion); });
}

}  // namespace wendivalo::app
