/*
 * Finds recording folders under a root and reads their logs, metadata and size back from disk. The
 * list is built in two steps: a walk of limited depth collects the folders, then each is turned
 * into an entry and the entries are sorted by start. File system calls take an error code instead
 * of throwing, so one unreadable file or folder costs its own share and the rest is still read.
 */
#include "collector/recording/recording_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "base/utf.h"
#include "collector/recording/lz4_file_reader.h"

namespace wendivalo::collector {
namespace fs = std::filesystem;
namespace {

// Smaller frame recordings are empty or aborted runs, which another game's
// file beside them outranks.
constexpr std::uintmax_t kLmuRecordingBytes = 4096;
// The root is visited with depth 3 and its subfolders with 2, 1 and 0; at 0 a folder is still
// checked for meta.json but not opened for more.
constexpr int kListDepth = 3;

// Tests presence alone: an empty file counts too.
bool metadata_reads(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec)) && !ec;
}

bool has_lmu_recording(const fs::path& folder) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(folder / "shm.ktf", ec);
  return !ec && size >= kLmuRecordingBytes;
}

// A plain file read from its start; closed with the reader.
class FileBytes {
 public:
  // A failed open leaves fd_ negative, so open() must be asked before read(). Copying is deleted
  // because two owners would close the same descriptor twice.
  explicit FileBytes(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  base::Result<std::size_t> read(std::span<char> out) {
    for (;;) {
      const ssize_t n = ::read(fd_, out.data(), out.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      // A read interrupted by a signal is tried again; other errors go to the caller. A result of
      // 0 bytes means the end of the file.
      if (errno != EINTR) return base::fail(std::strerror(errno));
    }
  }

 private:
  int fd_;
};

void find_recordings(const fs::path& folder, int depth, std::vector<fs::path>& found) {
  std::error_code ec;
  if (fs::is_regular_file(folder / "meta.json", ec)) {
    found.push_back(folder);
    return;
  }
  if (depth == 0) return;
  std::vector<fs::path> below;
  // A folder that cannot be opened sets `ec` and skips the loop; an error while stepping ends it,
  // keeping the entries gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    // symlink_status looks at the link itself, so a link pointing back up the tree cannot send the
    // walk round in circles.
    const fs::file_status link = it->symlink_status(entry_ec);
    if (!entry_ec && fs::is_directory(link)) below.push_back(it->path());
  }
  std::sort(below.begin(), below.end());
  for (const fs::path& sub : below) find_recordings(sub, depth - 1, found);
}

}  // namespace

bool recording_is_f1(const fs::path& folder) {
  if (has_lmu_recording(folder)) return false;
  return metadata_reads(folder / "f1.ktf");
}

bool recording_is_iracing(const fs::path& folder) {
  if (has_lmu_recording(folder)) return false;
  if (metadata_reads(folder / "f1.ktf")) return false;
  return metadata_reads(folder / "iracing.ktf");
}

std::vector<TimelineRecord> session_folder_read_timeline(const fs::path& folder) {
  FileBytes file(folder / "timeline.jsonl");
  if (!file.open()) return {};
  return timeline_lines_read([&](std::span<char> out) { return file.read(out); });
}

std::vector<ApiRecord> session_folder_read_api_log(const fs::path& folder) {
  auto file = lz4_file_open(folder / "api.jsonl.lz4");
  if (!file) return {};
  // The lambda borrows `file`, which works because api_lines_read returns the finished list before
  // `file` is destroyed.
  return api_lines_read(
      [&](std::span<char> out) { return file->read_some(std::as_writable_bytes(out)); });
}

MetaJson session_folder_read_meta(const fs::path& folder) {
  auto bytes = base::read_file(folder / "meta.json");
  if (!bytes) return {};
  auto meta = meta_json_read(*bytes);
  if (!meta) return {};
  return std::move(*meta);
}

std::uint64_t folder_total_bytes(const fs::path& folder) {
  std::uint64_t total = 0;
  // A work list instead of recursion, so deep nesting uses heap and not call stack. There is no
  // depth limit here, unlike in find_recordings.
  std::vector<fs::path> todo{folder};
  while (!todo.empty()) {
    const fs::path at = std::move(todo.back());
    todo.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code entry_ec;
      const fs::file_status link = it->symlink_status(entry_ec);
      // Skips this entry only; the shared `ec` is untouched, so the walk of the folder goes on.
      if (entry_ec) continue;
      if (fs::is_directory(link)) {
        todo.push_back(it->path());
      } else if (fs::is_regular_file(link)) {
        const std::uintmax_t n = it->file_size(entry_ec);
        if (!entry_ec) total += n;
      }
    }
  }
  return total;
}

RecordingListEntry recording_meta_read(const fs::path& folder) {
  RecordingListEntry item;
  item.path = base::utf8_lossy(folder.string());
  const MetaJson meta = session_folder_read_meta(folder);
  item.started_unix = meta_started_unix(meta);
  item.collector_version = meta_collector_version(meta);
  // Only the last record counts here: the lines before it are not parsed.
  FileBytes timeline(folder / "timeline.jsonl");
  if (timeline.open()) {
    auto last = timeline_last_read([&](std::span<char> out) { return timeline.read(out); });
    if (last) item.duration_s = last->t_s;
  }
  item.bytes = folder_total_bytes(folder);
  item.has_game_data = has_lmu_recording(folder);
  return item;
}

std::vector<RecordingListEntry> recordings_list_sorted(const fs::path& root) {
  std::vector<fs::path> found;
  find_recordings(root, kListDepth, found);
  std::vector<RecordingListEntry> out;
  out.reserve(found.size());
  for (const fs::path& folder : found) out.push_back(recording_meta_read(folder));
  std::stable_sort(out.begin(), out.end(),
                   [](const RecordingListEntry& a, const RecordingListEntry& b) {
                     // With one start missing, the entry that has one sorts first. With both
                     // missing the comparison is false either way, so they count as equal and the
                     // stable sort keeps their walk order.
                     if (!a.started_unix || !b.started_unix)
                       return a.started_unix.has_value() > b.started_unix.has_value();
                     return *a.started_unix > *b.started_unix;
                   });
  return out;
}

}  // namespace wendivalo::collector
