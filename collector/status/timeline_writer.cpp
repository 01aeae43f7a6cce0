/*
 * Collects bytes in memory and writes them to a file descriptor that one writer object owns.
 * write() flushes when the next piece would not fit, flush() passes the buffer to write_through(),
 * which repeats the system call until all bytes are out, and close() flushes first. An fd_ of -1
 * marks a closed or moved-from writer: write() then fails, while flush() and close() succeed and
 * do nothing.
 */
#include "collector/status/timeline_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace wendivalo::collector {

base::Result<TimelineWriter> TimelineWriter::create(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return base::fail(std::strerror(errno));
  return TimelineWriter(fd);
}

TimelineWriter::TimelineWriter(int fd) : fd_(fd) { buffer_.reserve(kTimelineBufferBytes); }

TimelineWriter::TimelineWriter(TimelineWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)) {
  other.buffer_.clear();
}

TimelineWriter& TimelineWriter::operator=(TimelineWriter&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    other.buffer_.clear();
  }
  return *this;
}

TimelineWriter::~TimelineWriter() { (void)close(); }

base::Result<void> TimelineWriter::write_through(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::fail(std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return base::ok();
}

base::Result<void> TimelineWriter::write(std::string_view bytes) {
  if (fd_ < 0) return base::fail("timeline closed");
  if (buffer_.size() + bytes.size() > kTimelineBufferBytes) {
    if (auto f = flush(); !f) return f;
  }
  // The buffer is empty by now, so a piece of 8192 bytes or more can go straight to the file
  // without overtaking earlier bytes.
  if (bytes.size() >= kTimelineBufferBytes) return write_through(bytes);
  buffer_.append(bytes);
  return base::ok();
}

base::Result<void> TimelineWriter::flush() {
  if (fd_ < 0 || buffer_.empty()) return base::ok();
  auto w = write_through(buffer_);
  buffer_.clear();  // a failed line is not written twice
  return w;
}

base::Result<void> TimelineWriter::close() {
  if (fd_ < 0) return base::ok();
  auto f = flush();
  // The descriptor is given up before ::close, so a failed close is not repeated by the
  // destructor. An earlier flush error is the one returned.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && f) return base::fail(std::strerror(errno));
  return f;
}

}  // namespace wendivalo::collector
