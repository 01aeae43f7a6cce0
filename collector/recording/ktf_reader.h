// Reads a frame recording (format in ktf_record.h) back, image by image, or
// scans its record headers without rebuilding images. A recording whose writer
// never finished (no end mark, a cut last block) reads up to its last whole
// record and then ends quietly. Errors end the reading:
//   "delta without key frame"   a delta before any key frame, or after a reset
//   "delta length mismatch"     a delta not as long as the reference
//   "unknown frame kind {}"     a kind other than 0, 1 and 2
// and a record longer than 64 MiB, taken as damaged data.
//
//   auto reader = ktf_reader_open(folder / "shm.ktf");
//   while (true) {
//     auto frame = ktf_next_frame(*reader);
//     if (!frame) return base::fail(frame.error());
//     if (!*frame) break;  // the end of the recording
//     ...
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "base/result.h"
#include "collector/recording/ktf_record.h"
#include "collector/recording/lz4_file_reader.h"

namespace wendivalo::collector {

struct KtfImage {
  std::uint64_t time_us = 0;
  std::vector<std::byte> bytes;
};

struct KtfReset {
  std::uint64_t time_us = 0;
};

using KtfFrame = std::variant<KtfImage, KtfReset>;

struct KtfFrameHeader {
  std::uint64_t time_us = 0;
  bool reset = false;
};

// Use either ktf_next_frame or ktf_read_frame_header on one reader, not both.
struct KtfReader {
  Lz4FileReader decoder;
  std::vector<std::byte> reference;
  bool has_reference = false;
};

base::Result<KtfReader> ktf_reader_open(const std::filesystem::path& path);

// The next image or reset; nothing at the end of the recording.
base::Result<std::optional<KtfFrame>> ktf_next_frame(KtfReader& reader);

// The next record's time and whether it is a reset, its payload skipped
// unread; nothing at the end of the recording (also when the payload is cut).
base::Result<std::optional<KtfFrameHeader>> ktf_read_frame_header(KtfReader& reader);

}  // namespace wendivalo::collector
