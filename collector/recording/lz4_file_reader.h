// Reads the content of an LZ4 frame from a file, in exact amounts. The end of
// the frame, the end of the file (also in the middle of a block) and data the
// decoder cannot decode all count as the end of the content: a file whose
// writer never finished reads up to its last whole block. Only a failure to
// read the file itself is an error.
//
// The frame is taken block by block. A skip over a whole independent block
// only walks its sequences to learn its length, without writing what it
// holds: the payloads a header scan steps over are mostly XOR deltas that
// decode to runs of zeros, and writing them out cost most of the scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"

namespace wendivalo::collector {

enum class Lz4Read { complete, ended };

// The length an LZ4 block of `compressed` decodes to, when it decodes within
// `capacity` bytes with `dict_bytes` of earlier content before it; none when
// it is damaged. As strict as the library's safe decoder, so a block this
// accepts is one the decoder accepts too.
std::optional<std::size_t> lz4_block_decoded_size(std::span<const std::byte> compressed,
                                                  std::size_t capacity, std::size_t dict_bytes);

class Lz4FileReader {
 public:
  // Takes an open file descriptor read from its current position.
  explicit Lz4FileReader(int fd);
  Lz4FileReader(Lz4FileReader&& other) noexcept;
  Lz4FileReader& operator=(Lz4FileReader&& other) noexcept;
  Lz4FileReader(const Lz4FileReader&) = delete;
  Lz4FileReader& operator=(const Lz4FileReader&) = delete;
  ~Lz4FileReader();

  // Fills `out` whole (complete), or reports that the content ended first
  // (ended; `out` then holds an unspecified prefix).
  base::Result<Lz4Read> read_exact(std::span<std::byte> out);
  // Up to `out.size()` bytes of content, as many as one step of the decoder
  // gives; 0 only at the end of the content.
  base::Result<std::size_t> read_some(std::span<std::byte> out);
  // Bytes taken from the file so far, for a reader's progress.
  std::uint64_t file_bytes_read() const { return file_bytes_read_; }
  // Reads and drops `n` bytes of content.
  base::Result<Lz4Read> skip(std::uint64_t n);

 private:
  // The next `n` bytes of the file in one piece, or none at its end.
  base::Result<std::optional<std::span<const std::byte>>> take(std::size_t n);
  base::Result<bool> refill();
  base::Result<void> read_frame_header();
  // The next block: dropped whole when it decodes to no more than
  // `skip_budget` bytes and can be measured without decoding (its length
  // returned), else decoded into `block_` (0 returned). Ends the content
  // at the end mark and on damage.
  base::Result<std::uint64_t> next_block(std::uint64_t skip_budget);
  // Ends the content; nothing dropped.
  std::uint64_t end() {
    ended_ = true;
    return 0;
  }

  int fd_ = -1;
  std::vector<std::byte> in_;
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
  std::vector<std::byte> joined_;  // a piece that spans two reads of the file
  std::uint64_t file_bytes_read_ = 0;

  bool header_read_ = false;
  bool linked_ = false;  // blocks refer to the content before them
  bool block_checksums_ = false;
  std::size_t max_block_ = 0;

  std::vector<std::byte> block_;  // the decoded block being read
  std::size_t block_pos_ = 0;
  std::size_t block_len_ = 0;
  std::vector<std::byte> history_;  // linked frames: the last 64 KiB of content
  bool ended_ = false;
};

// Opens `path` for reading. The error is the system's reason alone.
base::Result<Lz4FileReader> lz4_file_open(const std::filesystem::path& path);

}  // namespace wendivalo::collector
