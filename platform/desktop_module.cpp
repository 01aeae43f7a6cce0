#include "platform/desktop_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace wendivalo::platform {
namespace {

bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

base::Result<const DesktopTable*> desktop_module_load() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return base::fail("the desktop module: the program's own path: " + error.message());
  std::string looked;
  for (const std::filesystem::path& place : desktop_module_places(executable)) {
    if (!std::filesystem::exists(place, error)) {
      looked += (looked.empty() ? "" : ", ") + place.string();
      continue;
    }
    // Never closed: the windows' code runs until the process ends.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      return base::fail("the desktop module " + place.string() +
                        " did not open: " + (why != nullptr ? why : "unknown error"));
    }
    using Entry = const DesktopTable* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kDesktopEntry));
    const DesktopTable* table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr || table->version != kDesktopTableVersion ||
        table->size != sizeof(DesktopTable)) {
      return base::fail("the desktop module " + place.string() + " is not of this program's build");
    }
    return table;
  }
  return base::fail("no desktop module (looked for " + looked + ")");
}

}  // namespace

void desktop_environment_prepare() {
  setenv("Malloc", "1", 0);
  setenv("JSC_useDFGJIT", "false", 0);
  setenv("JSC_numberOfGCMarkers", "1", 0);
}

bool display_named() { return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"); }

std::vector<std::filesystem::path> desktop_module_places(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  return {folder / kDesktopModuleFile,
          (folder / ".." / "lib" / "wendivalo" / kDesktopModuleFile).lexically_normal()};
}

base::Result<const DesktopTable*> desktop_module() {
  static std::once_flag once;
  static base::Result<const DesktopTable*>* outcome = nullptr;
  std::call_once(once,
                 [] { outcome = new base::Result<const DesktopTable*>(desktop_module_load()); });
  return *outcome;
}

Notifier notifier_desktop() {
  Notifier notifier;
  notifier.show = [](const std::string& title, const std::string& body) -> base::Result<void> {
    if (!display_named()) return base::fail("no display");
    auto module = desktop_module();
    if (!module) return base::fail(module.error());
    return (*module)->notifier_libnotify().show(title, body);
  };
  return notifier;
}

}  // namespace wendivalo::platform
