// What the recording upload tests share: files of a given size written into
// a temporary folder, their modification times set with utimensat against
// a fixed clock, and the app log lines written since a test began.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/records/request_pieces.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {

// For the tests' messages (found by argument lookup, so outside the
// anonymous namespace).
inline void PrintTo(const UploadStatus& s, std::ostream* out) {
  *out << "{" << s.name << ", " << s.state << ", sent " << s.sent << ", total " << s.total
       << ", error " << (s.error ? "\"" + *s.error + "\"" : std::string("null")) << "}";
}

namespace {

// The upload tests' "now": every age is set against it.
inline const std::chrono::system_clock::time_point kUploadNow =
    std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

inline std::chrono::system_clock::time_point upload_now() { return kUploadNow; }

// `bytes` at `path`, its folders made first.
inline void file_put(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// `size` bytes that differ from file to file and along the file.
inline std::string bytes_of(std::size_t size, char seed = 'a') {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i % 23);
  return out;
}

// The modification time of `path` (a link itself, not its target) set to
// kUploadNow minus `age` (negative: in the future).
inline bool age_set(const std::filesystem::path& path, std::chrono::milliseconds age) {
  const auto at = kUploadNow - age;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
  timespec times[2];
  for (timespec& t : times) {
    t.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
    t.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
  }
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Every file and link under `folder` aged `age`.
inline void ages_set(const std::filesystem::path& folder, std::chrono::milliseconds age) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    age_set(entry.path(), age);
  }
}

// The app log lines stamped within the last `window_s` seconds that begin
// with `prefix`.
inline std::vector<std::string> app_log_lines(const std::string& prefix, double window_s = 600) {
  std::vector<std::string> out;
  for (const base::json::Value& line : applog_since(window_s).items) {
    const base::json::Value* text = line.find("line");
    if (text && text->text.starts_with(prefix)) out.push_back(text->text);
  }
  return out;
}

}  // namespace
}  // namespace wendivalo::collector
