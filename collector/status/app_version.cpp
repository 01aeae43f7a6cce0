/*
 * Holds one process-wide optional string, with each read and write taking the same mutex. Testing
 * the optional rather than its text means a registered empty string also blocks later
 * registrations.
 */
#include "collector/status/app_version.h"

#include <mutex>
#include <optional>
#include <utility>

namespace wendivalo::collector {
namespace {
std::mutex g_mutex;
std::optional<std::string> g_version;
}  // namespace

void app_version_register(std::string version) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_version) g_version = std::move(version);
}

std::string app_version() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_version.value_or("dev");
}

std::optional<std::string> app_version_slot() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_version;
}

}  // namespace wendivalo::collector
