// Writes one LZ4 frame (the published frame format, version 1) into a file:
// independent blocks of at most 64 KiB, no block or content checksum, no
// content size, no dictionary. The recordings and the REST answer log use it.
//
// The encoder holds the bytes of the block being filled (the pending block);
// every block it completes is pushed to the file at once. After each push the
// file ends with the frame's end mark, which the next push overwrites, so a
// process killed at any moment leaves a complete frame with every block pushed
// before and loses at most the pending block.
//
//   auto file = lz4_file_create(folder / "api.jsonl.lz4");
//   if (!file) return base::fail(file_error_creating_name("api.jsonl.lz4", file.error()));
//   file->write(bytes);  // pushed when a block fills
//   file->flush();       // the pending block too
//   file->finish();      // last block and end mark; the file is closed
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"

struct LZ4F_cctx_s;

namespace wendivalo::collector {

class Lz4FileWriter {
 public:
  // Takes an open file descriptor written from offset 0.
  explicit Lz4FileWriter(int fd);
  Lz4FileWriter(Lz4FileWriter&& other) noexcept;
  Lz4FileWriter& operator=(Lz4FileWriter&& other) noexcept;
  Lz4FileWriter(const Lz4FileWriter&) = delete;
  Lz4FileWriter& operator=(const Lz4FileWriter&) = delete;
  // Closes the file without compressing the pending block.
  ~Lz4FileWriter();

  // Hands bytes to the encoder; blocks that fill are pushed to the file.
  base::Result<void> write(std::span<const std::byte> bytes);
  base::Result<void> write(std::string_view text);
  // Compresses the pending block, if it holds anything, and pushes it.
  base::Result<void> flush();
  // Writes the last block and the end mark and closes the file. An untouched
  // writer leaves an empty frame. Later calls of any kind fail.
  base::Result<void> finish();

  // Bytes in the file so far.
  std::uint64_t file_bytes() const { return file_bytes_; }

 private:
  base::Result<void> begin_frame();
  base::Result<void> push(bool with_end_mark);
  base::Result<void> usable() const;
  void close_file();

  int fd_ = -1;
  LZ4F_cctx_s* cctx_ = nullptr;
  std::vector<std::byte> out_;  // compressed bytes waiting for the next push
  std::size_t out_len_ = 0;
  std::uint64_t file_bytes_ = 0;
  bool begun_ = false;
  bool ends_with_mark_ = false;
  bool finished_ = false;
  bool broken_ = false;  // an encoder or file error left the frame unusable
};

// Creates (or truncates) `path` for writing. The error is the system's reason
// alone; callers add the context of their file.
base::Result<Lz4FileWriter> lz4_file_create(const std::filesystem::path& path);

}  // namespace wendivalo::collector
