/*
 * Reads the settings file into a record and replaces it on disk so that a crash leaves either the
 * old text or the new one. A read that fails notes its reason in the SettingsFile, and the next
 * write uses that note to move the unreadable file aside before putting a new one in its place.
 * Writes take the file's save lock and carry a generation number, so a late writer with an older
 * copy does not overwrite a newer one.
 */
#include "app/settings/settings_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "collector/status/app_log.h"

namespace wendivalo::app {
namespace {

std::string errno_text(int e) { return std::system_category().message(e); }

// The folder and those above it; the last one made private, as it holds the key.
base::Result<void> folder_make(const std::filesystem::path& folder) {
  if (folder.empty()) return base::ok();
  std::error_code ec;
  // A folder that already exists is left as it is, including its permissions.
  if (std::filesystem::is_directory(folder, ec)) return base::ok();
  if (folder.has_parent_path()) {
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (ec) return base::fail(ec.message());
  }
  // EEXIST is accepted because another process may have made the folder since the check above.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return base::fail(errno_text(errno));
  return base::ok();
}

base::Result<void> write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  // write may take only part of the text, so the loop goes on from `done`; a call interrupted by a
  // signal is repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::fail(errno_text(errno));
    done += static_cast<std::size_t>(n);
  }
  return base::ok();
}

base::Result<void> replace_file(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path tmp = path.string() + ".tmp";
  // The temporary file sits beside the target because rename replaces a file in one step only
  // within one file system. With O_NOFOLLOW a symbolic link at that name makes the open fail
  // instead of being written through.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return base::fail(errno_text(errno));
  // A temporary file left wider by someone else is narrowed before it holds anything.
  base::Result<void> r =
      ::fchmod(fd, 0600) == 0 ? write_all(fd, text) : base::fail(errno_text(errno));
  // The data has to be on disk before the rename; otherwise a power loss could leave the final
  // name on an empty or partial file.
  if (r && ::fsync(fd) != 0) r = base::fail(errno_text(errno));
  ::close(fd);
  if (r && ::rename(tmp.c_str(), path.c_str()) != 0) r = base::fail(errno_text(errno));
  if (!r) {
    ::unlink(tmp.c_str());
    return r;
  }
  // The rename itself reaches the disk with the folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // A failure from here on is not reported, as the new file is already in place under its name.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return base::ok();
}

// The reader's message without the texts it quotes from the file, which may
// hold anything, a token included: "string \"…\"", "unknown variant `…`".
std::string without_values(std::string_view reason) {
  std::string out;
  std::size_t i = 0;
  while (i < reason.size()) {
    const char c = reason[i];
    // A backtick opens a quoted value only right after "unknown variant "; elsewhere it is copied,
    // so field names in backticks stay readable. For example string "abc", expected a number
    // becomes string "…", expected a number.
    const bool variant = c == '`' && std::string_view(out).ends_with("unknown variant ");
    if (c == '"' || variant) {
      const std::size_t close = reason.find(c, i + 1);
      // Without a closing mark the rest of the message is dropped, since all of it could be text
      // from the file.
      if (close == std::string_view::npos) break;
      out += c;
      out += "…";
      out += c;
      i = close + 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::optional<Settings> settings_file_read(SettingsFile& file) {
  std::ifstream in(file.path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A file that is simply not there sets no reason, so the first write has nothing to move
    // aside.
    if (std::filesystem::exists(file.path, ec)) file.rejected = "the file cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  auto settings = settings_from_json(text.str(), file.tokens, &lines);
  if (!settings) {
    file.rejected = without_values(settings.error());
    return std::nullopt;
  }
  for (std::string& line : lines) collector::log_line(std::move(line));
  return std::move(*settings);
}

base::Result<void> settings_file_write(SettingsFile& file, const Settings& copy,
                                       std::uint64_t generation) {
  std::lock_guard<std::mutex> guard(file.save_lock);
  // Generation 0 is always written. With `written` at 5, generations 4 and 5 are skipped as
  // already covered and report success, while 6 goes through.
  if (generation != 0 && generation <= file.written) return base::ok();
  if (file.path.has_parent_path()) {
    if (auto made = folder_make(file.path.parent_path()); !made) return made;
  }
  // Made before any file is touched, so a token that cannot be protected leaves the present file
  // where it is.
  auto text = settings_to_json(copy, file.tokens);
  if (!text) return base::fail(text.error());
  if (file.rejected) {
    const std::filesystem::path bad = file.path.string() + ".bad";
    std::error_code ec;
    if (std::filesystem::exists(file.path, ec)) {
      // If the move fails the write stops with `rejected` still set, so the unreadable file is not
      // overwritten and the next write tries the move again.
      if (::rename(file.path.c_str(), bad.c_str()) != 0) return base::fail(errno_text(errno));
      collector::log_line("[app] settings.json not read (" + *file.rejected +
                          "); kept as settings.json.bad");
    }
    file.rejected.reset();
  }
  if (auto r = replace_file(file.path, *text); !r) return r;
  // Raised only after the file is in place, so a failed write can be repeated with the same
  // generation; max keeps a write with generation 0 from lowering it.
  file.written = std::max(file.written, generation);
  return base::ok();
}

}  // namespace wendivalo::app
