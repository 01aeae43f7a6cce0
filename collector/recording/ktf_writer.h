// Writes a frame recording (format in ktf_record.h). The first image, the
// first after a reset, an image whose length changed and the first image 10 s
// or more after the last key frame are stored whole; any other image that
// differs from the previous one is stored as its XOR with it, and an identical
// image is not stored at all.
//
//   auto file = lz4_file_create(folder / "shm.ktf");
//   if (!file) return base::fail(file_error_creating_name("shm.ktf", file.error()));
//   KtfWriter writer = ktf_writer_new(std::move(*file));
//   auto written = ktf_writer_write_frame(writer, time_us, image);  // false: identical, skipped
//   ktf_writer_flush(writer);   // once a second: the pending block reaches the file
//   ktf_writer_finish(writer);  // at the end of the run: end mark, file closed
//
// A writer dropped without finishing loses its pending block; the file still
// reads up to the last record pushed before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/result.h"
#include "collector/recording/ktf_record.h"
#include "collector/recording/lz4_file_writer.h"

namespace wendivalo::collector {

struct KtfWriter {
  Lz4FileWriter encoder;
  std::vector<std::byte> scratch;    // reused for every delta payload
  std::vector<std::byte> reference;  // the last image written, when has_reference
  bool has_reference = false;
  std::uint64_t last_key_us = 0;
};

KtfWriter ktf_writer_new(Lz4FileWriter file);

// Written (true) or skipped as identical (false). An image longer than
// kKtfMaxRecordBytes is refused and nothing is written. After an error the
// caller stops recording: the frame may hold part of a record.
base::Result<bool> ktf_writer_write_frame(KtfWriter& writer, std::uint64_t time_us,
                                          std::span<const std::byte> image);

// Drops the reference and, when there was one, writes a reset record.
base::Result<void> ktf_writer_reset(KtfWriter& writer, std::uint64_t time_us);

base::Result<void> ktf_writer_flush(KtfWriter& writer);

// Writes the last block and the end mark and closes the file.
base::Result<void> ktf_writer_finish(KtfWriter& writer);

// Creates (truncates) `f1.ktf` in `folder`; the error reads "creating f1.ktf: ...".
base::Result<Lz4FileWriter> ktf_file_create(const std::filesystem::path& folder);

}  // namespace wendivalo::collector
