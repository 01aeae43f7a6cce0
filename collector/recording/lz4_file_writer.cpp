/*
 * Compresses content into one LZ4 frame and keeps the file readable while it grows. `write`,
 * `flush` and `finish` let the encoder append to `out_`, and `push` carries those bytes to the
 * file, replacing the end mark that stood there. Content the encoder is still collecting for a
 * block reaches the file when the block fills or at a flush. An encoder or file write error sets
 * `broken_`, after which `usable` refuses further calls; `finish` closes the descriptor and ends
 * the writer's use.
 */
#include "collector/recording/lz4_file_writer.h"

#include <fcntl.h>
#include <lz4frame.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace wendivalo::collector {
namespace {

constexpr std::size_t kEndMarkBytes = 4;

const LZ4F_preferences_t& frame_prefs() {
  static const LZ4F_preferences_t prefs = [] {
    LZ4F_preferences_t p;
    std::memset(&p, 0, sizeof p);
    p.frameInfo.blockSizeID = LZ4F_max64KB;
    // Independent blocks let a reader measure and drop one without decoding those before it; small
    // ones keep down what it must decode around a skip.
    p.frameInfo.blockMode = LZ4F_blockIndependent;
    p.frameInfo.contentChecksumFlag = LZ4F_noContentChecksum;
    p.frameInfo.frameType = LZ4F_frame;
    p.frameInfo.contentSize = 0;
    p.frameInfo.dictID = 0;
    p.frameInfo.blockChecksumFlag = LZ4F_noBlockChecksum;
    p.compressionLevel = 0;  // the fast block compressor
    p.autoFlush = 0;         // keep filling a block until it is full or flushed
    return p;
  }();
  return prefs;
}

std::string encoder_error(std::size_t code) {
  return std::string("lz4 encoder: ") + LZ4F_getErrorName(code);
}

// Continues after a short write: if 6 of 10 bytes went to offset 100, the other 4 go to 106. The
// descriptor's own position plays no part, which lets `push` step back over the end mark.
base::Result<void> pwrite_all(int fd, const std::byte* data, std::size_t n, std::uint64_t offset) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      return base::fail(std::strerror(errno));
    }
    data += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<std::uint64_t>(w);
  }
  return base::ok();
}

}  // namespace

Lz4FileWriter::Lz4FileWriter(int fd) : fd_(fd) {
  // A constructor has no result to return, so the failure is kept in `broken_` and surfaces at the
  // first call that asks `usable`.
  if (LZ4F_isError(LZ4F_createCompressionContext(&cctx_, LZ4F_VERSION))) {
    cctx_ = nullptr;
    broken_ = true;
  }
}

Lz4FileWriter::Lz4FileWriter(Lz4FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      cctx_(std::exchange(other.cctx_, nullptr)),
      out_(std::move(other.out_)),
      out_len_(std::exchange(other.out_len_, 0)),
      file_bytes_(other.file_bytes_),
      begun_(other.begun_),
      ends_with_mark_(other.ends_with_mark_),
      finished_(other.finished_),
      broken_(other.broken_) {
  // The emptied source then refuses calls as finished.
  other.finished_ = true;
}

Lz4FileWriter& Lz4FileWriter::operator=(Lz4FileWriter&& other) noexcept {
  if (this != &other) {
    // The target's own frame is dropped without a flush: content still in its encoder is lost, and
    // its file stays as the last push left it.
    close_file();
    LZ4F_freeCompressionContext(cctx_);
    fd_ = std::exchange(other.fd_, -1);
    cctx_ = std::exchange(other.cctx_, nullptr);
    out_ = std::move(other.out_);
    out_len_ = std::exchange(other.out_len_, 0);
    file_bytes_ = other.file_bytes_;
    begun_ = other.begun_;
    ends_with_mark_ = other.ends_with_mark_;
    finished_ = other.finished_;
    broken_ = other.broken_;
    other.finished_ = true;
  }
  return *this;
}

Lz4FileWriter::~Lz4FileWriter() {
  close_file();
  LZ4F_freeCompressionContext(cctx_);
}

void Lz4FileWriter::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

base::Result<void> Lz4FileWriter::usable() const {
  // Asked first, because `finish` also leaves `fd_` at -1 and would otherwise be reported as an
  // earlier error.
  if (finished_) return base::fail("lz4 frame already finished");
  if (broken_ || cctx_ == nullptr || fd_ < 0)
    return base::fail("lz4 frame unusable after an earlier error");
  return base::ok();
}

base::Result<void> Lz4FileWriter::begin_frame() {
  if (begun_) return base::ok();
  // The header joins the waiting bytes in `out_` and goes to the file with the next push.
  if (out_.size() < out_len_ + LZ4F_HEADER_SIZE_MAX) out_.resize(out_len_ + LZ4F_HEADER_SIZE_MAX);
  std::size_t n = LZ4F_compressBegin(cctx_, out_.data() + out_len_, out_.size() - out_len_,
                                     &frame_prefs());
  if (LZ4F_isError(n)) {
    broken_ = true;
    return base::fail(encoder_error(n));
  }
  out_len_ += n;
  begun_ = true;
  return base::ok();
}

base::Result<void> Lz4FileWriter::write(std::span<const std::byte> bytes) {
  if (auto u = usable(); !u) return u;
  if (auto b = begin_frame(); !b) return b;
  // The bound covers the worst case, including content the encoder already holds. The four extra
  // bytes are room for the end mark that `push` adds without resizing.
  const std::size_t bound = LZ4F_compressBound(bytes.size(), &frame_prefs());
  if (out_.size() < out_len_ + bound + kEndMarkBytes) {
    out_.resize(std::max(out_len_ + bound + kEndMarkBytes, out_.size() * 2));
  }
  std::size_t n = LZ4F_compressUpdate(cctx_, out_.data() + out_len_, out_.size() - out_len_,
                                      bytes.data(), bytes.size(), nullptr);
  if (LZ4F_isError(n)) {
    broken_ = true;
    return base::fail(encoder_error(n));
  }
  // `n` is 0 while the encoder only collects input; `push` then has nothing waiting and leaves the
  // file alone. The first write still pushes the frame header.
  out_len_ += n;
  return push(true);
}

base::Result<void> Lz4FileWriter::write(std::string_view text) {
  return write(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

base::Result<void> Lz4FileWriter::flush() {
  if (auto u = usable(); !u) return u;
  if (!begun_) return base::ok();  // nothing was ever written
  const std::size_t bound = LZ4F_compressBound(0, &frame_prefs());
  if (out_.size() < out_len_ + bound + kEndMarkBytes) out_.resize(out_len_ + bound + kEndMarkBytes);
  // Forces the partly filled block out as a short one, so frequent flushes cost compression.
  std::size_t n = LZ4F_flush(cctx_, out_.data() + out_len_, out_.size() - out_len_, nullptr);
  if (LZ4F_isError(n)) {
    broken_ = true;
    return base::fail(encoder_error(n));
  }
  out_len_ += n;
  return push(true);
}

base::Result<void> Lz4FileWriter::finish() {
  if (auto u = usable(); !u) return u;
  // A writer that never got content still produces a whole, empty frame.
  if (auto b = begin_frame(); !b) return b;
  const std::size_t bound = LZ4F_compressBound(0, &frame_prefs());
  if (out_.size() < out_len_ + bound) out_.resize(out_len_ + bound);
  std::size_t n = LZ4F_compressEnd(cctx_, out_.data() + out_len_, out_.size() - out_len_, nullptr);
  if (LZ4F_isError(n)) {
    broken_ = true;
    return base::fail(encoder_error(n));
  }
  out_len_ += n;
  if (auto p = push(false); !p) return p;  // the encoder wrote the end mark itself
  finished_ = true;
  // Taken out of `fd_` before closing, so the destructor does not close the same descriptor again
  // if this close reports an error.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return base::fail(std::strerror(errno));
  return base::ok();
}

// Writes the waiting bytes over the end mark of the previous push, followed by
// a fresh end mark, in one write: between pushes the file is a whole frame.
base::Result<void> Lz4FileWriter::push(bool with_end_mark) {
  if (out_len_ == 0) return base::ok();
  std::size_t len = out_len_;
  if (with_end_mark) {
    std::memset(out_.data() + len, 0, kEndMarkBytes);
    len += kEndMarkBytes;
  }
  // From `file_bytes_` 0, a 7-byte header and its mark make 11 bytes. A push of 100 bytes then
  // starts at 7 and writes 104, and the file has 111.
  const std::uint64_t offset = ends_with_mark_ ? file_bytes_ - kEndMarkBytes : file_bytes_;
  if (auto w = pwrite_all(fd_, out_.data(), len, offset); !w) {
    // The file may now hold part of the push, so later writes are refused instead of being laid
    // over it.
    broken_ = true;
    return w;
  }
  file_bytes_ = offset + len;
  ends_with_mark_ = true;
  out_len_ = 0;
  return base::ok();
}

base::Result<Lz4FileWriter> lz4_file_create(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return base::fail(std::strerror(errno));
  Lz4FileWriter writer(fd);
  // No frame has begun, so this writes nothing; it reports an encoder context that could not be
  // created.
  if (auto u = writer.flush(); !u) return base::fail(u.error());
  return writer;
}

}  // namespace wendivalo::collector
