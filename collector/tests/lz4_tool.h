// Runs the lz4 command-line tool's integrity test on a file, so the frames the
// program writes are checked by an implementation other than its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace wendivalo::collector::testing {

inline bool lz4_tool_present() { return std::system("command -v lz4 >/dev/null 2>&1") == 0; }

// True when `lz4 -t` accepts the file.
inline bool lz4_tool_accepts(const std::filesystem::path& file) {
  const std::string command = "lz4 -q -t '" + file.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace wendivalo::collector::testing
