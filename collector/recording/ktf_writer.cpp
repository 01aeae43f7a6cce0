/*
 * Decides for an image whether it is stored whole, as an XOR or not at all, and passes the chosen
 * record to the LZ4 encoder as a header and then a payload. `reference` carries the state from
 * call to call and moves on once the record is written, so it matches the image a reader has
 * rebuilt by then. A reset clears `has_reference`, which makes the next image a key frame.
 */
#include "collector/recording/ktf_writer.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <utility>

#include "collector/recording/internal/xor_bytes.h"
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {

base::Result<void> write_record(KtfWriter& writer, std::uint64_t time_us, KtfFrameKind kind,
                                std::span<const std::byte> payload) {
  std::array<std::byte, kKtfHeaderBytes> header{};
  // Shifts fix the byte order whatever the host's is: a time of 0x0102 is stored as 02 01 and six
  // zeros.
  for (int i = 0; i < 8; ++i) header[i] = static_cast<std::byte>(time_us >> (8 * i));
  header[8] = static_cast<std::byte>(kind);
  const auto length = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) header[9 + i] = static_cast<std::byte>(length >> (8 * i));
  if (auto r = writer.encoder.write(header); !r) return r;
  if (payload.empty()) return base::ok();
  return writer.encoder.write(payload);
}

}  // namespace

KtfWriter ktf_writer_new(Lz4FileWriter file) {
  return KtfWriter{std::move(file), {}, {}, false, 0};
}

base::Result<bool> ktf_writer_write_frame(KtfWriter& writer, std::uint64_t time_us,
                                          std::span<const std::byte> image) {
  if (image.size() > kKtfMaxRecordBytes) {
    return base::fail(fmt::format("image of {} bytes is over the recording's {} byte limit",
                                  image.size(), kKtfMaxRecordBytes));
  }
  // A time before the last key frame counts as 0 elapsed; the unsigned difference would wrap to a
  // huge value and force a key frame.
  const std::uint64_t elapsed = time_us >= writer.last_key_us ? time_us - writer.last_key_us : 0;
  // Tested before the comparison below, so even an unchanged image is stored whole once 10 s have
  // passed. Past this point both images have the same length, which memcmp, xor_bytes and memcpy
  // rely on.
  const bool key_due = !writer.has_reference || image.size() != writer.reference.size() ||
                       elapsed >= kKtfKeyEveryUs;
  if (key_due) {
    if (auto r = write_record(writer, time_us, KtfFrameKind::key, image); !r) {
      return base::fail(r.error());
    }
    writer.reference.assign(image.begin(), image.end());
    writer.has_reference = true;
    writer.last_key_us = time_us;
    return true;
  }
  if (image.empty() || std::memcmp(image.data(), writer.reference.data(), image.size()) == 0) {
    return false;
  }
  writer.scratch.resize(image.size());
  internal::xor_bytes(writer.scratch.data(), image.data(), writer.reference.data(), image.size());
  if (auto r = write_record(writer, time_us, KtfFrameKind::delta, writer.scratch); !r) {
    return base::fail(r.error());
  }
  std::memcpy(writer.reference.data(), image.data(), image.size());
  return true;
}

base::Result<void> ktf_writer_reset(KtfWriter& writer, std::uint64_t time_us) {
  // A second reset in a row, or one before the first image, writes nothing.
  if (!writer.has_reference) return base::ok();
  writer.has_reference = false;  // the allocation stays for the next key frame
  return write_record(writer, time_us, KtfFrameKind::reset, {});
}

base::Result<void> ktf_writer_flush(KtfWriter& writer) { return writer.encoder.flush(); }

base::Result<void> ktf_writer_finish(KtfWriter& writer) { return writer.encoder.finish(); }

base::Result<Lz4FileWriter> ktf_file_create(const std::filesystem::path& folder) {
  auto file = lz4_file_create(folder / "f1.ktf");
  if (!file) return base::fail(file_error_creating_name("f1.ktf", file.error()));
  return file;
}

}  // namespace wendivalo::collector
