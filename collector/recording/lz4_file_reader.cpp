#include "collector/recording/lz4_file_reader.h"

#include <fcntl.h>
#include <lz4frame.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace wendivalo::collector {
namespace {
constexpr std::size_t kInputBytes = 64 * 1024;
constexpr std::size_t kSkipBytes = 64 * 1024;
}  // namespace

Lz4FileReader::Lz4FileReader(int fd) : fd_(fd), in_(kInputBytes) {
  if (LZ4F_isError(LZ4F_createDecompressionContext(&dctx_, LZ4F_VERSION))) dctx_ = nullptr;
}

Lz4FileReader::Lz4FileReader(Lz4FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      dctx_(std::exchange(other.dctx_, nullptr)),
      in_(std::move(other.in_)),
      in_pos_(std::exchange(other.in_pos_, 0)),
      in_len_(std::exchange(other.in_len_, 0)),
      skip_buf_(std::move(other.skip_buf_)),
      ended_(std::exchange(other.ended_, true)),
      file_bytes_read_(std::exchange(other.file_bytes_read_, 0)) {}

Lz4FileReader& Lz4FileReader::operator=(Lz4FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    LZ4F_freeDecompressionContext(dctx_);
    fd_ = std::exchange(other.fd_, -1);
    dctx_ = std::exchange(other.dctx_, nullptr);
    in_ = std::move(other.in_);
    in_pos_ = std::exchange(other.in_pos_, 0);
    in_len_ = std::exchange(other.in_len_, 0);
    skip_buf_ = std::move(other.skip_buf_);
    ended_ = std::exchange(other.ended_, true);
    file_bytes_read_ = std::exchange(other.file_bytes_read_, 0);
  }
  return *this;
}

Lz4FileReader::~Lz4FileReader() {
  if (fd_ >= 0) ::close(fd_);
  LZ4F_freeDecompressionContext(dctx_);
}

base::Result<bool> Lz4FileReader::refill() {
  for (;;) {
    ssize_t n = ::read(fd_, in_.data(), in_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::fail(std::strerror(errno));
    }
    in_pos_ = 0;
    in_len_ = static_cast<std::size_t>(n);
    file_bytes_read_ += in_len_;
    return n > 0;
  }
}

base::Result<Lz4Read> Lz4FileReader::read_exact(std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (ended_ || dctx_ == nullptr || fd_ < 0) return Lz4Read::ended;
    if (in_pos_ == in_len_) {
      auto more = refill();
      if (!more) return base::fail(more.error());
      if (!*more) {
        ended_ = true;
        return Lz4Read::ended;
      }
    }
    std::size_t dst = out.size() - done;
    std::size_t src = in_len_ - in_pos_;
    const std::size_t hint =
        LZ4F_decompress(dctx_, out.data() + done, &dst, in_.data() + in_pos_, &src, nullptr);
    if (LZ4F_isError(hint)) {  // damaged data: what came before stays usable
      ended_ = true;
      return Lz4Read::ended;
    }
    in_pos_ += src;
    done += dst;
    if (hint == 0 || (src == 0 && dst == 0)) ended_ = true;  // the frame's end mark
  }
  return Lz4Read::complete;
}

base::Result<std::size_t> Lz4FileReader::read_some(std::span<std::byte> out) {
  while (!out.empty()) {
    if (ended_ || dctx_ == nullptr || fd_ < 0) return 0;
    if (in_pos_ == in_len_) {
      auto more = refill();
      if (!more) return base::fail(more.error());
      if (!*more) {
        ended_ = true;
        return 0;
      }
    }
    std::size_t dst = out.size();
    std::size_t src = in_len_ - in_pos_;
    const std::size_t hint =
        LZ4F_decompress(dctx_, out.data(), &dst, in_.data() + in_pos_, &src, nullptr);
    if (LZ4F_isError(hint)) {
      ended_ = true;
      return 0;
    }
    in_pos_ += src;
    if (hint == 0 || (src == 0 && dst == 0)) ended_ = true;
    // A step may take input (a frame or block header) without giving content.
    if (dst > 0) return dst;
  }
  return 0;
}

base::Result<Lz4Read> Lz4FileReader::skip(std::uint64_t n) {
  if (skip_buf_.empty() && n > 0) skip_buf_.resize(kSkipBytes);
  while (n > 0) {
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, skip_buf_.size()));
    auto r = read_exact(std::span<std::byte>(skip_buf_.data(), step));
    if (!r || *r == Lz4Read::ended) return r;
    n -= step;
  }
  return Lz4Read::complete;
}

base::Result<Lz4FileReader> lz4_file_open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::fail(std::strerror(errno));
  return Lz4FileReader(fd);
}

}  // namespace wendivalo::collector
