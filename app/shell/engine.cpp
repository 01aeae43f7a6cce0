/*
 * Copies the settings under their lock, so callers read them without it.
 */
#include "app/shell/engine.h"

namespace wendivalo::app {

Settings settings_copy(const Engine& engine) {
  std::lock_guard<std::mutex> guard(engine.settings->lock);
  return engine.settings->settings;
}

}  // namespace wendivalo::app
