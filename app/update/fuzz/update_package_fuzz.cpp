// Bytes as an update package (tar.gz, or a plain tar), through the unpack
// rules into a temp folder: no crash; nothing is written beside the folder
// it unpacks into, and what it leaves holds only folders and regular files.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/testing/fuzz_folder.h"
#include "platform/installer.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path base = wendivalo::base::fuzz_folder_new("wendivalo-package-fuzz");
  const fs::path into = base / "v";
  std::error_code ec;
  fs::remove_all(into, ec);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto unpacked = wendivalo::platform::installer_unpack(bytes, into, "wendivalo-0.13.9");
  for (const auto& entry : fs::directory_iterator(base)) {
    if (entry.path() != into) std::abort();  // written beside its folder
  }
  if (!unpacked) {
    if (fs::exists(into)) std::abort();  // a refusal leaves no partial folder
    return 0;
  }
  for (const auto& entry : fs::recursive_directory_iterator(into)) {
    const auto status = entry.symlink_status();
    if (!fs::is_directory(status) && !fs::is_regular_file(status)) std::abort();
  }
  fs::remove_all(into, ec);
  return 0;
}
