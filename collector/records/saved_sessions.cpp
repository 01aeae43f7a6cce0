#include "collector/records/saved_sessions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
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

// What `fill` hands to its sink, to `path`, created or truncated; errno on
// failure.
int write_streamed(const std::filesystem::path& path,
                   const std::function<bool(const std::function<bool(std::string_view)>&)>& fill) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = 0;
  const auto sink = [fd, &err](std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (!fill(sink) && err == 0) err = EIO;
  // On disk before the rename, so a crash cannot leave an empty file in place.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

base::Result<void> write_via_temp(
    const std::filesystem::path& target,
    const std::function<bool(const std::function<bool(std::string_view)>&)>& fill) {
  std::filesystem::path tmp = target;
  tmp.replace_extension("tmp");
  if (const int err = write_streamed(tmp, fill); err != 0) {
    return base::fail(file_error_writing(tmp, std::strerror(err)));
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    return base::fail(file_error_renaming(tmp, target, std::strerror(errno)));
  }
  return base::ok();
}

}  // namespace

base::Result<void> file_write_via_temp(const std::filesystem::path& target,
                                       std::string_view bytes) {
  return write_via_temp(target, [bytes](const auto& sink) { return sink(bytes); });
}

base::Result<void> samples_file_write(const std::filesystem::path& target,
                                      const std::vector<engine::SampleRows>& samples) {
  return write_via_temp(target,
                        [&samples](const auto& sink) { return samples_json_write(samples, sink); });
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

base::Result<void> session_folder_write(const std::filesystem::path& root,
                                        const engine::SessionRecord& record,
                                        const std::vector<engine::SampleRows>& samples) {
  if (auto written = session_folder_write_record(root, record); !written) return written;
  return samples_file_write(root / record.id / "samples.json", samples);
}

}  // namespace wendivalo::collector
