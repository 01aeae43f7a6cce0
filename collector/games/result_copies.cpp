/*
 * Copies plain files of the game into the session folder and notes the copies on its timeline.
 * Both copying functions walk one folder level with error codes: lmu_header_copy returns a listing
 * error as a failure and writes one event after the last file, while results_copy passes over what
 * it cannot read and writes an event per file. The caller keeps the CopiedResults map between
 * calls; it must belong to one session folder, as files it holds at the same size are skipped.
 */
#include "collector/games/result_copies.h"

#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {

namespace fs = std::filesystem;
namespace json = base::json;

std::string path_text(const fs::path& path) { return base::utf8_lossy(path.string()); }

std::string listing_error(const fs::path& path, const std::error_code& ec) {
  return fmt::format("reading {}: {}", path.string(), ec.message());
}

// Only plain files are copied: folders are not descended into, a link may
// point anywhere, and a pipe or device would block or fail the copy.
bool plain_file(const fs::file_status& status) { return fs::is_regular_file(status); }

// Without overwrite_existing, the second copy of a grown result file would fail because the target
// exists.
base::Result<void> copy_into(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return base::fail(file_error_writing(to, ec.message()));
  return base::ok();
}

base::Result<void> make_folder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return base::fail(file_error_creating(path, ec.message()));
  return base::ok();
}

// The file clock may count from another epoch than the system clock, so the time is converted
// first. With started_unix 1000, a file written at 999.9 s is before the run and one at exactly
// 1000 s is not.
bool written_before(fs::file_time_type written, std::uint64_t started_unix) {
  const auto as_system = std::chrono::file_clock::to_sys(written);
  const std::chrono::system_clock::time_point start{std::chrono::seconds(started_unix)};
  return as_system < start;
}

}  // namespace

fs::path lmu_results_dir(fs::path install_root) {
  return std::move(install_root) / "UserData" / "Log" / "Results";
}

base::Result<void> lmu_header_copy(const fs::path& exe, const std::optional<fs::path>& install_root,
                                   SessionFolder& folder) {
  std::error_code ec;
  const std::optional<fs::path> headers =
      install_root ? std::optional<fs::path>(*install_root / "Support" / "SharedMemoryInterface")
                   : std::nullopt;
  if (!headers || !fs::is_directory(*headers, ec)) {
    folder.status->with([](LiveStatus& s) { s.header_found = false; });
    return timeline_append(folder, "header_not_found",
                           json::make_object({{"searched_from", json::make_text(path_text(exe))}}));
  }
  folder.status->with([](LiveStatus& s) { s.header_found = true; });
  if (!folder.path) return base::ok();

  const fs::path dest = *folder.path / "SharedMemoryInterface";
  if (auto made = make_folder(dest); !made) return made;
  fs::directory_iterator it(*headers, ec);
  if (ec) return base::fail(listing_error(*headers, ec));
  std::vector<json::Value> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // symlink_status looks at the link itself; status would follow it and let a link to a plain
    // file through.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) return base::fail(listing_error(it->path(), ec));
    if (!plain_file(status)) continue;
    const fs::path name = it->path().filename();
    if (auto copied = copy_into(it->path(), dest / name); !copied) return copied;
    files.push_back(json::make_text(path_text(name)));
  }
  // A failed increment makes the iterator equal to the end, so the loop stops and its error is
  // seen here.
  if (ec) return base::fail(listing_error(*headers, ec));
  return timeline_append(folder, "header_copied",
                         json::make_object({{"from", json::make_text(path_text(*headers))},
                                            {"files", json::make_array(std::move(files))}}));
}

base::Result<void> results_copy(const std::optional<fs::path>& results_dir, SessionFolder& folder,
                                CopiedResults& copied_results) {
  if (!results_dir || !folder.path) return base::ok();
  std::error_code ec;
  fs::directory_iterator it(*results_dir, ec);
  if (ec) return base::ok();  // not there yet, most likely
  const fs::path dest = *folder.path / "results";
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Kept apart from ec so that one unreadable entry is skipped without ending the loop.
    std::error_code entry_ec;
    const fs::file_status status = it->symlink_status(entry_ec);
    if (entry_ec || !plain_file(status)) continue;
    const fs::file_time_type written = it->last_write_time(entry_ec);
    if (entry_ec || written_before(written, folder.started_unix)) continue;
    const std::uintmax_t size = it->file_size(entry_ec);
    if (entry_ec) continue;
    const std::string key = it->path().string();
    if (auto seen = copied_results.find(key); seen != copied_results.end() && seen->second == size) {
      continue;
    }
    // Made this late so that a run without new results leaves no empty folder.
    if (auto made = make_folder(dest); !made) return made;
    const fs::path name = it->path().filename();
    if (auto copied = copy_into(it->path(), dest / name); !copied) return copied;
    // Set after the copy, so a failed one is tried again at the next call, and before the event,
    // so a failed append does not repeat it. The size was read before copying, so a file that
    // grows meanwhile differs next time and is copied again.
    copied_results[key] = static_cast<std::uint64_t>(size);
    if (auto a = timeline_append(folder, "result_file_copied",
                                 json::make_object({{"file", json::make_text(path_text(name))}}));
        !a) {
      return a;
    }
  }
  return base::ok();  // a listing that breaks off mid-way counts as read so far
}

}  // namespace wendivalo::collector
