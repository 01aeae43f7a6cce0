#include "collector/records/saved_sessions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "collector/file_errors.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"

namespace wendivalo::collector {
namespace {

// A name that would leave the root, or be the root itself.
bool bad_folder_name(std::string_view id) {
  return id.empty() || id == "." || id == ".." || id.find('/') != std::string_view::npos ||
         id.find('\\') != std::string_view::npos;
}

// Whole bytes to `path`, created or truncated; errno on failure.
int write_whole(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return err;
    }
    done += static_cast<std::size_t>(n);
  }
  // On disk before the rename, so a crash cannot leave an empty file in place.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

}  // namespace

base::Result<void> file_write_via_temp(const std::filesystem::path& target,
                                       std::string_view bytes) {
  std::filesystem::path tmp = target;
  tmp.replace_extension("tmp");
  if (const int err = write_whole(tmp, bytes); err != 0) {
    return base::fail(file_error_writing(tmp, std::strerror(err)));
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    return base::fail(file_error_renaming(tmp, target, std::strerror(errno)));
  }
  return base::ok();
}

base::Result<void> session_folder_write_record(const std::filesystem::path& root,
                                               const engine::SessionRecord& record) {
  const std::filesystem::path folder = root / record.id;
  if (bad_folder_name(record.id)) return base::fail(file_error_creating(folder, "bad session id"));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return base::fail(file_error_creating(folder, ec.message()));
  return file_write_via_temp(folder / "session.json", session_record_to_json(record));
}

base::Result<void> session_folder_write(
    const std::filesystem::path& root, const engine::SessionRecord& record,
    const std::vector<std::vector<engine::TrackerSample>>& samples) {
  if (auto written = session_folder_write_record(root, record); !written) return written;
  return file_write_via_temp(root / record.id / "samples.json", samples_to_json(samples));
}

}  // namespace wendivalo::collector
