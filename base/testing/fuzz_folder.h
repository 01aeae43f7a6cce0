// A fuzz target's own temporary folder: made on the first call with the
// prefix, and removed with what it holds when the process exits (a fuzzing
// run ends through exit()), so runs leave nothing behind in the temp folder.
//
//   static const std::filesystem::path folder = base::fuzz_folder_new("wendivalo-fuzz");
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace wendivalo::base {

inline std::filesystem::path fuzz_folder_new(std::string_view prefix) {
  static std::vector<std::filesystem::path>* const made = [] {
    std::atexit([] {
      for (const std::filesystem::path& folder : *made) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      }
    });
    return new std::vector<std::filesystem::path>;
  }();
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  made->emplace_back(pattern);
  return made->back();
}

}  // namespace wendivalo::base
