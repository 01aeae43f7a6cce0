// Reads the content of an LZ4 frame from a file, in exact amounts. The end of
// the frame, the end of the file (also in the middle of a block) and data the
// decoder cannot decode all count as the end of the content: a file whose
// writer never finished reads up to its last whole block. Only a failure to
// read the file itself is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/result.h"

struct LZ4F_dctx_s;

namespace wendivalo::collector {

enum class Lz4Read { complete, ended };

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
  base::Result<bool> refill();

  int fd_ = -1;
  LZ4F_dctx_s* dctx_ = nullptr;
  std::vector<std::byte> in_;
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
  std::vector<std::byte> skip_buf_;
  bool ended_ = false;
  std::uint64_t file_bytes_read_ = 0;
};

// Opens `path` for reading. The error is the system's reason alone.
base::Result<Lz4FileReader> lz4_file_open(const std::filesystem::path& path);

}  // namespace wendivalo::collector
