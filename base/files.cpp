/*
 * Reads and replaces whole files through POSIX descriptors held by a small owner that closes them
 * on early returns. Failures come back as the target path plus the errno text.
 */
#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace wendivalo::base {
namespace {

std::string reason(int err) { return std::strerror(err); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor over: with -1 left behind, the destructor closes nothing.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(path.string() + ": " + reason(errno));
  std::string out;
  char buf[65536];
  for (;;) {
    // A read may give fewer bytes than asked for, so only 0 ends the loop.
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(path.string() + ": " + reason(errno));
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  std::random_device rd;
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd() & 0xffffff);
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return fail(path.string() + ": " + reason(errno));
  // Takes the errno value as an argument because unlink may overwrite errno before the text is
  // made.
  auto abandon = [&](int err) {
    ::unlink(tmp.c_str());
    return fail(path.string() + ": " + reason(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may be partial: with 10 bytes and 4 written, the next round sends 6 from offset 4.
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return abandon(errno);
  // Closed by hand, since the destructor would drop a close error that must stop the rename.
  if (::close(fd.release()) != 0) return abandon(errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon(errno);
  // Make the rename itself durable.
  std::filesystem::path dir = path.parent_path();
  Fd dfd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0) ::fsync(dfd.get());
  return ok();
}

}  // namespace wendivalo::base
