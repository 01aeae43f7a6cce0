// Whole-file reading and atomic saving. A save writes a temporary file in the
// same folder, flushes it to disk and renames it into place, so a crash leaves
// either the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::base {

// The whole file as bytes; the error text names the path and the reason.
Result<std::string> read_file(const std::filesystem::path& path);

// Replaces `path` with `bytes` atomically (temporary name, fsync, rename).
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace wendivalo::base
