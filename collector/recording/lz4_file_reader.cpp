/*
 * Reads an LZ4 frame through three layers: `refill` reads the file into `in_`, `take` cuts exact
 * pieces out of it, and `next_block` turns a piece into decoded content in `block_`. `read_some`,
 * `read_exact` and `skip` serve callers from `block_` and ask for another block when it is used
 * up. Damage and a cut file set `ended_` and leave what was already decoded readable, while a
 * failed read comes back as an error. `skip` passes its remaining count down as a budget, which
 * lets `next_block` drop an independent block after measuring it.
 */
#include "collector/recording/lz4_file_reader.h"

#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace wendivalo::collector {
namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
constexpr std::uint32_t kFrameMagic = 0x184D2204;
// A match offset has 16 bits and reaches at most 65535 bytes back, so linked blocks need no older
// content than this.
constexpr std::size_t kWindow = 64 * 1024;

// The format's limits on where a sequence may stand (lz4_Block_format.md):
// the last five bytes are literals, the last match starts twelve bytes or
// more before the end.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kLastLiterals = 5;
constexpr std::size_t kMatchLimit = 12;

std::uint32_t le32(const std::byte* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

// Walks the sequences (token, literals, 2-byte offset, match length) and adds up lengths without
// writing output. The block 30 61 62 63 has a token asking for 3 literals and then ends, so the
// result is 3.
std::optional<std::size_t> lz4_block_decoded_size(std::span<const std::byte> compressed,
                                                  std::size_t capacity, std::size_t dict_bytes) {
  const std::byte* src = compressed.data();
  const std::size_t n = compressed.size();
  if (n == 0) return std::nullopt;
  // Compared as signed numbers: the limits go below 0 for short blocks.
  const auto sn = static_cast<std::int64_t>(n);
  const auto cap = static_cast<std::int64_t>(capacity);
  std::int64_t pos = 0;
  std::int64_t out = 0;
  for (;;) {
    if (pos >= sn) return std::nullopt;
    const auto token = static_cast<unsigned>(src[pos++]);
    std::int64_t literals = token >> 4;
    // 15 in the token means that more length bytes follow, up to and including the first that is
    // not 255: 15, 255 and 10 make 280. The limit keeps these reads inside the block.
    if (literals == 15) {
      const std::int64_t limit = sn - 15;
      if (pos >= limit) return std::nullopt;
      unsigned s;
      do {
        s = static_cast<unsigned>(src[pos++]);
        literals += s;
        if (pos > limit) return std::nullopt;
      } while (s == 255);
    }
    // True when fewer than 12 bytes of capacity or fewer than 8 bytes of input would remain after
    // the literals. When it is false, the two offset bytes read below are sure to be there.
    if (out + literals > cap - std::int64_t{kMatchLimit} ||
        pos + literals > sn - std::int64_t{2 + 1 + kLastLiterals}) {
      // Only the last sequence comes this near the end, and it ends the block.
      if (pos + literals != sn || out + literals > cap) return std::nullopt;
      return static_cast<std::size_t>(out + literals);
    }
    pos += literals;
    out += literals;
    const std::int64_t offset = std::int64_t(static_cast<unsigned>(src[pos])) |
                                std::int64_t(static_cast<unsigned>(src[pos + 1])) << 8;
    pos += 2;
    std::int64_t length = token & 15;
    if (length == 15) {
      const std::int64_t limit = sn - std::int64_t{kLastLiterals} + 1;
      unsigned s;
      do {
        s = static_cast<unsigned>(src[pos++]);
        length += s;
        if (pos > limit) return std::nullopt;
      } while (s == 255);
    }
    // The stored length leaves out the minimum match: a low nibble of 15 followed by a 0 byte
    // means 15 + 0 + 4 = 19.
    length += kMinMatch;
    // A match may start in the dictionary but not before it, and offset 0 would point at the byte
    // still to be written.
    if (offset == 0 || offset > out + static_cast<std::int64_t>(dict_bytes)) return std::nullopt;
    if (out + length > cap - std::int64_t{kLastLiterals}) return std::nullopt;
    out += length;
  }
}

Lz4FileReader::Lz4FileReader(int fd) : fd_(fd), in_(kInputBytes) {}

// The member defaults leave `fd_` at -1, so the assignment has no descriptor to close here.
Lz4FileReader::Lz4FileReader(Lz4FileReader&& other) noexcept { *this = std::move(other); }

Lz4FileReader& Lz4FileReader::operator=(Lz4FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The source gives up the descriptor, its positions go to 0 and it counts as ended, so reading
    // from it gives the end of the content instead of touching buffers it no longer has.
    fd_ = std::exchange(other.fd_, -1);
    in_ = std::move(other.in_);
    in_pos_ = std::exchange(other.in_pos_, 0);
    in_len_ = std::exchange(other.in_len_, 0);
    joined_ = std::move(other.joined_);
    file_bytes_read_ = std::exchange(other.file_bytes_read_, 0);
    header_read_ = other.header_read_;
    linked_ = other.linked_;
    block_checksums_ = other.block_checksums_;
    max_block_ = other.max_block_;
    block_ = std::move(other.block_);
    block_pos_ = std::exchange(other.block_pos_, 0);
    block_len_ = std::exchange(other.block_len_, 0);
    history_ = std::move(other.history_);
    ended_ = std::exchange(other.ended_, true);
  }
  return *this;
}

Lz4FileReader::~Lz4FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Overwrites `in_` from the start, so the caller must have used up or copied what was left. False
// means the end of the file.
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

// The piece points into `in_` or `joined_` and holds until the next call, so callers finish with
// one piece before taking another. With 2 bytes left and 6 wanted, the 2 go to `joined_`, a refill
// supplies 4 more and `in_pos_` becomes 4.
base::Result<std::optional<std::span<const std::byte>>> Lz4FileReader::take(std::size_t n) {
  using Piece = std::optional<std::span<const std::byte>>;
  if (in_len_ - in_pos_ >= n) {
    const std::span<const std::byte> piece(in_.data() + in_pos_, n);
    in_pos_ += n;
    return Piece(piece);
  }
  joined_.assign(in_.begin() + static_cast<std::ptrdiff_t>(in_pos_),
                 in_.begin() + static_cast<std::ptrdiff_t>(in_len_));
  in_pos_ = in_len_;
  while (joined_.size() < n) {
    auto more = refill();
    if (!more) return base::fail(more.error());
    if (!*more) return Piece();
    const std::size_t step = std::min(n - joined_.size(), in_len_);
    joined_.insert(joined_.end(), in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(step));
    in_pos_ = step;
  }
  return Piece(std::span<const std::byte>(joined_));
}

base::Result<void> Lz4FileReader::read_frame_header() {
  header_read_ = true;
  auto fixed = take(6);  // magic, FLG, BD
  if (!fixed) return base::fail(fixed.error());
  // A file shorter than six bytes, an empty one included, reads as empty content just as one with
  // another magic does.
  if (!*fixed || le32((*fixed)->data()) != kFrameMagic) {
    end();
    return {};
  }
  const auto flg = static_cast<unsigned>((**fixed)[4]);
  const auto bd = static_cast<unsigned>((**fixed)[5]);
  const unsigned block_id = (bd >> 4) & 7;
  // Accepts version 1 with the reserved bits clear and block size ids 4 to 7, the sizes the frame
  // format defines.
  if ((flg >> 6) != 1 || (flg & 0x02) != 0 || (bd & 0x8F) != 0 || block_id < 4) {
    end();
    return {};
  }
  linked_ = (flg & 0x20) == 0;
  block_checksums_ = (flg & 0x10) != 0;
  // Id 4 gives 1 << 16, 64 KiB; id 7 gives 1 << 22, 4 MiB.
  max_block_ = std::size_t{1} << (8 + 2 * block_id);
  // The content size and dictionary id are only for information here; the
  // descriptor's checksum byte is not checked.
  const std::size_t rest = ((flg & 0x08) ? 8 : 0) + ((flg & 0x01) ? 4 : 0) + 1;
  auto skipped = take(rest);
  if (!skipped) return base::fail(skipped.error());
  if (!*skipped) end();
  return {};
}

// A result of 0 can mean a decoded block, an empty one or the end, so callers look at the block
// positions and `ended_` afterwards.
base::Result<std::uint64_t> Lz4FileReader::next_block(std::uint64_t skip_budget) {
  block_pos_ = block_len_ = 0;
  if (!header_read_) {
    auto header = read_frame_header();
    if (!header) return base::fail(header.error());
    if (ended_) return 0;
  }
  auto size_field = take(4);
  if (!size_field) return base::fail(size_field.error());
  if (!*size_field) return end();
  const std::uint32_t field = le32((*size_field)->data());
  if (field == 0) return end();  // the end mark
  // The top bit marks a block stored uncompressed: 0x80000005 is five plain bytes.
  const bool stored = (field & 0x80000000u) != 0;
  const std::size_t size = field & 0x7FFFFFFFu;
  // Checked before `take`, so a damaged size cannot make it gather more than one maximum block.
  if (size > max_block_) return end();
  auto piece = take(size);
  if (!piece) return base::fail(piece.error());
  if (!*piece) return end();
  const std::span<const std::byte> data = **piece;

  std::uint64_t dropped = 0;
  if (stored) {
    // A linked block is never dropped, since later blocks may copy from it and it has to enter
    // `history_`.
    if (!linked_ && size <= skip_budget) {
      dropped = size;
    } else {
      block_.assign(data.begin(), data.end());
      block_len_ = size;
    }
  } else {
    const std::size_t dict = linked_ ? history_.size() : 0;
    const std::optional<std::size_t> decoded = lz4_block_decoded_size(data, max_block_, dict);
    if (!decoded) return end();
    // With a budget of 100000, a block of 65536 is dropped; for the 34464 left, the next block of
    // that size is decoded, because part of it is still wanted.
    if (!linked_ && *decoded <= skip_budget) {
      dropped = *decoded;
    } else {
      // A stored block may have left `block_` shorter than this. The vector's size is not the
      // content's length; `block_len_` is.
      if (block_.size() < max_block_) block_.resize(max_block_);
      const int n =
          linked_ ? LZ4_decompress_safe_usingDict(
                        reinterpret_cast<const char*>(data.data()),
                        reinterpret_cast<char*>(block_.data()), static_cast<int>(size),
                        static_cast<int>(max_block_),
                        reinterpret_cast<const char*>(history_.data()), static_cast<int>(dict))
                  : LZ4_decompress_safe(reinterpret_cast<const char*>(data.data()),
                                        reinterpret_cast<char*>(block_.data()),
                                        static_cast<int>(size), static_cast<int>(max_block_));
      if (n < 0 || static_cast<std::size_t>(n) != *decoded) return end();
      block_len_ = static_cast<std::size_t>(n);
    }
  }
  if (linked_) {
    history_.insert(history_.end(), block_.begin(),
                    block_.begin() + static_cast<std::ptrdiff_t>(block_len_));
    if (history_.size() > kWindow) {
      history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(kWindow));
    }
  }
  // The checksum is not compared but has to be consumed, or its four bytes would be taken for the
  // next block's size. `data` may no longer be used from here on, as `take` can overwrite it.
  if (block_checksums_) {
    auto checksum = take(4);
    if (!checksum) return base::fail(checksum.error());
    // A block whose checksum was cut off still counts; the next read ends.
    if (!*checksum) end();
  }
  return dropped;
}

base::Result<Lz4Read> Lz4FileReader::read_exact(std::span<std::byte> out) {
  std::size_t done = 0;
  // An empty `out` is complete at once, even at the end of the content.
  while (done < out.size()) {
    auto n = read_some(out.subspan(done));
    if (!n) return base::fail(n.error());
    if (*n == 0) return Lz4Read::ended;
    done += *n;
  }
  return Lz4Read::complete;
}

base::Result<std::size_t> Lz4FileReader::read_some(std::span<std::byte> out) {
  if (out.empty()) return 0;
  // A loop, because a block can decode to nothing. Bytes still in `block_` are handed out before
  // `ended_` is looked at, so a block that ended the content is still read to its last byte.
  while (block_pos_ == block_len_) {
    if (ended_ || fd_ < 0) return 0;
    auto next = next_block(0);
    if (!next) return base::fail(next.error());
  }
  const std::size_t n = std::min(out.size(), block_len_ - block_pos_);
  std::memcpy(out.data(), block_.data() + block_pos_, n);
  block_pos_ += n;
  return n;
}

base::Result<Lz4Read> Lz4FileReader::skip(std::uint64_t n) {
  while (n > 0) {
    // Content already decoded goes first; after that `block_` is used up and whole blocks can be
    // dropped.
    if (block_pos_ < block_len_) {
      const std::size_t step =
          static_cast<std::size_t>(std::min<std::uint64_t>(n, block_len_ - block_pos_));
      block_pos_ += step;
      n -= step;
      continue;
    }
    if (ended_ || fd_ < 0) return Lz4Read::ended;
    auto dropped = next_block(n);
    if (!dropped) return base::fail(dropped.error());
    // Cannot wrap, as a dropped block is never longer than the budget `n`. After a decoded block
    // this subtracts 0 and the next round steps through `block_`.
    n -= *dropped;
  }
  return Lz4Read::complete;
}

base::Result<Lz4FileReader> lz4_file_open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::fail(std::strerror(errno));
  // The reader owns the descriptor from here and closes it when destroyed.
  return Lz4FileReader(fd);
}

}  // namespace wendivalo::collector
